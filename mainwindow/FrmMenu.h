#pragma once

#include <QMenu>

#include <functional>

namespace korimba {

// The right-click menu of the main window. Its form is never shown; only
// its top item `mnuMain` pops up at the mouse position.
class FrmMenu {
public:
    // What each item does.
    struct Actions {
        std::function<void()> load, play, pause, stop, next, back, exit;
        std::function<void()> playListWindow, equalizerWindow, option, version;
    };

    explicit FrmMenu(Actions actions);

    QMenu mnuMain;
    QMenu* mnuControl = nullptr;

private:
    void Item(QMenu& menu, const char* caption, const std::function<void()>& action);

    Actions m_actions;
};

}  // namespace korimba
