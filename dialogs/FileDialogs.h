#pragma once

#include <string>

namespace korimba {

// The file open and save dialogs and the folder browser as the logic sees
// them. An implementation
// is bound to its owner window. Each takes an in/out file name: the dialog
// starts from it (from the program's folder when it is empty) and, when the
// user confirms, it receives the result. Filters are "description|pattern"
// pairs joined by "|"; "*.*" means every file. A cancelled or failed dialog
// returns false and leaves the file name as it was.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;

    // One file; the name may be typed and need not exist.
    virtual bool AskOpenFile(std::string& fileName, const std::string& filter) = 0;
    // Several files: one full path when one file was picked, else the folder
    // followed by the chosen names, each after a NUL.
    virtual bool AskOpenFiles(std::string& fileName, const std::string& filter) = 0;
    // A file to write; defaultExtension is added when the typed name has none.
    virtual bool AskSaveFile(std::string& fileName, const std::string& filter,
                             const std::string& defaultExtension) = 0;
    // The folder browser, titled title: folders only, any folder of the
    // file system.
    virtual bool BrowseForFolder(std::string& folder, const std::string& title) = 0;
};

}  // namespace korimba
