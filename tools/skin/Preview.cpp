/*
 * Draws a still picture of the main window from finished skin art. Each box is copied, given
 * sample content in its own coordinates and pasted onto the background. The slime and the pointers
 * go through masked transfers. Enlarging comes last, so every position is in unscaled pixels.
 */
#include "tools/skin/Preview.h"

#include <QPainter>

#include "tools/skin/Controls.h"
#include "tools/skin/Palette.h"
#include "tools/skin/PixelArt.h"
#include "tools/skin/Slime.h"
#include "tools/skin/Window.h"

namespace korimba::skin {

namespace {

constexpr QColor kPeakDot(164, 177, 219);  // the colour the player gives the peak dots

// destination = source AND NOT destination, as the player's sprite transfers.
void Erase(QImage& target, QPoint at, const QImage& source, QRect from) {
    for (int y = 0; y < from.height(); ++y)
        for (int x = 0; x < from.width(); ++x) {
            const QPoint to = at + QPoint(x, y);
            // Sprites may hang over the edge: the slime, placed at y -2, loses its top two rows.
            if (!target.rect().contains(to)) continue;
            const QRgb s = source.pixel(from.topLeft() + QPoint(x, y));
            const QRgb d = target.pixel(to);
            // Two opaque pixels give alpha 0 here, so it is set again.
            target.setPixel(to, 0xff000000 | (s & ~d));
        }
}

// The mask must go first. Its black pixels clear the target, so the picture's colour lands
// unchanged; its white ones invert the target, and the picture's white inverts it back: 0x20,
// 0xdf, 0x20.
void Sprite(QImage& target, QPoint at, const QImage& sheet, QRect image, QRect mask) {
    Erase(target, at, sheet, mask);
    Erase(target, at, sheet, image);
}

// Sample texts where the player writes the time, the track and the stream.
void DrawTitleTexts(QImage& title) {
    struct Line {
        QRect area;
        int pixelSize;
        Qt::Alignment alignment;
        const char* text;
    };
    const Line lines[] = {
        {{2, 5, 113, 20}, 13, Qt::AlignCenter, "01:23 / 04:56"},
        {{2, 18, 113, 12}, 12, Qt::AlignCenter, "KORIMBA Ver 0.15"},
        {{2, 30, 113, 12}, 12, Qt::AlignCenter, "秘密結社ぽるかどん"},
        {{1, 42, 39, 10}, 11, Qt::AlignRight | Qt::AlignVCenter, "128kbit"},
        {{44, 42, 33, 10}, 11, Qt::AlignRight | Qt::AlignVCenter, "44 kHz"},
        {{78, 42, 42, 10}, 11, Qt::AlignCenter, "stereo"},
    };
    // Drawing text needs a QGuiApplication to exist.
    QPainter painter(&title);
    painter.setPen(palette::kLavender);
    for (const Line& line : lines) {
        QFont font = painter.font();
        font.setPixelSize(line.pixelSize);
        painter.setFont(font);
        painter.drawText(line.area, int(line.alignment), QString::fromUtf8(line.text));
    }
}

}  // namespace

QImage DrawPreview(const WindowArt& window, int scale) {
    QImage image = window.background.copy(0, 0, 224, 100);

    // A made-up spectrum, drawn as the player draws its bars and peak dots.
    QImage wave = window.spectrumBox;
    const QImage strip = DrawColourStrip();
    for (int k = 0; k < 28; ++k) {
        // Heights run from 4 to 18. For k = 4, 44 % 15 is 14, so h is 18: column 15 is filled from
        // y 4 to 19, with its dot at y 3.
        const int h = 4 + (k * 7 + k * k) % 15;
        for (int y = 22 - h; y < 20; ++y) wave.setPixel(2 * k + 7, y, strip.pixel(0, y - 1));
        wave.setPixelColor(2 * k + 7, 21 - h, kPeakDot);
    }
    Paste(image, kSpectrumBox.topLeft(), wave);

    QImage slime = window.slimeBox;
    Sprite(slime, QPoint(10, -2), DrawSlimeSheet(), QRect(0, 0, 23, 23), QRect(0, 23, 23, 23));
    Paste(image, kSlimeBox.topLeft(), slime);

    QImage title = window.titleBox;
    DrawTitleTexts(title);
    Paste(image, kTitleBox.topLeft(), title);

    QImage volume = window.volumeTrack;
    Sprite(volume, QPoint(1, 22), DrawVolumePointer(), QRect(0, 0, 8, 5), QRect(0, 5, 8, 5));
    Paste(image, kVolumeBox.topLeft(), volume);

    QImage balance = window.balanceTrack.copy(0, 0, 50, 11);
    Sprite(balance, QPoint(22, 2), DrawBalancePointer(), QRect(0, 0, 5, 8), QRect(5, 0, 5, 8));
    Paste(image, kBalanceTrack.topLeft(), balance);

    // The default transformation does no smoothing, so pixel edges stay hard.
    return image.scaled(image.size() * scale);
}

}  // namespace korimba::skin
