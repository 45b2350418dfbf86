/*
 * Draws in fixed pixels on images that keep their contents between calls. A surface starts as its
 * back colour with its picture on top, and Clear brings that state back, so a caller can clear,
 * copy blocks and write text for each new picture. Clear itself lays the picture through BitBlt.
 * DrawTextBox paints straight into the surface's image with the font and text colour set
 * beforehand, and uses ElideRight to shorten centred text.
 */
#include "skinned_controls/RasterSurface.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace korimba {

namespace {

constexpr int kDotsPerInch = 96;
constexpr int kPointsPerInch = 72;
constexpr QRgb kOpaque = 0xff000000u;
constexpr QRgb kColourBits = 0x00ffffffu;
const QString kEllipsis = QStringLiteral("...");

// Japanese-capable families first; without them the toolkit's default.
const QStringList kFontFamilies{QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")};

QImage AsRgb32(const QImage& image) {
    return image.format() == QImage::Format_RGB32 ? image
                                                  : image.convertToFormat(QImage::Format_RGB32);
}

}  // namespace

int FontPixels(int points) {
    // 8, 9 and 10 points come out as 11, 12 and 13 pixels.
    return static_cast<int>(std::nearbyint(points * double(kDotsPerInch) / kPointsPerInch));
}

RasterSurface::RasterSurface(QSize size, QColor backColour, const QImage& picture)
    : m_image(size, QImage::Format_RGB32),
      m_picture(picture.isNull() ? QImage() : AsRgb32(picture)),
      m_backColour(backColour),
      m_font(SkinFont(9)) {
    // A new QImage has undefined pixels until it is filled.
    Clear();
}

RasterSurface::RasterSurface(const QImage& picture)
    : RasterSurface(picture.size(), Qt::black, picture) {}

void RasterSurface::Clear() {
    m_image.fill(m_backColour.rgb());
    if (!m_picture.isNull())
        BitBlt(0, 0, m_picture.width(), m_picture.height(), m_picture, 0, 0, RasterOp::SRCCOPY);
}

QRect RasterSurface::BitBlt(int x, int y, int w, int h, const QImage& source, int sx, int sy,
                            RasterOp op) {
    // Cut the block so that both its source and its destination lie inside
    // their images; the offsets move together. Wide arithmetic, so that no
    // rectangle, however far out, can overflow.
    std::int64_t left = x, top = y, width = w, height = h, fromLeft = sx, fromTop = sy;
    // With x = -3, sx = 0 and w = 10, three columns are skipped: the copy starts at column 0 from
    // source column 3 and is 7 wide.
    const std::int64_t skipLeft = std::max<std::int64_t>({0, -left, -fromLeft});
    const std::int64_t skipTop = std::max<std::int64_t>({0, -top, -fromTop});
    left += skipLeft, fromLeft += skipLeft, width -= skipLeft;
    top += skipTop, fromTop += skipTop, height -= skipTop;
    width = std::min<std::int64_t>({width, m_image.width() - left, source.width() - fromLeft});
    height = std::min<std::int64_t>({height, m_image.height() - top, source.height() - fromTop});
    if (width <= 0 || height <= 0) return {};
    const QRect target{int(left), int(top), int(width), int(height)};
    const QPoint from{int(fromLeft), int(fromTop)};

    // Holding this reference also keeps the old pixels alive when source is this surface's own
    // image: scanLine then detaches m_image, so the rows read are not the ones being overwritten.
    const QImage rgb = AsRgb32(source);
    for (int row = 0; row < target.height(); ++row) {
        const auto* in =
            reinterpret_cast<const QRgb*>(rgb.constScanLine(from.y() + row)) + from.x();
        auto* out = reinterpret_cast<QRgb*>(m_image.scanLine(target.y() + row)) + target.x();
        // With SRCERASE a white source pixel inverts the destination and a black one turns it
        // black. Two white passes therefore give the background back, while black followed by a
        // colour leaves that colour.
        if (op == RasterOp::SRCCOPY) {
            std::copy(in, in + target.width(), out);
        } else {
            // The alpha byte of Format_RGB32 must stay 0xff.
            for (int i = 0; i < target.width(); ++i)
                out[i] = (in[i] & ~out[i] & kColourBits) | kOpaque;
        }
    }
    return target;
}

void RasterSurface::SetPixel(int x, int y, QColor colour) {
    if (m_image.rect().contains(x, y)) m_image.setPixel(x, y, colour.rgb());
}

QFont SkinFont(int points) {
    QFont font;
    font.setFamilies(kFontFamilies);
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setPixelSize(FontPixels(points));
    return font;
}

QString ElideRight(const QFont& font, const QString& text, int width) {
    const QFontMetrics metrics(font);
    if (metrics.horizontalAdvance(text) <= width) return text;
    QString kept = text;
    // The width is measured with the dots included. If even the dots are too wide, kept runs empty
    // and the dots are returned alone.
    while (!kept.isEmpty() && metrics.horizontalAdvance(kept + kEllipsis) > width) {
        kept.chop(1);
        // Chopping the low half of a surrogate pair would leave a broken character, so its high
        // half goes too.
        if (!kept.isEmpty() && kept.back().isHighSurrogate()) kept.chop(1);
    }
    return kept + kEllipsis;
}

void DrawTextBox(RasterSurface& surface, int left, int top, const QString& text, int alignment,
                 int width, int height) {
    // Left and right aligned text is not shortened, only cut by the clip rectangle.
    const QString shown = alignment == 1 ? ElideRight(surface.m_font, text, width) : text;
    const QFontMetrics metrics(surface.m_font);
    const int advance = metrics.horizontalAdvance(shown);
    // Whole pixels, so that a line looks the same wherever it is drawn.
    int x = left;
    if (alignment == 1) x = left + (width - advance) / 2;
    // Text wider than the box starts left of it, so the clip keeps its end.
    if (alignment == 2) x = left + width - advance;

    QPainter painter(&surface.m_image);
    painter.setClipRect(QRect(left, top, width, height));
    painter.setFont(surface.m_font);
    painter.setPen(surface.m_textColour);
    // drawText takes the baseline, so the ascent is added to put the top of the line at top.
    painter.drawText(QPoint(x, top + metrics.ascent()), shown);
}

}  // namespace korimba
