/*
 * Paints lines, faces, character maps and text into a QImage one pixel at a time. The drawing
 * routines end in SetPixel, which clips to the image, so a shape may hang over the edge. Text goes
 * letter by letter through Find, which picks the glyph from a font table, and Stamp, which paints
 * it. The caller owns the image, and later calls overwrite earlier ones without blending.
 */
#include "tools/skin/PixelArt.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace korimba::skin {

namespace {

// The first row gives the width of the letter, so all five rows must be equally long. Widths
// differ between letters: M has 5 columns, N has 4.
struct Glyph {
    char letter;
    std::array<std::string_view, 5> rows;
};

constexpr Glyph kSmallFont[] = {
    {'A', {".#.", "#.#", "###", "#.#", "#.#"}},
    {'B', {"##.", "#.#", "##.", "#.#", "##."}},
    {'C', {".##", "#..", "#..", "#..", ".##"}},
    {'D', {"##.", "#.#", "#.#", "#.#", "##."}},
    {'E', {"###", "#..", "##.", "#..", "###"}},
    {'G', {".##", "#..", "#.#", "#.#", ".##"}},
    {'I', {"###", ".#.", ".#.", ".#.", "###"}},
    {'K', {"#.#", "#.#", "##.", "#.#", "#.#"}},
    {'L', {"#..", "#..", "#..", "#..", "###"}},
    {'M', {"#...#", "##.##", "#.#.#", "#...#", "#...#"}},
    {'N', {"#..#", "##.#", "#.##", "#..#", "#..#"}},
    {'O', {".#.", "#.#", "#.#", "#.#", ".#."}},
    {'P', {"##.", "#.#", "##.", "#..", "#.."}},
    {'Q', {".#.", "#.#", "#.#", "##.", ".##"}},
    {'R', {"##.", "#.#", "##.", "#.#", "#.#"}},
    {'S', {".##", "#..", ".#.", "..#", "##."}},
    {'T', {"###", ".#.", ".#.", ".#.", ".#."}},
    {'U', {"#.#", "#.#", "#.#", "#.#", "###"}},
    {'V', {"#.#", "#.#", "#.#", "#.#", ".#."}},
    {'X', {"#.#", "#.#", ".#.", "#.#", "#.#"}},
    {'Y', {"#.#", "#.#", ".#.", ".#.", ".#."}},
    {'3', {"##.", "..#", ".#.", "..#", "##."}},
    {' ', {"..", "..", "..", "..", ".."}},
};

struct LogoGlyph {
    char letter;
    std::array<std::string_view, 7> rows;
};

constexpr LogoGlyph kLogoFont[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'I', {"###", ".#.", ".#.", ".#.", ".#.", ".#.", "###"}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
};

template <typename Font>
const auto& Find(const Font& font, char letter) {
    for (const auto& glyph : font)
        if (glyph.letter == letter) return glyph;
    std::abort();  // a legend asks for a letter the font lacks
}

template <typename Font>
int TextWidth(const Font& font, std::string_view text) {
    // Each letter counts its columns plus one gap, and the last gap comes off at the end: OPEN is
    // 4 + 4 + 4 + 5 - 1 = 16. Empty text is tested apart because it would give -1.
    int width = 0;
    for (char letter : text) width += int(Find(font, letter).rows[0].size()) + 1;
    return text.empty() ? 0 : width - 1;
}

void SetPixel(QImage& image, int x, int y, QColor colour) {
    if (image.rect().contains(x, y)) image.setPixelColor(x, y, colour);
}

}  // namespace

QImage Blank(int width, int height, QColor colour) {
    // A new QImage holds undefined pixels, so the fill is needed. RGB32 keeps no alpha.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

void Fill(QImage& image, QRect area, QColor colour) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) SetPixel(image, x, y, colour);
}

void FillGradient(QImage& image, QRect area, QColor top, QColor bottom) {
    // The last row is at 100 percent, hence height - 1; the minimum of 1 avoids a division by zero
    // for a single row. With 8 rows, row 3 gets 300 / 7 = 42 percent.
    const int steps = std::max(1, area.height() - 1);
    for (int row = 0; row < area.height(); ++row)
        HLine(image, area.left(), area.top() + row, area.width(),
              Mix(top, bottom, row * 100 / steps));
}

void Outline(QImage& image, QRect area, QColor colour) {
    HLine(image, area.left(), area.top(), area.width(), colour);
    HLine(image, area.left(), area.bottom(), area.width(), colour);
    VLine(image, area.left(), area.top(), area.height(), colour);
    VLine(image, area.right(), area.top(), area.height(), colour);
}

void Bevel(QImage& image, QRect area, QColor light, QColor dark) {
    // The light lines stop one pixel short and the dark ones start one late, so the top right and
    // bottom left corners keep the colour of the face.
    HLine(image, area.left(), area.top(), area.width() - 1, light);
    VLine(image, area.left(), area.top(), area.height() - 1, light);
    HLine(image, area.left() + 1, area.bottom(), area.width() - 1, dark);
    VLine(image, area.right(), area.top() + 1, area.height() - 1, dark);
}

void HLine(QImage& image, int x, int y, int length, QColor colour) {
    for (int i = 0; i < length; ++i) SetPixel(image, x + i, y, colour);
}

void VLine(QImage& image, int x, int y, int length, QColor colour) {
    for (int i = 0; i < length; ++i) SetPixel(image, x, y + i, colour);
}

void Stamp(QImage& image, QPoint at, PixelMap map, const Inks& inks) {
    for (int row = 0; row < int(map.size()); ++row)
        for (int column = 0; column < int(map[row].size()); ++column) {
            const char ink = map[row][column];
            // The lookup throws for a character without an ink, even where the pixel itself would
            // be clipped.
            if (ink != '.') SetPixel(image, at.x() + column, at.y() + row, inks.at(ink));
        }
}

void Paste(QImage& target, QPoint at, const QImage& source) {
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
            SetPixel(target, at.x() + x, at.y() + y, source.pixelColor(x, y));
}

QColor Mix(QColor a, QColor b, int percentOfB) {
    const auto mix = [percentOfB](int from, int to) {
        // Adding 50 before the division rounds a rising channel: from 10 to 20 at 25 percent gives
        // 10 + 300 / 100 = 13, not 12.
        return from + ((to - from) * percentOfB + 50) / 100;
    };
    // Alpha isn't carried over; the result is opaque.
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
}

int SmallTextWidth(std::string_view text) { return TextWidth(kSmallFont, text); }

void SmallText(QImage& image, QPoint at, std::string_view text, QColor colour) {
    const Inks inks{{'#', colour}};
    for (char letter : text) {
        const Glyph& glyph = Find(kSmallFont, letter);
        Stamp(image, at, glyph.rows, inks);
        at.rx() += int(glyph.rows[0].size()) + 1;
    }
}

int LogoTextWidth(std::string_view text) { return TextWidth(kLogoFont, text); }

void LogoText(QImage& image, QPoint at, std::string_view text, QColor top, QColor bottom) {
    for (char letter : text) {
        const LogoGlyph& glyph = Find(kLogoFont, letter);
        for (int row = 0; row < 7; ++row) {
            // The seven rows get 0, 16, 33, 50, 66, 83 and 100 percent. The ink depends on the row
            // alone, so each row is stamped as a map of its own and the gradient runs level
            // through the word.
            const Inks inks{{'#', Mix(top, bottom, row * 100 / 6)}};
            Stamp(image, at + QPoint(0, row), std::span(&glyph.rows[row], 1), inks);
        }
        at.rx() += int(glyph.rows[0].size()) + 1;
    }
}

}  // namespace korimba::skin
