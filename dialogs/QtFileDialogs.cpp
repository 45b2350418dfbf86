#include "dialogs/QtFileDialogs.h"

#include <QFileDialog>
#include <QFileInfo>

#include <filesystem>

namespace korimba {

namespace {

constexpr const char* kEveryFile = "*.*";

QString Qt(const std::string& text) { return QString::fromStdString(text); }

// Puts the dialog where fileName points, or in the program's folder.
void StartFrom(QFileDialog& dialog, const std::string& fileName, const std::string& programFolder) {
    if (fileName.empty()) {
        dialog.setDirectory(Qt(programFolder));
        return;
    }
    const QFileInfo start(Qt(fileName));
    dialog.setDirectory(start.absolutePath());
    dialog.selectFile(start.fileName());
}

}  // namespace

QStringList QtNameFilters(const std::string& filter) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t bar; (bar = filter.find('|', start)) != std::string::npos; start = bar + 1)
        parts.push_back(filter.substr(start, bar - start));
    parts.push_back(filter.substr(start));

    QStringList filters;
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        std::string description = parts[i];
        const std::string pattern = parts[i + 1] == kEveryFile ? "*" : parts[i + 1];
        const std::string inParentheses = "(" + parts[i + 1] + ")";
        const std::size_t at = description.rfind(inParentheses);
        if (at != std::string::npos && at + inParentheses.size() == description.size())
            description.replace(at, inParentheses.size(), "(" + pattern + ")");
        else
            description += " (" + pattern + ")";
        filters << Qt(description);
    }
    return filters;
}

std::string SelectionText(const std::vector<std::string>& paths) {
    if (paths.size() == 1) return paths.front();
    std::string text;
    for (const std::string& path : paths) {
        const std::filesystem::path p(path);
        if (text.empty()) text = p.parent_path().string();
        text += '\0';
        text += p.filename().string();
    }
    return text;
}

bool QtFileDialogs::AskOpenFile(std::string& fileName, const std::string& filter) {
    QFileDialog dialog(m_owner);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(QtNameFilters(filter));
    StartFrom(dialog, fileName, m_programFolder);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    fileName = dialog.selectedFiles().front().toStdString();
    return true;
}

bool QtFileDialogs::AskOpenFiles(std::string& fileName, const std::string& filter) {
    QFileDialog dialog(m_owner);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilters(QtNameFilters(filter));
    StartFrom(dialog, fileName, m_programFolder);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    std::vector<std::string> paths;
    for (const QString& path : dialog.selectedFiles()) paths.push_back(path.toStdString());
    fileName = SelectionText(paths);
    return true;
}

bool QtFileDialogs::AskSaveFile(std::string& fileName, const std::string& filter,
                                const std::string& defaultExtension) {
    QFileDialog dialog(m_owner);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(QtNameFilters(filter));
    dialog.setDefaultSuffix(Qt(defaultExtension));
    StartFrom(dialog, fileName, m_programFolder);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    fileName = dialog.selectedFiles().front().toStdString();
    return true;
}

}  // namespace korimba
