#pragma once

#include <string>

class QWidget;

namespace korimba {

// Opens the program's secondary windows. Every window that launches another
// goes through this, so that each window is made, brought forward and
// destroyed in one place.
class WindowOpener {
public:
    virtual ~WindowOpener() = default;

    // The playlist window, one at a time; a show while it is open brings it
    // forward.
    virtual void ShowPlayList() = 0;
    // The about box, owned by the window that asks for it.
    virtual void ShowAbout(QWidget& owner) = 0;
    // The settings dialog, owned by the window that asks for it.
    virtual void ShowSettings(QWidget& owner) = 0;
    // The equalizer dialog, one at a time, owned by owner (none: it stands
    // on its own); a show while it is open brings it forward unchanged.
    virtual void ShowEqualizer(QWidget* owner) = 0;
    // A tag editor for the file at path, up to ten at a time; nothing for a
    // path where no file exists, an editor on no file for an empty path.
    virtual void OpenTagEditor(const std::string& path) = 0;
    // The windows, open and to come, at factor (1 to 3) times their
    // designed size, fonts and menus too.
    virtual void ScaleWindows(int factor) = 0;
};

}  // namespace korimba
