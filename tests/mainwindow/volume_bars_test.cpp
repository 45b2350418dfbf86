/*
 * Drives a volume bar and a balance bar through mouse calls and direct field writes, then checks
 * their values, their pixels and what reaches a scripted engine. Reference pictures are built
 * apart from the class, by cropping a synthetic track and painting a pointer at a computed offset.
 * A drag runs press, move, release, and moves count only after a press. The fixture clears the
 * engine's call log before the test body starts, so a recorded send comes from the test's own
 * steps.
 */
#include "skinned_controls/VolumeBars.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine_fake/ScriptedEngine.h"
#include "tests/support/ControllerRig.h"

namespace korimba {
namespace {

const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kBlack = qRgb(0, 0, 0);

QImage Track(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    // Pixels encode their position, so a wrongly restored background shows. qRgb keeps the low
    // eight bits, so x * 20 wraps from column 13 on, but it repeats only after 64 columns, more
    // than the 50 used here.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(x * 20, y * 3, 90));
    return image;
}

// The pointer covers its block except the corners.
bool PointerAt(int x, int y, int width, int height) {
    return !((x == 0 || x == width - 1) && (y == 0 || y == height - 1));
}
QRgb PointerColour(int x, int y) { return qRgb(200, 30 + x * 10, 30 + y * 10); }

// Image and mask of a w x h pointer, the mask below (vertical) or beside.
QImage Pointer(int width, int height, bool maskBelow) {
    QImage image(maskBelow ? width : 2 * width, maskBelow ? 2 * height : height,
                 QImage::Format_RGB32);
    const int mx = maskBelow ? 0 : width, my = maskBelow ? height : 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool on = PointerAt(x, y, width, height);
            // Uncovered corners are white in the picture too, so drawing that ignored the mask
            // would leave white corners on the track.
            image.setPixel(x, y, on ? PointerColour(x, y) : kWhite);
            image.setPixel(mx + x, my + y, on ? kBlack : kWhite);
        }
    }
    return image;
}

// A bar of the given size showing its track with the pointer at (px, py).
QImage BarWith(const QImage& track, QSize box, int width, int height, int px, int py) {
    // Starting from a fresh track means leftovers of an earlier pointer position fail the
    // comparison. The crop matters for the balance bar: its track is 13 rows high, its box only
    // 11.
    QImage image = track.copy(0, 0, box.width(), box.height());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (PointerAt(x, y, width, height)) image.setPixel(px + x, py + y, PointerColour(x, y));
    return image;
}

// p is the pointer's top row here and its left column in BalanceBarAt; the other coordinate is
// fixed.
QImage VolumeBarAt(int p) { return BarWith(Track(11, 76), {11, 76}, 8, 5, 1, p); }
QImage BalanceBarAt(int p) { return BarWith(Track(50, 13), {50, 11}, 5, 8, p, 2); }

using Sent = std::vector<std::int32_t>;

class VolumeBarsTest : public ::testing::Test, protected testing::ControllerRig {
protected:
    VolumeBarsTest() {
        // The members, bars included, are already built when this body runs, so bars has not read
        // 60/60 unless a test calls ReadStartValues.
        engine.SetVolume(60, 60);
        engine.ClearCalls();
    }

    // What reached the engine's SetVolume, in order.
    std::vector<Sent> Sends() const {
        std::vector<Sent> sends;
        // Other calls such as getVolume are skipped, while repeats are kept, so comparing with a
        // one-element list also proves that nothing was sent twice.
        for (const auto& call : engine.Calls())
            if (call.name == "setVolume") sends.push_back(call.args);
        return sends;
    }

    // Members are built in declaration order, so the images must stay above bars, which is
    // constructed from them.
    QImage barH = Track(11, 76), pointerH = Pointer(8, 5, true);
    QImage barW = Track(50, 13), pointerW = Pointer(5, 8, false);
    VolumeBars bars{engine, controller, {barH, pointerH, barW, pointerW}};
};

TEST_F(VolumeBarsTest, StartValuesComeFromTheEngineAndAreNotSentBack) {
    struct Row {
        std::int32_t first, second;
        std::int16_t volume, balance;
    };
    // Volume is the larger channel. Balance is twice the first channel's rounded percentage of the
    // sum: 100 and 50 give 66.7, rounded to 67, hence 134. Halves round to even.
    for (const Row& row : {Row{60, 60, 60, 100}, Row{100, 50, 100, 134}, Row{50, 100, 100, 66},
                           Row{0, 0, 0, 100},  // no balance to read: centred
                           Row{1, 7, 7, 24},   // 12.5 rounds to 12
                           Row{3, 5, 5, 76},   // 37.5 rounds to 38
                           Row{0, 80, 80, 0}, Row{80, 0, 80, 200}}) {
        engine.SetVolume(row.first, row.second);
        engine.ClearCalls();
        bars.ReadStartValues();
        EXPECT_EQ(bars.Volume, row.volume) << row.first << "/" << row.second;
        EXPECT_EQ(bars.Balance, row.balance) << row.first << "/" << row.second;
        EXPECT_EQ(engine.CallNames(), std::vector<std::string>{"getVolume"});
        // Integer division truncates: volume 7 gives 93 * 65 / 100 = 60, plus 3 is row 63.
        EXPECT_EQ(bars.VolumeImage(), VolumeBarAt((100 - row.volume) * 65 / 100 + 3));
        EXPECT_EQ(bars.BalanceImage(), BalanceBarAt(row.balance * 45 / 200));
    }
}

TEST_F(VolumeBarsTest, VolumeFollowsTheRowOfTheMouse) {
    struct Row {
        int y;
        std::int16_t volume;
    };
    // Rows 71 up to 3 span 0 to 100, rounded to nearest: row 4 gives 67 / 68, or 98.5 %, so 99.
    // Rows just beyond either end are clamped.
    for (const Row& row : {Row{3, 100}, Row{71, 0}, Row{37, 50}, Row{20, 75}, Row{4, 99},
                           Row{70, 1}, Row{-1, 100}, Row{77, 0}, Row{2, 100}, Row{72, 0}}) {
        bars.Volume = 30;
        engine.ClearCalls();
        bars.VolumeMouseDown();
        EXPECT_EQ(bars.Volume, 30) << "a press alone changes nothing";
        EXPECT_TRUE(bars.VolumeMouseMove(5, row.y));
        EXPECT_EQ(bars.Volume, row.volume) << row.y;
        EXPECT_EQ(Sends(), (std::vector<Sent>{{row.volume, row.volume}})) << row.y;
        // A release far out of reach ends the drag without applying its position, so the next row
        // starts from a new press.
        bars.VolumeMouseUp(50, 200);
    }
}

TEST_F(VolumeBarsTest, BalanceFollowsTheColumnOfTheMouseAndSnapsToTheCentre) {
    struct Row {
        int x;
        std::int16_t balance;
    };
    // Column x maps to x * 200 / 45, rounded: 10 gives 44.4, so 44. Columns 18 to 27, which would
    // give 80 to 120, become 100 instead.
    for (const Row& row : {Row{-5, 0}, Row{0, 0}, Row{9, 40}, Row{10, 44}, Row{17, 76},
                           Row{18, 100}, Row{20, 100}, Row{22, 100}, Row{25, 100}, Row{27, 100},
                           Row{28, 124}, Row{40, 178}, Row{45, 200}, Row{55, 200}}) {
        bars.BalanceMouseDown();
        EXPECT_TRUE(bars.BalanceMouseMove(row.x, 5));
        EXPECT_EQ(bars.Balance, row.balance) << row.x;
        EXPECT_EQ(bars.BalanceImage(), BalanceBarAt(row.balance * 45 / 200)) << row.x;
        bars.BalanceMouseUp(500, 500);
    }
    // Anywhere in the snap zone the pointer stands at column 22.
    bars.BalanceMouseDown();
    for (int x = 18; x <= 27; ++x) {
        bars.BalanceMouseMove(x, 0);
        EXPECT_EQ(bars.BalanceImage(), BalanceBarAt(22)) << x;
    }
}

// Positions outside a bar's reach leave its value where it was.
TEST_F(VolumeBarsTest, MovesOutsideTheReachAreIgnored) {
    bars.Volume = 40;
    bars.Balance = 150;
    bars.VolumeMouseDown();
    bars.BalanceMouseDown();
    // One coordinate at a time is out of reach. Rows -1 and 77 still move the volume, so -2 and 78
    // mark the limits.
    for (const QPoint p : {QPoint(-1, 10), QPoint(12, 10), QPoint(5, -2), QPoint(5, 78)})
        EXPECT_FALSE(bars.VolumeMouseMove(p.x(), p.y())) << p.x() << "," << p.y();
    for (const QPoint p : {QPoint(-6, 5), QPoint(56, 5), QPoint(20, -1), QPoint(20, 12)})
        EXPECT_FALSE(bars.BalanceMouseMove(p.x(), p.y())) << p.x() << "," << p.y();
    EXPECT_EQ(bars.Volume, 40);
    EXPECT_EQ(bars.Balance, 150);
    EXPECT_TRUE(Sends().empty());
}

TEST_F(VolumeBarsTest, OnlyADragMovesABar) {
    EXPECT_FALSE(bars.VolumeMouseMove(5, 37));
    EXPECT_FALSE(bars.VolumeMouseUp(5, 37));
    EXPECT_FALSE(bars.BalanceMouseMove(20, 5));
    EXPECT_FALSE(bars.BalanceMouseUp(20, 5));
    EXPECT_TRUE(Sends().empty());

    // A click without moving sets the value where it is released ...
    bars.VolumeMouseDown();
    EXPECT_TRUE(bars.VolumeDragging);
    EXPECT_TRUE(bars.VolumeMouseUp(5, 37));
    EXPECT_EQ(bars.Volume, 50);
    EXPECT_FALSE(bars.VolumeDragging);
    // ... and the drag ends there.
    EXPECT_FALSE(bars.VolumeMouseMove(5, 3));
    EXPECT_EQ(bars.Volume, 50);

    // Released far outside: the last move in reach stands.
    bars.BalanceMouseDown();
    bars.BalanceMouseMove(40, 5);
    // The result tells whether the release position was applied, not whether a drag ended: it is
    // false here, yet dragging stops.
    EXPECT_FALSE(bars.BalanceMouseUp(300, 300));
    EXPECT_EQ(bars.Balance, 178);
    EXPECT_FALSE(bars.BalanceDragging);
}

TEST_F(VolumeBarsTest, ApplyVolumeSplitsTheVolumeByTheBalance) {
    struct Row {
        std::int16_t volume, balance;
        std::int32_t first, second;
    };
    // The balance lowers one channel and leaves the other at full volume. Below 100 the first is
    // scaled by balance / 100, so 80 at 30 gives 24; above 100 the second is scaled by (200 -
    // balance) / 100. Halves round to even.
    for (const Row& row :
         {Row{60, 100, 60, 60}, Row{50, 101, 50, 50},                    // 49.5 rounds to 50
          Row{50, 99, 50, 50}, Row{50, 150, 50, 25}, Row{5, 150, 5, 2},  // 2.5
          Row{15, 150, 15, 8},                                           // 7.5
          Row{100, 0, 0, 100}, Row{100, 200, 100, 0}, Row{0, 100, 0, 0}, Row{80, 30, 24, 80}}) {
        engine.ClearCalls();
        bars.Volume = row.volume;
        bars.Balance = row.balance;
        bars.ApplyVolume();
        EXPECT_EQ(Sends(), (std::vector<Sent>{{row.first, row.second}}))
            << row.volume << " at " << row.balance;
    }
}

TEST_F(VolumeBarsTest, NothingIsSentWhileTheSetupGuardIsRaised) {
    // The guard blocks sending only; the drag still changes Volume. Blocked sends are dropped, not
    // queued, so the later ApplyVolume yields a single entry.
    controller.WithSetupGuard([&] {
        bars.ApplyVolume();
        bars.VolumeMouseDown();
        EXPECT_TRUE(bars.VolumeMouseUp(5, 37));
        EXPECT_EQ(bars.Volume, 50);
        EXPECT_TRUE(Sends().empty());
    });
    bars.ApplyVolume();
    EXPECT_EQ(Sends(), (std::vector<Sent>{{50, 50}}));
}

TEST_F(VolumeBarsTest, PointersStandWhereTheirValuesPutThem) {
    struct Row {
        std::int16_t value;
        int volumeRow, balanceColumn;
    };
    // One value goes to both bars, so 134 and 200 also test the volume clamp: both stand at row 3,
    // as 100 does. Truncation puts 99 there too, since 65 / 100 is 0.
    for (const Row& row : {Row{0, 68, 0}, Row{1, 67, 0}, Row{50, 35, 11}, Row{99, 3, 22},
                           Row{100, 3, 22}, Row{134, 3, 30}, Row{200, 3, 45}}) {
        bars.Volume = row.value;
        bars.DrawVolumePointer();
        EXPECT_EQ(bars.VolumeImage(), VolumeBarAt(row.volumeRow)) << row.value;
        bars.Balance = row.value;
        bars.DrawBalancePointer();
        EXPECT_EQ(bars.BalanceImage(), BalanceBarAt(row.balanceColumn)) << row.value;
    }
    // Out-of-range values are clamped and kept clamped.
    bars.Volume = 150;
    bars.DrawVolumePointer();
    EXPECT_EQ(bars.Volume, 100);
    bars.Balance = -20;
    bars.DrawBalancePointer();
    EXPECT_EQ(bars.Balance, 0);
    EXPECT_EQ(bars.BalanceImage(), BalanceBarAt(0));
}

}  // namespace
}  // namespace korimba
