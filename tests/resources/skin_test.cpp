/*
 * Checks the skin's pictures pixel by pixel: their sizes and formats, the colour strip, the
 * sprites with their masks, the button faces and the way the boxes fit the background. Most checks
 * run over tables whose rows name a picture by a pointer to a Skin member and add rectangles
 * within it; the test applies that pointer to the loaded skin and compares the pixels it cuts out.
 * The last test runs the generator as a child process and compares its files with the compiled
 * ones. The skin is only read, so the tests do not depend on their order.
 */
#include "skin/Skin.h"
#include "skin_layout/SkinLayout.h"

#include <gtest/gtest.h>

#include <QDir>

#include <chrono>
#include <ostream>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/QtApplication.h"
#include "tests/support/TempDir.h"

namespace korimba {
namespace {

using Member = QImage Skin::*;

class SkinTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testing::NeedWidgets(); }
    // Initialised with each fixture, which gtest creates only after SetUpTestSuite has run, so the
    // application object is there before the pictures are loaded.
    const Skin& skin = LoadSkin();
};

// Joins the loaded skin with one table row as the test's parameter. Each row type gives a class of
// its own, so every table gets a separate suite.
template <typename Row>
class SkinTableTest : public SkinTest, public ::testing::WithParamInterface<Row> {};

// The name becomes part of the test's name, so gtest needs it to be unique within its table and
// made of letters, digits and underscores.
template <typename Row>
std::string RowName(const ::testing::TestParamInfo<Row>& info) {
    return info.param.name;
}

// Every row of the tables below prints as its name.
template <typename Row>
requires requires(const Row& row) { row.name; }
// gtest finds this function through the row type's namespace. The constraint limits it to types
// with a name, and without it a failing row would be printed as raw bytes.
void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

// QImage's comparison also looks at the format, so both sides are brought to one before they are
// compared; otherwise equal pictures could count as different.
QImage Pixels(const QImage& image) { return image.convertToFormat(QImage::Format_ARGB32); }

// The mask cuts off the alpha byte, so an opaque white of 0xffffffff and a transparent one both
// count as white.
bool IsWhite(QRgb pixel) { return (pixel & 0xffffff) == 0xffffff; }
bool IsBlack(QRgb pixel) { return (pixel & 0xffffff) == 0; }

// ---------------------------------------------------------------- sizes

struct Picture {
    const char* name;
    // A pointer to member lets the table name a picture before any skin is loaded.
    Member member;
    QSize size;
};

// The sizes agree with the rectangles in the tables further down, so a change here usually means
// changing those as well.
const Picture kPictures[] = {
    {"background", &Skin::background, {225, 100}},
    {"picWave", &Skin::spectrumBox, {67, 24}},
    {"PicSuraPlace", &Skin::slimeBox, {44, 23}},
    {"PicTitle", &Skin::titleBox, {118, 52}},
    {"PicButton", &Skin::transportButtons, {76, 55}},
    {"PicButtonGraphic", &Skin::pressedTransportButtons, {76, 55}},
    {"PicButton2Graphic", &Skin::toolButtons, {57, 14}},
    {"PicMenuGraphic", &Skin::frameButtons, {36, 20}},
    {"PicBarH", &Skin::volumeTrack, {11, 76}},
    {"PicPointerH", &Skin::volumePointer, {8, 10}},
    {"PicBarW", &Skin::balanceTrack, {50, 13}},
    {"PicPointerW", &Skin::balancePointer, {10, 8}},
    {"PicnSpec", &Skin::barColours, {1, 19}},
    {"PicSura", &Skin::slimeSheet, {92, 46}},
    {"icon", &Skin::icon, {32, 32}},
};

using PictureTest = SkinTableTest<Picture>;

TEST_P(PictureTest, HasItsSizeAndFormat) {
    const QImage& image = skin.*GetParam().member;
    EXPECT_EQ(image.size(), GetParam().size);
    // The icon alone carries transparency; the other pictures are plain RGB.
    const bool isIcon = GetParam().member == &Skin::icon;
    EXPECT_EQ(image.format(), isIcon ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

INSTANTIATE_TEST_SUITE_P(Skin, PictureTest, ::testing::ValuesIn(kPictures), RowName<Picture>);

TEST_F(SkinTest, IconIsSeeThroughAroundTheSlime) {
    EXPECT_EQ(qAlpha(skin.icon.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(skin.icon.pixel(31, 0)), 0);
    EXPECT_EQ(qAlpha(skin.icon.pixel(16, 18)), 255);
}

// ---------------------------------------------------------------- colour strip

TEST_F(SkinTest, ColourStripHoldsTheBarColours) {
    // Both ends belong to the band. The first covers nine rows and the other ten one row each,
    // which makes up the strip's 19.
    struct Band {
        int first, last;
        QRgb colour;
    };
    const Band bands[] = {
        {0, 8, qRgb(255, 255, 255)},   {9, 9, qRgb(227, 240, 253)},   {10, 10, qRgb(206, 229, 251)},
        {11, 11, qRgb(188, 219, 250)}, {12, 12, qRgb(167, 208, 249)}, {13, 13, qRgb(148, 198, 247)},
        {14, 14, qRgb(113, 163, 247)}, {15, 15, qRgb(90, 129, 249)},  {16, 16, qRgb(65, 94, 251)},
        {17, 17, qRgb(41, 59, 252)},   {18, 18, qRgb(17, 24, 254)},
    };
    for (const Band& band : bands)
        for (int row = band.first; row <= band.last; ++row)
            EXPECT_EQ(skin.barColours.pixel(0, row), band.colour) << "row " << row;
}

// ---------------------------------------------------------------- sprites

// A picture drawn on white with its mask: the player erases the mask into
// the background, then the picture into that, which shows the picture where
// the mask is black and leaves the background where it is white.
struct Sprite {
    // The two rectangles must be equal in size, as the tests compare them pixel by pixel at the
    // same offsets.
    const char* name;
    Member member;
    QRect image, mask;
};

// The volume pointer has its mask below the picture, the balance pointer beside it. The slime
// sheet is four cells of 23 across, 92 in all, with the masks in a second row that starts at 23.
const Sprite kSprites[] = {
    {"VolumePointer", &Skin::volumePointer, {0, 0, 8, 5}, {0, 5, 8, 5}},
    {"BalancePointer", &Skin::balancePointer, {0, 0, 5, 8}, {5, 0, 5, 8}},
    {"SlimeLook0Frame0", &Skin::slimeSheet, {0, 0, 23, 23}, {0, 23, 23, 23}},
    {"SlimeLook0Frame1", &Skin::slimeSheet, {23, 0, 23, 23}, {23, 23, 23, 23}},
    {"SlimeLook1Frame0", &Skin::slimeSheet, {46, 0, 23, 23}, {46, 23, 23, 23}},
    {"SlimeLook1Frame1", &Skin::slimeSheet, {69, 0, 23, 23}, {69, 23, 23, 23}},
};

using SpriteTest = SkinTableTest<Sprite>;

// The sprite's shape: every pixel that is not white, and the white ones it
// encloses (highlights, eye glints), which cannot be reached from the edge
// of the cell through white pixels.
std::vector<bool> ShapeOf(const QImage& picture) {
    // Floods the white from the edge inwards and takes the rest as the shape. In a 3 by 3 picture
    // with a black ring around a white centre no edge pixel is white, so nothing is outside and
    // all nine belong to the shape.
    const int w = picture.width(), h = picture.height();
    std::vector<bool> outside(w * h, false);
    std::vector<QPoint> open;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((x == 0 || y == 0 || x == w - 1 || y == h - 1) && IsWhite(picture.pixel(x, y))) {
                // Marked when pushed, here and in the loop below, so a pixel enters the stack once
                // at most and the loop ends.
                outside[y * w + x] = true;
                open.emplace_back(x, y);
            }
    while (!open.empty()) {
        const QPoint p = open.back();
        open.pop_back();
        // Only straight neighbours count, so white cannot leak into the sprite through a diagonal
        // gap in its outline.
        for (QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
            const QPoint q = p + step;
            // The bounds test has to come first, because the index and the pixel lookup are valid
            // only inside the picture.
            if (!picture.rect().contains(q) || outside[q.y() * w + q.x()] ||
                !IsWhite(picture.pixel(q)))
                continue;
            outside[q.y() * w + q.x()] = true;
            open.push_back(q);
        }
    }
    std::vector<bool> shape(w * h);
    for (int i = 0; i < w * h; ++i) shape[i] = !outside[i];
    return shape;
}

TEST_P(SpriteTest, MaskIsPureBlackAndWhite) {
    const QImage mask = (skin.*GetParam().member).copy(GetParam().mask);
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x) {
            // A grey pixel would slip through the next test, which looks only at white mask
            // pixels.
            const QRgb pixel = mask.pixel(x, y);
            EXPECT_TRUE(IsBlack(pixel) || IsWhite(pixel)) << x << "," << y;
        }
}

TEST_P(SpriteTest, PictureIsWhiteWhereTheMaskIsWhite) {
    const QImage& sheet = skin.*GetParam().member;
    const QImage mask = sheet.copy(GetParam().mask), picture = sheet.copy(GetParam().image);
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            if (IsWhite(mask.pixel(x, y))) {
                // The mask leaves the background alone here, so a coloured picture pixel would
                // show as a stray dot beside the sprite.
                EXPECT_TRUE(IsWhite(picture.pixel(x, y))) << x << "," << y;
            }
}

TEST_P(SpriteTest, MaskCoversExactlyThePicturesShape) {
    const QImage& sheet = skin.*GetParam().member;
    const QImage mask = sheet.copy(GetParam().mask), picture = sheet.copy(GetParam().image);
    const std::vector<bool> shape = ShapeOf(picture);
    int covered = 0;
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x) {
            const bool inShape = shape[y * mask.width() + x];
            covered += inShape;
            // Checks both directions at once: a shape pixel the mask misses fails, and so does a
            // black mask pixel outside the shape.
            EXPECT_EQ(IsBlack(mask.pixel(x, y)), inShape) << x << "," << y;
        }
    // A blank picture with a blank mask would match perfectly, so more than a quarter of the cell
    // must be covered: at least 133 of the 529 pixels of a slime cell, or 11 of the 40 of a
    // pointer.
    EXPECT_GT(covered, mask.width() * mask.height() / 4) << "the sprite is missing or tiny";
}

INSTANTIATE_TEST_SUITE_P(Skin, SpriteTest, ::testing::ValuesIn(kSprites), RowName<Sprite>);

// ---------------------------------------------------------------- buttons

struct Button {
    // The two faces may lie in different sheets or in one, so each has its own member and
    // rectangle.
    const char* name;
    Member normalSheet;
    QRect normal;
    Member pressedSheet;
    QRect pressed;
};

// The strips repeat every 9 rows, one seam row and then 8 rows of face. For k = 5 the face covers
// rows 46 to 53, which leaves row 54 as the closing seam of the 55-row picture.
constexpr QRect TransportFace(int k) { return {0, 9 * k + 1, 76, 8}; }

// The transport buttons have a second sheet for their pressed faces, at the same places. The tool
// and frame buttons keep them in the same sheet, directly below the normal ones, 7 and 10 rows
// down.
const Button kButtons[] = {
    {"Open", &Skin::transportButtons, TransportFace(0), &Skin::pressedTransportButtons,
     TransportFace(0)},
    {"Back", &Skin::transportButtons, TransportFace(1), &Skin::pressedTransportButtons,
     TransportFace(1)},
    {"Play", &Skin::transportButtons, TransportFace(2), &Skin::pressedTransportButtons,
     TransportFace(2)},
    {"Pause", &Skin::transportButtons, TransportFace(3), &Skin::pressedTransportButtons,
     TransportFace(3)},
    {"Stop", &Skin::transportButtons, TransportFace(4), &Skin::pressedTransportButtons,
     TransportFace(4)},
    {"Next", &Skin::transportButtons, TransportFace(5), &Skin::pressedTransportButtons,
     TransportFace(5)},
    {"Playlist", &Skin::toolButtons, {0, 0, 19, 7}, &Skin::toolButtons, {0, 7, 19, 7}},
    {"Equalizer", &Skin::toolButtons, {19, 0, 19, 7}, &Skin::toolButtons, {19, 7, 19, 7}},
    {"TagEditor", &Skin::toolButtons, {38, 0, 19, 7}, &Skin::toolButtons, {38, 7, 19, 7}},
    {"Minimize", &Skin::frameButtons, {0, 0, 12, 10}, &Skin::frameButtons, {0, 10, 12, 10}},
    {"Shade", &Skin::frameButtons, {12, 0, 12, 10}, &Skin::frameButtons, {12, 10, 12, 10}},
    {"Close", &Skin::frameButtons, {24, 0, 12, 10}, &Skin::frameButtons, {24, 10, 12, 10}},
};

using ButtonTest = SkinTableTest<Button>;

TEST_P(ButtonTest, LooksDifferentWhenPressed) {
    const Button& button = GetParam();
    // Images of different sizes also count as different, so the two rectangles of a row must be
    // equally large for this to mean anything.
    EXPECT_FALSE(Pixels((skin.*button.normalSheet).copy(button.normal)) ==
                 Pixels((skin.*button.pressedSheet).copy(button.pressed)));
}

INSTANTIATE_TEST_SUITE_P(Skin, ButtonTest, ::testing::ValuesIn(kButtons), RowName<Button>);

// A pressed strip is copied one row taller than its button, so the seams
// between the buttons must look the same in both pictures.
TEST_F(SkinTest, TransportSeamsLookTheSameNormalAndPressed) {
    // Rows 0, 9 and so on to 54 are the seven seams around the six faces of TransportFace.
    for (int row = 0; row <= 54; row += 9)
        EXPECT_TRUE(Pixels(skin.transportButtons.copy(0, row, 76, 1)) ==
                    Pixels(skin.pressedTransportButtons.copy(0, row, 76, 1)))
            << "row " << row;
}

// ---------------------------------------------------------------- boxes on the frame

// The boxes lie on the background at these places; their pictures repeat the
// background there, so no seam shows around them.
struct Box {
    const char* name;
    Member member;
    QRect shown;
};

// The balance track's picture is 13 rows high but only 11 are listed, so its last two rows are not
// compared with the background; the other boxes are listed at their full size.
const Box kBoxes[] = {
    {"picWave", &Skin::spectrumBox, {15, 17, 67, 24}},
    {"PicSuraPlace", &Skin::slimeBox, {180, 77, 44, 23}},
    {"PicTitle", &Skin::titleBox, {13, 44, 118, 52}},
    {"PicButton", &Skin::transportButtons, {141, 22, 76, 55}},
    {"PicBarH", &Skin::volumeTrack, {3, 17, 11, 76}},
    {"PicBarW", &Skin::balanceTrack, {132, 86, 50, 11}},
};

using BoxTest = SkinTableTest<Box>;

TEST_P(BoxTest, JoinsTheBackgroundWithoutASeam) {
    const QRect shown = GetParam().shown;
    EXPECT_TRUE(Pixels((skin.*GetParam().member).copy(0, 0, shown.width(), shown.height())) ==
                Pixels(skin.background.copy(shown)));
}

INSTANTIATE_TEST_SUITE_P(Skin, BoxTest, ::testing::ValuesIn(kBoxes), RowName<Box>);

// The window's right edge mirrors its left one from below the frame buttons
// down to the bottom edge, also beside the slime box, which reaches the edge.
TEST_F(SkinTest, RightBorderMirrorsTheLeftOneDownToTheBottom) {
    const QImage window = Pixels(skin.background);
    // With a background 100 rows high this is 98, so row 97 is the last one compared.
    const int bottomEdge = window.height() - 2;
    // QRect's bottom is the last row inside the rectangle, so one more is the first row below the
    // frame buttons.
    for (int y = kFrameBox.bottom() + 1; y < bottomEdge; ++y)
        for (int inward = 0; inward < 2; ++inward)
            EXPECT_EQ(window.pixel(223 - inward, y), window.pixel(inward, y))
                << "column " << 223 - inward << ", row " << y;
}

// ---------------------------------------------------------------- generator

TEST_F(SkinTest, CompiledPicturesAreWhatTheGeneratorDrawsNow) {
    testing::TempDir out;
    testing::ChildProcess generator(MAKE_SKIN_PROGRAM, {out.Path()}, {});
    ASSERT_TRUE(generator.Started());
    // The files may be read only after the generator has ended successfully; the time limit keeps
    // one that hangs from blocking the run.
    ASSERT_EQ(generator.Wait(std::chrono::seconds(60)), 0);

    const QDir drawn(QString::fromStdString(out.Path())), compiled(QStringLiteral(":/skin"));
    // The lists must agree before the loop starts, so a picture that is on one side only fails
    // here and the loop can look up each name on both sides.
    ASSERT_EQ(drawn.entryList(QDir::Files), compiled.entryList(QDir::Files));
    // Compares decoded pixels and not file contents, so a different encoding of the same picture
    // does not count as a change.
    for (const QString& name : compiled.entryList(QDir::Files))
        EXPECT_TRUE(Pixels(QImage(drawn.filePath(name))) == Pixels(QImage(compiled.filePath(name))))
            << qPrintable(name) << " differs: run the skin_images target and commit resources/skin";
}

}  // namespace
}  // namespace korimba
