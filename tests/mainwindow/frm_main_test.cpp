#include "mainwindow/FrmMain.h"

#include <gtest/gtest.h>

#include "engine/ScriptedEngine.h"
#include "tests/support/QtApplication.h"
#include "tests/support/RecordingMessageBoxes.h"
#include "tests/support/TempDir.h"

namespace korimba {
namespace {

using Names = std::vector<std::string>;

class CountingPet : public PetCare {
public:
    void LoadPet() override { ++loads; }
    void SavePet() override { ++saves; }
    void GrowPet() override { ++grows; }
    int loads = 0, saves = 0, grows = 0;
};

StreamInfo Track(int seconds) {
    StreamInfo info{};
    info.channels = 2;
    info.bitRate = 128;
    info.samplingRate = 44100;
    info.totalSeconds = seconds;
    return info;
}

class FrmMainTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testing::NeedWidgets(); }

    FrmMainTest() {
        for (const char* name : {"a.mp3", "b.mp3"}) {
            paths.push_back(dir.Write(name, "x"));
            engine.addFile(paths.back(), Track(3));
            playlist.AddEntry(paths.back());
        }
    }

    testing::TempDir dir;
    Names paths;
    engine::ScriptedEngine engine;
    RandomGenerator random;
    Playlist playlist{random};
    Settings settings;
    SettingsFile settingsFile{dir / "dor3_setting.ini"};
    CdDriveList cdDrives;
    testing::RecordingMessageBoxes messages;
    CountingPet pet;
    int handOverEnabled = 0;
    int processEnds = 0;
    FrmMain frmMain{{engine, controller, playlist, settingsFile, pet, [this] { ++handOverEnabled; },
                     [this] { ++processEnds; }}};
    PlaybackController controller{{engine, playlist, settings, settingsFile, cdDrives, messages, frmMain}};
};

TEST_F(FrmMainTest, WindowSetUpSendsTheEngineItsOptionsInOrder) {
    frmMain.EnsureLoaded();
    frmMain.EnsureLoaded();  // only once
    EXPECT_EQ(engine.callNames(),
              (Names{"getState", "getWaveOutSupport", "getVolume", "getVersion", "setEqualizer",
                     "setFftWindow", "setKaraokeUse", "useAtMarkTag", "setLyricsNextAdjustTime",
                     "quickSeek", "getState"}));
    const auto& calls = engine.calls();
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
    dir.Write("dor3_setting.ini", "[Main]\nLeft=1500\nTop=-300\nWindowShade=True\n");
    frmMain.EnsureLoaded();
    EXPECT_EQ(frmMain.pos(), QPoint(100, -20));
    EXPECT_TRUE(frmMain.IsShaded);
    EXPECT_EQ(frmMain.height(), 14);
    EXPECT_FALSE(frmMain.TimeView.isActive());
}

TEST_F(FrmMainTest, EachFinishedTrackFeedsThePetOnceAndMovesOn) {
    playlist.PlayNext(controller);
    EXPECT_EQ(engine.currentPath(), paths[0]);
    EXPECT_TRUE(frmMain.Timer.isActive());

    frmMain.TrackEndWatch();  // still playing
    EXPECT_EQ(pet.grows, 0);
    engine.finishTrack();
    frmMain.TrackEndWatch();
    EXPECT_EQ(pet.grows, 1);
    EXPECT_EQ(engine.currentPath(), paths[1]);
    engine.finishTrack();
    frmMain.TrackEndWatch();
    EXPECT_EQ(pet.grows, 2);
    EXPECT_EQ(engine.currentPath(), paths[0]);  // list mode wraps
}

TEST_F(FrmMainTest, AStopByTheUserEndsTheWatchWithoutAdvancing) {
    playlist.PlayNext(controller);
    controller.Stop();
    EXPECT_FALSE(frmMain.Timer.isActive());
    engine.clearCalls();
    frmMain.TrackEndWatch();  // a last tick would still not advance
    EXPECT_EQ(engine.currentPath(), paths[0]);
    const Names names = engine.callNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "open"), 0);
}

TEST_F(FrmMainTest, ClosingWritesTheMainSectionInOrderThenEnds) {
    frmMain.EnsureLoaded();
    frmMain.move(30, 40);
    playlist.playMode = Playlist::kRepeat;
    engine.clearCalls();
    frmMain.close();
    EXPECT_EQ(testing::ReadFile(settingsFile.path()),
              "[Main]\nLeft=450\nTop=600\nWindowShade=False\nPlayMode=2\n");
    EXPECT_EQ(pet.saves, 1);
    EXPECT_EQ(engine.callNames(), (Names{"stop", "free"}));
    EXPECT_EQ(processEnds, 1);
}

}  // namespace
}  // namespace korimba
