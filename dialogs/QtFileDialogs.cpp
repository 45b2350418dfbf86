/*
 * Runs the open, save and folder dialogs over names and filters held in plain strings. The three
 * file requests differ only in the flags, extension and direction they hand to Ask, which fills a
 * fresh CdlClass, shows it and reads the name back; the folder browser goes straight to
 * QFileDialog. Two free functions turn a joined filter into Qt's list and a list of paths into one
 * joined string.
 */
#include "dialogs/QtFileDialogs.h"

#include <QFileDialog>

#include <filesystem>

#include "dialogs/CdlClass.h"

namespace korimba {

namespace {

constexpr const char* kEveryFile = "*.*";
constexpr int kSingleFileFlags = CdlClass::kHideReadOnly | CdlClass::kNoChangeDir;
constexpr int kMultiFileFlags =
    kSingleFileFlags | CdlClass::kAllowMultiSelect | CdlClass::kExplorer;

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

std::string SelectionText(const std::vector<std::string>& paths) {
    if (paths.size() == 1) return paths.front();
    std::string text;
    for (const std::string& path : paths) {
        const std::filesystem::path p(path);
        // The first path alone sets the folder, so all must share it: /a/x and /a/y give "/a",
        // NUL, "x", NUL, "y".
        if (text.empty()) text = p.parent_path().string();
        text += '\0';
        text += p.filename().string();
    }
    return text;
}

bool QtFileDialogs::Ask(std::string& fileName, const std::string& filter,
                        const std::string& defaultExtension, int flags, bool save) {
    CdlClass dialog;
    dialog.hWnd = m_owner;
    dialog.FileName = fileName;
    if (fileName.empty()) dialog.InitDir = m_programFolder;  // a first dialog opens there
    dialog.Filter = filter;
    dialog.DefaultExt = defaultExtension;
    dialog.flags = flags;
    // Leaving before the assignment keeps the caller's name on a cancel.
    if (!(save ? dialog.ShowSave() : dialog.ShowOpen())) return false;
    fileName = dialog.FileName;
    return true;
}

bool QtFileDialogs::AskOpenFile(std::string& fileName, const std::string& filter) {
    return Ask(fileName, filter, {}, kSingleFileFlags, false);
}

bool QtFileDialogs::AskOpenFiles(std::string& fileName, const std::string& filter) {
    return Ask(fileName, filter, {}, kMultiFileFlags, false);
}

bool QtFileDialogs::AskSaveFile(std::string& fileName, const std::string& filter,
                                const std::string& defaultExtension) {
    return Ask(fileName, filter, defaultExtension, kSingleFileFlags, true);
}

bool QtFileDialogs::BrowseForFolder(std::string& folder, const std::string& title) {
    const QString start = QString::fromStdString(folder.empty() ? m_programFolder : folder);
    const QString chosen =
        QFileDialog::getExistingDirectory(m_owner, QString::fromStdString(title), start);
    if (chosen.isEmpty()) return false;
    folder = chosen.toStdString();
    return true;
}

}  // namespace korimba
