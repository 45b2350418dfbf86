#include "tools/skin/Window.h"

#include "tools/skin/Controls.h"
#include "tools/skin/Palette.h"
#include "tools/skin/PixelArt.h"

namespace korimba::skin {

namespace {

using namespace palette;

constexpr int kWidth = 225;
constexpr int kHeight = 100;

// A box let into the body: a dark rim and a light lower right lip.
void Sink(QImage& image, QRect box) {
    Outline(image, box.adjusted(-1, -1, 1, 1), kInk);
    HLine(image, box.left() - 1, box.bottom() + 2, box.width() + 3, kBodyLight);
    VLine(image, box.right() + 2, box.top() - 1, box.height() + 3, kBodyLight);
}

void EngravedText(QImage& image, QPoint at, std::string_view text) {
    SmallText(image, at + QPoint(1, 1), text, kBodyDark);
    SmallText(image, at, text, kLavenderDim);
}

void DrawFrame(QImage& image) {
    FillGradient(image, image.rect(), kBodyTop, kBodyBottom);
    FillGradient(image, QRect(2, 2, kWidth - 4, 10), kBodyLight.darker(120), kBodyTop);
    HLine(image, 2, 12, kWidth - 4, kBodyDark);
    HLine(image, 2, 13, kWidth - 4, kBodyLight);
    // The window is 224 wide; its picture one more, which never shows.
    Outline(image, QRect(0, 0, kWidth - 1, kHeight), kInk);
    VLine(image, kWidth - 1, 0, kHeight, kInk);
    Bevel(image, QRect(1, 1, kWidth - 3, kHeight - 2), kBodyLight, kBodyDark);
    // The right edge is lit like the left one: in the bevel's shade it would
    // vanish into the dark slime box and the transport panel's rim would seem
    // to be the window's edge.
    VLine(image, kWidth - 3, 1, kHeight - 3, kBodyLight);
}

void DrawTitleStrip(QImage& image) {
    const QPoint logo(7, 3);
    LogoText(image, logo + QPoint(1, 1), "KORIMBA", kInk, kInk);
    LogoText(image, logo, "KORIMBA", kGlyph, kLavenderDim);
    const int left = logo.x() + LogoTextWidth("KORIMBA") + 6;
    const int right = kFrameBox.left() - 4;
    for (int y : {4, 6, 8}) {
        HLine(image, left, y, right - left, kBodyDark);
        HLine(image, left + 1, y + 1, right - left, kBodyLight);
    }
    VLine(image, kFrameBox.left() - 1, kFrameBox.top(), kFrameBox.height(), kInk);
    Paste(image, kFrameBox.topLeft(), DrawFrameCells().copy(0, 0, 36, 10));
}

void DrawSpectrumBox(QImage& image) {
    Sink(image, kSpectrumBox);
    Fill(image, kSpectrumBox, kWell);
    const QPoint origin = kSpectrumBox.topLeft();
    // Unlit tracks under the 28 bars, and a scale at both sides.
    for (int x = 7; x <= 61; x += 2)
        VLine(image, origin.x() + x, origin.y() + 2, 18, Mix(kWell, kWellLight, 60));
    for (int y = 2; y <= 20; y += 3) {
        const int length = (y - 2) % 6 == 0 ? 3 : 1;
        HLine(image, origin.x() + 5 - length, origin.y() + y, length, kWellLight);
        HLine(image, origin.x() + 63, origin.y() + y, length, kWellLight);
    }
}

void DrawToolBox(QImage& image) {
    Sink(image, kToolBox);
    const QImage cells = DrawToolCells();
    constexpr std::string_view kLabels[] = {"PL", "EQ", "TAG"};
    for (int k = 0; k < 3; ++k) {
        Paste(image, kToolBox.topLeft() + QPoint(0, 7 * k), cells.copy(19 * k, 0, 19, 7));
        EngravedText(image, QPoint(kToolBox.right() + 5, kToolBox.top() + 7 * k + 1), kLabels[k]);
    }
}

void DrawTitleBox(QImage& image) {
    Sink(image, kTitleBox);
    FillGradient(image, kTitleBox, kWell, Mix(kWell, kWellLight, 50));
    // Dotted dividers between the bit rate, sampling rate and channel texts.
    for (int x : {41, 77})
        for (int y = 44; y <= 50; y += 2)
            image.setPixelColor(kTitleBox.left() + x, kTitleBox.top() + y, kWellLight);
}

void DrawVolumeBox(QImage& image) {
    // The track's last two columns hold the rim it shares with the title display.
    const QRect well = kVolumeBox.adjusted(0, 0, -2, 0);
    Sink(image, well);
    Fill(image, well, kWell);
    const QPoint origin = kVolumeBox.topLeft();
    // The groove brightens towards the top, where the sound is loudest; the
    // ticks mark every quarter.
    for (int y = 5; y <= 70; ++y) {
        const QColor lit = Mix(kAccent, kAccentDeep.darker(200), (y - 5) * 100 / 65);
        image.setPixelColor(origin.x() + 4, origin.y() + y, lit);
        image.setPixelColor(origin.x() + 5, origin.y() + y, Mix(lit, kWell, 40));
    }
    for (int volume = 0; volume <= 100; volume += 25) {
        const int y = (100 - volume) * 65 / 100 + 5;
        HLine(image, origin.x() + 1, origin.y() + y, 2, kLavenderDim);
        HLine(image, origin.x() + 7, origin.y() + y, 2, kLavenderDim);
    }
}

void DrawBalanceBox(QImage& image) {
    const QPoint origin = kBalanceTrack.topLeft();
    HLine(image, origin.x() + 1, origin.y() + 4, 48, kBodyDark);
    HLine(image, origin.x() + 1, origin.y() + 5, 48, kWell);
    HLine(image, origin.x() + 1, origin.y() + 6, 48, kWell);
    HLine(image, origin.x() + 2, origin.y() + 7, 48, kBodyLight);
    for (int x : {2, 24, 47}) {
        VLine(image, origin.x() + x, origin.y() + 1, 2, kLavenderDim);
        VLine(image, origin.x() + x, origin.y() + 9, 2, kLavenderDim);
    }
    const int legendTop = kTransportBox.bottom() + 4;
    EngravedText(image, QPoint(origin.x() + 2, legendTop), "L");
    EngravedText(image, QPoint(origin.x() + 24 - SmallTextWidth("BALANCE") / 2, legendTop),
                 "BALANCE");
    EngravedText(image, QPoint(origin.x() + 46, legendTop), "R");
}

void DrawSlimeStage(QImage& image) {
    // The ground the slime stands on while the music is quiet.
    HLine(image, kSlimeBox.left() + 4, 96, 38, kBodyDark);
    HLine(image, kSlimeBox.left() + 3, 97, 39, Mix(kBodyDark, kBodyBottom, 50));
}

}  // namespace

WindowArt DrawWindow() {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    DrawFrame(image);
    DrawTitleStrip(image);
    DrawSpectrumBox(image);
    DrawToolBox(image);
    DrawVolumeBox(image);
    DrawTitleBox(image);
    Sink(image, kTransportBox);
    Paste(image, kTransportBox.topLeft(), DrawTransportButtons(false));
    DrawBalanceBox(image);
    DrawSlimeStage(image);
    return {image,
            image.copy(kSpectrumBox),
            image.copy(kSlimeBox),
            image.copy(kTitleBox),
            image.copy(kTransportBox),
            image.copy(kVolumeBox),
            image.copy(kBalanceTrack)};
}

QImage DrawColourStrip() {
    // White at the top, deepening to blue at the foot of the bars.
    constexpr QColor kRows[] = {{227, 240, 253}, {206, 229, 251}, {188, 219, 250}, {167, 208, 249},
                                {148, 198, 247}, {113, 163, 247}, {90, 129, 249},  {65, 94, 251},
                                {41, 59, 252},   {17, 24, 254}};
    QImage strip = Blank(1, 19, kWhite);
    for (int i = 0; i < 10; ++i) strip.setPixelColor(0, 9 + i, kRows[i]);
    return strip;
}

}  // namespace korimba::skin
