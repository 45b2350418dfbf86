// The player as a screen reader finds it: on a virtual X display, with a
// session bus and an accessibility bus of the test's own, read through
// AT-SPI by tests/app/screen_reader.py (Debian's python3-pyatspi), with a
// key typed through xdotool. Skipped when one of those tools is not installed.
#include <gtest/gtest.h>

#include <QImage>

#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/ShellOutput.h"
#include "tests/support/TempDir.h"
#include "tests/support/VirtualDisplay.h"

// Xlib last: its macros would clash with the names of the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace korimba {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr const char* kPython = "/usr/bin/python3";
constexpr const char* kBusDaemon = "/usr/bin/dbus-daemon";
constexpr const char* kBusLauncher = "/usr/libexec/at-spi-bus-launcher";
constexpr const char* kServer = "/usr/bin/Xvfb";
constexpr const char* kXdotool = "/usr/bin/xdotool";

std::vector<std::vector<std::string>> TabbedLines(const std::string& text) {
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::istringstream fieldsIn(line);
        for (std::string field; std::getline(fieldsIn, field, '\t');) fields.push_back(field);
        if (!line.empty() && line.back() == '\t') fields.push_back("");
        lines.push_back(fields);
    }
    return lines;
}

class ScreenReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {kPython, kBusDaemon, kBusLauncher, kServer, kXdotool})
            if (!fs::exists(tool)) GTEST_SKIP() << tool << " missing";
        if (std::system((std::string(kPython) + " -c 'import pyatspi' 2>/dev/null").c_str()) != 0)
            GTEST_SKIP() << "python3-pyatspi missing";
        xvfb = std::make_unique<testing::VirtualDisplay>();
        ASSERT_FALSE(xvfb->Name().empty()) << "the X server told no display";
        // A session bus of the test's own: the accessibility bus is found there.
        const std::string address = "unix:path=" + (dir / "bus");
        bus = std::make_unique<testing::ChildProcess>(
            kBusDaemon, std::vector<std::string>{"--session", "--nofork", "--address=" + address},
            std::map<std::string, std::string>{});
        ASSERT_TRUE(testing::WaitUntil([&] { return fs::exists(dir / "bus"); }, 10s));
        fs::create_directory(dir / "run");
        fs::permissions(dir / "run", fs::perms::owner_all);
        // The accessibility bus's socket goes into the runtime folder.
        environment = {{"DISPLAY", xvfb->Name()},
                       {"DBUS_SESSION_BUS_ADDRESS", address},
                       {"XDG_RUNTIME_DIR", dir / "run"}};
        // Its output, and that of the bus and registry it starts, to files:
        // they are no children of the test and must not hold its streams.
        launcher = std::make_unique<testing::ChildProcess>(
            kBusLauncher, std::vector<std::string>{"--launch-immediately"}, environment,
            testing::ChildOutput{dir / "launcher.txt", dir / "launcher.txt"});
        fs::copy_file(KORIMBA_PROGRAM, dir / "korimba");
    }
    // The launcher ends with the session bus and takes its bus along.
    void TearDown() override {
        if (!bus) return;
        bus->Signal(SIGTERM);
        bus->Wait(5s);
        if (launcher) EXPECT_TRUE(launcher->Wait(10s)) << "the bus launcher outlived its bus";
    }

    std::unique_ptr<testing::ChildProcess> StartPlayer(const std::vector<std::string>& files) {
        std::map<std::string, std::string> values = environment;
        values.insert({{"QT_QPA_PLATFORM", "xcb"},
                       {"SDL_AUDIODRIVER", "dummy"},
                       {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"}});
        return std::make_unique<testing::ChildProcess>(dir / "korimba", files, values);
    }
    std::unique_ptr<testing::ChildProcess> StartReader(const std::vector<std::string>& arguments) {
        std::vector<std::string> all{KORIMBA_SCREEN_READER};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return std::make_unique<testing::ChildProcess>(kPython, all, environment,
                                                       testing::ChildOutput{dir / "read.txt", {}});
    }
    std::string Xdotool(const std::string& arguments) {
        return testing::ShellOutput("DISPLAY=" + xvfb->Name() + " xdotool " + arguments +
                                    " 2>/dev/null");
    }
    // The player's main window, once it is mapped.
    std::string PlayersWindow() {
        std::string found;
        testing::WaitUntil(
            [&] {
                found = Xdotool("search --onlyvisible --name '^KORIMBA$'");
                return !found.empty();
            },
            20s);
        return found.substr(0, found.find('\n'));
    }

    // What the script prints while the player plays a tone. Once the script
    // has set the volume, the down arrow is typed on the window.
    std::string ReadThePlayer() {
        auto player = StartPlayer({std::string(KORIMBA_TONES) + "/tone_500.mp3"});
        auto reader = StartReader({});
        EXPECT_TRUE(testing::WaitUntil(
            [&] {
                return testing::ReadFile(dir / "read.txt").find("told\tvalue\t音量\t60\n") !=
                       std::string::npos;
            },
            30s));
        Xdotool("windowfocus --sync " + PlayersWindow() + " key Down");
        EXPECT_EQ(reader->Wait(60s), 0);
        return testing::ReadFile(dir / "read.txt");
    }
    // The top left of the screen, where a first start places the window.
    void SaveScreen(const std::string& name) {
        Display* x = XOpenDisplay(xvfb->Name().c_str());
        ASSERT_NE(x, nullptr);
        XImage* image = XGetImage(x, DefaultRootWindow(x), 0, 0, 320, 160, AllPlanes, ZPixmap);
        ASSERT_NE(image, nullptr);
        QImage copy(320, 160, QImage::Format_RGB32);
        for (int py = 0; py < copy.height(); ++py)
            for (int px = 0; px < copy.width(); ++px)
                copy.setPixel(px, py, XGetPixel(image, px, py) | 0xFF000000u);
        XDestroyImage(image);
        XCloseDisplay(x);
        fs::create_directories(KORIMBA_ARTIFACTS);
        copy.save(QString::fromStdString(std::string(KORIMBA_ARTIFACTS) + "/" + name));
    }

    testing::TempDir dir;
    std::unique_ptr<testing::VirtualDisplay> xvfb;
    std::unique_ptr<testing::ChildProcess> bus, launcher;
    std::map<std::string, std::string> environment;
};

TEST_F(ScreenReaderTest, EachControlHasItsNameItsValueOrTextAndTellsOfChanges) {
    const auto lines = TabbedLines(ReadThePlayer());
    struct Row {
        const char* role;
        const char* name;
        std::regex shown;
    };
    const std::regex none("");
    const std::regex time("[0-9]{2}:[0-9]{2} / 00:0[0-9]");
    const Row rows[] = {
        {"push button", "開く", none},
        {"push button", "前の曲", none},
        {"push button", "再生", none},
        {"push button", "一時停止", none},
        {"push button", "停止", none},
        {"push button", "次の曲", none},
        {"push button", "プレイリスト", none},
        {"push button", "イコライザ", none},
        {"push button", "タグ編集", none},
        {"push button", "最小化", none},
        {"push button", "巻き上げ", none},
        {"push button", "閉じる", none},
        {"slider", "音量", std::regex("100")},
        {"slider", "バランス", std::regex("100")},
        {"label", "時間", time},
        {"label", "タイトル", std::regex("[^|]+\\|[^|]+")},  // the two lines
        {"label", "音声の形式", std::regex("[0-9]+kbit [0-9]+ kHz (stereo|mono)")},
        {"animation", "スペクトル", none},
        {"animation", "スライム", none},
    };
    ASSERT_GE(lines.size(), std::size(rows));
    for (std::size_t k = 0; k < std::size(rows); ++k) {
        ASSERT_EQ(lines[k].size(), 3u) << k;
        EXPECT_EQ(lines[k][0], rows[k].role) << rows[k].name;
        EXPECT_EQ(lines[k][1], rows[k].name);
        EXPECT_TRUE(std::regex_match(lines[k][2], rows[k].shown))
            << rows[k].name << ": " << lines[k][2];
    }
    const std::vector<std::vector<std::string>> told(lines.begin() + std::size(rows), lines.end());
    for (const char* volume : {"60", "55"}) {
        const std::vector<std::string> volumeTold{"told", "value", "音量", volume};
        EXPECT_NE(std::find(told.begin(), told.end(), volumeTold), told.end())
            << "the volume " << volume << " (set by the screen reader, then by a key) was not told";
    }
    EXPECT_NE(std::find_if(told.begin(), told.end(),
                           [&](const std::vector<std::string>& line) {
                               return line.size() == 4 && line[1] == "text" && line[2] == "時間" &&
                                      std::regex_match(line[3], time);
                           }),
              told.end())
        << "no new time was told while the tone played";
}

// The pointer resting on PLAY: the tool tip names it. A screenshot of the
// window with its tool tip is kept in the build folder.
TEST_F(ScreenReaderTest, ThePointerRestingOnAButtonShowsItsName) {
    auto player = StartPlayer({});
    const std::string window = PlayersWindow();
    ASSERT_FALSE(window.empty());
    Xdotool("mousemove --window " + window + " 179 44");  // PLAY, in the transport panel
    auto reader = StartReader({"tooltip"});
    EXPECT_EQ(reader->Wait(60s), 0);
    EXPECT_EQ(testing::ReadFile(dir / "read.txt"), "tool tip\t再生\n");
    SaveScreen("korimba_tool_tip.png");
}

}  // namespace
}  // namespace korimba
