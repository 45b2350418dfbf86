#include "dialogs/QtFileDialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

#include "dialogs/FileDialogView.h"

namespace korimba {

namespace {

constexpr const char* kEveryFile = "*.*";

}  // namespace

QStringList QtNameFilters(const std::string& filter) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t bar; (bar = filter.find('|', start)) != std::string::npos; start = bar + 1)
        parts.push_back(filter.substr(start, bar - start));
    // The last part has no bar after it. An empty filter therefore gives one empty part, no pair
    // and an empty list.
    parts.push_back(filter.substr(start));

    QStringList filters;
    // Parts are taken in pairs, so a last description without a pattern is dropped.
    // "Text|*.txt|All (*.*)|*.*" gives "Text (*.txt)" and "All (*)".
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        std::string description = parts[i];
        const std::string pattern = parts[i + 1] == kEveryFile ? "*" : parts[i + 1];
        const std::string inParentheses = "(" + parts[i + 1] + ")";
        // Only parentheses that end the description are replaced, so the pattern is not shown
        // twice.
        const std::size_t at = description.rfind(inParentheses);
        if (at != std::string::npos && at + inParentheses.size() == description.size())
            description.replace(at, inParentheses.size(), "(" + pattern + ")");
        else
            description += " (" + pattern + ")";
        filters << QString::fromStdString(description);
    }
    return filters;
}

bool NameFilterShows(const QString& nameFilter, const QString& name) {
    const qsizetype open = nameFilter.lastIndexOf('(');
    const qsizetype close = nameFilter.lastIndexOf(')');
    const QString patterns =
        open >= 0 && close > open ? nameFilter.mid(open + 1, close - open - 1) : nameFilter;
    for (const QString& pattern : patterns.split(' ', Qt::SkipEmptyParts))
        if (QRegularExpression::fromWildcard(pattern, Qt::CaseInsensitive).match(name).hasMatch())
            return true;
    return false;
}

std::vector<std::string> QtFileDialogs::Ask(Choice choice, const std::string& startFrom,
                                            const std::string& filter,
                                            const std::string& defaultExtension) {
    QFileDialog dialog(m_owner);
    ShowFilesInJapanese(dialog);
    dialog.setAcceptMode(choice == Choice::OneToSave ? QFileDialog::AcceptSave
                                                     : QFileDialog::AcceptOpen);
    // A typed name need not exist, except among several chosen files.
    dialog.setFileMode(choice == Choice::SeveralToOpen ? QFileDialog::ExistingFiles
                                                       : QFileDialog::AnyFile);
    const QStringList nameFilters = QtNameFilters(filter);
    dialog.setNameFilters(nameFilters);
    if (!defaultExtension.empty())
        dialog.setDefaultSuffix(QString::fromStdString(defaultExtension));
    if (startFrom.empty()) {
        dialog.setDirectory(QString::fromStdString(m_programFolder));  // a first dialog opens there
    } else {
        const QFileInfo start(QString::fromStdString(startFrom));
        dialog.setDirectory(start.absolutePath());
        // The first filter is the one shown: a file it hides is not chosen unseen.
        if (nameFilters.isEmpty() || start.isDir() ||
            NameFilterShows(nameFilters.front(), start.fileName()))
            dialog.selectFile(start.fileName());
    }
    if (dialog.exec() != QDialog::Accepted) return {};

    std::vector<std::string> paths;
    for (const QString& path : dialog.selectedFiles()) paths.push_back(path.toStdString());
    return paths;
}

std::optional<std::string> QtFileDialogs::AskOpenFile(const std::string& startFrom,
                                                      const std::string& filter) {
    std::vector<std::string> paths = Ask(Choice::OneToOpen, startFrom, filter, {});
    if (paths.empty()) return std::nullopt;
    return std::move(paths.front());
}

std::vector<std::string> QtFileDialogs::AskOpenFiles(const std::string& startFrom,
                                                     const std::string& filter) {
    return Ask(Choice::SeveralToOpen, startFrom, filter, {});
}

std::optional<std::string> QtFileDialogs::AskSaveFile(const std::string& startFrom,
                                                      const std::string& filter,
                                                      const std::string& defaultExtension) {
    std::vector<std::string> paths = Ask(Choice::OneToSave, startFrom, filter, defaultExtension);
    if (paths.empty()) return std::nullopt;
    return std::move(paths.front());
}

std::optional<std::string> QtFileDialogs::BrowseForFolder(const std::string& startFrom,
                                                          const std::string& title) {
    const QString start = QString::fromStdString(startFrom.empty() ? m_programFolder : startFrom);
    QFileDialog dialog(m_owner, QString::fromStdString(title), start);
    ShowFilesInJapanese(dialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

}  // namespace korimba
