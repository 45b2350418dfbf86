#include "tools/skin/Slime.h"

#include <cstdlib>
#include <vector>

#include "tools/skin/Palette.h"
#include "tools/skin/PixelArt.h"

namespace korimba::skin {

namespace {

using namespace palette;

struct SlimeColours {
    QColor outline, dark, body, light, cheek;
};

constexpr SlimeColours kBlue{
    {18, 32, 96}, {52, 104, 214}, {84, 152, 246}, {160, 206, 255}, {236, 150, 200}};
constexpr SlimeColours kPink{
    {92, 22, 58}, {204, 84, 140}, {242, 136, 182}, {255, 196, 222}, {226, 70, 120}};
constexpr QColor kFaceInk(14, 14, 40);
constexpr QColor kTongue(232, 84, 110);

// The silhouette: half widths row by row from the tip down, around column
// centre. The face is placed from the centre and eyeRow in blocks of
// featureSize pixels, so the icon can draw the same face larger.
struct SlimeShape {
    int centre;
    int top;
    std::vector<int> halfWidths;
    int eyeRow;
    int featureSize;
    int eyeSpread;    // blocks from the centre to the inner column of an eye
    int cheekSpread;  // blocks from the centre to the inner column of a cheek
    int mouthSpread;  // blocks from the centre to the corners of the mouth
    QPoint shine;     // the top block of the shine, from the centre and eye row
    bool blinking;
};

const SlimeShape kStanding{
    11, 4, {0, 1, 1, 2, 3, 5, 6, 7, 8, 8, 9, 9, 9, 9, 9, 8, 7}, 13, 1, 3, 6, 2, {-5, -3}, false};
// One row lower and wider: the slime squashes while it blinks.
const SlimeShape kSquashed{
    11, 5, {0, 1, 2, 4, 6, 7, 8, 9, 9, 10, 10, 10, 10, 10, 9, 8}, 14, 1, 3, 6, 2, {-5, -3}, true};
const SlimeShape kIconShape{15,
                            2,
                            {0,  1,  1,  2,  3,  4,  6,  7,  9,  10, 11, 12, 12, 13,
                             13, 14, 14, 14, 14, 14, 14, 14, 13, 13, 12, 11, 9},
                            13,
                            2,
                            2,
                            5,
                            1,
                            {-3, -2},
                            false};
// The smallest icon has room for the face only in single pixels.
const SlimeShape kTinyIconShape{
    7, 1, {0, 1, 1, 2, 3, 4, 5, 6, 6, 7, 7, 7, 7, 6}, 7, 1, 2, 4, 1, {-3, -2}, false};

class Silhouette {
public:
    explicit Silhouette(const SlimeShape& shape) : m_shape(shape) {}

    bool Inside(int x, int y) const {
        const int row = y - m_shape.top;
        if (row < 0 || row >= int(m_shape.halfWidths.size())) return false;
        return std::abs(x - m_shape.centre) <= m_shape.halfWidths[row];
    }
    bool Edge(int x, int y) const {
        return Inside(x, y) &&
               !(Inside(x - 1, y) && Inside(x + 1, y) && Inside(x, y - 1) && Inside(x, y + 1));
    }
    // The light comes from the upper left: a dark rim along the lower right
    // edge, a light one along the upper left.
    QColor Shade(int x, int y, const SlimeColours& colours) const {
        if (Edge(x, y)) return colours.outline;
        const bool lowerRight = Edge(x + 1, y) || Edge(x, y + 1) || Edge(x + 1, y + 1) ||
                                y >= m_shape.top + int(m_shape.halfWidths.size()) - 3;
        if (lowerRight) return colours.dark;
        const bool upperLeft = (Edge(x - 1, y) || Edge(x, y - 1)) && x < m_shape.centre;
        return upperLeft ? colours.light : colours.body;
    }

private:
    const SlimeShape& m_shape;
};

void Block(QImage& image, const SlimeShape& shape, int dx, int dy, QColor colour) {
    const int s = shape.featureSize;
    Fill(image, QRect(shape.centre + dx * s - (s - 1) / 2, shape.eyeRow + dy * s, s, s), colour);
}

// Feature positions in units of featureSize, relative to the centre column
// and the eye row.
void DrawFace(QImage& image, const SlimeShape& shape, const SlimeColours& colours) {
    const int eye = shape.eyeSpread;
    for (int side : {-1, 1}) {
        if (shape.blinking) {
            Block(image, shape, side * eye, 2, kFaceInk);
            Block(image, shape, side * (eye + 1), 1, kFaceInk);
            Block(image, shape, side * (eye + 2), 2, kFaceInk);
        } else {
            for (int dy = 0; dy < 3; ++dy)
                for (int dx : {eye, eye + 1}) Block(image, shape, side * dx, dy, kFaceInk);
            Block(image, shape, side == -1 ? -eye - 1 : eye, 0, kWhite);
        }
        Block(image, shape, side * shape.cheekSpread, 3, colours.cheek);
        Block(image, shape, side * (shape.cheekSpread + 1), 3, colours.cheek);
    }
    const int mouth = shape.mouthSpread;
    for (int dx = -mouth; dx <= mouth; ++dx) Block(image, shape, dx, 3, kFaceInk);
    for (int dx = 1 - mouth; dx < mouth; ++dx)
        Block(image, shape, dx, 4, dx == 0 ? kTongue : kFaceInk);
    // The shine on the upper left of the body.
    const QPoint shine = shape.shine;
    Block(image, shape, shine.x(), shine.y(), kWhite);
    Block(image, shape, shine.x() - 1, shine.y() + 1, kWhite);
    Block(image, shape, shine.x() - 1, shine.y() + 2, colours.light);
}

// Draws the slime onto image (already white or transparent) and, when mask
// is given, black into the mask wherever the slime covers.
void DrawSlime(QImage& image, QImage* mask, const SlimeShape& shape, const SlimeColours& colours) {
    const Silhouette silhouette(shape);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (!silhouette.Inside(x, y)) continue;
            image.setPixelColor(x, y, silhouette.Shade(x, y, colours));
            if (mask) mask->setPixelColor(x, y, kBlack);
        }
    DrawFace(image, shape, colours);
}

}  // namespace

QImage DrawSlimeSheet() {
    constexpr int kCell = 23;
    QImage sheet = Blank(4 * kCell, 2 * kCell, kWhite);
    int column = 0;
    for (const SlimeColours* colours : {&kBlue, &kPink})
        for (const SlimeShape* shape : {&kStanding, &kSquashed}) {
            QImage image = Blank(kCell, kCell, kWhite);
            QImage mask = Blank(kCell, kCell, kWhite);
            DrawSlime(image, &mask, *shape, *colours);
            Paste(sheet, QPoint(column * kCell, 0), image);
            Paste(sheet, QPoint(column * kCell, kCell), mask);
            ++column;
        }
    return sheet;
}

namespace {

// A soft shadow under the slime keeps it standing on light desktops.
QImage DrawnIcon(int size, const SlimeShape& shape, QRect shadow) {
    QImage icon(size, size, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    Fill(icon, shadow, QColor(0, 0, 0, 70));
    DrawSlime(icon, nullptr, shape, kBlue);
    return icon;
}

}  // namespace

QImage DrawIcon(int size) {
    // Drawn at 16, 24 and 32 pixels and enlarged by whole steps, so that
    // every size keeps sharp pixels.
    if (size == 16) return DrawnIcon(16, kTinyIconShape, QRect(1, 15, 14, 1));
    if (size % 32 != 0 && size % 24 == 0)
        return DrawnIcon(24, kStanding, QRect(3, 21, 17, 2)).scaled(size, size);
    return DrawnIcon(32, kIconShape, QRect(5, 29, 21, 2)).scaled(size, size);
}

}  // namespace korimba::skin
