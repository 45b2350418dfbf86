#pragma once

#include <QImage>
#include <QRect>

#include <array>
#include <functional>

#include "skinned_controls/RasterSurface.h"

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
// action it ran (None when nothing ran). The window paints TransportImage() etc.
// and repaints the panel after every MouseDown and MouseUp.

// The six transport buttons, one above the other in 9-pixel rows.
class TransportPanel {
public:
    static constexpr int kButtons = 6;

    // transportButtons: 76 x 55, the buttons normal; pressedTransportButtons: the same pressed.
    TransportPanel(const QImage& transportButtons, const QImage& pressedTransportButtons);

    void MouseDown(int x, int y);
    PanelAction MouseUp(int x, int y, const RunAction& run);
    void DrawTransportPanel();

    // Button k, from the top: the band a press finds it in and its action.
    static QRect ButtonPlace(int k);
    static PanelAction ButtonAction(int k);

    const QImage& TransportImage() const { return m_transportBox.Image(); }

    std::array<bool, kButtons> TransportPressed{};

private:
    RasterSurface m_transportBox;
    QImage m_pressedButtons;
};

// The playlist, equalizer and tag editor buttons, in 7-pixel rows.
class ToolPanel {
public:
    static constexpr int kButtons = 3;

    // toolButtons: 57 x 14, three 19 x 7 cells, normal above pressed.
    explicit ToolPanel(const QImage& toolButtons);

    void MouseDown(int x, int y);
    PanelAction MouseUp(int x, int y, const RunAction& run);
    // The window set-up draws it once.
    void DrawToolPanel();

    // Button k, from the top.
    static QRect ButtonPlace(int k);
    static PanelAction ButtonAction(int k);

    const QImage& ToolImage() const { return m_toolBox.Image(); }

    std::array<bool, kButtons> ToolPressed{};

private:
    RasterSurface m_toolBox;
    QImage m_buttonCells;
};

// Minimize, shade and close, in 12-pixel columns. The release decides: the
// button under the release runs, whichever was pressed.
class FramePanel {
public:
    static constexpr int kButtons = 3;

    // frameButtons: 36 x 20, three 12 x 10 cells, normal above pressed.
    explicit FramePanel(const QImage& frameButtons);

    void MouseDown(int x, int y);
    PanelAction MouseUp(int x, int y, const RunAction& run);
    // The window set-up draws it once, and so does every repaint of the box.
    void DrawFramePanel();

    // Button k, from the left.
    static QRect ButtonPlace(int k);
    static PanelAction ButtonAction(int k);

    const QImage& FrameImage() const { return m_frameBox.Image(); }

    std::array<bool, kButtons> FramePressed{};

private:
    RasterSurface m_frameBox;
    QImage m_buttonCells;
};

}  // namespace korimba
