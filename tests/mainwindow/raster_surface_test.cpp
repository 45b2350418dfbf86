/*
 * Checks a software drawing surface by painting onto it, reading the result back through Image()
 * and comparing it with pixels, rectangles or widths worked out in the tests. Block copies, pixel
 * writes, clearing, font sizes, text shortening and aligned text are covered. Pictures whose
 * colours encode their own coordinates reveal a misplaced or wrongly clipped pixel, and plain
 * fills serve where just the colour arithmetic matters. The font and text tests depend on the GUI
 * application that a global GoogleTest environment creates before the first test runs.
 */
#include "skinned_controls/RasterSurface.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QGuiApplication>

#include <climits>

namespace korimba {
namespace {

// Text needs fonts, and fonts need a GUI application; the test runs on the
// offscreen platform. One for the whole test program.
class GuiApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // QGuiApplication takes argc by reference and needs argc and argv to outlive it. Plain
        // locals would dangle once SetUp returns, hence the statics.
        static int argc = 1;
        static char name[] = "skinned_controls_test";
        static char* argv[] = {name, nullptr};
        m_application = std::make_unique<QGuiApplication>(argc, argv);
    }
    // Destroys the application as soon as the tests end, not during static destruction, when the
    // environment object itself goes away.
    void TearDown() override { m_application.reset(); }

private:
    std::unique_ptr<QGuiApplication> m_application;
};
// Registration happens while this constant is initialised, before main runs. GoogleTest takes
// ownership of the environment, so it must not be deleted through kGui.
const auto* const kGui = ::testing::AddGlobalTestEnvironment(new GuiApplicationEnvironment);

// Every pixel tells where it came from.
QImage Coordinates(int width, int height) {
    // Red holds x and green holds y, so neither side may exceed 256 or the values would repeat.
    // The constant blue of 7 keeps even pixel (0,0) distinct from black.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(x, y, 7));
    return image;
}

QImage Filled(int width, int height, QRgb colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The smallest rectangle holding every pixel that differs from background.
QRect InkOf(const QImage& image, const QImage& background) {
    // Starts as a null rectangle; uniting that with a pixel yields the pixel, so identical images
    // return a null result. Both images must have the same size, since background is read at the
    // coordinates of image.
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background.pixel(x, y)) ink |= QRect(x, y, 1, 1);
    return ink;
}

struct BlitRow {
    const char* name;
    int x, y, w, h, sx, sy;
    // The part of the surface that BitBlt must report as changed. Rows with {} expect exactly a
    // default QRect; an empty rectangle at another position would compare unequal.
    QRect written;
};

class BitBltClipping : public ::testing::TestWithParam<BlitRow> {};

// A 10 x 8 surface receives blocks of a 6 x 5 source; each pixel of the
// surface must come from the matching source pixel exactly when both lie
// inside their images and inside the block.
TEST_P(BitBltClipping, WritesOnlyWhereSourceAndDestinationOverlap) {
    const BlitRow& row = GetParam();
    const QImage source = Coordinates(6, 5);
    // Blue is 0 here and 7 throughout the source, so a copied pixel can never pass for background.
    const QRgb back = qRgb(200, 0, 0);
    RasterSurface surface(QSize(10, 8), QColor(back));
    EXPECT_EQ(surface.BitBlt(row.x, row.y, row.w, row.h, source, row.sx, row.sy, RasterOp::SRCCOPY),
              row.written);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 10; ++x) {
            // Computed in 64 bits because the extreme rows overflow int: x - INT_MIN in "huge", or
            // INT_MAX + INT_MAX for the right edge in "far_right".
            const long long fromX = (long long)x - row.x + row.sx;
            const long long fromY = (long long)y - row.y + row.sy;
            const bool inBlock = (long long)x >= row.x && x < (long long)row.x + row.w &&
                                 (long long)y >= row.y && y < (long long)row.y + row.h;
            const bool inSource = fromX >= 0 && fromX < 6 && fromY >= 0 && fromY < 5;
            // The narrowing casts and the source read happen only after inSource has confined both
            // coordinates to the 6 x 5 image.
            const QRgb expected = inBlock && inSource ? source.pixel(int(fromX), int(fromY)) : back;
            ASSERT_EQ(surface.Image().pixel(x, y), expected) << x << "," << y;
        }
    }
}

// In "source_above_its_top", surface row 3 would read source row -1 and is skipped; rows 4 to 6
// read source rows 0 to 2, giving {3, 4, 1, 3}. In "past_the_source", columns 3 to 5 and rows 2 to
// 4 remain, so a 9 x 9 request writes 3 x 3.
INSTANTIATE_TEST_SUITE_P(
    Blocks, BitBltClipping,
    ::testing::Values(BlitRow{"inside", 2, 1, 3, 2, 1, 1, {2, 1, 3, 2}},
                      BlitRow{"whole_source", 0, 0, 6, 5, 0, 0, {0, 0, 6, 5}},
                      BlitRow{"left_of_surface", -2, 0, 4, 2, 0, 0, {0, 0, 2, 2}},
                      BlitRow{"above_surface", 0, -3, 2, 5, 0, 0, {0, 0, 2, 2}},
                      BlitRow{"source_above_its_top", 3, 3, 1, 4, 0, -1, {3, 4, 1, 3}},
                      BlitRow{"source_left_of_its_edge", 3, 3, 4, 1, -2, 0, {5, 3, 2, 1}},
                      BlitRow{"past_the_right_and_bottom", 8, 6, 5, 5, 0, 0, {8, 6, 2, 2}},
                      BlitRow{"past_the_source", 0, 0, 9, 9, 3, 2, {0, 0, 3, 3}},
                      BlitRow{"negative_width", 2, 2, -3, 2, 0, 0, {}},
                      BlitRow{"zero_height", 2, 2, 3, 0, 0, 0, {}},
                      BlitRow{"entirely_outside", 10, 0, 3, 3, 0, 0, {}},
                      BlitRow{"source_entirely_outside", 0, 0, 3, 3, 6, 0, {}},
                      BlitRow{"huge", INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 0, {}},
                      BlitRow{"huge_size", 1, 1, INT_MAX, INT_MAX, INT_MIN, 0, {}},
                      BlitRow{"far_right", INT_MAX, 0, INT_MAX, 1, 0, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RasterSurface, SrcEraseIsSourceAndNotDestination) {
    struct Row {
        QRgb source, destination, expected;
    };
    // Each channel is source & ~destination: 255 & ~10 = 245 in the first row, 0xf0 & ~0x30 = 0xc0
    // in the third. A white destination inverts to zero and turns any source black.
    for (const Row& row :
         {Row{qRgb(255, 255, 255), qRgb(10, 20, 30), qRgb(245, 235, 225)},
          Row{qRgb(0, 0, 0), qRgb(10, 20, 30), qRgb(0, 0, 0)},
          Row{qRgb(0xf0, 0x0f, 0xff), qRgb(0x30, 0x03, 0x0f), qRgb(0xc0, 0x0c, 0xf0)},
          Row{qRgb(10, 20, 30), qRgb(255, 255, 255), qRgb(0, 0, 0)}}) {
        RasterSurface surface(QSize(1, 1), QColor(row.destination));
        surface.BitBlt(0, 0, 1, 1, Filled(1, 1, row.source), 0, 0, RasterOp::SRCERASE);
        EXPECT_EQ(surface.Image().pixel(0, 0), row.expected) << std::hex << row.source;
        // Applied to the alpha byte too, the operation would give 255 & ~255 = 0, so the surface
        // has to stay opaque regardless.
        EXPECT_EQ(qAlpha(surface.Image().pixel(0, 0)), 255);
    }
}

// A mask (black where the sprite is) and then the image (on white), both
// erased: the background stays where both are white, the image shows where
// the mask is black.
TEST(RasterSurface, MaskAndImageErasedShowTheSpriteOverTheBackground) {
    const QRgb back = qRgb(30, 60, 90), sprite = qRgb(250, 100, 0);
    QImage mask = Filled(2, 1, qRgb(255, 255, 255));
    mask.setPixel(1, 0, qRgb(0, 0, 0));
    QImage image = Filled(2, 1, qRgb(255, 255, 255));
    image.setPixel(1, 0, sprite);
    RasterSurface surface(QSize(2, 1), QColor(back));
    // The mask must come first. Under white it inverts the background, 255 & ~30 = 225, and the
    // white of the image inverts it back, 255 & ~225 = 30. Under black it leaves 0, so the sprite
    // then passes unchanged. In the opposite order the black mask would wipe out the sprite.
    surface.BitBlt(0, 0, 2, 1, mask, 0, 0, RasterOp::SRCERASE);
    surface.BitBlt(0, 0, 2, 1, image, 0, 0, RasterOp::SRCERASE);
    EXPECT_EQ(surface.Image().pixel(0, 0), back);
    EXPECT_EQ(surface.Image().pixel(1, 0), sprite);
}

TEST(RasterSurface, SetPixelOutsideTheSurfaceIsIgnored) {
    RasterSurface surface(QSize(3, 2), Qt::black);
    for (const QPoint p :
         {QPoint(-1, 0), QPoint(3, 0), QPoint(0, -1), QPoint(0, 2), QPoint(INT_MIN, INT_MAX)})
        surface.SetPixel(p.x(), p.y(), Qt::white);
    EXPECT_EQ(surface.Image(), Filled(3, 2, qRgb(0, 0, 0)));
    // The last valid pixel, which catches a bounds check that is one too strict.
    surface.SetPixel(2, 1, QColor(1, 2, 3));
    EXPECT_EQ(surface.Image().pixel(2, 1), qRgb(1, 2, 3));
}

// A picture box shows the top left of a larger picture and its back colour
// beside a smaller one; clearing restores exactly that.
TEST(RasterSurface, ClearRestoresTheBackgroundPicture) {
    const QImage large = Coordinates(6, 5);
    RasterSurface cut(QSize(4, 3), Qt::black, large);
    EXPECT_EQ(cut.Image(), large.copy(0, 0, 4, 3));

    RasterSurface padded(QSize(4, 3), QColor(0, 0, 64), Coordinates(2, 2));
    // One pixel lies over the 2 x 2 picture and the other over the padding, so Clear has to
    // restore both kinds of background.
    padded.SetPixel(0, 0, Qt::white);
    padded.SetPixel(3, 2, Qt::white);
    padded.Clear();
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(padded.Image().pixel(x, y), x < 2 && y < 2 ? qRgb(x, y, 7) : qRgb(0, 0, 64));

    // Pictures in another format are taken as they look.
    QImage argb(2, 1, QImage::Format_ARGB32_Premultiplied);
    // qRgb sets alpha to 255, so the premultiplied value equals the plain colour.
    argb.fill(qRgb(9, 8, 7));
    EXPECT_EQ(RasterSurface(argb).Image().pixel(1, 0), qRgb(9, 8, 7));
}

TEST(RasterSurface, FontSizesArePointsAt96Dpi) {
    struct Row {
        int points, pixels;
    };
    // Pixels are points * 96 / 72, rounded to nearest: 10 gives 13.33 and becomes 13, while 8
    // gives 10.67 and becomes 11.
    for (const Row& row : {Row{10, 13}, Row{9, 12}, Row{8, 11}, Row{12, 16}}) {
        EXPECT_EQ(FontPixels(row.points), row.pixels);
        EXPECT_EQ(SkinFont(row.points).pixelSize(), row.pixels);
    }
}

TEST(RasterSurface, ElideRightCutsToTheWidthAndEndsInDots) {
    const QFont font = SkinFont(9);
    const QFontMetrics metrics(font);
    const QString longText = QStringLiteral("とても長いタイトルの曲 - A Very Long Title Indeed");
    const QString cut = ElideRight(font, longText, 113);
    ASSERT_TRUE(cut.endsWith("..."));
    const QString kept = cut.chopped(3);
    EXPECT_TRUE(longText.startsWith(kept));
    EXPECT_LE(metrics.horizontalAdvance(cut), 113);
    // Not cut further than needed.
    EXPECT_GT(metrics.horizontalAdvance(longText.left(kept.size() + 1) + "..."), 113);

    EXPECT_EQ(ElideRight(font, QStringLiteral("short"), 113), QStringLiteral("short"));
    // When not even the dots fit, they are still returned whole, so the result can be wider than
    // the limit.
    EXPECT_EQ(ElideRight(font, longText, 1), QStringLiteral("..."));
    // A character outside the basic plane is kept or dropped whole.
    const QString wide = QString::fromUtf8("\xF0\x9F\x8E\xB5\xF0\x9F\x8E\xB5\xF0\x9F\x8E\xB5 abc");
    // One pixel less than the full width forces a cut. Each four-byte sequence takes two QChars,
    // and a cut between them would leave a high surrogate at the end.
    const QString wideCut = ElideRight(font, wide, metrics.horizontalAdvance(wide) - 1);
    EXPECT_FALSE(wideCut.chopped(3).back().isHighSurrogate());
}

struct TextRow {
    // 0 puts text at the left edge, 1 centres it and 2 puts it at the right edge.
    int alignment;
    const char* text;
};

class DrawTextBoxTest : public ::testing::TestWithParam<TextRow> {};

// Text stays inside its rectangle, keeps the background where it has no
// ink, uses the text colour and sits where its alignment puts it.
TEST_P(DrawTextBoxTest, DrawsInsideItsRectangleAtItsAlignment) {
    const TextRow& row = GetParam();
    // Red stays below 80 and green below 30, so the text colour cannot already occur in the
    // background.
    const QImage picture = Coordinates(80, 30);
    RasterSurface surface(picture);
    surface.SetTextColour(QColor(190, 190, 220));
    surface.SetFont(SkinFont(9));
    const QRect box(10, 8, 50, 12);
    DrawTextBox(surface, box.x(), box.y(), QString::fromUtf8(row.text), row.alignment, box.width(),
                box.height());

    const QRect ink = InkOf(surface.Image(), picture);
    // Fatal, because the edges of an empty rectangle would make the position checks below
    // meaningless.
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_TRUE(box.contains(ink))
        << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
    // Centred text is the case expected to be shortened with dots; for the others the full string
    // is measured, though its ink must still end at the box.
    const QString shown = row.alignment == 1
                              ? ElideRight(surface.Font(), QString::fromUtf8(row.text), box.width())
                              : QString::fromUtf8(row.text);
    const int advance = QFontMetrics(surface.Font()).horizontalAdvance(shown);
    const int slack = 2;  // glyph bearings
    if (row.alignment == 0) {
        EXPECT_LE(ink.left(), box.left() + slack);
    } else if (row.alignment == 2) {
        EXPECT_GE(ink.right(), box.right() - slack);
    } else if (advance <= box.width()) {
        // Compares the left and right margins. Bearings can shift either side by slack, hence
        // twice that as tolerance.
        EXPECT_LE(std::abs((ink.left() - box.left()) - (box.right() - ink.right())), 2 * slack);
    }
    // Smoothed glyph edges blend with the background, so it is enough that one pixel carries the
    // exact text colour.
    bool textColour = false;
    for (int y = ink.top(); y <= ink.bottom(); ++y)
        for (int x = ink.left(); x <= ink.right(); ++x)
            textColour |= surface.Image().pixel(x, y) == qRgb(190, 190, 220);
    EXPECT_TRUE(textColour);
}

INSTANTIATE_TEST_SUITE_P(Alignments, DrawTextBoxTest,
                         ::testing::Values(TextRow{0, "128kbit"}, TextRow{1, "stereo"},
                                           TextRow{2, "44 kHz"}, TextRow{1, "秘密結社"},
                                           TextRow{1, "A title far too wide for the box"},
                                           TextRow{0, "A title far too wide for the box"},
                                           TextRow{2, "A title far too wide for the box"}));

}  // namespace
}  // namespace korimba
