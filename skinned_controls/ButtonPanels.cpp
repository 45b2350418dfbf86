/*
 * Tracks presses on three strips of picture buttons, draws them and turns releases into actions. A
 * press sets the flag of the button whose band holds the pointer and redraws; a release picks an
 * action, runs it, clears the flags and redraws. That order matters, because the action is chosen
 * and run while the flags still show the press. The flags are public and the images change only
 * when a draw method runs, so code that sets a flag itself must also redraw.
 */
#include "skinned_controls/ButtonPanels.h"

#include <QColor>
#include <QSize>

namespace korimba {

namespace {

using A = PanelAction;

// Transport panel: 9-pixel rows; the pressed strip is one row taller.
constexpr int kTransportRow = 9;
constexpr int kTransportStripHeight = 10;
constexpr int kTransportWidth = 76;
constexpr int kTransportReleaseRight = 76;  // releases count at x 0..76
constexpr std::array<A, TransportPanel::kButtons> kTransportActions{A::Open,  A::Back, A::Play,
                                                                    A::Pause, A::Stop, A::Next};

// Tool panel: 7-pixel rows drawn from 19 x 7 cells.
constexpr int kToolRow = 7;
const QSize kToolBox{19, 21};
constexpr QSize kToolCell{19, 7};
constexpr int kToolPressedY = 7;
constexpr int kToolReleaseRight = 18;  // releases count at x 0..18
const QColor kToolBackColour(0, 0, 64);
constexpr std::array<A, ToolPanel::kButtons> kToolActions{A::Playlist, A::Equalizer, A::TagEditor};

// Frame panel: 12-pixel columns drawn from 12 x 10 cells.
constexpr int kFrameColumn = 12;
const QSize kFrameBox{36, 10};
constexpr QSize kFrameCell{12, 10};
constexpr int kFramePressedY = 10;
constexpr int kFrameReleaseBottom = 10;  // releases count at y 0..10
constexpr std::array<A, FramePanel::kButtons> kFrameActions{A::Minimize, A::Shade, A::Close};

// The button whose band holds position, or -1 outside every band.
int BandOf(int position, int bandSize, int buttons) {
    // Negative positions are caught before the division, which rounds toward zero and would put -3
    // into band 0. With six 9-pixel rows, 53 gives 5 and 54 gives -1.
    if (position < 0 || position >= bandSize * buttons) return -1;
    return position / bandSize;
}

// Flags add up: pressing a second mouse button elsewhere leaves the first flag set until the next
// release clears them all.
template <std::size_t N>
void Press(std::array<bool, N>& pressed, int band) {
    if (band >= 0) pressed[band] = true;
}

// Transport and tool panels: the button under the release runs only when it
// is the one pressed.
template <std::size_t N>
PanelAction PressedActionAt(const std::array<bool, N>& pressed, const std::array<A, N>& actions,
                            int band, bool withinLimits) {
    return withinLimits && band >= 0 && pressed[band] ? actions[band] : A::None;
}

PanelAction Run(PanelAction action, const RunAction& run) {
    // Calling an empty std::function throws, so it is skipped; the action is returned even so.
    if (action != A::None && run) run(action);
    return action;
}

}  // namespace

TransportPanel::TransportPanel(const QImage& transportButtons,
                               const QImage& pressedTransportButtons)
    : m_transportBox(transportButtons),
      m_pressedButtons(pressedTransportButtons.convertToFormat(QImage::Format_RGB32)) {}

void TransportPanel::MouseDown(int, int y) {
    Press(TransportPressed, BandOf(y, kTransportRow, kButtons));
    DrawTransportPanel();
}

// A press at y 20 sets flag 2; a release at y 25 falls in the same band and runs Play, while one
// at y 30 falls in band 3, whose flag is not set, and runs nothing.
PanelAction TransportPanel::MouseUp(int x, int y, const RunAction& run) {
    const bool withinLimits = x >= 0 && x <= kTransportReleaseRight;
    const PanelAction action =
        Run(PressedActionAt(TransportPressed, kTransportActions, BandOf(y, kTransportRow, kButtons),
                            withinLimits),
            run);
    TransportPressed.fill(false);
    DrawTransportPanel();
    return action;
}

QRect TransportPanel::ButtonPlace(int k) {
    return {0, kTransportRow * k, kTransportWidth, kTransportRow};
}

PanelAction TransportPanel::ButtonAction(int k) { return kTransportActions.at(std::size_t(k)); }

void TransportPanel::DrawTransportPanel() {
    // Only pressed buttons are drawn below, so the strips of released ones must be wiped first.
    m_transportBox.Clear();
    for (int k = 0; k < kButtons; ++k) {
        // A strip reaches one row into the next band: button 0 covers rows 0 to 9. Drawing from
        // the top lets a pressed button 1 take row 9 back.
        if (TransportPressed[k])
            m_transportBox.BitBlt(0, kTransportRow * k, kTransportWidth, kTransportStripHeight,
                                  m_pressedButtons, 0, kTransportRow * k, RasterOp::SRCCOPY);
    }
}

ToolPanel::ToolPanel(const QImage& toolButtons)
    : m_toolBox(kToolBox, kToolBackColour),
      m_buttonCells(toolButtons.convertToFormat(QImage::Format_RGB32)) {}

void ToolPanel::MouseDown(int, int y) {
    Press(ToolPressed, BandOf(y, kToolRow, kButtons));
    DrawToolPanel();
}

PanelAction ToolPanel::MouseUp(int x, int y, const RunAction& run) {
    const bool withinLimits = x >= 0 && x <= kToolReleaseRight;
    const PanelAction action =
        Run(PressedActionAt(ToolPressed, kToolActions, BandOf(y, kToolRow, kButtons), withinLimits),
            run);
    ToolPressed.fill(false);
    DrawToolPanel();
    return action;
}

QRect ToolPanel::ButtonPlace(int k) { return {0, kToolRow * k, kToolBox.width(), kToolRow}; }

PanelAction ToolPanel::ButtonAction(int k) { return kToolActions.at(std::size_t(k)); }

void ToolPanel::DrawToolPanel() {
    m_toolBox.Clear();
    // The three cells cover the 21 rows completely. They stand side by side in the picture, so
    // button 2 pressed comes from x 38, y 7.
    for (int k = 0; k < kButtons; ++k)
        m_toolBox.BitBlt(0, kToolRow * k, kToolCell.width(), kToolCell.height(), m_buttonCells,
                         kToolCell.width() * k, ToolPressed[k] ? kToolPressedY : 0,
                         RasterOp::SRCCOPY);
}

FramePanel::FramePanel(const QImage& frameButtons)
    : m_frameBox(kFrameBox, Qt::black),
      m_buttonCells(frameButtons.convertToFormat(QImage::Format_RGB32)) {}

void FramePanel::MouseDown(int x, int) {
    Press(FramePressed, BandOf(x, kFrameColumn, kButtons));
    DrawFramePanel();
}

PanelAction FramePanel::MouseUp(int x, int y, const RunAction& run) {
    const int column = BandOf(x, kFrameColumn, kButtons);
    const bool withinLimits = y >= 0 && y <= kFrameReleaseBottom;
    // FramePressed serves only the drawing here: pressing at x 5 and releasing at x 30 gives
    // column 2 and runs Close.
    const PanelAction action =
        Run(withinLimits && column >= 0 ? kFrameActions[column] : A::None, run);
    FramePressed.fill(false);
    DrawFramePanel();
    return action;
}

QRect FramePanel::ButtonPlace(int k) {
    return {kFrameColumn * k, 0, kFrameColumn, kFrameBox.height()};
}

PanelAction FramePanel::ButtonAction(int k) { return kFrameActions.at(std::size_t(k)); }

// No Clear is needed: three 12-pixel cells fill the 36-pixel box, so each draw replaces the former
// picture.
void FramePanel::DrawFramePanel() {
    for (int k = 0; k < kButtons; ++k)
        m_frameBox.BitBlt(kFrameColumn * k, 0, kFrameCell.width(), kFrameCell.height(),
                          m_buttonCells, kFrameCell.width() * k,
                          FramePressed[k] ? kFramePressedY : 0, RasterOp::SRCCOPY);
}

}  // namespace korimba
