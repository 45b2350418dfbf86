#pragma once

#include <QMenu>

#include <functional>
#include <vector>

namespace korimba {

// The right-click menu of the main window: topMenu pops up at the mouse
// position.
class MainMenu {
public:
    // What each item does.
    struct Actions {
        std::function<void()> load, play, pause, stop, next, back, exit;
        std::function<void()> playListWindow, equalizerWindow, option, version;
        // The window's scale chosen, 1 to 3.
        std::function<void(int scale)> scale;
    };

    explicit MainMenu(Actions actions);

    // Checks the item of the window's scale.
    void MarkScale(int scale);
    // The menus factor times their size at scale 1, their font too.
    void ScaleMenus(int factor);

    QMenu topMenu;
    QMenu* controlMenu = nullptr;
    // Last, after the player's commands and windows: the window's scale, one item per scale.
    QMenu* scaleMenu = nullptr;

private:
    QAction* Item(QMenu& menu, const char* caption, const std::function<void()>& action);

    std::vector<QAction*> m_scaleItems;
    Actions m_actions;
    // The menus' own font and widths, at scale 1.
    QFont m_font;
    std::vector<int> m_widths;
};

}  // namespace korimba
