#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>
#include <QWindow>

#include <cstdint>
#include <functional>
#include <vector>

class QImage;
struct xcb_connection_t;

namespace korimba {

class SkinBox;
class SkinWindow;

// Shows the picture of a box of the window that changes several times a
// second. On an X server where the picture's pixels are the window's own
// (depth 24, 32-bit little-endian pixels, one device pixel per skin pixel) it puts them straight
// into the window in one request, a fraction of what a repaint by the
// toolkit costs; everywhere else, and while the box is not on screen, it
// asks the toolkit to repaint the box. The toolkit's copy of the window then
// holds an older picture of the box, so every expose repaints the boxes
// shown this way before the toolkit puts its copy on screen.
//
// It also tells whether the window can be seen at all: not while it is
// hidden, minimised or unmapped (on another desktop), not while the toolkit
// has it unexposed (Wayland's compositor sends no frame callbacks to a window
// out of sight), and on X not while other windows cover it wholly.
class X11BoxPresenter : public QObject, public QAbstractNativeEventFilter {
public:
    explicit X11BoxPresenter(SkinWindow& window);
    ~X11BoxPresenter() override;

    // box: a box of the window that shows image at its own size.
    void Show(SkinBox& box, const QImage& image);
    bool WindowSeen() const;
    // Runs when the window may have come into sight again.
    std::function<void()> onSight;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    bool CanPutInto(const SkinBox& box, const QImage& image);
    bool WindowFits(std::uint32_t window) const;
    // Follows the window's native window, which the toolkit makes at its
    // first show.
    void WatchWindow();
    void TellSight();

    SkinWindow& m_window;
    // Qt's own connection on X; null elsewhere.
    xcb_connection_t* m_x11 = nullptr;
    // The same, when the server's pixmap format of depth 24 is that of the
    // pictures; null elsewhere.
    xcb_connection_t* m_connection = nullptr;
    std::uint32_t m_checkedWindow = 0;
    bool m_windowFits = false;
    std::uint32_t m_gc = 0;
    QPointer<QWindow> m_watched;
    // The native window whose visibility the server reports to us, and
    // whether it lies wholly under other windows.
    std::uint32_t m_visibilityWindow = 0;
    bool m_covered = false;
    // Put on screen since the last expose, past the toolkit's copy.
    std::vector<SkinBox*> m_putBoxes;
};

}  // namespace korimba
