#include "skinned_controls/WaveDisplay.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <tuple>
#include <vector>

#include "engine_fake/ScriptedEngine.h"
#include "tests/support/ControllerRig.h"

namespace korimba {
namespace {

constexpr int kBands = WaveDisplay::kBands;
using Bands = std::array<std::int32_t, kBands>;

const QRgb kDot = qRgb(164, 177, 219);
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kBlack = qRgb(0, 0, 0);

QImage WaveBackground() {
    QImage image(67, 24, QImage::Format_RGB32);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 67; ++x) image.setPixel(x, y, qRgb(x * 3, y * 10, 50));
    return image;
}

QImage SlimeBackground() {
    QImage image(44, 23, QImage::Format_RGB32);
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 44; ++x) image.setPixel(x, y, qRgb(x * 5, 60, y * 10));
    return image;
}

QRgb StripColour(int row) { return qRgb(20, 200, row * 12); }

QImage Strip() {
    QImage image(1, 19, QImage::Format_RGB32);
    for (int row = 0; row < 19; ++row) image.setPixel(0, row, StripColour(row));
    return image;
}

// The slime covers the cell except a ring at its edge and a diagonal
// stripe; each of the four columns has its own colours.
bool SlimeAt(int x, int y) { return x > 1 && x < 21 && y > 1 && (x + y) % 5 != 0; }
QRgb SlimeColour(int column, int x, int y) { return qRgb(40 + column * 50, x * 9, y * 9); }

QImage Sheet() {
    QImage image(92, 46, QImage::Format_RGB32);
    for (int column = 0; column < 4; ++column) {
        for (int y = 0; y < 23; ++y) {
            for (int x = 0; x < 23; ++x) {
                image.setPixel(column * 23 + x, y,
                               SlimeAt(x, y) ? SlimeColour(column, x, y) : kWhite);
                image.setPixel(column * 23 + x, 23 + y, SlimeAt(x, y) ? kBlack : kWhite);
            }
        }
    }
    return image;
}

// The slime box with the sheet column's sprite at (x, y).
QImage SlimeBoxWith(int column, int left, int top) {
    QImage image = SlimeBackground();
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 44; ++x)
            if (x - left >= 0 && x - left < 23 && y - top >= 0 && y - top < 23 &&
                SlimeAt(x - left, y - top))
                image.setPixel(x, y, SlimeColour(column, x - left, y - top));
    return image;
}

// The spectrum box with each band's bar of height h and its dot in the
// given row (none when the row is outside the box).
QImage WaveWith(const std::vector<int>& heights, const std::vector<int>& dotRows) {
    QImage image = WaveBackground();
    for (int k = 0; k < kBands; ++k) {
        const int x = 7 + 2 * k;
        for (int y = 22 - heights[k]; y < 20; ++y)
            if (y >= 0 && y - 1 >= 0) image.setPixel(x, y, StripColour(y - 1));
        if (dotRows[k] >= 0 && dotRows[k] < 24) image.setPixel(x, dotRows[k], kDot);
    }
    return image;
}

// A seed whose first draws never make the slime walk, for ticks without
// jolts: one draw per band.
std::uint64_t SeedWithoutWalk(int ticks) {
    for (std::uint64_t seed = 1;; ++seed) {
        RandomGenerator random;
        random.Seed(seed);
        bool walks = false;
        for (int i = 0; i < ticks * kBands && !walks; ++i)
            walks = int(random.NextUnit() * 100) > 95;
        if (!walks) return seed;
    }
}

class WaveDisplayTest : public ::testing::Test, protected testing::ControllerRig {
protected:
    WaveDisplayTest() {
        random.Seed(1);
        StartPlaying();
    }

    // Each band's value in the first of its eight entries of the left array.
    void Feed(const Bands& values) {
        std::array<std::int32_t, kSpectrumSize> left{}, right{};
        for (int k = 0; k < kBands; ++k) left[8 * k] = values[k];
        engine.SetSpectrum(left, right);
    }
    void FeedAll(std::int32_t value) {
        Bands values;
        values.fill(value);
        Feed(values);
    }

    QImage wave = WaveBackground(), slime = SlimeBackground(), strip = Strip(), sheet = Sheet();
    WaveDisplay display{engine, controller, random, {wave, slime, strip, sheet}};
};

TEST_F(WaveDisplayTest, StartsWithTheBackgroundsAndTheSlimeOutside) {
    EXPECT_EQ(display.SpectrumImage(), WaveBackground());
    EXPECT_EQ(display.SpectrumBackImage(), WaveBackground());
    EXPECT_EQ(display.SlimeImage(), SlimeBackground());
    EXPECT_EQ(display.SlimeBackImage(), SlimeBackground());
    EXPECT_EQ(display.SlimeX, 60);
    EXPECT_EQ(display.SlimeY, 0);
    EXPECT_EQ(display.SlimeFrame, 0);
    EXPECT_EQ(display.SlimeLook, 0);
    EXPECT_EQ(display.BarLevels, Bands{});
    EXPECT_EQ(display.PeakLevels, Bands{});
}

// One tick from rest with the same input on every band: the level, the
// bar's height and the dot's row in the picture.
TEST_F(WaveDisplayTest, InputMapsToLevelBarAndDot) {
    struct Row {
        std::int32_t input, level;
        int barTop;  // first row of the bar; 20 for no bar
        int dotRow;
    };
    const Row rows[] = {
        {-5, 0, 20, 21},     {0, 0, 20, 21},    {40, 0, 20, 21},  {41, 6, 20, 21},
        {42, 12, 20, 21},    {43, 18, 20, 20},  {47, 43, 20, 19}, {48, 50, 19, 18},
        {56, 100, 16, 15},   {64, 150, 12, 11}, {88, 300, 2, 1},  {1000, 300, 2, 1},
        {65546, 300, 2, 1},   // outside 16 bits: clamped, not wrapped to 10
        {-65436, 0, 20, 21},  // not wrapped to 100
    };
    for (const Row& row : rows) {
        RandomGenerator fresh;
        WaveDisplay one(engine, controller, fresh, {wave, slime, strip, sheet});
        FeedAll(row.input);
        one.SpectrumTick();
        Bands expected;
        expected.fill(row.level);
        EXPECT_EQ(one.BarLevels, expected) << row.input;
        EXPECT_EQ(one.PeakLevels, expected) << row.input;
        EXPECT_EQ(one.SpectrumBackImage(), WaveWith(std::vector<int>(kBands, 22 - row.barTop),
                                                    std::vector<int>(kBands, row.dotRow)))
            << row.input;
        EXPECT_EQ(one.SpectrumImage(), one.SpectrumBackImage());
    }
}

TEST_F(WaveDisplayTest, FullScaleFillsRowsTwoToNineteenFromStripRowsOneToEighteen) {
    FeedAll(88);
    EXPECT_TRUE(display.SpectrumTick().spectrumBox);
    const QImage& back = display.SpectrumBackImage();
    for (int y = 2; y <= 19; ++y) EXPECT_EQ(back.pixel(7, y), StripColour(y - 1));
    EXPECT_EQ(back.pixel(61, 19), StripColour(18));
    EXPECT_EQ(back.pixel(7, 1), kDot);
    EXPECT_EQ(back.pixel(7, 20), WaveBackground().pixel(7, 20));
    EXPECT_EQ(back.pixel(8, 10), WaveBackground().pixel(8, 10));
    EXPECT_EQ(back.pixel(63, 10), WaveBackground().pixel(63, 10));
}

// Each band takes the largest of its eight entries in both arrays; the
// entries from 224 on belong to no band.
TEST_F(WaveDisplayTest, BandReadsTheLargestOfItsSixteenValues) {
    std::array<std::int32_t, kSpectrumSize> left{}, right{};
    right[8 * 3 + 7] = 88;
    left[8 * 5] = 48;
    left[8 * 5 + 1] = 56;
    for (int i = 224; i < kSpectrumSize; ++i) left[i] = right[i] = 1000;
    engine.SetSpectrum(left, right);
    display.SpectrumTick();
    Bands expected{};
    expected[3] = 300;
    expected[5] = 100;
    EXPECT_EQ(display.BarLevels, expected);
}

struct DecayRow {
    bool stopped;
    std::vector<std::int32_t> bars, peaks;
};

class DecayTest : public WaveDisplayTest, public ::testing::WithParamInterface<DecayRow> {};

// Full scale, then silence: bars fall by 20 % a tick and peaks by 5 % while
// playing; by 30 % and 20 % while stopped.
TEST_P(DecayTest, FullScaleThenSilenceFallsTickByTick) {
    StartPlayingOrStop(GetParam().stopped);
    std::vector<std::int32_t> bars, peaks;
    FeedAll(88);
    for (int tick = 0; tick < 6; ++tick) {
        display.SpectrumTick();
        for (int k = 1; k < kBands; ++k) {
            ASSERT_EQ(display.BarLevels[k], display.BarLevels[0]);
            ASSERT_EQ(display.PeakLevels[k], display.PeakLevels[0]);
        }
        bars.push_back(display.BarLevels[0]);
        peaks.push_back(display.PeakLevels[0]);
        FeedAll(0);
    }
    EXPECT_EQ(bars, GetParam().bars);
    EXPECT_EQ(peaks, GetParam().peaks);
}

INSTANTIATE_TEST_SUITE_P(
    PlayingAndStopped, DecayTest,
    ::testing::Values(
        DecayRow{false, {300, 240, 192, 154, 123, 98}, {300, 285, 271, 257, 244, 232}},
        DecayRow{true, {300, 210, 147, 103, 72, 50}, {300, 240, 192, 154, 123, 98}}));

// Halves go to the even neighbour.
TEST_F(WaveDisplayTest, DecayRoundsHalvesToEven) {
    struct Row {
        bool stopped;
        std::int32_t bar, peak, nextBar, nextPeak;
    };
    for (const Row& row : {Row{true, 5, 5, 4, 4},        // 3.5, 4
                           Row{true, 15, 15, 10, 12},    // 10.5, 12
                           Row{true, 25, 25, 18, 20},    // 17.5, 20
                           Row{false, 0, 30, 0, 28},     // peak 28.5
                           Row{false, 0, 10, 0, 10},     // peak 9.5
                           Row{false, 0, 50, 0, 48}}) {  // peak 47.5
        StartPlayingOrStop(row.stopped);
        display.BarLevels.fill(row.bar);
        display.PeakLevels.fill(row.peak);
        FeedAll(0);
        display.SpectrumTick();
        EXPECT_EQ(display.BarLevels[0], row.nextBar) << row.bar;
        EXPECT_EQ(display.PeakLevels[0], row.nextPeak) << row.peak;
    }
}

TEST_F(WaveDisplayTest, SilenceDrawsNoBarAndTheDotsSettleInRow21) {
    const std::vector<int> none(kBands, 0), restingDots(kBands, 21);
    FeedAll(0);
    display.SpectrumTick();
    EXPECT_EQ(display.SpectrumBackImage(), WaveWith(none, restingDots));

    // Rounding to the nearest keeps a small remainder where the factor no
    // longer moves the level (0.7 of 1 rounds to 1); it is below one row,
    // so nothing of it shows.
    struct Row {
        bool stopped;
        std::int32_t bar, peak;
    };
    for (const Row& row : {Row{true, 1, 2}, Row{false, 2, 10}}) {
        StartPlayingOrStop(row.stopped);
        FeedAll(88);
        display.SpectrumTick();
        FeedAll(40);
        for (int tick = 0; tick < 200; ++tick) display.SpectrumTick();
        Bands bars, peaks;
        bars.fill(row.bar);
        peaks.fill(row.peak);
        EXPECT_EQ(display.BarLevels, bars);
        EXPECT_EQ(display.PeakLevels, peaks);
        EXPECT_EQ(display.SpectrumBackImage(), WaveWith(none, restingDots));
        EXPECT_EQ(display.SpectrumImage(), display.SpectrumBackImage());
    }
}

// Bands from 13 on that fall far below their left neighbour are drawn as
// the mean of 1.25 times the neighbour and themselves, moved by -15, 0 or
// +15; the moved level is drawn and held by the peak, not by the bar.
TEST_F(WaveDisplayTest, JoltStartsAtBand13) {
    struct Row {
        const char* name;
        int band;                      // the band that follows a loud one
        std::int32_t neighbourInput;   // of the band before it
        std::int32_t barBefore;        // its bar level before the tick, input silent
        std::int32_t barAfter;         // the bar keeps its own level
        std::set<std::int32_t> peaks;  // what its peak can become
    };
    const Row rows[] = {
        {"band 12 never", 12, 88, 0, 0, {0}},
        {"band 13 far below", 13, 88, 0, 0, {172, 187, 202}},  // q = 375
        {"gap of 45", 13, 56, 69, 55, {55}},                   // neighbour 100
        {"gap of 46", 13, 56, 68, 54, {74, 89, 104}},          // q = 179
    };
    for (const Row& row : rows) {
        RandomGenerator fresh;
        WaveDisplay one(engine, controller, fresh, {wave, slime, strip, sheet});
        one.BarLevels[row.band] = row.barBefore;
        Bands values{};
        values[row.band - 1] = row.neighbourInput;
        Feed(values);
        one.SpectrumTick();
        EXPECT_TRUE(row.peaks.count(one.PeakLevels[row.band]))
            << row.name << ": " << one.PeakLevels[row.band];
        EXPECT_EQ(one.BarLevels[row.band], row.barAfter) << row.name;
    }
}

TEST_F(WaveDisplayTest, JoltMovesByEachOfItsThreeSteps) {
    std::set<std::int32_t> seen;
    for (std::uint64_t seed = 1; seed <= 60; ++seed) {
        random.Seed(seed);
        WaveDisplay one(engine, controller, random, {wave, slime, strip, sheet});
        Bands values{};
        values[12] = 88;
        Feed(values);
        one.SpectrumTick();
        seen.insert(one.PeakLevels[13]);
        // The moved level is what the band shows.
        const int h = one.PeakLevels[13] / 15;
        EXPECT_EQ(one.SpectrumBackImage().pixel(7 + 2 * 13, 22 - h), StripColour(21 - h));
        EXPECT_EQ(one.SpectrumBackImage().pixel(7 + 2 * 13, 21 - h), kDot);
    }
    EXPECT_EQ(seen, (std::set<std::int32_t>{172, 187, 202}));
}

// A step is loud from the 15th rising band on: each band after it counts.
TEST_F(WaveDisplayTest, LoudCountAddsOncePerBandAfterFourteenRose) {
    struct Row {
        int firstRising;  // bands from here to 27 rise
        std::int32_t added;
        std::int32_t slimeY;
    };
    for (const Row& row : {Row{13, 1, 1}, Row{0, 14, 1}, Row{14, 0, -2}, Row{28, 0, -2}}) {
        RandomGenerator fresh;
        WaveDisplay one(engine, controller, fresh, {wave, slime, strip, sheet});
        const std::int32_t before = controller.LoudCount();
        Bands values{};
        for (int k = row.firstRising; k < kBands; ++k) values[k] = 88;
        Feed(values);
        one.SpectrumTick();
        EXPECT_EQ(controller.LoudCount(), before + row.added) << row.firstRising;
        EXPECT_EQ(one.SlimeY, row.slimeY) << row.firstRising;

        // The same input again rises nowhere.
        one.SpectrumTick();
        EXPECT_EQ(controller.LoudCount(), before + row.added) << row.firstRising;
        EXPECT_EQ(one.SlimeY, -2);
    }
}

TEST_F(WaveDisplayTest, SlimeWalksWithinTwoToEighteen) {
    FeedAll(0);
    std::set<std::int32_t> visited;
    for (int tick = 0; tick < 3000; ++tick) {
        display.SpectrumTick();
        if (visited.empty() && display.SlimeX == 60) continue;  // not walked yet
        ASSERT_GE(display.SlimeX, 2);
        ASSERT_LE(display.SlimeX, 18);
        visited.insert(display.SlimeX);
    }
    // Both ends are reached, so both clamps were put to work.
    EXPECT_TRUE(visited.count(2));
    EXPECT_TRUE(visited.count(18));
}

// The frame advances 28 times a tick; the slime is redrawn only when its
// column, x or y changed, so what was drawn last tells which band drew.
TEST_F(WaveDisplayTest, SlimeIsRedrawnOnlyWhenColumnXOrYChanged) {
    random.Seed(SeedWithoutWalk(2));
    FeedAll(0);
    // Drawn at x 60: outside the box, which therefore does not change.
    EXPECT_FALSE(display.SpectrumTick().slimeBox);
    EXPECT_EQ(display.SlimeFrame, 4);
    EXPECT_EQ(display.DrawnFrame, 0);  // band 23; band 27's frame 4 shares the column
    EXPECT_EQ(display.DrawnX, 60);
    EXPECT_EQ(display.DrawnY, -2);
    EXPECT_EQ(display.SlimeBackImage(), SlimeBackground());

    display.SpectrumTick();
    EXPECT_EQ(display.SlimeFrame, 8);
    EXPECT_EQ(display.DrawnFrame, 6);  // band 25; band 27's frame 8 shares the column
}

TEST_F(WaveDisplayTest, LoudSlimeIsRedrawnWhenItsYChanges) {
    random.Seed(SeedWithoutWalk(1));
    Bands values{};
    for (int k = 13; k < kBands; ++k) values[k] = 88;
    Feed(values);
    display.SpectrumTick();
    EXPECT_EQ(display.DrawnY, 1);
    EXPECT_EQ(display.DrawnFrame, 4);  // band 27, the 15th rising band
}

TEST_F(WaveDisplayTest, SlimeIsErasedOntoItsBackground) {
    struct Row {
        std::uint8_t look;
        bool loud;
        int ticks;
        int column, top;
    };
    for (const Row& row : {Row{0, false, 1, 0, -2}, Row{0, true, 1, 0, 1}, Row{0, false, 2, 1, -2},
                           Row{1, false, 1, 2, -2}, Row{1, false, 2, 3, -2}}) {
        random.Seed(SeedWithoutWalk(row.ticks));
        WaveDisplay one(engine, controller, random, {wave, slime, strip, sheet});
        one.SlimeX = 10;
        one.SlimeLook = row.look;
        Bands values{};
        if (row.loud)
            for (int k = 13; k < kBands; ++k) values[k] = 88;
        for (int tick = 0; tick < row.ticks; ++tick) {
            Feed(values);
            one.SpectrumTick();
            values.fill(0);
        }
        EXPECT_EQ(one.SlimeBackImage(), SlimeBoxWith(row.column, 10, row.top))
            << int(row.look) << " " << row.loud << " " << row.ticks;
        EXPECT_EQ(one.SlimeImage(), one.SlimeBackImage());
    }
}

// A box is presented only when a tick changed its pixels: silence after the
// bars have fallen draws the same spectrum again, and a slime that was
// redrawn during the tick but ends it as it began leaves its box alone.
TEST_F(WaveDisplayTest, ATickPresentsOnlyTheBoxesWhosePixelsChanged) {
    random.Seed(SeedWithoutWalk(6));
    display.SlimeX = 10;
    struct Row {
        std::int32_t firstBand;  // the input of band 0; the others are silent
        bool wave, slime;
        int slimeColumn;  // what the slime box shows after the tick
    };
    const Row rows[] = {
        {0, true, true, 0},     // the resting dots; the slime appears
        {0, false, true, 1},    // frames 5 to 8
        {88, true, true, 0},    // frames 9 to 0
        {88, false, false, 0},  // a steady bar; frames 1 to 4 pass column 1 and return
        {0, true, true, 1},     // the bar falls
        {0, true, true, 0},
    };
    for (const Row& row : rows) {
        Bands values{};
        values[0] = row.firstBand;
        Feed(values);
        const QImage waveBefore = display.SpectrumImage(), slimeBefore = display.SlimeImage();
        const WaveBoxes changed = display.SpectrumTick();
        EXPECT_EQ(changed.spectrumBox, row.wave) << &row - rows;
        EXPECT_EQ(changed.slimeBox, row.slime) << &row - rows;
        EXPECT_EQ(display.SpectrumImage() != waveBefore, row.wave) << &row - rows;
        EXPECT_EQ(display.SlimeImage() != slimeBefore, row.slime) << &row - rows;
        EXPECT_EQ(display.SpectrumImage(), display.SpectrumBackImage());
        EXPECT_EQ(display.SlimeImage(), SlimeBoxWith(row.slimeColumn, 10, -2)) << &row - rows;
    }
}

TEST_F(WaveDisplayTest, PausedTickChangesNothingAtAll) {
    FeedAll(88);
    display.SpectrumTick();
    FeedAll(60);
    controller.Pause();
    engine.ClearCalls();
    const auto bars = display.BarLevels, peaks = display.PeakLevels;
    const std::int32_t x = display.SlimeX, y = display.SlimeY;
    const std::uint8_t frame = display.SlimeFrame;
    const QImage waveBefore = display.SpectrumImage(), slimeBefore = display.SlimeImage(),
                 waveBack = display.SpectrumBackImage(), slimeBack = display.SlimeBackImage();
    const std::int32_t loudBefore = controller.LoudCount();

    const WaveBoxes changed = display.SpectrumTick();
    EXPECT_FALSE(changed.spectrumBox);
    EXPECT_FALSE(changed.slimeBox);
    EXPECT_FALSE(display.SpectrumStep());
    EXPECT_TRUE(engine.Calls().empty());
    EXPECT_EQ(display.BarLevels, bars);
    EXPECT_EQ(display.PeakLevels, peaks);
    EXPECT_EQ(display.SlimeX, x);
    EXPECT_EQ(display.SlimeY, y);
    EXPECT_EQ(display.SlimeFrame, frame);
    EXPECT_EQ(controller.LoudCount(), loudBefore);
    EXPECT_EQ(display.SpectrumImage(), waveBefore);
    EXPECT_EQ(display.SpectrumBackImage(), waveBack);
    EXPECT_EQ(display.SlimeImage(), slimeBefore);
    EXPECT_EQ(display.SlimeBackImage(), slimeBack);
}

TEST_F(WaveDisplayTest, EveryTickReadsTheEngineOnce) {
    FeedAll(0);
    engine.ClearCalls();
    display.SpectrumTick();
    display.SpectrumTick();
    EXPECT_EQ(engine.CallNames(), (std::vector<std::string>{"getSpectrum", "getSpectrum"}));
}

TEST_F(WaveDisplayTest, ClearWaveShowsTheBackgroundAndKeepsTheBackBuffer) {
    FeedAll(88);
    display.SpectrumTick();
    const QImage back = display.SpectrumBackImage();
    EXPECT_EQ(display.ClearWave(), QRect(0, 0, 67, 24));
    EXPECT_EQ(display.SpectrumImage(), WaveBackground());
    EXPECT_EQ(display.SpectrumBackImage(), back);

    // The same input again draws the same picture, which the box then
    // needs again.
    EXPECT_TRUE(display.SpectrumTick().spectrumBox);
    EXPECT_EQ(display.SpectrumImage(), back);
}

// Steps that draw nothing, as while nobody sees the display, leave the
// state that ticks leave, loud steps and random draws included; drawing
// afterwards gives the pictures of the ticks, and tells the boxes changed.
TEST_F(WaveDisplayTest, UnseenStepsKeepTheStateOfTicksAndDrawItLater) {
    testing::ControllerRig unseen;
    unseen.random.Seed(1);
    unseen.StartPlaying();
    WaveDisplay stepped{
        unseen.engine, unseen.controller, unseen.random, {wave, slime, strip, sheet}};
    std::mt19937 noise(3);
    std::uniform_int_distribution<std::int32_t> input(0, 100);
    for (int tick = 0; tick < 200; ++tick) {
        std::array<std::int32_t, kSpectrumSize> left{}, right{};
        for (std::int32_t& value : left) value = input(noise);
        engine.SetSpectrum(left, right);
        unseen.engine.SetSpectrum(left, right);
        display.SpectrumTick();
        ASSERT_TRUE(stepped.SpectrumStep());
        ASSERT_EQ(stepped.BarLevels, display.BarLevels) << tick;
        ASSERT_EQ(stepped.PeakLevels, display.PeakLevels) << tick;
        ASSERT_EQ(std::tuple(stepped.SlimeX, stepped.SlimeY, stepped.SlimeFrame, stepped.DrawnX,
                             stepped.DrawnY, stepped.DrawnFrame),
                  std::tuple(display.SlimeX, display.SlimeY, display.SlimeFrame, display.DrawnX,
                             display.DrawnY, display.DrawnFrame))
            << tick;
        ASSERT_EQ(unseen.controller.LoudCount(), controller.LoudCount()) << tick;
    }
    EXPECT_GT(controller.LoudCount(), 0);
    EXPECT_EQ(stepped.SpectrumImage(), WaveBackground());
    EXPECT_EQ(stepped.SlimeImage(), SlimeBackground());

    const WaveBoxes changed = stepped.DrawBoxes();
    EXPECT_TRUE(changed.spectrumBox);
    EXPECT_TRUE(changed.slimeBox);
    EXPECT_EQ(stepped.SpectrumImage(), display.SpectrumImage());
    EXPECT_EQ(stepped.SlimeImage(), display.SlimeImage());
    EXPECT_EQ(stepped.SpectrumBackImage(), display.SpectrumBackImage());
    EXPECT_EQ(stepped.SlimeBackImage(), display.SlimeBackImage());
    // Nothing is left to draw.
    const WaveBoxes again = stepped.DrawBoxes();
    EXPECT_FALSE(again.spectrumBox || again.slimeBox);
}

TEST_F(WaveDisplayTest, DrawingBeforeAnyStepKeepsTheBackgrounds) {
    const WaveBoxes changed = display.DrawBoxes();
    EXPECT_FALSE(changed.spectrumBox || changed.slimeBox);
    EXPECT_EQ(display.SpectrumImage(), WaveBackground());
    EXPECT_EQ(display.SlimeImage(), SlimeBackground());
}

}  // namespace
}  // namespace korimba
