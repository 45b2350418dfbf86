#pragma once

#include <string>

class QWidget;

namespace korimba {

// A thin object over the system's open and save dialogs: set the
// properties, show the dialog, read FileName back.
class CdlClass {
public:
    static constexpr int kHideReadOnly = 4;
    static constexpr int kNoChangeDir = 8;
    static constexpr int kAllowMultiSelect = 512;
    static constexpr int kExplorer = 524288;

    QWidget* hWnd = nullptr;  // owner window
    // In: the initial name (a full path also picks the starting folder).
    // Out: the result; with kAllowMultiSelect one full path, or the folder
    // followed by the chosen names, each after a NUL.
    std::string FileName;
    std::string InitDir;     // starting folder when FileName gives none
    std::string Filter;      // "description|pattern|..."
    std::string DefaultExt;  // added by the save dialog to a name without one
    int flags = 0;

    // True when the user confirmed; FileName then holds the result.
    bool ShowOpen() { return ShowFileDialog(false); }
    bool ShowSave() { return ShowFileDialog(true); }

private:
    bool ShowFileDialog(bool save);
};

}  // namespace korimba
