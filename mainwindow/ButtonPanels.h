#pragma once

#include <QImage>

#include <array>
#include <functional>

#include "mainwindow/RasterSurface.h"

namespace korimba {

// What a released panel button asks the window to do.
enum class PanelAction {
    None,
    Open,
    Back,
    Play,
    Pause,
    Stop,
    Next,
    Playlist,
    Equalizer,
    TagEditor,
    Minimize,
    Shade,
    Close,
};

// Runs a panel's action. It is called while the button is still drawn
// pressed (a modal dialog opened from it shows the press); the panel is
// redrawn after it returns, so it must not destroy the panel.
using RunAction = std::function<void(PanelAction)>;

// The three button panels of the main window. Any mouse button presses a
// button: the window passes presses and releases of every button, in panel
// coordinates. A panel sees its release even when the pointer has left it;
// the release limits decide whether anything runs. MouseUp returns the
// action it ran (None when nothing ran). The window paints PicButton() etc.
// and repaints the panel after every MouseDown and MouseUp.

// The six transport buttons, one above the other in 9-pixel rows.
class TransportPanel {
public:
    static constexpr int kButtons = 6;

    // PicButton: 76 x 55, the buttons normal; PicButtonGraphic: the same pressed.
    TransportPanel(const QImage& PicButton, const QImage& PicButtonGraphic);

    void MouseDown(int x, int y);
    PanelAction MouseUp(int x, int y, const RunAction& run);
    void DrawTransportPanel();

    const QImage& PicButton() const { return m_picButton.Image(); }

    std::array<bool, kButtons> TransportPressed{};

private:
    RasterSurface m_picButton;
    QImage m_picButtonGraphic;
};

// The playlist, equalizer and tag editor buttons, in 7-pixel rows.
class ToolPanel {
public:
    static constexpr int kButtons = 3;

    // PicButton2Graphic: 57 x 14, three 19 x 7 cells, normal above pressed.
    explicit ToolPanel(const QImage& PicButton2Graphic);

    void MouseDown(int x, int y);
    PanelAction MouseUp(int x, int y, const RunAction& run);
    // The window set-up draws it once.
    void DrawToolPanel();

    const QImage& PicButton2() const { return m_picButton2.Image(); }

    std::array<bool, kButtons> ToolPressed{};

private:
    RasterSurface m_picButton2;
    QImage m_picButton2Graphic;
};

// Minimize, shade and close, in 12-pixel columns. The release decides: the
// button under the release runs, whichever was pressed.
class FramePanel {
public:
    static constexpr int kButtons = 3;

    // PicMenuGraphic: 36 x 20, three 12 x 10 cells, normal above pressed.
    explicit FramePanel(const QImage& PicMenuGraphic);

    void MouseDown(int x, int y);
    PanelAction MouseUp(int x, int y, const RunAction& run);
    // The window set-up draws it once, and so does every repaint of the box.
    void DrawFramePanel();

    const QImage& PicButtonMenu() const { return m_picButtonMenu.Image(); }

    std::array<bool, kButtons> FramePressed{};

private:
    RasterSurface m_picButtonMenu;
    QImage m_picMenuGraphic;
};

}  // namespace korimba
