#include "mainwindow/SkinBox.h"

#include <QMouseEvent>
#include <QPainter>

namespace korimba {

SkinBox::SkinBox(QWidget& window, const QRect& place, bool takesMouse) : QWidget(&window) {
    setGeometry(place);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents, !takesMouse);
}

void SkinBox::paintEvent(QPaintEvent* event) {
    if (onPaint) onPaint();
    if (!m_image) return;
    QPainter painter(this);
    painter.drawImage(event->rect(), *m_image, event->rect());
}

void SkinBox::mousePressEvent(QMouseEvent* event) {
    if (onPress) onPress(*event);
}

// Taken here, so that it neither counts as a press nor reaches the window
// beneath, where a double-click rolls the window up.
void SkinBox::mouseDoubleClickEvent(QMouseEvent*) {}

void SkinBox::mouseMoveEvent(QMouseEvent* event) {
    if (onMove) onMove(*event);
}

void SkinBox::mouseReleaseEvent(QMouseEvent* event) {
    if (onRelease) onRelease(*event);
}

}  // namespace korimba
