#pragma once

#include <string>

namespace korimba {

// The file open and save dialogs as the logic sees them. An implementation
// is bound to its owner window. Filters are "description|pattern|..." pairs;
// "*.*" means every file.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;

    // Multi-select open dialog. fileName is in/out: the dialog starts from it
    // (the program's folder when it is empty) and on success holds one full
    // path, or a folder followed by the chosen names, each after a NUL.
    // False when cancelled or failed; fileName is then unchanged.
    virtual bool AskOpenFiles(std::string& fileName, const std::string& filter) = 0;
};

}  // namespace korimba
