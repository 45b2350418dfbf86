#include "skinned_controls/TitleDisplay.h"

#include <gtest/gtest.h>

#include <QFontMetrics>

namespace korimba {
namespace {

// A background with a different colour in every pixel, so that any pixel
// drawn over shows.
QImage Background() {
    QImage image(118, 52, QImage::Format_RGB32);
    for (int y = 0; y < 52; ++y)
        for (int x = 0; x < 118; ++x) image.setPixel(x, y, qRgb(x, y * 4, 40));
    return image;
}

// Pixels of a that differ from b, as the rectangle around them.
QRect Changed(const QImage& a, const QImage& b) {
    QRect changed;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) changed |= QRect(x, y, 1, 1);
    return changed;
}

// The background with only the pixels of image inside rect.
QImage Only(const QImage& image, const QRect& rect) {
    QImage result = Background();
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) result.setPixel(x, y, image.pixel(x, y));
    return result;
}

TEST(TimeText, MinutesAndSecondsUpTo100MinutesAndBeyond) {
    struct Row {
        std::int32_t seconds;
        const char* text;
    };
    for (const Row& row :
         {Row{0, "00:00"}, Row{59, "00:59"}, Row{60, "01:00"}, Row{125, "02:05"}, Row{599, "09:59"},
          Row{600, "10:00"}, Row{3725, "62:05"}, Row{5999, "99:59"}, Row{6000, "100:00"},
          Row{6659, "110:59"}, Row{60000, "1000:00"}})
        EXPECT_EQ(TimeText(row.seconds), QString::fromLatin1(row.text)) << row.seconds;
}

class TitleDisplayTest : public ::testing::Test {
protected:
    TitleDisplayTest() {
        info.UpperLine = "Artist";
        info.LowerLine = "Song";
        info.BitRateText = "128kbit";
        info.SampleRateText = "44 kHz";
        info.ChannelText = "stereo";
        info.TrackLength = 59;
    }

    // The display drawn by hand from the layout, to compare with.
    QImage Expected(const std::string& time, const std::string& lower) {
        RasterSurface expected(Background());
        expected.SetTextColour(QColor(190, 190, 220));
        struct Line {
            int left, top, width, height, points, alignment, stretch, wordSpacing;
            std::string text;
        };
        for (const Line& line : {Line{2, 5, 113, 20, 10, 1, 85, 2, time},
                                 Line{2, 18, 113, 12, 9, 1, 100, 0, info.UpperLine},
                                 Line{2, 30, 113, 12, 9, 1, 100, 0, lower},
                                 Line{1, 42, 39, 10, 8, 2, 85, 0, info.BitRateText},
                                 Line{44, 42, 33, 10, 8, 2, 85, 0, info.SampleRateText},
                                 Line{78, 42, 42, 10, 8, 1, 85, 0, info.ChannelText}}) {
            QFont font = SkinFont(line.points);
            font.setStretch(line.stretch);
            font.setWordSpacing(line.wordSpacing);
            expected.SetFont(font);
            DrawTextBox(expected, line.left, line.top, QString::fromStdString(line.text),
                        line.alignment, line.width, line.height);
        }
        return expected.Image();
    }

    TrackInfo info;
    TitleDisplay display{info, Background()};
};

TEST_F(TitleDisplayTest, ShowsTheBackgroundUntilFirstDrawn) {
    EXPECT_EQ(display.TitleImage(), Background());
    EXPECT_EQ(display.TitleBackImage(), Background());
}

TEST_F(TitleDisplayTest, DrawsEveryLineInItsRectangleAndPresentsAll) {
    EXPECT_EQ(display.DrawTitle(0, false), QRect(0, 0, 118, 52));
    EXPECT_EQ(display.TitleBackImage(), Expected("00:00 / 00:59", info.LowerLine));
    EXPECT_EQ(display.TitleImage(), display.TitleBackImage());
}

TEST_F(TitleDisplayTest, TimeLineReadsElapsedSlashTotal) {
    struct Row {
        std::int32_t position, length;
        const char* time;
    };
    for (const Row& row : {Row{0, 59, "00:00 / 00:59"}, Row{125, 3725, "02:05 / 62:05"},
                           Row{6000, 6000, "100:00 / 100:00"}}) {
        info.TrackLength = row.length;
        display.DrawTitle(row.position, false);
        EXPECT_EQ(display.TitleImage(), Expected(row.time, info.LowerLine)) << row.time;
    }
}

// The one-second refresh copies only the elapsed digits: whatever else
// changed stays in the back buffer until the next whole refresh.
TEST_F(TitleDisplayTest, PartialRedrawTouchesOnlyTheTimeDigits) {
    display.DrawTitle(0, false);
    const QImage before = display.TitleImage();
    info.LowerLine = "Another song";
    info.TrackLength = 3725;
    EXPECT_EQ(display.DrawTitle(59, true), QRect(18, 5, 32, 12));

    const QRect digits(18, 5, 32, 12);
    const QImage back = display.TitleBackImage();
    EXPECT_EQ(back, Expected("00:59 / 62:05", "Another song"));
    EXPECT_TRUE(digits.contains(Changed(display.TitleImage(), before)));
    EXPECT_FALSE(Changed(display.TitleImage(), before).isEmpty());
    // Inside the rectangle the screen is the back buffer, outside the old screen.
    EXPECT_EQ(Only(display.TitleImage(), digits), Only(back, digits));
    QImage outside = display.TitleImage();
    for (int y = digits.top(); y <= digits.bottom(); ++y)
        for (int x = digits.left(); x <= digits.right(); ++x)
            outside.setPixel(x, y, before.pixel(x, y));
    EXPECT_EQ(outside, before);

    // A repaint after the box was covered shows everything again.
    EXPECT_EQ(display.PresentTitle(), QRect(0, 0, 118, 52));
    EXPECT_EQ(display.TitleImage(), back);
}

// The elapsed time stands inside the rectangle the partial refresh copies:
// a second later the screen looks exactly as after a whole refresh.
TEST_F(TitleDisplayTest, PartialRefreshOfTheElapsedTimeLooksLikeAWholeOne) {
    info.TrackLength = 5999;
    const std::int32_t positions[] = {0, 9, 10, 59, 60, 599, 600, 601, 3599, 3600, 5998, 5999};
    for (const std::int32_t from : positions) {
        for (const std::int32_t to : positions) {
            display.DrawTitle(from, false);
            display.DrawTitle(to, true);
            const QImage partial = display.TitleImage();
            display.DrawTitle(to, false);
            ASSERT_EQ(partial, display.TitleImage()) << from << " to " << to;
        }
    }
}

TEST_F(TitleDisplayTest, LongTitleEndsInDotsAndRatesStayRightAligned) {
    info.LowerLine = "とても長いタイトルの曲、どこまでも続くタイトル";
    info.BitRateText = "VBR形式";
    info.SampleRateText = "48 kHz";
    display.DrawTitle(0, false);
    EXPECT_EQ(display.TitleImage(), Expected("00:00 / 00:59", info.LowerLine));

    const QString shown = ElideRight(SkinFont(9), QString::fromStdString(info.LowerLine), 113);
    EXPECT_TRUE(shown.endsWith("..."));
    // The line's ink stays in its rectangle and reaches near both ends.
    const QImage plain = Expected("00:00 / 00:59", "");
    QRect lowerInk = Changed(display.TitleImage(), plain) & QRect(0, 30, 118, 12);
    EXPECT_GE(lowerInk.left(), 2);
    EXPECT_LE(lowerInk.right(), 114);
    EXPECT_GT(lowerInk.width(), 100);

    // Right-aligned rates end at the right edge of their rectangles.
    info.LowerLine.clear();
    for (const auto& [rect, text] :
         {std::pair{QRect(1, 42, 39, 10), "VBR形式"}, std::pair{QRect(44, 42, 33, 10), "48 kHz"}}) {
        RasterSurface one(Background());
        QFont font = SkinFont(8);
        font.setStretch(85);
        one.SetFont(font);
        one.SetTextColour(QColor(190, 190, 220));
        DrawTextBox(one, rect.x(), rect.y(), QString::fromUtf8(text), 2, rect.width(),
                    rect.height());
        const QRect ink = Changed(one.Image(), Background());
        EXPECT_TRUE(rect.contains(ink)) << text;
        EXPECT_GE(ink.right(), rect.right() - 2) << text;
    }
}

}  // namespace
}  // namespace korimba
