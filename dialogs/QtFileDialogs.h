#pragma once

#include <QStringList>

#include <string>
#include <vector>

#include "dialogs/FileDialogs.h"

class QWidget;

namespace korimba {

// The file dialogs shown with Qt's QFileDialog (through CdlClass), owned by
// one window.
class QtFileDialogs : public FileDialogs {
public:
    QtFileDialogs(QWidget* owner, std::string programFolder)
        : m_owner(owner), m_programFolder(std::move(programFolder)) {}

    bool AskOpenFile(std::string& fileName, const std::string& filter) override;
    bool AskOpenFiles(std::string& fileName, const std::string& filter) override;
    bool AskSaveFile(std::string& fileName, const std::string& filter,
                     const std::string& defaultExtension) override;
    bool BrowseForFolder(std::string& folder, const std::string& title) override;

private:
    bool Ask(std::string& fileName, const std::string& filter, const std::string& defaultExtension,
             int flags, bool save);

    QWidget* m_owner;
    std::string m_programFolder;
};

// "desc|pattern|desc|pattern" as Qt's name filters. Qt reads the patterns
// from the parentheses of each entry, so "*.*" (every file) becomes "*".
QStringList QtNameFilters(const std::string& filter);

// The multi-selection result as the callers split it: one full path for one file, else
// the folder followed by each name after a NUL.
std::string SelectionText(const std::vector<std::string>& paths);

}  // namespace korimba
