#include "mainwindow/SkinWindow.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "mainwindow/SkinBox.h"

namespace korimba {

SkinWindow::SkinWindow(const QImage& background, QColor colour)
    : m_background(background), m_colour(colour) {
    m_scale = SkinScale::ForRatio(devicePixelRatioF());
}

void SkinWindow::ChooseScale(int scale) {
    m_scaleChosen = true;
    ApplyScale(std::clamp(scale, SkinScale::kSmallest, SkinScale::kLargest));
}

void SkinWindow::SetSkinSize(QSize size) {
    m_skinSize = size;
    setFixedSize(Mapping().LogicalSize(size));
}

void SkinWindow::ApplyScale(int scale) {
    m_scale = scale;
    if (m_skinSize.isValid()) SetSkinSize(m_skinSize);
    update();
    ScaleChanged();
}

// The screen's ratio decides the size in logical pixels even for a chosen
// scale: a window on a screen of another ratio keeps its device pixels.
void SkinWindow::FollowScreen() {
    ApplyScale(m_scaleChosen ? m_scale : SkinScale::ForRatio(devicePixelRatioF()));
}

void SkinWindow::RepaintSkin(const QRect& skin) { update(Mapping().LogicalRect(skin)); }

void SkinWindow::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(rect(), m_colour);
    // From here on in skin pixels; without smoothing, every skin pixel
    // becomes a square of scale by scale device pixels.
    const double unit = Mapping().Unit();
    painter.scale(unit, unit);
    painter.drawImage(0, 0, m_background);
    const QRect dirty = Mapping().SkinRect(event->rect());
    for (SkinBox* box : m_boxes) {
        if (!box->place.intersects(dirty)) continue;
        if (box->onPaint) box->onPaint();
        if (const QImage* image = box->Image())
            painter.drawImage(box->place.topLeft(), *image, QRect(QPoint(0, 0), box->place.size()));
    }
}

void SkinWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    QWindow* handle = windowHandle();
    if (!handle || m_watchedScreens == handle) return;
    m_watchedScreens = handle;
    // Queued: the window learns its new ratio only after it has been told of
    // its new screen.
    connect(
        handle, &QWindow::screenChanged, this, [this] { FollowScreen(); }, Qt::QueuedConnection);
    FollowScreen();
}

SkinBox* SkinWindow::MouseBoxAt(QPoint at) const {
    for (auto box = m_boxes.rbegin(); box != m_boxes.rend(); ++box)
        if ((*box)->takesMouse && (*box)->place.contains(at)) return *box;
    return nullptr;
}

QPoint SkinWindow::AtBox(const QMouseEvent& event) const {
    return Mapping().SkinPoint(event.position()) - m_mouseBox->place.topLeft();
}

void SkinWindow::mousePressEvent(QMouseEvent* event) {
    if (event->buttons() == event->button())
        m_mouseBox = MouseBoxAt(Mapping().SkinPoint(event->position()));
    if (!m_mouseBox)
        BackgroundPress(*event);
    else if (m_mouseBox->onPress)
        m_mouseBox->onPress(AtBox(*event));
}

void SkinWindow::mouseMoveEvent(QMouseEvent* event) {
    if (!m_mouseBox)
        BackgroundMove(*event);
    else if (m_mouseBox->onMove)
        m_mouseBox->onMove(AtBox(*event));
}

void SkinWindow::mouseReleaseEvent(QMouseEvent* event) {
    SkinBox* box = m_mouseBox;
    if (event->buttons() == Qt::NoButton) m_mouseBox = nullptr;
    if (!box)
        BackgroundRelease(*event);
    else if (box->onRelease)
        box->onRelease(Mapping().SkinPoint(event->position()) - box->place.topLeft());
}

// The second press of a double-click: a box takes it without counting it as
// a press, so that it never reaches the window beneath, where a
// double-click rolls the window up.
void SkinWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->buttons() == event->button())
        m_mouseBox = MouseBoxAt(Mapping().SkinPoint(event->position()));
    if (!m_mouseBox) BackgroundDoubleClick(*event);
}

}  // namespace korimba
