/*
 * Drives the main window through loading, playing, shading, closing and dropped files, with a
 * scripted engine standing in for the sound. The window, controller and playlist are wired
 * together in the fixture, while counters replace the pet and the application's callbacks. Tests
 * read the results from the engine's call list, the settings file and the window's own fields.
 * Settings have to be on disk before EnsureLoaded(), which reads them and sends the engine its
 * options. Mouse input is aimed at the widget under a point of the window, as it would be for a
 * user.
 */
#include "mainwindow/FrmMain.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTest>

#include "engine/ScriptedEngine.h"
#include "tests/mainwindow/TestSkin.h"
#include "tests/support/ControllerRig.h"
#include "tests/support/QtApplication.h"

namespace korimba {
namespace {

using Names = std::vector<std::string>;

// Replaces the pet's loading, saving and growing with counters, so a test can tell how often the
// window asked for each.
class CountingPet : public PetCare {
public:
    void LoadPet() override { ++loads; }
    void SavePet() override { ++saves; }
    void GrowPet() override { ++grows; }
    int loads = 0, saves = 0, grows = 0;
};

// The braces zero the fields that are not set here.
StreamInfo Track(int seconds) {
    StreamInfo info{};
    info.channels = 2;
    info.bitRate = 128;
    info.samplingRate = 44100;
    info.totalSeconds = seconds;
    return info;
}

// The rig is a base class, so its engine, playlist and folder exist before the members below are
// built from them.
class FrmMainTest : public ::testing::Test, protected testing::PlaybackRig {
protected:
    static void SetUpTestSuite() { testing::NeedWidgets(); }

    // The body runs after all members are built, so the playlist is filled once the window already
    // exists. Each track is written to disk and also made known to the engine.
    FrmMainTest() {
        for (const char* name : {"a.mp3", "b.mp3"}) {
            paths.push_back(dir.Write(name, "x"));
            engine.addFile(paths.back(), Track(3));
            playlist.AddEntry(paths.back());
        }
    }

    Names paths;
    CountingPet pet;
    Skin skin = testing::PlainSkin();
    int handOverEnabled = 0;
    int aboutBoxes = 0;
    int processEnds = 0;
    // The window and the controller refer to each other. Members are built in the order of
    // declaration, so the window gets a reference to a controller that is built after it, and its
    // constructor must not call through that reference.
    FrmMain frmMain{{engine, controller, playlist, settingsFile, pet, random, skin, dir.path(),
                     [this] { ++handOverEnabled; }, [this] { ++aboutBoxes; },
                     [this] { ++processEnds; }}};

    // A click as the window system delivers it: to the box under the
    // pointer unless that box lets the mouse through.
    void DoubleClickAt(QPoint place) {
        QWidget* target = frmMain.childAt(place);
        if (!target) target = &frmMain;
        // The event needs coordinates relative to the widget that receives it, hence the mapping
        // from the window.
        QTest::mouseDClick(target, Qt::LeftButton, {}, target->mapFrom(&frmMain, place));
    }
    void ClickAt(QPoint place, Qt::MouseButton button = Qt::LeftButton) {
        QWidget* target = frmMain.childAt(place);
        if (!target) target = &frmMain;
        QTest::mouseClick(target, button, {}, target->mapFrom(&frmMain, place));
    }
    PlaybackController controller{{engine, playlist, settings, settingsFile, cdDrives, messages, frmMain}};
};

TEST_F(FrmMainTest, WindowSetUpSendsTheEngineItsOptionsInOrder) {
    frmMain.EnsureLoaded();
    // The exact list below would show twice the calls if the second load did anything.
    frmMain.EnsureLoaded();  // only once
    EXPECT_EQ(engine.callNames(),
              (Names{"getState", "getWaveOutSupport", "getVolume", "getVersion", "setEqualizer",
                     "setFftWindow", "setKaraokeUse", "useAtMarkTag", "setLyricsNextAdjustTime",
                     "quickSeek", "getState"}));
    const auto& calls = engine.calls();
    // Calls are numbered from 0, so 5 is setFftWindow and 8 is setLyricsNextAdjustTime.
    EXPECT_EQ(calls[5].args, std::vector<int32_t>{4});
    EXPECT_EQ(calls[8].args, std::vector<int32_t>{1000});
    EXPECT_FALSE(engine.equalizer());
    EXPECT_EQ(frmMain.TimeView.interval(), 150);
    EXPECT_TRUE(controller.IsStopped);
    EXPECT_FALSE(controller.HasTrack);
    EXPECT_EQ(handOverEnabled, 1);
    EXPECT_EQ(frmMain.size(), QSize(224, 100));
    EXPECT_FALSE(frmMain.IsShaded);
    EXPECT_EQ(frmMain.pos(), QPoint(0, 0));  // first start: top left corner
}

TEST_F(FrmMainTest, SavedPlaceAndShadeComeBack) {
    // Places are stored at 15 units per pixel: 1500 / 15 = 100 and -300 / 15 = -20. A negative
    // place is restored as it stands.
    dir.Write("dor3_setting.ini", "[Main]\nLeft=1500\nTop=-300\nWindowShade=True\n");
    frmMain.EnsureLoaded();
    EXPECT_EQ(frmMain.pos(), QPoint(100, -20));
    EXPECT_TRUE(frmMain.IsShaded);
    EXPECT_EQ(frmMain.height(), 14);
    // The display timer does not run while the window is rolled up.
    EXPECT_FALSE(frmMain.TimeView.isActive());
}

TEST_F(FrmMainTest, EachFinishedTrackFeedsThePetOnceAndMovesOn) {
    playlist.PlayNext(controller);
    EXPECT_EQ(engine.currentPath(), paths[0]);
    EXPECT_TRUE(frmMain.Timer.isActive());

    // The tests call the watch themselves instead of waiting for Timer, so each call stands for
    // one tick.
    frmMain.TrackEndWatch();  // still playing
    EXPECT_EQ(pet.grows, 0);
    engine.finishTrack();
    frmMain.TrackEndWatch();
    EXPECT_EQ(pet.grows, 1);
    EXPECT_EQ(engine.currentPath(), paths[1]);
    engine.finishTrack();
    frmMain.TrackEndWatch();
    EXPECT_EQ(pet.grows, 2);
    // The second track was the last, so the next one is the first again.
    EXPECT_EQ(engine.currentPath(), paths[0]);  // list mode wraps
}

TEST_F(FrmMainTest, AStopByTheUserEndsTheWatchWithoutAdvancing) {
    playlist.PlayNext(controller);
    controller.Stop();
    EXPECT_FALSE(frmMain.Timer.isActive());
    // Clearing here means that an open found below can only come from the watch.
    engine.clearCalls();
    frmMain.TrackEndWatch();  // a last tick would still not advance
    EXPECT_EQ(engine.currentPath(), paths[0]);
    const Names names = engine.callNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "open"), 0);
}

TEST_F(FrmMainTest, ClosingWritesTheMainSectionInOrderThenEnds) {
    frmMain.EnsureLoaded();
    // The same 15 units per pixel on the way out: 30 becomes Left=450 and 40 becomes Top=600.
    frmMain.move(30, 40);
    playlist.playMode = Playlist::kRepeat;
    engine.clearCalls();
    frmMain.close();
    // The whole file is compared, so an extra key or another order fails too.
    EXPECT_EQ(testing::ReadFile(settingsFile.path()),
              "[Main]\nLeft=450\nTop=600\nWindowShade=False\nPlayMode=2\n");
    EXPECT_EQ(pet.saves, 1);
    // The engine must be stopped before it is freed.
    EXPECT_EQ(engine.callNames(), (Names{"stop", "free"}));
    EXPECT_EQ(processEnds, 1);
}

TEST_F(FrmMainTest, DoubleClicksRollUpFromTheBackgroundAndDisabledBoxesOnly) {
    frmMain.EnsureLoaded();
    struct Row {
        QPoint place;
        bool rollsUp;
    };
    const Row rows[] = {
        {{100, 5}, true},     // background
        {{60, 70}, true},     // title display
        {{40, 25}, true},     // spectrum
        {{200, 90}, true},    // slime
        {{170, 50}, false},   // transport panel
        {{8, 50}, false},     // volume bar
        {{150, 92}, false},   // balance bar
    };
    for (const Row& row : rows) {
        DoubleClickAt(row.place);
        EXPECT_EQ(frmMain.IsShaded, row.rollsUp) << row.place.x() << "," << row.place.y();
        EXPECT_EQ(frmMain.height(), row.rollsUp ? 11 : 100);
        // The window is unrolled after each hit, because the next place may lie below the edge of
        // a rolled-up window.
        if (frmMain.IsShaded) frmMain.ToggleShade();
    }
    EXPECT_EQ(frmMain.height(), 100);
    EXPECT_TRUE(frmMain.TimeView.isActive());
}

TEST_F(FrmMainTest, ARightClickOnTheWindowOpensTheMenu) {
    frmMain.EnsureLoaded();
    ClickAt({60, 70}, Qt::RightButton);  // on the title display, which lets the mouse through
    // The menu must open without blocking, or the click would not return to the test. The cast
    // also yields null when no popup is open.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* about = menu->actions().back();
    EXPECT_EQ(about->text(), "ﾊﾞｰｼﾞｮﾝ情報(&V)");
    // The menu is closed first and the action triggered directly, so no popup stays open and no
    // item has to be aimed at.
    menu->close();
    about->trigger();
    EXPECT_EQ(aboutBoxes, 1);
}

TEST_F(FrmMainTest, PanelButtonsRunTheirCommands) {
    frmMain.EnsureLoaded();
    // The sums are a panel's corner plus a point inside it: row 22 / 9 gives button 2, Play, and
    // row 49 / 9 gives 5, Next.
    ClickAt({141 + 38, 22 + 22});  // PLAY, with nothing opened: starts the list
    EXPECT_EQ(engine.currentPath(), paths[0]);
    ClickAt({141 + 38, 22 + 49}, Qt::RightButton);  // NEXT, by the right button
    EXPECT_EQ(engine.currentPath(), paths[1]);
    // On the frame panel column 18 / 12 gives 1, the shade button, and column 30 / 12 gives 2,
    // Close. Close is clicked while the window is rolled up, so the frame buttons must still work
    // then.
    ClickAt({187 + 18, 1 + 5});  // the shade button
    EXPECT_TRUE(frmMain.IsShaded);
    EXPECT_EQ(frmMain.height(), 11);
    ClickAt({187 + 30, 1 + 5});  // close
    EXPECT_EQ(processEnds, 1);
}

TEST_F(FrmMainTest, DroppedFilesReplaceThePlaylistAndTheFirstPlays) {
    const Names dropped{dir.Write("x.mp3", "x"), dir.Write("y.mp3", "y"), dir.Write("z.mp3", "z")};
    for (const std::string& path : dropped) engine.addFile(path, Track(3));
    frmMain.DropFiles(dropped);
    Names stored;
    for (const PlaylistEntry& entry : playlist.entries()) stored.push_back(entry.path);
    // An exact match shows that the two tracks from the fixture are gone and that the dropped
    // order is kept.
    EXPECT_EQ(stored, dropped);
    EXPECT_EQ(engine.currentPath(), dropped[0]);
}

}  // namespace
}  // namespace korimba
