#pragma once

#include <QPoint>
#include <QRect>

#include <functional>

class QImage;

namespace korimba {

class SkinWindow;

// One picture box of the skinned window: shows an image (a control's
// visible surface) at its place, both in the skin's own pixels. A box that
// takes no mouse input lets presses, double-clicks and right-clicks through
// to the window beneath. The window draws the boxes in the order they were
// made; of boxes that overlap, the later one lies on top.
class SkinBox {
public:
    // at: the mouse inside the box, in skin pixels; outside it while a
    // button held since a press in the box is moved or released elsewhere.
    using MouseHandler = std::function<void(QPoint at)>;

    SkinBox(SkinWindow& window, const QRect& place, bool takesMouse);
    SkinBox(const SkinBox&) = delete;
    SkinBox& operator=(const SkinBox&) = delete;

    const QRect place;
    const bool takesMouse;

    void Show(const QImage& image) { m_image = &image; }
    const QImage* Image() const { return m_image; }
    // Asks the window to draw the whole box again, or the part of it that a
    // rectangle inside the box covers.
    void Repaint();
    void Repaint(const QRect& part);

    // Runs before every paint, for boxes that redraw themselves then.
    std::function<void()> onPaint;
    // Presses of any button. The second press of a double-click is no
    // press: a button hit twice in quick succession runs once.
    MouseHandler onPress, onMove, onRelease;

private:
    SkinWindow& m_window;
    const QImage* m_image = nullptr;
};

}  // namespace korimba
