#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

namespace korimba {

// How BitBlt combines a source pixel with the destination pixel.
enum class RasterOp {
    SRCCOPY,   // destination = source
    SRCERASE,  // destination = source AND NOT destination
};

// A persistent drawing surface in integer pixels at scale 1: the picture
// boxes and back buffers of the skinned window. Every operation is clipped
// to the surface (and BitBlt also to its source), so rectangles that reach
// past an edge, or have no size at all, are safe. The image is Format_RGB32.
class RasterSurface {
public:
    // Clearing fills backColour and then lays picture at 0, 0 (cut to the
    // surface when it is larger, as a picture box shows only its own area).
    RasterSurface(QSize size, QColor backColour, const QImage& picture = {});
    // A surface the size of its picture.
    explicit RasterSurface(const QImage& picture);

    const QImage& Image() const { return m_image; }
    QRect Rect() const { return m_image.rect(); }

    // Restores the background picture.
    void Clear();

    // Transfers the w x h block at (sx, sy) of source to (x, y). Returns the
    // part of this surface that was written (empty when all of it was
    // clipped away).
    QRect BitBlt(int x, int y, int w, int h, const QImage& source, int sx, int sy, RasterOp op);
    QRect BitBlt(int x, int y, int w, int h, const RasterSurface& source, int sx, int sy,
                 RasterOp op) {
        return BitBlt(x, y, w, h, source.Image(), sx, sy, op);
    }

    void SetPixel(int x, int y, QColor colour);

    // Text state used by DrawTextBox.
    void SetTextColour(QColor colour) { m_textColour = colour; }
    void SetFont(const QFont& font) { m_font = font; }
    const QFont& Font() const { return m_font; }

    friend void DrawTextBox(RasterSurface& surface, int left, int top, const QString& text,
                            int alignment, int width, int height);

private:
    QImage m_image;
    QImage m_picture;
    QColor m_backColour;
    QColor m_textColour = Qt::black;
    QFont m_font;
};

// Pixels of a font of the given size in points, at 96 dots per inch.
int FontPixels(int points);

// The skin's Japanese-capable typeface (the toolkit's default where it is
// missing) at a size in points, in fixed pixels, so that the layout is the
// same on every screen.
QFont SkinFont(int points);

// text cut so that it ends in "..." and fits width, or text itself when it
// fits already.
QString ElideRight(const QFont& font, const QString& text, int width);

// Draws text on one line into the rectangle (left, top, width, height),
// transparent over what is there, in the surface's font and text colour,
// cut at the rectangle. alignment: 0 left, 1 centred (ending in "..." when
// the text is too wide), 2 right.
void DrawTextBox(RasterSurface& surface, int left, int top, const QString& text, int alignment,
                 int width, int height);

}  // namespace korimba
