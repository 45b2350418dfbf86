#pragma once

#include <QWidget>

#include <functional>

class QImage;

namespace korimba {

// One picture box of the skinned window: shows an image (a control's
// visible surface) at scale 1. A box that takes no mouse input lets
// presses, double-clicks and right-clicks through to the window beneath.
class SkinBox : public QWidget {
public:
    using MouseHandler = std::function<void(QMouseEvent& event)>;

    SkinBox(QWidget& window, const QRect& place, bool takesMouse);

    void Show(const QImage& image) { m_image = &image; }
    // Runs before every paint, for boxes that redraw themselves then.
    std::function<void()> onPaint;
    // Presses of any button. The second press of a double-click is no
    // press: a button hit twice in quick succession runs once.
    MouseHandler onPress, onMove, onRelease;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    const QImage* m_image = nullptr;
};

}  // namespace korimba
