/*
 * Enters each box in its window's paint list on construction and turns its repaint requests into
 * window rectangles cut to its place.
 */
#include "mainwindow/SkinBox.h"

#include "mainwindow/SkinWindow.h"

namespace korimba {

SkinBox::SkinBox(SkinWindow& window, const QRect& place, bool takesMouse)
    : place(place), takesMouse(takesMouse), m_window(window) {
    m_window.AddBox(*this);
}

void SkinBox::Repaint() { Repaint(QRect(QPoint(0, 0), place.size())); }

void SkinBox::Repaint(const QRect& part) {
    m_window.RepaintSkin(part.translated(place.topLeft()) & place);
}

}  // namespace korimba
