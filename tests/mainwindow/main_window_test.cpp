#include "mainwindow/MainWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QMenu>
#include <QScreen>
#include <QTest>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "engine_fake/ScriptedEngine.h"
#include "skin_layout/SkinLayout.h"
#include "tests/mainwindow/TestSkin.h"
#include "tests/support/ControllerRig.h"
#include "tests/support/HeldPlaylistWorker.h"
#include "tests/support/QtApplication.h"
#include "tests/support/RecordingWindowOpener.h"

namespace korimba {
namespace {

using Names = std::vector<std::string>;

class CountingPet : public PetCare {
public:
    void LoadPet() override { ++loads; }
    void SavePet() override { ++saves; }
    void GrowPet(std::int32_t trackLength, const std::string&, std::int32_t) override {
        ++grows;
        lastLength = trackLength;
    }
    std::int32_t lastLength = 0;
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

// The offscreen platform moves no window.
// The window with its system moves counted instead of started, and the
// pictures of the animated boxes that it presents kept.
class WatchedMainWindow : public MainWindow {
public:
    using MainWindow::MainWindow;
    int drags = 0;
    struct Present {
        const SkinBox* box;
        QImage image;
    };
    std::vector<Present> presents;

protected:
    void StartWindowDrag() override { ++drags; }
    void PresentBox(SkinBox& box, const QImage& image) override {
        presents.push_back({&box, image});
        MainWindow::PresentBox(box, image);
    }
};

// The application, made before the window, with screens of the case's ratio.
struct Widgets {
    explicit Widgets(double ratio) { testing::NeedWidgets(ratio); }
};

class MainWindowTest : private Widgets, public ::testing::Test, protected testing::PlaybackRig {
protected:
    explicit MainWindowTest(double ratio = 1) : Widgets(ratio) {
        controller.ShowOn(mainWindow);
        controller.OnTrackHeard([this](const HeardTrack& heard) {
            pet.GrowPet(heard.trackLength, heard.bitRateText, heard.loudCount);
        });
        for (const char* name : {"a.mp3", "b.mp3"}) {
            paths.push_back(dir.Write(name, "x"));
            engine.AddFile(paths.back(), Track(3));
            playlist.AddEntry(paths.back());
        }
    }

    Names paths;
    CountingPet pet;
    Skin skin = testing::PlainSkin();
    int handOverEnabled = 0;
    int processEnds = 0;
    int listsKept = 0;
    testing::RecordingWindowOpener windows;
    PlaybackController controller{
        {engine, playlist, settings, settingsFile, cdDrives, messages, opens}};
    testing::HeldPlaylistWorker batches;
    WatchedMainWindow mainWindow{{engine, controller, playlist, settingsFile, pet, random, skin,
                                  dir.Path(), windows, batches.worker,
                                  [this] { ++handOverEnabled; }, [this] { ++processEnds; },
                                  [this] { ++listsKept; }}};

    // The logical position of a skin pixel, where a skin pixel is one
    // logical pixel or more.
    QPoint Logical(QPoint skin) {
        const double unit = mainWindow.Scale() / mainWindow.devicePixelRatioF();
        return {int(std::ceil(skin.x() * unit)), int(std::ceil(skin.y() * unit))};
    }
    // Clicks given to the window itself, at skin pixels.
    void DoubleClickAt(QPoint place) {
        QTest::mouseDClick(&mainWindow, Qt::LeftButton, {}, Logical(place));
    }
    void ClickAt(QPoint place, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(&mainWindow, button, {}, Logical(place));
    }

    // The mouse as the window system reports it: presses, releases and
    // moves with the button held, at skin pixels; a second press at once
    // after a click makes a double-click.
    QWindow* ScreenWindow() { return mainWindow.windowHandle(); }
    void Tap(QPoint place) {
        QTest::mouseClick(ScreenWindow(), Qt::LeftButton, {}, Logical(place));
    }
    void DoubleTap(QPoint place) {
        QTest::mouseDClick(ScreenWindow(), Qt::LeftButton, {}, Logical(place));
    }
    void Press(QPoint place) {
        QTest::mousePress(ScreenWindow(), Qt::LeftButton, {}, Logical(place));
    }
    void MoveTo(QPoint place) { QTest::mouseMove(ScreenWindow(), Logical(place)); }
    void Release(QPoint place) {
        QTest::mouseRelease(ScreenWindow(), Qt::LeftButton, {}, Logical(place));
    }
    void PressAndMove(QPoint place, QPoint to) {
        Press(place);
        MoveTo(to);
        MoveTo(to + QPoint(5, 5));
        Release(to + QPoint(5, 5));
    }
};

// The window set up, as start-up sets it up before the first track opens.
class LoadedMainWindowTest : public MainWindowTest {
protected:
    LoadedMainWindowTest() { mainWindow.EnsureLoaded(); }
};

// The skin at a scale, on screens of a ratio: the window's behaviour is
// written in skin pixels, and the same tables drive it at every scale.
struct Scaling {
    int scale;
    double ratio;
};

void PrintTo(const Scaling& scaling, std::ostream* out) {
    *out << "scale " << scaling.scale << " on screens of ratio " << scaling.ratio;
}

class MainWindowAtScaleTest : public MainWindowTest, public ::testing::WithParamInterface<Scaling> {
protected:
    MainWindowAtScaleTest() : MainWindowTest(GetParam().ratio) {}
    void SetUp() override {
        if (!testing::HasRatio(GetParam().ratio)) GTEST_SKIP() << "needs a process of its own";
    }
    // Sets the window up at the case's scale.
    void Load() {
        mainWindow.ChooseScale(GetParam().scale);
        mainWindow.EnsureLoaded();
    }
    // A size in skin pixels as the window has it in logical pixels.
    QSize Logical(QSize skin) const {
        const double unit = GetParam().scale / GetParam().ratio;
        return {int(std::ceil(skin.width() * unit)), int(std::ceil(skin.height() * unit))};
    }
    using MainWindowTest::Logical;
};

// "Scale2Ratio1_5": the ratio's tenths after an underscore.
std::string ScalingName(const ::testing::TestParamInfo<Scaling>& info) {
    const int tenths = int(std::lround(info.param.ratio * 10));
    return "Scale" + std::to_string(info.param.scale) + "Ratio" + std::to_string(tenths / 10) +
           (tenths % 10 ? "_" + std::to_string(tenths % 10) : "");
}

// Ratio 1.5: the window is a device pixel larger than its skin, which
// changes nothing inside it.
INSTANTIATE_TEST_SUITE_P(Scales, MainWindowAtScaleTest,
                         ::testing::Values(Scaling{1, 1}, Scaling{2, 1}, Scaling{3, 1},
                                           Scaling{2, 2}, Scaling{3, 2}, Scaling{2, 1.5}),
                         ScalingName);

TEST_F(MainWindowTest, WindowSetUpSendsTheEngineItsOptionsInOrder) {
    mainWindow.EnsureLoaded();
    mainWindow.EnsureLoaded();  // only once
    EXPECT_EQ(engine.CallNames(),
              (Names{"getState", "getWaveOutSupport", "getVolume", "getVersion", "setEqualizer",
                     "setFftWindow", "setKaraokeUse", "useAtMarkTag", "setLyricsNextAdjustTime",
                     "quickSeek", "getState"}));
    const auto& calls = engine.Calls();
    EXPECT_EQ(calls[5].args, std::vector<int32_t>{4});
    EXPECT_EQ(calls[8].args, std::vector<int32_t>{1000});
    EXPECT_FALSE(engine.Equalizer());
    EXPECT_EQ(mainWindow.SpectrumInterval(), 150);
    EXPECT_TRUE(controller.IsStopped());
    EXPECT_FALSE(controller.HasTrack());
    EXPECT_EQ(handOverEnabled, 1);
    EXPECT_EQ(mainWindow.size(), QSize(224, 100));
    EXPECT_FALSE(mainWindow.Shaded());
    EXPECT_EQ(mainWindow.pos(), QPoint(0, 0));  // first start: top left corner
}

TEST_P(MainWindowAtScaleTest, TheWindowHasTheSizeOfTheSkinAtItsScale) {
    Load();
    EXPECT_EQ(mainWindow.size(), Logical(QSize(224, 100)));
    // Device pixels: the skin's at the scale, and a pixel more where the
    // ratio does not divide the logical size.
    const QSize device = mainWindow.grab().size();
    const QSize skin = QSize(224, 100) * GetParam().scale;
    EXPECT_GE(device.width(), skin.width());
    EXPECT_GE(device.height(), skin.height());
    EXPECT_LE(device.width() - skin.width(), GetParam().ratio);
    EXPECT_LE(device.height() - skin.height(), GetParam().ratio);
    EXPECT_EQ(mainWindow.pos(), QPoint(0, 0));  // first start: top left corner
    mainWindow.ToggleShade();
    EXPECT_EQ(mainWindow.size(), Logical(QSize(224, 11)));
    mainWindow.ToggleShade();
    EXPECT_EQ(mainWindow.size(), Logical(QSize(224, 100)));
}

// Every skin pixel becomes a square of scale by scale device pixels, the
// same colour throughout: the picture at scale 1, enlarged without smoothing.
TEST_P(MainWindowAtScaleTest, ThePictureIsTheSkinsEnlargedWithoutSmoothing) {
    Load();
    ClickAt({141 + 38, 22 + 22});  // PLAY: a track, its texts and its time on the title display
    const int scale = GetParam().scale;
    // The skin's part of the window: where the ratio does not divide the
    // logical size, a device pixel more lies beyond it.
    auto skinPicture = [&] {
        return mainWindow.grab()
            .toImage()
            .convertToFormat(QImage::Format_RGB32)
            .copy(0, 0, 224 * mainWindow.Scale(), 100 * mainWindow.Scale());
    };
    const QImage scaled = skinPicture();
    mainWindow.ChooseScale(1);
    const QImage single = skinPicture();
    EXPECT_EQ(scaled,
              single.scaled(single.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

// Places are desktop positions, the same at every scale.
TEST_P(MainWindowAtScaleTest, SavedPlaceAndShadeComeBack) {
    dir.Write("dor3_setting.ini", "[Main]\nLeft=1500\nTop=-300\nWindowShade=True\n");
    Load();
    EXPECT_EQ(mainWindow.pos(), QPoint(100, -20));
    EXPECT_TRUE(mainWindow.Shaded());
    EXPECT_EQ(mainWindow.size(), Logical(QSize(224, 14)));
    EXPECT_FALSE(mainWindow.SpectrumRuns());
}

// A track opened before anything set the window up: the first snapshot sets
// it up, and the track plays on as opened.
TEST_F(MainWindowTest, AWindowNotSetUpIsSetUpByItsFirstSnapshot) {
    controller.OpenTrack(paths[0]);
    EXPECT_TRUE(mainWindow.isVisible());
    EXPECT_EQ(handOverEnabled, 1);
    EXPECT_TRUE(controller.HasTrack());
    EXPECT_FALSE(controller.IsStopped());
    EXPECT_TRUE(mainWindow.TrackWatchRuns());
    engine.FinishTrack();
    controller.WatchTrackEnd();
    EXPECT_EQ(engine.CurrentPath(), paths[1]);
}

TEST_F(LoadedMainWindowTest, EachFinishedTrackFeedsThePetOnceAndMovesOn) {
    controller.Next();
    EXPECT_EQ(engine.CurrentPath(), paths[0]);
    EXPECT_TRUE(mainWindow.TrackWatchRuns());

    controller.WatchTrackEnd();  // still playing
    EXPECT_EQ(pet.grows, 0);
    engine.FinishTrack();
    controller.WatchTrackEnd();
    EXPECT_EQ(pet.grows, 1);
    EXPECT_EQ(pet.lastLength, 3);  // of the track heard
    EXPECT_EQ(engine.CurrentPath(), paths[1]);
    engine.FinishTrack();
    controller.WatchTrackEnd();
    EXPECT_EQ(pet.grows, 2);
    EXPECT_EQ(engine.CurrentPath(), paths[0]);  // list mode wraps
}

// The desktop's media controls move the volume bar as the mouse would, and
// are told of each move; raised, the window unrolls.
TEST_F(LoadedMainWindowTest, TheVolumeBarMovedFromOutsideIsSentAndTold) {
    int moves = 0;
    mainWindow.OnVolumeMoved([&] { ++moves; });
    engine.ClearCalls();
    mainWindow.MoveVolumeBar(40);
    EXPECT_EQ(mainWindow.VolumeBar(), 40);
    EXPECT_EQ(moves, 1);
    ASSERT_FALSE(engine.Calls().empty());
    EXPECT_EQ(engine.Calls().back().name, "setVolume");
    EXPECT_EQ(engine.Calls().back().args, (std::vector<std::int32_t>{40, 40}));

    mainWindow.ToggleShade();
    mainWindow.BringForward();
    EXPECT_FALSE(mainWindow.Shaded());
    EXPECT_TRUE(mainWindow.isVisible());
}

TEST_F(LoadedMainWindowTest, AStopByTheUserEndsTheWatchWithoutAdvancing) {
    controller.Next();
    controller.Stop();
    EXPECT_FALSE(mainWindow.TrackWatchRuns());
    engine.ClearCalls();
    controller.WatchTrackEnd();  // a last tick would still not advance
    EXPECT_EQ(engine.CurrentPath(), paths[0]);
    const Names names = engine.CallNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "prepareOpen"), 0);
}

// The engine tells of a track's end on its own thread; the window runs the
// watch as soon as its event loop delivers the news.
void DeliverEngineNews() { QCoreApplication::sendPostedEvents(); }

TEST_F(LoadedMainWindowTest, AnEndToldByTheEngineMovesOnWithoutWaitingForTheTick) {
    controller.Next();
    engine.FinishTrack();
    DeliverEngineNews();
    EXPECT_EQ(pet.grows, 1);
    EXPECT_EQ(engine.CurrentPath(), paths[1]);
    EXPECT_TRUE(mainWindow.TrackWatchRuns());
}

// News that arrives after the user stopped or moved on, or after the tick
// has already dealt with the end, changes nothing.
TEST_F(LoadedMainWindowTest, LateNewsOfAnEndChangesNothing) {
    const std::function<void()> afterTheEnd[] = {
        [this] { controller.Stop(); },
        [this] { controller.Pause(); },
        [this] { controller.Previous(); },
        [this] { controller.WatchTrackEnd(); },
    };
    for (const auto& userOrTick : afterTheEnd) {
        controller.OpenTrack(paths[0]);
        pet.grows = 0;
        engine.FinishTrack();
        userOrTick();
        const std::string current = engine.CurrentPath();
        const int grows = pet.grows;
        engine.ClearCalls();
        DeliverEngineNews();
        EXPECT_EQ(engine.CurrentPath(), current);
        EXPECT_EQ(pet.grows, grows);
        const Names names = engine.CallNames();
        EXPECT_EQ(std::count(names.begin(), names.end(), "prepareOpen"), 0);
    }
}

// A Play after an open the engine refused has nothing to play: the watch
// that then sees the stopped engine feeds no pet.
TEST_F(LoadedMainWindowTest, APlayAfterARefusedOpenFeedsNoPet) {
    controller.Next();
    const std::string broken = dir.Write("broken.mp3", "x");
    controller.OpenTrack(broken);
    controller.Play();
    ASSERT_TRUE(mainWindow.TrackWatchRuns());
    controller.WatchTrackEnd();
    EXPECT_EQ(pet.grows, 0);
}

// BACK and NEXT 200 times at random moments among track ends, news of them
// delivered early or late, and ticks of the watch: the tracks follow the
// list, each end that is noticed feeds the pet once, and the time shown is
// always the current play's.
TEST_F(LoadedMainWindowTest, BackAndNextAtRandomMomentsKeepTheOrderAndTheTime) {
    for (const char* name : {"c.mp3", "d.mp3"}) {
        paths.push_back(dir.Write(name, "x"));
        engine.AddFile(paths.back(), Track(30));
        playlist.AddEntry(paths.back());
    }
    const int count = int(paths.size());
    std::mt19937 draw(2024);
    controller.Next();
    int expected = 0;
    int fed = 0;
    bool endPending = false;  // the engine ended the play; nobody noticed yet
    // The engine went on with the next track queued without a gap; nobody
    // noticed yet.
    bool followPending = false;
    auto noticed = [&] {
        if (followPending && controller.CurrentPath() == engine.CurrentPath()) {
            followPending = false;
            ++fed;
        }
    };
    int32_t heard = 0;  // seconds the current play has been heard
    auto engineState = [this] {
        int32_t seconds = 0;
        return engine.GetState(&seconds);
    };
    for (int press = 0; press < 200; ++press) {
        for (int moment = int(draw() % 4); moment > 0; --moment) {
            const unsigned what = draw() % 4;
            switch (what) {
            case 0:
                if (engineState() == kStatePlaying) {
                    engine.Advance(1);
                    ++heard;
                }
                break;
            case 1:
                if (engineState() == kStatePlaying) {
                    const bool follows = !engine.QueuedPath().empty();
                    engine.FinishTrack();
                    if (follows) {
                        expected = (expected + 1) % count;
                        heard = 0;
                        followPending = true;
                    } else {
                        endPending = true;
                    }
                }
                break;
            case 2: DeliverEngineNews(); break;
            case 3:
                if (mainWindow.TrackWatchRuns()) controller.WatchTrackEnd();
                if (!endPending) {
                    ASSERT_EQ(controller.Track().TrackPosition, heard) << press;
                }
                break;
            }
            if (endPending && engineState() == kStatePlaying) {
                // The news or the tick took the end: on to the next track.
                endPending = false;
                expected = (expected + 1) % count;
                ++fed;
                heard = 0;
                ASSERT_EQ(controller.Track().TrackPosition, 0) << press;
            }
            noticed();
            if (what == 2) {
                ASSERT_FALSE(endPending || followPending)
                    << "news of the end left unheeded, " << press;
            }
            ASSERT_EQ(engine.CurrentPath(), paths[size_t(expected)]) << press;
            ASSERT_EQ(pet.grows, fed) << press;
        }
        const bool next = draw() % 2 == 0;
        // The press first takes the end of the track the engine followed.
        if (std::exchange(followPending, false)) ++fed;
        if (next)
            controller.Next();
        else
            controller.Previous();
        endPending = false;
        heard = 0;
        expected = (expected + (next ? 1 : count - 1)) % count;
        ASSERT_EQ(engine.CurrentPath(), paths[size_t(expected)]) << press;
        ASSERT_EQ(controller.Track().TrackPosition, 0) << press;
    }
}

TEST_P(MainWindowAtScaleTest, ClosingWritesTheMainSectionInOrderThenEnds) {
    Load();
    mainWindow.move(30, 40);
    playlist.SetPlayMode(Playlist::kRepeat);
    engine.ClearCalls();
    mainWindow.close();
    EXPECT_EQ(testing::ReadFile(settingsFile.Path()),
              "[Main]\nLeft=450\nTop=600\nWindowShade=False\nPlayMode=2\n");
    EXPECT_EQ(pet.saves, 1);
    EXPECT_EQ(listsKept, 1);
    EXPECT_EQ(engine.CallNames(), (Names{"stop", "free"}));
    EXPECT_EQ(processEnds, 1);
}

TEST_P(MainWindowAtScaleTest, DoubleClicksRollUpFromTheBackgroundAndDisabledBoxesOnly) {
    Load();
    struct Row {
        QPoint place;
        bool rollsUp;
    };
    const Row rows[] = {
        {{100, 5}, true},    // background
        {{60, 70}, true},    // title display
        {{40, 25}, true},    // spectrum
        {{200, 90}, true},   // slime
        {{170, 50}, false},  // transport panel
        {{8, 50}, false},    // volume bar
        {{150, 92}, false},  // balance bar
    };
    for (const Row& row : rows) {
        DoubleClickAt(row.place);
        EXPECT_EQ(mainWindow.Shaded(), row.rollsUp) << row.place.x() << "," << row.place.y();
        EXPECT_EQ(mainWindow.size(), Logical(QSize(224, row.rollsUp ? 11 : 100)));
        if (mainWindow.Shaded()) mainWindow.ToggleShade();
    }
    EXPECT_EQ(mainWindow.size(), Logical(QSize(224, 100)));
    EXPECT_TRUE(mainWindow.SpectrumRuns());
}

TEST_P(MainWindowAtScaleTest, ARightClickOnTheWindowOpensTheMenu) {
    Load();
    ClickAt({60, 70}, Qt::RightButton);  // on the title display, which lets the mouse through
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* about = menu->actions()[6];
    EXPECT_EQ(about->text(), "ﾊﾞｰｼﾞｮﾝ情報(&V)");
    menu->close();
    about->trigger();
    ASSERT_EQ(windows.calls.size(), 1u);
    EXPECT_EQ(windows.calls[0].window, "about");
    EXPECT_EQ(windows.calls[0].owner, &mainWindow);
}

TEST_F(MainWindowTest, TheOptionItemOpensTheSettingsOwnedByTheWindow) {
    mainWindow.EnsureLoaded();
    ClickAt({60, 70}, Qt::RightButton);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* option = nullptr;
    for (QAction* action : menu->actions())
        if (action->text() == "ｵﾌﾟｼｮﾝ(&O)") option = action;
    ASSERT_NE(option, nullptr);
    menu->close();
    option->trigger();
    ASSERT_EQ(windows.calls.size(), 1u);
    EXPECT_EQ(windows.calls[0].window, "settings");
    EXPECT_EQ(windows.calls[0].owner, &mainWindow);
}

TEST_F(MainWindowTest, TheEqualizerOpensOwnedFromTheMenuAndOnItsOwnFromItsButton) {
    mainWindow.EnsureLoaded();
    ClickAt({88 + 9, 18 + 10});  // the equalizer's tool button
    ClickAt({60, 70}, Qt::RightButton);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* equalizer = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->text() == "ｲｺﾗｲｻﾞ(&E)") equalizer = action;
    }
    ASSERT_NE(equalizer, nullptr);
    menu->close();
    equalizer->trigger();
    ASSERT_EQ(windows.calls.size(), 2u);
    EXPECT_EQ(windows.calls[0].window, "equalizer");
    EXPECT_EQ(windows.calls[0].owner, nullptr);
    EXPECT_EQ(windows.calls[1].window, "equalizer");
    EXPECT_EQ(windows.calls[1].owner, &mainWindow);
}

// The scale chosen in the menu: the window keeps its place and its state,
// and the menu marks the scale it has.
TEST_F(MainWindowTest, TheMenuChoosesTheScaleOfTheWindow) {
    mainWindow.EnsureLoaded();
    mainWindow.move(30, 40);
    ClickAt({100, 5}, Qt::RightButton);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QMenu* scales = menu->actions().back()->menu();
    ASSERT_NE(scales, nullptr);
    menu->close();
    auto marked = [&] {
        std::vector<bool> checked;
        for (QAction* item : scales->actions()) checked.push_back(item->isChecked());
        return checked;
    };
    EXPECT_EQ(marked(), (std::vector<bool>{true, false, false}));
    mainWindow.ToggleShade();
    scales->actions()[2]->trigger();
    EXPECT_EQ(mainWindow.Scale(), 3);
    EXPECT_EQ(mainWindow.size(), QSize(672, 33));
    EXPECT_EQ(mainWindow.pos(), QPoint(30, 40));
    EXPECT_EQ(marked(), (std::vector<bool>{false, false, true}));
    mainWindow.ToggleShade();
    EXPECT_EQ(mainWindow.size(), QSize(672, 300));
    scales->actions()[1]->trigger();
    EXPECT_EQ(mainWindow.size(), QSize(448, 200));
    EXPECT_EQ(marked(), (std::vector<bool>{false, true, false}));
}

// The chosen scale enlarges the popup menus and the forms too, and is kept:
// the next start chooses it again.
TEST_F(MainWindowTest, TheChosenScaleReachesTheMenusAndFormsAndIsKept) {
    mainWindow.EnsureLoaded();
    ClickAt({100, 5}, Qt::RightButton);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QMenu* scales = menu->actions().back()->menu();
    QMenu* control = menu->actions().front()->menu();
    menu->close();
    const int pixels = QFontInfo(menu->font()).pixelSize();
    std::vector<int> widths;
    for (QMenu* shown : {menu, control, scales}) widths.push_back(shown->sizeHint().width());
    EXPECT_EQ(windows.scales.back(), 1);

    scales->actions()[1]->trigger();
    EXPECT_EQ(windows.scales.back(), 2);
    for (size_t index = 0; QMenu * shown : {menu, control, scales}) {
        EXPECT_EQ(QFontInfo(shown->font()).pixelSize(), pixels * 2) << index;
        EXPECT_GE(shown->sizeHint().width(), widths[index++] * 2);
    }
    EXPECT_EQ(settingsFile.ReadScale(), 2);
}

TEST_F(MainWindowTest, AStoredScaleIsChosenAtSetUp) {
    settingsFile.WriteScale(3);
    mainWindow.EnsureLoaded();
    EXPECT_EQ(mainWindow.Scale(), 3);
    EXPECT_EQ(windows.scales.back(), 3);
}

// Drags on the bars give the values of the bar formulas at skin pixels,
// also where the held button has left the bar.
TEST_P(MainWindowAtScaleTest, TheBarsFollowTheMouseInSkinPixels) {
    Load();
    struct Row {
        QPoint from, to;  // inside the window
        int first, second;
    };
    const QPoint volume{3, 17}, balance{132, 86};
    const Row rows[] = {
        {balance + QPoint(20, 5), balance + QPoint(9, 5), 40, 100},
        {balance + QPoint(20, 5), balance + QPoint(28, 5), 100, 76},
        {balance + QPoint(20, 5), balance + QPoint(55, 5), 100, 0},  // past the bar's end
        {balance + QPoint(40, 5), balance + QPoint(22, 5), 100, 100},
        {volume + QPoint(5, 40), volume + QPoint(4, 37), 50, 50},
        {volume + QPoint(5, 40), volume + QPoint(4, 20), 75, 75},
        {volume + QPoint(5, 40), volume + QPoint(4, 3), 100, 100},
        {volume + QPoint(5, 40), volume + QPoint(4, 77), 0, 0},  // below the bar
    };
    for (const Row& row : rows) {
        Press(row.from);
        MoveTo(row.to);
        Release(row.to);
        int32_t first = -1, second = -1;
        engine.GetVolume(&first, &second);
        EXPECT_EQ(QPoint(first, second), QPoint(row.first, row.second))
            << row.to.x() << "," << row.to.y();
    }
}

// Two screens side by side: the left one of ratio 1, the right one of ratio
// 2. Qt's offscreen platform reads them from a file, in a process of its own.
struct TwoScreens {
    TwoScreens() {
        if (QCoreApplication::instance()) return;
        std::ofstream(Config()) << R"({"screens": [
            {"name": "one", "x": 0, "y": 0, "width": 800, "height": 600, "dpr": 1},
            {"name": "two", "x": 800, "y": 0, "width": 800, "height": 600, "dpr": 2}]})";
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + Config().c_str());
    }
    static std::string Config() {
        return std::filesystem::temp_directory_path() /
               ("korimba-screens-" + std::to_string(::getpid()) + ".json");
    }
};

class MainWindowOnTwoScreensTest : private TwoScreens, public MainWindowTest {
protected:
    void SetUp() override {
        std::filesystem::remove(Config());  // read when the application was made
        if (QGuiApplication::screens().size() != 2) GTEST_SKIP() << "needs a process of its own";
    }
};

// Until a scale is chosen, the window takes its screen's; a chosen one stays
// in device pixels on every screen.
TEST_F(MainWindowOnTwoScreensTest, TheScaleFollowsTheScreenUntilOneIsChosen) {
    mainWindow.EnsureLoaded();
    EXPECT_EQ(mainWindow.Scale(), 1);
    mainWindow.move(900, 100);
    QCoreApplication::processEvents();
    EXPECT_EQ(mainWindow.screen()->name(), "two");
    EXPECT_EQ(mainWindow.Scale(), 2);
    EXPECT_EQ(mainWindow.size(), QSize(224, 100));
    mainWindow.ChooseScale(3);
    mainWindow.move(100, 100);
    QCoreApplication::processEvents();
    EXPECT_EQ(mainWindow.Scale(), 3);
    EXPECT_EQ(mainWindow.size(), QSize(672, 300));
    mainWindow.move(900, 100);
    QCoreApplication::processEvents();
    EXPECT_EQ(mainWindow.size(), QSize(336, 150));
}

TEST_P(MainWindowAtScaleTest, PanelButtonsRunTheirCommands) {
    Load();
    ClickAt({141 + 38, 22 + 22});  // PLAY, with nothing opened: starts the list
    EXPECT_EQ(engine.CurrentPath(), paths[0]);
    ClickAt({141 + 38, 22 + 49}, Qt::RightButton);  // NEXT, by the right button
    EXPECT_EQ(engine.CurrentPath(), paths[1]);
    ClickAt({88 + 9, 18 + 3});  // the playlist window's tool button
    ASSERT_EQ(windows.calls.size(), 1u);
    EXPECT_EQ(windows.calls[0].window, "playList");
    ClickAt({88 + 5, 18 + 14});  // the tag editor's, for the track opened last
    ASSERT_EQ(windows.calls.size(), 2u);
    EXPECT_EQ(windows.calls[1].window, "tagEditor");
    EXPECT_EQ(windows.calls[1].path, paths[1]);
    ClickAt({187 + 18, 1 + 5});  // the shade button
    EXPECT_TRUE(mainWindow.Shaded());
    EXPECT_EQ(mainWindow.size(), Logical(QSize(224, 11)));
    ClickAt({187 + 30, 1 + 5});  // close
    EXPECT_EQ(processEnds, 1);
}

TEST_F(MainWindowTest, TheTagEditorButtonWithNothingOpenedAsksForNoFile) {
    mainWindow.EnsureLoaded();
    ClickAt({88 + 5, 18 + 14});
    ASSERT_EQ(windows.calls.size(), 1u);
    EXPECT_EQ(windows.calls[0].window, "tagEditor");
    EXPECT_EQ(windows.calls[0].path, "");
}

// The system move starts with the first movement of the held button, so
// that a press and release at the same instant (a tap) leaves no move
// behind to follow the pointer and swallow the next click.
TEST_P(MainWindowAtScaleTest, TheWindowIsDraggedOnlyOnceTheHeldButtonMoves) {
    Load();
    const QPoint background{100, 5}, title{60, 70};
    Tap(background);
    Tap(title);
    EXPECT_EQ(mainWindow.drags, 0);

    PressAndMove(background, {120, 8});
    EXPECT_EQ(mainWindow.drags, 1);  // once, not for every movement
    PressAndMove(title, {70, 75});
    EXPECT_EQ(mainWindow.drags, 2);

    Tap(title);
    DoubleTap(title);
    EXPECT_TRUE(mainWindow.Shaded());
    EXPECT_EQ(mainWindow.drags, 2);
}

// The second press of a double-click is a double-click, not a press: the
// button it lands on runs once.
TEST_P(MainWindowAtScaleTest, ADoubleClickOnAButtonRunsItOnce) {
    Load();
    Tap({141 + 38, 22 + 22});  // PLAY: the first track
    ASSERT_EQ(engine.CurrentPath(), paths[0]);
    DoubleTap({141 + 38, 22 + 49});  // NEXT
    EXPECT_EQ(engine.CurrentPath(), paths[1]);
    EXPECT_FALSE(mainWindow.Shaded());
}

TEST_F(LoadedMainWindowTest, DroppedFilesReplaceThePlaylistAndTheFirstPlays) {
    const Names dropped{dir.Write("x.mp3", "x"), dir.Write("y.mp3", "y"), dir.Write("z.mp3", "z")};
    for (const std::string& path : dropped) engine.AddFile(path, Track(3));
    mainWindow.DropFiles(dropped);
    Names stored;
    for (const PlaylistEntry& entry : playlist.Entries()) stored.push_back(entry.path);
    EXPECT_EQ(stored, dropped);
    EXPECT_EQ(engine.CurrentPath(), dropped[0]);
}

TEST_F(LoadedMainWindowTest, ADroppedFolderPlaysItsFirstTrack) {
    std::filesystem::create_directory(dir / "album");
    const Names tracks{dir.Write("album/1.mp3", "x"), dir.Write("album/2.mp3", "x")};
    for (const std::string& path : tracks) engine.AddFile(path, Track(3));
    mainWindow.DropFiles({dir / "album"});
    ASSERT_TRUE(batches.Finish());
    EXPECT_EQ(playlist.Count(), 2);
    EXPECT_EQ(engine.CurrentPath(), tracks[0]);
}

// A dropped playlist file is read on the worker while the window's events go
// on; then the list is replaced and the start path plays in one step, as a
// drop read at once gives them.
TEST_F(LoadedMainWindowTest, ADroppedPlaylistFileIsReadOnTheWorkerAndReplacesTheList) {
    std::filesystem::create_directory(dir / "album");
    const Names tracks{dir.Write("album/1.mp3", "x"), dir.Write("x.mp3", "x"),
                       dir.Write("y.mp3", "x")};
    for (const std::string& path : tracks) engine.AddFile(path, Track(3));
    const std::string list = dir.Write("list.m3u", tracks[1] + "\r\n" + tracks[0] + "\r\n");
    batches.Hold();
    mainWindow.DropFiles({dir / "album", list, tracks[2], tracks[1]});
    ASSERT_TRUE(batches.WaitUntilHeld());
    QCoreApplication::processEvents();
    EXPECT_EQ(playlist.PathAt(1), paths[0]);
    EXPECT_EQ(engine.CurrentPath(), "");
    batches.Release();
    ASSERT_TRUE(batches.Finish());

    Names stored;
    for (const PlaylistEntry& entry : playlist.Entries()) stored.push_back(entry.path);
    EXPECT_EQ(stored, tracks);
    EXPECT_EQ(engine.CurrentPath(), tracks[1]);  // the playlist file's first line
}

// A later drop replaces what an earlier one is still reading: its result is
// dropped when it comes back.
TEST_F(LoadedMainWindowTest, ALaterDropDropsTheReadOfAnEarlierOne) {
    const std::string x = dir.Write("x.mp3", "x"), y = dir.Write("y.mp3", "y");
    for (const std::string& path : {x, y}) engine.AddFile(path, Track(3));
    const std::string list = dir.Write("list.m3u", x + "\r\n");
    batches.Hold();
    mainWindow.DropFiles({list});
    ASSERT_TRUE(batches.WaitUntilHeld());
    mainWindow.DropFiles({y});
    batches.Release();
    std::filesystem::create_directory(dir / "album");
    const std::string track = dir.Write("album/1.mp3", "x");
    engine.AddFile(track, Track(3));
    mainWindow.DropFiles({dir / "album"});  // waits for the earlier read's thread
    ASSERT_TRUE(batches.Finish());
    ASSERT_EQ(playlist.Count(), 1);
    EXPECT_EQ(playlist.PathAt(1), track);
    EXPECT_EQ(engine.CurrentPath(), track);
}

// The spectrum display that the window shows, on an engine and a
// controller of its own fed alike: what the window's boxes should show.
class TwinDisplay {
public:
    TwinDisplay(const Skin& skin, std::uint64_t seed)
        : display(rig.engine, rig.controller, rig.random,
                  {skin.spectrumBox, skin.slimeBox, skin.barColours, skin.slimeSheet}) {
        rig.random.Seed(seed);
    }
    testing::ControllerRig rig;
    WaveDisplay display;
};

// The window set up with the skin's own slime and bars, which show.
class UnseenMainWindowTest : public MainWindowTest {
protected:
    UnseenMainWindowTest() {
        skin.slimeSheet = LoadSkin().slimeSheet;
        skin.barColours = LoadSkin().barColours;
        mainWindow.EnsureLoaded();
        QTest::qWaitForWindowExposed(&mainWindow);
        random.Seed(kSeed);
        twin.emplace(skin, kSeed);
    }
    // Loud input on every band, then a tick of the window and of the twin.
    void Tick(std::int32_t value) {
        std::array<std::int32_t, kSpectrumSize> left{}, right{};
        left.fill(value);
        engine.SetSpectrum(left, right);
        twin->rig.engine.SetSpectrum(left, right);
        mainWindow.SpectrumTick();
        twin->display.SpectrumTick();
    }
    // The last picture presented of a box, null when none was.
    const QImage* LastPresent(const SkinBox* box) const {
        for (auto it = mainWindow.presents.rbegin(); it != mainWindow.presents.rend(); ++it)
            if (it->box == box) return &it->image;
        return nullptr;
    }
    // The boxes presented, told apart by the picture's size.
    const SkinBox* BoxOfSize(QSize size) const {
        for (const auto& present : mainWindow.presents)
            if (present.image.size() == size) return present.box;
        return nullptr;
    }

    static constexpr std::uint64_t kSeed = 7;
    std::optional<TwinDisplay> twin;
};

// A minimised window presents nothing, yet its ticks step on as the shown
// twin's; shown again, it presents the pictures of that moment.
TEST_F(UnseenMainWindowTest, AMinimisedWindowPresentsNothingAndShowsTheStateWhenRestored) {
    // Until the slime has walked into its box.
    for (int tick = 0; tick < 100 && !BoxOfSize(kSlimeBox.size()); ++tick) Tick(88 - tick % 2 * 30);
    const SkinBox* spectrum = BoxOfSize(kSpectrumBox.size());
    const SkinBox* slime = BoxOfSize(kSlimeBox.size());
    ASSERT_TRUE(spectrum && slime);

    mainWindow.showMinimized();
    mainWindow.presents.clear();
    for (int tick = 0; tick < 30; ++tick) Tick(tick % 3 == 0 ? 88 : 50);
    EXPECT_TRUE(mainWindow.presents.empty());
    EXPECT_GT(controller.LoudCount(), 0);
    EXPECT_EQ(controller.LoudCount(), twin->rig.controller.LoudCount());

    mainWindow.showNormal();
    QCoreApplication::processEvents();
    ASSERT_TRUE(LastPresent(spectrum) && LastPresent(slime));
    EXPECT_EQ(*LastPresent(spectrum), twin->display.SpectrumImage());
    EXPECT_EQ(*LastPresent(slime), twin->display.SlimeImage());
    EXPECT_EQ(mainWindow.presents.size(), 2u);  // each box once
}

// Rolled up, the window shows neither box; the paint that unrolls it shows
// the state that the ticks meanwhile left.
TEST_F(UnseenMainWindowTest, ARolledUpWindowPresentsNothingAndUnrollsToTheState) {
    Tick(88);
    mainWindow.ToggleShade();
    mainWindow.presents.clear();
    for (int tick = 0; tick < 20; ++tick) Tick(tick % 2 == 0 ? 88 : 40);
    EXPECT_TRUE(mainWindow.presents.empty());
    EXPECT_EQ(controller.LoudCount(), twin->rig.controller.LoudCount());

    mainWindow.ToggleShade();
    const QImage shown = mainWindow.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown.copy(kSpectrumBox), twin->display.SpectrumImage());
    EXPECT_EQ(shown.copy(kSlimeBox), twin->display.SlimeImage());
}

}  // namespace
}  // namespace korimba
