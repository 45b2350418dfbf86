#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>

#include <map>
#include <span>
#include <string_view>

namespace korimba::skin {

// A pixel map is a picture written as rows of characters: each character
// names an ink, '.' leaves the pixel as it is.
using PixelMap = std::span<const std::string_view>;
using Inks = std::map<char, QColor>;

QImage Blank(int width, int height, QColor colour);
void Fill(QImage& image, QRect area, QColor colour);
// Changes colour row by row, so the pixel art stays free of dithering.
void FillGradient(QImage& image, QRect area, QColor top, QColor bottom);
void Outline(QImage& image, QRect area, QColor colour);
// Light along the top and left edge, dark along the bottom and right.
void Bevel(QImage& image, QRect area, QColor light, QColor dark);
void HLine(QImage& image, int x, int y, int length, QColor colour);
void VLine(QImage& image, int x, int y, int length, QColor colour);
void Stamp(QImage& image, QPoint at, PixelMap map, const Inks& inks);
// Copies a part of source to the point at of target.
void Paste(QImage& target, QPoint at, const QImage& source);
QColor Mix(QColor a, QColor b, int percentOfB);

// Five pixels tall capitals, digits and a few signs, one blank column apart.
int SmallTextWidth(std::string_view text);
void SmallText(QImage& image, QPoint at, std::string_view text, QColor colour);

// Seven pixels tall capitals for the name on the title strip.
int LogoTextWidth(std::string_view text);
void LogoText(QImage& image, QPoint at, std::string_view text, QColor top, QColor bottom);

}  // namespace korimba::skin
