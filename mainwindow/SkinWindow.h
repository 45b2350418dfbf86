#pragma once

#include <QColor>
#include <QPointer>
#include <QSize>
#include <QWidget>
#include <QWindow>

#include <vector>

#include "skin_layout/SkinScale.h"

class QImage;

namespace korimba {

class SkinBox;

// A window painted from the pictures of a skin at a whole number of device
// pixels per skin pixel (its scale), nearest neighbour, so that every pixel
// of the skin stays a sharp square. Its size, its boxes and the mouse as its
// boxes see it are in skin pixels, so that the window behaves the same at
// every scale. Until a scale is chosen, the window takes the one that suits
// its screen, also after a move to another screen.
class SkinWindow : public QWidget {
public:
    // background: drawn at the top left over colour, under the boxes.
    SkinWindow(const QImage& background, QColor colour);

    int Scale() const { return m_scale; }
    // A scale from SkinScale::kSmallest to kLargest, kept from then on.
    void ChooseScale(int scale);
    // The window's size in skin pixels.
    void SetSkinSize(QSize size);
    void SetSkinHeight(int height) { SetSkinSize({m_skinSize.width(), height}); }
    // Asks for a paint of a rectangle of the skin.
    void RepaintSkin(const QRect& skin);

protected:
    // The mouse where no box takes it, as the toolkit delivers it: the
    // first button pressed there keeps the mouse until all are released.
    virtual void BackgroundPress(QMouseEvent&) {}
    virtual void BackgroundMove(QMouseEvent&) {}
    virtual void BackgroundRelease(QMouseEvent&) {}
    virtual void BackgroundDoubleClick(QMouseEvent&) {}
    // After every change of the scale.
    virtual void ScaleChanged() {}
    // Between the skin's pixels and the window's logical ones.
    QPoint SkinPointAt(QPointF logical) const { return Mapping().SkinPoint(logical); }
    QRect LogicalRectOf(const QRect& skin) const { return Mapping().LogicalRect(skin); }
    QSize SkinSize() const { return m_skinSize; }

    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    friend class SkinBox;
    void AddBox(SkinBox& box) { m_boxes.push_back(&box); }

    SkinScale Mapping() const { return SkinScale(m_scale, devicePixelRatioF()); }
    void ApplyScale(int scale);
    void FollowScreen();
    // The box that takes the mouse at a skin pixel, topmost first; null on
    // the background.
    SkinBox* MouseBoxAt(QPoint at) const;
    // Where the mouse is, inside the box that holds it.
    QPoint AtBox(const QMouseEvent& event) const;

    const QImage& m_background;
    const QColor m_colour;
    QSize m_skinSize;
    int m_scale = SkinScale::kSmallest;
    bool m_scaleChosen = false;
    std::vector<SkinBox*> m_boxes;
    // The box that has the mouse since its first press; null for the background.
    SkinBox* m_mouseBox = nullptr;
    QPointer<QWindow> m_watchedScreens;
};

}  // namespace korimba
