#pragma once

#include <QStringList>

#include <string>
#include <vector>

#include "file_dialogs/FileDialogs.h"

class QWidget;

namespace korimba {

// The file dialogs shown with Qt's QFileDialog, owned by one window.
class QtFileDialogs : public FileDialogs {
public:
    QtFileDialogs(QWidget* owner, std::string programFolder)
        : m_owner(owner), m_programFolder(std::move(programFolder)) {}

    std::optional<std::string> AskOpenFile(const std::string& startFrom,
                                           const std::string& filter) override;
    std::vector<std::string> AskOpenFiles(const std::string& startFrom,
                                          const std::string& filter) override;
    std::optional<std::string> AskSaveFile(const std::string& startFrom, const std::string& filter,
                                           const std::string& defaultExtension) override;
    std::optional<std::string> BrowseForFolder(const std::string& startFrom,
                                               const std::string& title) override;

private:
    enum class Choice { OneToOpen, SeveralToOpen, OneToSave };
    // The confirmed paths; none when cancelled.
    std::vector<std::string> Ask(Choice choice, const std::string& startFrom,
                                 const std::string& filter, const std::string& defaultExtension);

    QWidget* m_owner;
    std::string m_programFolder;
};

// "desc|pattern|desc|pattern" as Qt's name filters. Qt reads the patterns
// from the parentheses of each entry, so "*.*" (every file) becomes "*".
QStringList QtNameFilters(const std::string& filter);

// Whether a dialog showing nameFilter, one of QtNameFilters, lists a file
// named name: one of the patterns in its last parentheses, parted by blanks
// as Qt parts them, matches it, whatever the case.
bool NameFilterShows(const QString& nameFilter, const QString& name);

}  // namespace korimba
