// One run of the player on a real X server, driven like a person would:
// the mouse on the skin's buttons, a double-click to roll up, the close
// button. Skipped when Xvfb or xdotool is not installed. The player under a
// Wayland compositor too, where weston and Qt's Wayland platform are there.
#include <gtest/gtest.h>

#include <QImage>
#include <QLibraryInfo>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <regex>

#include "pet/PetFile.h"
#include "skin/Skin.h"
#include "skin_layout/SkinLayout.h"
#include "skinned_controls/WaveDisplay.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ControllerRig.h"
#include "tests/support/ShellOutput.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToneSequence.h"
#include "tests/support/VirtualDisplay.h"

// Xlib last: its macros would clash with the names of the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef None
#undef Status
#undef Bool

namespace korimba {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The program's full path, or empty when it is not installed.
std::string Which(const std::string& program) {
    const std::string found = testing::ShellOutput("command -v " + program + " 2>/dev/null");
    return found.substr(0, found.find('\n'));
}

// Every picture the slime box shows while the player stands stopped, drawn
// from the skin by the display the window uses: the slime walks over a few
// places only, and a few thousand ticks reach them all.
std::vector<QImage> StoppedSlimePictures() {
    testing::ControllerRig rig;
    rig.random.Seed(1);
    const Skin& skin = LoadSkin();
    WaveDisplay display(rig.engine, rig.controller, rig.random,
                        {skin.spectrumBox, skin.slimeBox, skin.barColours, skin.slimeSheet});
    std::vector<QImage> pictures{display.SlimeImage()};
    for (int tick = 0; tick < 5000; ++tick) {
        const QImage& shown = display.SlimeImage();
        if (display.SpectrumTick().slimeBox &&
            std::find(pictures.begin(), pictures.end(), shown) == pictures.end())
            pictures.push_back(shown);
    }
    return pictures;
}

// A picture with every pixel a square of scale by scale.
QImage Enlarged(const QImage& picture, int scale) {
    return picture.scaled(picture.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// The frame panel as the skin draws it unpressed; only a press changes it.
QImage FramePanel() {
    return LoadSkin()
        .frameButtons.copy(0, 0, kFrameBox.width(), kFrameBox.height())
        .convertToFormat(QImage::Format_RGB32);
}

// The skin's width, which is the window's at scale 1.
constexpr int kSkinWidth = 224;

// A request the server refuses (a grab of a window that has gone or stands
// off the screen) fails the call that made it; Xlib's own handler would end
// the test's process, leaving its children to run on.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (Which("Xvfb").empty() || Which("xdotool").empty())
            GTEST_SKIP() << "Xvfb or xdotool missing";
        // A display of its own: another test's server would take this test's
        // windows and clicks.
        xvfb = std::make_unique<testing::VirtualDisplay>("800x600x24");
        display = xvfb->Name();
        ASSERT_FALSE(display.empty()) << "the X server told no display";
        ASSERT_TRUE(testing::WaitUntil(
            [&] { return (x = XOpenDisplay(display.c_str())) != nullptr; }, 10s));
        XSetErrorHandler(IgnoreXError);
        fs::copy_file(KORIMBA_PROGRAM, dir / "korimba");
        fs::create_directory(dir / "run");
        fs::permissions(dir / "run", fs::perms::owner_all);
    }
    void TearDown() override {
        if (x) XCloseDisplay(x);
    }

    std::string Xdotool(const std::string& arguments) {
        return testing::ShellOutput("DISPLAY=" + display + " xdotool " + arguments +
                                    " 2>/dev/null");
    }
    void Click(int px, int py, const char* clicks = "click 1") {
        Xdotool("mousemove --window " + window + " " + std::to_string(px) + " " +
                std::to_string(py) + " " + clicks);
    }
    // What the screen shows in (left, top, width, height) of the window,
    // also where another window lies over it.
    QImage Grab(int left, int top, int width, int height) {
        const Window root = DefaultRootWindow(x);
        int rootLeft = 0, rootTop = 0;
        Window child;
        XTranslateCoordinates(x, std::stoul(window), root, left, top, &rootLeft, &rootTop, &child);
        XImage* image = XGetImage(x, root, rootLeft, rootTop, width, height, AllPlanes, ZPixmap);
        if (!image) return {};
        QImage copy(width, height, QImage::Format_RGB32);
        for (int py = 0; py < height; ++py)
            for (int px = 0; px < width; ++px)
                copy.setPixel(px, py, XGetPixel(image, px, py) | 0xFF000000u);
        XDestroyImage(image);
        return copy;
    }
    QImage Grab(const QRect& box) { return Grab(box.x(), box.y(), box.width(), box.height()); }
    // Where the window stands on the screen, and its size; empty when it is gone.
    QRect WindowOnScreen() {
        XWindowAttributes attributes{};
        int left = 0, top = 0;
        Window child;
        if (!XGetWindowAttributes(x, std::stoul(window), &attributes) ||
            !XTranslateCoordinates(x, std::stoul(window), DefaultRootWindow(x), 0, 0, &left, &top,
                                   &child))
            return {};
        return QRect(left, top, attributes.width, attributes.height);
    }
    // The player maps its window off the screen and moves it to its place
    // after that; there it is drawn once its frame panel shows.
    bool DrawnOnScreen() {
        const QRect place = WindowOnScreen();
        const QRect screen(0, 0, DisplayWidth(x, DefaultScreen(x)),
                           DisplayHeight(x, DefaultScreen(x)));
        const int scale = place.width() / kSkinWidth;
        return scale >= 1 && screen.contains(place) &&
               Grab(QRect(kFrameBox.topLeft() * scale, kFrameBox.size() * scale)) ==
                   Enlarged(FramePanel(), scale);
    }
    // Lays a window of one colour over box and takes it away again, once the
    // server has drawn it, so that the player's window must draw the box anew.
    void CoverAndUncover(const QRect& box, unsigned long colour) {
        const Window root = DefaultRootWindow(x);
        int left = 0, top = 0;
        Window child;
        XTranslateCoordinates(x, std::stoul(window), root, box.x(), box.y(), &left, &top, &child);
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.background_pixel = colour;
        const Window cover = XCreateWindow(x, root, left, top, box.width(), box.height(), 0,
                                           CopyFromParent, InputOutput, CopyFromParent,
                                           CWOverrideRedirect | CWBackPixel, &attributes);
        XMapWindow(x, cover);
        XSync(x, False);
        QImage covered(box.size(), QImage::Format_RGB32);
        covered.fill(QColor::fromRgb(QRgb(colour)));
        EXPECT_TRUE(testing::WaitUntil([&] { return Grab(box) == covered; }, 10s));
        XDestroyWindow(x, cover);
        XSync(x, False);
        EXPECT_TRUE(testing::WaitUntil([&] { return Grab(box) != covered; }, 10s))
            << "the uncovered box was never drawn again";
    }
    std::string Geometry() { return Xdotool("getwindowgeometry " + window); }
    // The slime box on screen shows three of the pictures of the walking
    // slime, each skin pixel a square of scale by scale.
    void ExpectTheSlimeWalksEnlarged(const std::vector<QImage>& pictures, int scale) {
        const QRect box(kSlimeBox.topLeft() * scale, kSlimeBox.size() * scale);
        std::vector<QImage> seen;
        EXPECT_TRUE(testing::WaitUntil(
            [&] {
                const QImage shown = Grab(box);
                for (const QImage& picture : pictures)
                    if (shown == Enlarged(picture, scale) &&
                        std::find(seen.begin(), seen.end(), shown) == seen.end())
                        seen.push_back(shown);
                return seen.size() >= 3;
            },
            20s))
            << "the slime box showed " << seen.size() << " of its pictures at scale " << scale;
    }
    // Gives each keysym a key of its own in the server's map before the
    // player starts. Otherwise xdotool types a character outside the map by
    // remapping a spare key for it, and under load a key can reach the player
    // before the new map does and come out as another character.
    void MapKeys(const std::vector<KeySym>& keysyms) {
        int low = 0, high = 0;
        XDisplayKeycodes(x, &low, &high);
        int perCode = 0;
        KeySym* map = XGetKeyboardMapping(x, KeyCode(low), high - low + 1, &perCode);
        size_t next = 0;
        for (int code = high; code >= low && next < keysyms.size(); --code) {
            bool unused = true;
            for (int i = 0; i < perCode; ++i)
                unused = unused && map[(code - low) * perCode + i] == NoSymbol;
            if (!unused) continue;
            KeySym keysym = keysyms[next++];
            XChangeKeyboardMapping(x, code, 1, &keysym, 1);
        }
        XFree(map);
        XSync(x, False);
        EXPECT_EQ(next, keysyms.size()) << "no spare keys left";
    }
    // A visible window whose title matches, at once; empty when there is none.
    std::string FindWindowNow(const std::string& title) {
        const std::string found = Xdotool("search --onlyvisible --name '" + title + "'");
        return found.substr(0, found.find('\n'));
    }
    // Waits for a visible window whose title (or what else of it xdotool
    // can search by) matches and returns its id.
    std::string FindWindow(const std::string& title, const std::string& by = "--name") {
        std::string found;
        testing::WaitUntil(
            [&] {
                found = Xdotool("search --onlyvisible " + by + " '" + title + "'");
                found = found.substr(0, found.find('\n'));
                return !found.empty();
            },
            10s);
        return found;
    }
    // How many of the player's windows are on show, its menus among them.
    std::size_t PlayersWindowsOnShow() {
        const std::string found = Xdotool("search --onlyvisible --class '^korimba$'");
        return std::size_t(std::count(found.begin(), found.end(), '\n'));
    }
    // Runs what opens a menu and returns once the menu is on show, ready
    // for the keys of its items.
    void OpenMenu(const std::function<void()>& open) {
        const std::size_t before = PlayersWindowsOnShow();
        open();
        EXPECT_TRUE(testing::WaitUntil([&] { return PlayersWindowsOnShow() > before; }, 10s))
            << "no menu opened";
    }
    std::unique_ptr<testing::ChildProcess> StartPlayer(
        const std::vector<std::string>& files,
        const std::map<std::string, std::string>& environment = {}) {
        std::map<std::string, std::string> values{{"DISPLAY", display},
                                                  {"QT_QPA_PLATFORM", "xcb"},
                                                  {"SDL_AUDIODRIVER", "dummy"},
                                                  {"XDG_RUNTIME_DIR", dir / "run"}};
        for (const auto& [key, value] : environment) values[key] = value;
        auto player = std::make_unique<testing::ChildProcess>(dir / "korimba", files, values);
        window = FindWindow("^KORIMBA$");
        if (!window.empty()) {
            EXPECT_TRUE(testing::WaitUntil([&] { return DrawnOnScreen(); }, 20s))
                << "the window was never drawn in its place: " << Geometry();
        }
        return player;
    }

    testing::TempDir dir;
    std::string display;
    std::unique_ptr<testing::VirtualDisplay> xvfb;
    Display* x = nullptr;
    std::string window;
};

TEST_F(DesktopTest, PlayRollUpAndCloseWithTheMouse) {
    auto player = StartPlayer({std::string(KORIMBA_TONES) + "/tone_500.mp3"});
    ASSERT_FALSE(window.empty());
    EXPECT_NE(Geometry().find("224x100"), std::string::npos) << Geometry();

    // The transport panel sits at 141, 22; its rows are 9 pixels high.
    Click(141 + 38, 22 + 40);  // STOP
    std::this_thread::sleep_for(300ms);
    const QImage digitsStopped = Grab(13 + 18, 44 + 5, 32, 12);
    Click(141 + 38, 22 + 22);  // PLAY
    EXPECT_TRUE(
        testing::WaitUntil([&] { return Grab(13 + 18, 44 + 5, 32, 12) != digitsStopped; }, 10s))
        << "the time digits never changed";

    const QImage whole = Grab(0, 0, 224, 100);
    fs::create_directories(KORIMBA_ARTIFACTS);
    whole.save(QString::fromStdString(std::string(KORIMBA_ARTIFACTS) + "/korimba_window.png"));

    Click(13 + 60, 44 + 30,
          "click --repeat 2 --delay 80 1");  // a double-click on the title display
    EXPECT_TRUE(
        testing::WaitUntil([&] { return Geometry().find("224x11") != std::string::npos; }, 10s))
        << Geometry();

    Click(187 + 30, 1 + 5);  // the close button of the frame panel
    EXPECT_EQ(player->Wait(5s), 0);
    const std::string saved = testing::ReadFile(dir / "dor3_setting.ini");
    EXPECT_TRUE(std::regex_search(
        saved, std::regex("Left=-?[0-9]+\nTop=-?[0-9]+\nWindowShade=True\nPlayMode=0\n")))
        << saved;
}

// The slime walks while the player stands stopped. What reaches the screen
// is always one of its pictures, and an expose shows the picture of the
// moment, not an older one.
TEST_F(DesktopTest, TheSlimeOnScreenIsThePictureOfTheMoment) {
    const std::vector<QImage> pictures = StoppedSlimePictures();
    auto known = [&](const QImage& shown) {
        return std::find(pictures.begin(), pictures.end(), shown) != pictures.end();
    };
    auto player = StartPlayer({});
    ASSERT_FALSE(window.empty());

    std::vector<QImage> seen;
    int strangers = 0;
    EXPECT_TRUE(testing::WaitUntil(
        [&] {
            const QImage shown = Grab(kSlimeBox);
            if (!known(shown) && strangers++ == 0) {
                fs::create_directories(KORIMBA_ARTIFACTS);
                shown.save(QString::fromStdString(std::string(KORIMBA_ARTIFACTS) +
                                                  "/korimba_strange_slime.png"));
            }
            if (std::find(seen.begin(), seen.end(), shown) == seen.end()) seen.push_back(shown);
            return seen.size() >= 4;
        },
        20s))
        << "the slime box showed " << seen.size() << " pictures";
    EXPECT_EQ(strangers, 0) << "pictures the slime never shows";

    // The slime changes at most once a tick (150 ms): right after a change
    // the box keeps its picture long enough for an expose, which must show
    // that picture, not an older one.
    int exposes = 0;
    // On a busy machine many tries come too late; those are not counted, and
    // the tries go on until three have come in time.
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (exposes < 3 && std::chrono::steady_clock::now() < deadline) {
        QImage current = Grab(kSlimeBox);
        auto changed = std::chrono::steady_clock::now();
        ASSERT_TRUE(testing::WaitUntil(
            [&] {
                const QImage shown = Grab(kSlimeBox);
                changed = std::chrono::steady_clock::now();
                return shown != current ? (current = shown, true) : false;
            },
            10s, 2ms));
        CoverAndUncover(kSlimeBox, 0xff00ff);
        const QImage exposed = Grab(kSlimeBox);
        if (std::chrono::steady_clock::now() - changed > 100ms) continue;
        EXPECT_EQ(exposed, current) << "the expose showed an older picture";
        ++exposes;
    }
    EXPECT_EQ(exposes, 3);

    Click(187 + 30, 1 + 5);
    EXPECT_EQ(player->Wait(5s), 0);
}

// What a process has written so far, to files and sockets alike.
long long BytesWritten(pid_t pid) {
    const std::string io = testing::ReadFile("/proc/" + std::to_string(pid) + "/io");
    const auto at = io.find("wchar: ");
    return at == std::string::npos ? -1 : std::stoll(io.substr(at + 7));
}

// Wholly covered by another window, the stopped player sends the server
// nothing for its animated boxes, whose pictures change several times a
// second while seen; uncovered, the slime walks on screen again.
TEST_F(DesktopTest, ACoveredWindowSendsNothingAndTheSlimeWalksOnWhenUncovered) {
    const std::vector<QImage> pictures = StoppedSlimePictures();
    auto player = StartPlayer({});
    ASSERT_FALSE(window.empty());
    ExpectTheSlimeWalksEnlarged(pictures, 1);
    const auto writtenOver = [&](std::chrono::milliseconds span) {
        const long long before = BytesWritten(player->Pid());
        std::this_thread::sleep_for(span);
        return BytesWritten(player->Pid()) - before;
    };
    const long long slimePicture = kSlimeBox.width() * kSlimeBox.height() * 4;
    EXPECT_GT(writtenOver(2s), slimePicture);

    const Window root = DefaultRootWindow(x);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    const Window cover =
        XCreateWindow(x, root, 0, 0, unsigned(DisplayWidth(x, DefaultScreen(x))),
                      unsigned(DisplayHeight(x, DefaultScreen(x))), 0, CopyFromParent, InputOutput,
                      CopyFromParent, CWOverrideRedirect, &attributes);
    XMapWindow(x, cover);
    XSync(x, False);
    std::this_thread::sleep_for(500ms);  // the player hears of it
    EXPECT_LT(writtenOver(2s), slimePicture);

    XDestroyWindow(x, cover);
    XSync(x, False);
    ExpectTheSlimeWalksEnlarged(pictures, 1);
    Click(187 + 30, 1 + 5);
    EXPECT_EQ(player->Wait(5s), 0);
}

// On a screen of ratio 2 the window is drawn at twice the skin's size with
// sharp pixels, the toolkit's repaint showing the slime, and the mouse acts
// on the skin's pixels as at scale 1.
TEST_F(DesktopTest, AtRatioTwoTheWindowIsTheSkinEnlargedAndWorksTheSame) {
    const std::vector<QImage> pictures = StoppedSlimePictures();
    auto player =
        StartPlayer({std::string(KORIMBA_TONES) + "/tone_500.mp3"}, {{"QT_SCALE_FACTOR", "2"}});
    ASSERT_FALSE(window.empty());
    EXPECT_TRUE(
        testing::WaitUntil([&] { return Geometry().find("448x200") != std::string::npos; }, 10s))
        << Geometry();

    ExpectTheSlimeWalksEnlarged(pictures, 2);

    const QImage whole = Grab(0, 0, 448, 200);
    fs::create_directories(KORIMBA_ARTIFACTS);
    whole.save(QString::fromStdString(std::string(KORIMBA_ARTIFACTS) + "/korimba_window_2x.png"));
    // Every skin pixel a square of two by two.
    EXPECT_EQ(whole,
              Enlarged(whole.scaled(224, 100, Qt::IgnoreAspectRatio, Qt::FastTransformation), 2));

    Click(2 * (13 + 60), 2 * (44 + 30), "click --repeat 2 --delay 80 1");  // the title display
    EXPECT_TRUE(
        testing::WaitUntil([&] { return Geometry().find("448x22") != std::string::npos; }, 10s))
        << Geometry();
    Click(2 * (187 + 30) + 1, 2 * (1 + 5) + 1);  // the close button
    EXPECT_EQ(player->Wait(5s), 0);
    const std::string saved = testing::ReadFile(dir / "dor3_setting.ini");
    EXPECT_NE(saved.find("WindowShade=True\n"), std::string::npos) << saved;
}

// The scale chosen in the menu's last item: the window grows, and the slime
// reaches the screen through the toolkit's repaint at that scale.
TEST_F(DesktopTest, TheMenuEnlargesTheWindowWithTheSlime) {
    const std::vector<QImage> pictures = StoppedSlimePictures();
    auto player = StartPlayer({});
    ASSERT_FALSE(window.empty());
    OpenMenu([&] { Click(100, 5, "click 3"); });
    OpenMenu([&] { Xdotool("key z"); });  // 表示倍率(&Z)
    Xdotool("key 3");                     // 3倍(&3)
    EXPECT_TRUE(
        testing::WaitUntil([&] { return Geometry().find("672x300") != std::string::npos; }, 10s))
        << Geometry();
    ExpectTheSlimeWalksEnlarged(pictures, 3);
    Click(3 * (187 + 30), 3 * (1 + 5));  // the close button
    EXPECT_EQ(player->Wait(5s), 0);
}

// The list kept between runs, as a user meets it: closed while the second
// step of the track sounds, the player starts again showing the track's
// time, paused and silent, and PLAY goes on with that step.
TEST_F(DesktopTest, PlayGoesOnWhereTheLastRunWasClosed) {
    const std::string steps = std::string(KORIMBA_TONES) + "/steps.mp3";
    const std::string firstCapture = dir / "first.raw";
    const std::string secondCapture = dir / "second.raw";
    const auto heard = [](const std::string& capture) {
        return testing::HeardTones(capture, 44100);
    };
    auto player =
        StartPlayer({steps}, {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", firstCapture}});
    ASSERT_FALSE(window.empty());
    EXPECT_TRUE(testing::WaitUntil([&] { return heard(firstCapture).size() >= 2; }, 10s));
    Click(187 + 30, 1 + 5);  // close, while 700 Hz sounds
    ASSERT_EQ(player->Wait(5s), 0);

    auto again =
        StartPlayer({}, {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", secondCapture}});
    ASSERT_FALSE(window.empty());
    const QRect digits(13 + 18, 44 + 5, 32, 12);
    std::this_thread::sleep_for(1s);
    const QImage paused = Grab(digits);
    EXPECT_TRUE(heard(secondCapture).empty());  // never playing by itself
    Click(141 + 38, 22 + 22);                   // PLAY
    EXPECT_TRUE(testing::WaitUntil([&] { return !heard(secondCapture).empty(); }, 10s));
    Click(141 + 38, 22 + 40);  // STOP: the time back at its start
    std::this_thread::sleep_for(300ms);
    EXPECT_NE(Grab(digits), paused) << "the paused track showed no time heard";
    Click(187 + 30, 1 + 5);
    ASSERT_EQ(again->Wait(5s), 0);
    ASSERT_FALSE(heard(secondCapture).empty());
    EXPECT_EQ(testing::NearestTone(heard(secondCapture)[0], {400, 700}), 700);
}

// The owner's name goes in through the about box; from then on every track
// that plays to its end feeds the pet, and the pet is there at the next start.
TEST_F(DesktopTest, TheAboutBoxMakesAPetThatGrowsAndComesBack) {
    auto player =
        StartPlayer({std::string(KORIMBA_TONES) + "/tone_440.mp3"});  // 1 s, again and again
    ASSERT_FALSE(window.empty());
    OpenMenu([&] { Click(100, 5, "click 3"); });
    Xdotool("key v");  // ﾊﾞｰｼﾞｮﾝ情報(&V)
    const std::string about = FindWindow("のバージョン情報$");
    ASSERT_FALSE(about.empty());
    Xdotool("windowfocus " + about);
    Xdotool("type --delay 30 Porka");
    Xdotool("key Return");  // records the name
    std::this_thread::sleep_for(300ms);
    Xdotool("key Return");                // closes the box
    std::this_thread::sleep_for(2500ms);  // tracks play to their end
    Click(187 + 30, 1 + 5);
    ASSERT_EQ(player->Wait(5s), 0);

    PetState pet;
    ASSERT_EQ(LoadPet(pet, dir / "data.dat"), PetLoad::Loaded);
    EXPECT_EQ(pet.OwnerName, "Porka");
    EXPECT_GE(pet.LevelCarry, 1);

    auto again = StartPlayer({});
    ASSERT_FALSE(window.empty());
    Click(187 + 30, 1 + 5);
    ASSERT_EQ(again->Wait(5s), 0);
    PetState reloaded;
    ASSERT_EQ(LoadPet(reloaded, dir / "data.dat"), PetLoad::Loaded);
    EXPECT_EQ(reloaded.OwnerName, "Porka");
    EXPECT_EQ(reloaded.LevelCarry, pet.LevelCarry);
}

// The playlist window opens from the main window's tool button, and its
// mode keys work while its menu is closed; the mode is kept at exit.
TEST_F(DesktopTest, ThePlaylistWindowOpensFromTheMainWindowAndItsModeKeysWork) {
    auto player = StartPlayer({std::string(KORIMBA_TONES) + "/tone_440.mp3",
                               std::string(KORIMBA_TONES) + "/tone_500.mp3"});
    ASSERT_FALSE(window.empty());
    Click(88 + 9, 18 + 3);  // the playlist button
    const std::string list = FindWindow("^ﾌﾟﾚｲﾘｽﾄ$");
    ASSERT_FALSE(list.empty());
    Xdotool("windowfocus --sync " + list);
    Xdotool("key F2");                                  // らんだむ
    Xdotool("windowmove --sync " + list + " 300 200");  // off the main window
    std::this_thread::sleep_for(300ms);
    Click(187 + 30, 1 + 5);
    ASSERT_EQ(player->Wait(5s), 0);
    EXPECT_NE(testing::ReadFile(dir / "dor3_setting.ini").find("PlayMode=1\n"), std::string::npos);
}

// The player as a Wayland client of weston's headless back end, beside the
// X display as a desktop session has both. What the player asks of the
// compositor is read from the protocol log of Wayland's client library: the
// compositor gives no input to drive, and it shows nothing to grab.
class WaylandDesktopTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        compositor = Which("weston");
        const QString plugins = QLibraryInfo::path(QLibraryInfo::PluginsPath);
        if (compositor.empty() ||
            !fs::exists(plugins.toStdString() + "/platforms/libqwayland-generic.so"))
            GTEST_SKIP() << "weston or Qt's Wayland platform missing";
    }

    // A compositor with a screen of kScreen, its socket in the runtime folder
    // the player gets; backend: the options of its back end.
    void StartCompositor(const std::vector<std::string>& backend) {
        // A name of its own for each: a compositor's socket outlives its kill.
        socket = "korimba-" + std::to_string(::getpid()) + "-" + std::to_string(++compositors);
        std::vector<std::string> options{
            "--socket=" + socket, "--width=" + std::to_string(kScreen.width()),
            "--height=" + std::to_string(kScreen.height()), "--no-config", "--idle-time=0"};
        options.insert(options.end(), backend.begin(), backend.end());
        weston = std::make_unique<testing::ChildProcess>(
            compositor, options,
            std::map<std::string, std::string>{{"DISPLAY", display},
                                               {"XDG_RUNTIME_DIR", dir / "run"}});
        ASSERT_TRUE(testing::WaitUntil([&] { return fs::exists(dir / ("run/" + socket)); }, 10s));
    }
    // The headless back end, whose screen has ratio device pixels per
    // logical one: no input, nothing on show.
    void StartHeadlessCompositor(int ratio) {
        StartCompositor({"--backend=headless-backend.so", "--scale=" + std::to_string(ratio)});
    }
    // The player as a desktop session starts it: both displays there, no
    // platform asked for; the protocol log goes to a file.
    std::unique_ptr<testing::ChildProcess> StartWaylandPlayer() {
        return std::make_unique<testing::ChildProcess>(
            "/bin/sh",
            std::vector<std::string>{"-c", "unset QT_QPA_PLATFORM; exec \"$0\" 2>\"$1\"",
                                     dir / "korimba", dir / "wayland.log"},
            std::map<std::string, std::string>{{"DISPLAY", display},
                                               {"WAYLAND_DISPLAY", socket},
                                               {"WAYLAND_DEBUG", "client"},
                                               {"SDL_AUDIODRIVER", "dummy"},
                                               {"XDG_RUNTIME_DIR", dir / "run"}});
    }
    bool LogHas(const std::regex& pattern) {
        return std::regex_search(testing::ReadFile(dir / "wayland.log"), pattern);
    }

    // Smaller than the X display: the compositor's X window leaves room
    // for the mouse to enter it.
    static constexpr QSize kScreen{640, 480};
    std::string compositor;
    int compositors = 0;
    std::string socket;
    std::unique_ptr<testing::ChildProcess> weston;
};

// The player is a Wayland window of the skin's size at the scale of the
// compositor's screen, rolled up as it was left. The compositor places it,
// so the place saved on a desktop that lets it be restored stays as it was.
TEST_F(WaylandDesktopTest, TheWindowIsAWaylandWindowAndLeavesTheSavedPlace) {
    struct Row {
        int ratio;
        const char* buffer;  // its device pixels
    };
    for (const Row& row : {Row{1, "224, 14"}, Row{2, "448, 28"}}) {
        SCOPED_TRACE(row.ratio);
        StartHeadlessCompositor(row.ratio);
        // Places that a restore would round and pull onto the screen.
        const std::string settings = "[Main]\nLeft=1507\nTop=99999\nWindowShade=True\nPlayMode=1\n";
        { std::ofstream(dir / "dor3_setting.ini") << settings; }
        auto player = StartWaylandPlayer();
        EXPECT_TRUE(testing::WaitUntil(
            [&] {
                return LogHas(std::regex("xdg_toplevel@[0-9]+\\.set_title\\(\"KORIMBA\"\\)")) &&
                       LogHas(std::regex("set_window_geometry\\(0, 0, 224, 14\\)")) &&
                       LogHas(std::regex("create_buffer\\(new id wl_buffer@[0-9]+, 0, " +
                                         std::string(row.buffer) + ","));
            },
            10s))
            << testing::ReadFile(dir / "wayland.log").substr(0, 4000);
        player->Signal(SIGTERM);  // closes the window as the system would
        EXPECT_EQ(player->Wait(5s), 0);
        EXPECT_EQ(testing::ReadFile(dir / "dor3_setting.ini"), settings);
        weston.reset();
    }
}

// Where part lies in picture, if anywhere.
std::optional<QPoint> Find(const QImage& picture, const QImage& part) {
    for (int y = 0; y + part.height() <= picture.height(); ++y)
        for (int x = 0; x + part.width() <= picture.width(); ++x) {
            bool same = true;
            for (int py = 0; same && py < part.height(); ++py)
                for (int px = 0; same && px < part.width(); ++px)
                    same = picture.pixel(x + px, y + py) == part.pixel(px, py);
            if (same) return QPoint(x, y);
        }
    return std::nullopt;
}

// weston's X11 back end in the virtual X display gives the compositor a
// mouse and shows its screen as an X window: a drag on the window is the
// compositor's move, and a double-click rolls the window up. The window is
// found on that screen by its frame panel, which only a press changes.
TEST_F(WaylandDesktopTest, TheCompositorMovesTheWindowAndItRollsUp) {
    StartCompositor({"--backend=x11-backend.so", "--use-pixman"});
    const std::string settings = "[Main]\nLeft=1507\nTop=99999\nWindowShade=False\nPlayMode=1\n";
    { std::ofstream(dir / "dor3_setting.ini") << settings; }
    auto player = StartWaylandPlayer();
    window = FindWindow("^weston", "--class");
    ASSERT_FALSE(window.empty());
    const QImage framePanel =
        LoadSkin().frameButtons.copy(0, 0, kFrameBox.width(), kFrameBox.height());
    auto windowPlace = [&]() -> std::optional<QPoint> {
        const std::optional<QPoint> panel = Find(Grab(QRect(QPoint(), kScreen)), framePanel);
        if (!panel) return std::nullopt;
        return *panel - kFrameBox.topLeft();
    };
    std::optional<QPoint> place;
    ASSERT_TRUE(testing::WaitUntil([&] { return (place = windowPlace()).has_value(); }, 10s))
        << "the window never showed on the compositor's screen";

    // Towards the middle of the screen, so that the window stays on it.
    const QPoint step(place->x() < 208 ? 60 : -60, place->y() < 190 ? 40 : -40);
    auto moveTo = [&](QPoint to) {
        Xdotool("mousemove --window " + window + " " + std::to_string(to.x()) + " " +
                std::to_string(to.y()));
        std::this_thread::sleep_for(100ms);
    };
    const QPoint grip = *place + QPoint(100, 5);  // the background beside the title
    // The back end follows the mouse from where it entered the compositor's window.
    Xdotool("mousemove 790 590");
    std::this_thread::sleep_for(100ms);
    moveTo(grip);
    Xdotool("mousedown 1");
    std::this_thread::sleep_for(100ms);
    moveTo(grip + step / 2);
    moveTo(grip + step);
    Xdotool("mouseup 1");
    const QPoint moved = *place + step;
    EXPECT_TRUE(testing::WaitUntil([&] { return windowPlace() == moved; }, 10s))
        << "the window stands at " << windowPlace().value_or(QPoint()).x() << ","
        << windowPlace().value_or(QPoint()).y() << ", not at " << moved.x() << "," << moved.y();
    EXPECT_TRUE(LogHas(std::regex("xdg_toplevel@[0-9]+\\.move\\(")));

    Click(moved.x() + 13 + 60, moved.y() + 44 + 30, "click --repeat 2 --delay 80 1");
    EXPECT_TRUE(testing::WaitUntil(
        [&] { return LogHas(std::regex("set_window_geometry\\(0, 0, 224, 11\\)")); }, 10s))
        << "the window was not rolled up";
    Click(moved.x() + 187 + 30, moved.y() + 1 + 5);  // the close button
    EXPECT_EQ(player->Wait(5s), 0);
    EXPECT_EQ(testing::ReadFile(dir / "dor3_setting.ini"),
              "[Main]\nLeft=1507\nTop=99999\nWindowShade=True\nPlayMode=1\n");
}

// The tag editor opens from the main window's third tool button on the track
// that plays; a Japanese title typed and written reaches the file, and the
// main window shows it when the track is opened again.
TEST_F(DesktopTest, ATitleWrittenInTheTagEditorIsShownAtTheNextOpen) {
    const std::string song = dir / "song.mp3";
    fs::copy_file(std::string(KORIMBA_TONES) + "/tone_500.mp3", song);  // 6 s, no tag
    MapKeys({0x10065B0, 0x1003057, 0x1003044, 0x10066F2, 0x100540D});   // 新しい曲名
    auto player = StartPlayer({song});
    ASSERT_FALSE(window.empty());
    const QRect titleLine(13 + 2, 44 + 30, 113, 12);
    std::this_thread::sleep_for(300ms);
    const QImage before = Grab(titleLine);

    Click(88 + 5, 18 + 14);  // the tag editor's tool button
    const std::string editor = FindWindow("^ID3 tag editor$");
    ASSERT_FALSE(editor.empty());
    Xdotool("windowfocus --sync " + editor);
    Xdotool("mousemove --window " + editor + " 100 32 click 1");  // titleBox
    Xdotool("type --delay 50 '新しい曲名'");
    Xdotool("key Return");  // 設定(&S)
    const auto title = [&] {
        const std::string tags =
            testing::ShellOutput(std::string(KORIMBA_TAG_READER) + " '" + song + "'");
        return tags.find("TIT2=新しい曲名\n") != std::string::npos;
    };
    EXPECT_TRUE(testing::WaitUntil(title, 5s))
        << testing::ShellOutput(std::string(KORIMBA_TAG_READER) + " '" + song + "'");
    EXPECT_TRUE(testing::WaitUntil([&] { return FindWindowNow("^ID3 tag editor$").empty(); }, 10s));
    EXPECT_EQ(Grab(titleLine), before);  // nothing is refreshed by the write

    Click(141 + 38, 22 + 49);  // NEXT: the only track opens again
    EXPECT_TRUE(testing::WaitUntil([&] { return Grab(titleLine) != before; }, 10s))
        << "the title line never changed";
    Click(187 + 30, 1 + 5);
    EXPECT_EQ(player->Wait(5s), 0);
}

}  // namespace
}  // namespace korimba
