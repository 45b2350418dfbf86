#pragma once

#include <optional>
#include <string>
#include <vector>

namespace korimba {

// The file open and save dialogs and the folder browser as the logic sees
// them. An implementation is bound to its owner window. Each starts from
// startFrom, a file or folder path (the program's folder when it is empty),
// and gives back what the user confirmed: nothing when the dialog was
// cancelled or failed. Filters are "description|pattern" pairs joined by
// "|"; "*.*" means every file.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;

    // One file; the name may be typed and need not exist.
    virtual std::optional<std::string> AskOpenFile(const std::string& startFrom,
                                                   const std::string& filter) = 0;
    // Several existing files: their full paths in the dialog's order; none
    // when cancelled.
    virtual std::vector<std::string> AskOpenFiles(const std::string& startFrom,
                                                  const std::string& filter) = 0;
    // A file to write; defaultExtension is added when the typed name has none.
    virtual std::optional<std::string> AskSaveFile(const std::string& startFrom,
                                                   const std::string& filter,
                                                   const std::string& defaultExtension) = 0;
    // The folder browser, titled title: folders only, any folder of the
    // file system.
    virtual std::optional<std::string> BrowseForFolder(const std::string& startFrom,
                                                       const std::string& title) = 0;
};

}  // namespace korimba
