// One run of the player on a real X server, driven like a person would:
// the mouse on the skin's buttons, a double-click to roll up, the close
// button. Skipped when Xvfb or xdotool is not installed.
#include <gtest/gtest.h>

#include <QImage>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <regex>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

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

std::string Shell(const std::string& command) {
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
        ::pclose(pipe);
    }
    return output;
}

// The program's full path, or empty when it is not installed.
std::string Which(const std::string& program) {
    const std::string found = Shell("command -v " + program + " 2>/dev/null");
    return found.substr(0, found.find('\n'));
}

class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string server = Which("Xvfb");
        if (server.empty() || Which("xdotool").empty()) GTEST_SKIP() << "Xvfb or xdotool missing";
        display = ":" + std::to_string(200 + ::getpid() % 500);
        xvfb = std::make_unique<testing::ChildProcess>(
            server, std::vector<std::string>{display, "-screen", "0", "800x600x24", "-nolisten", "tcp"},
            std::map<std::string, std::string>{});
        ASSERT_TRUE(testing::WaitUntil([&] { return (x = XOpenDisplay(display.c_str())) != nullptr; }, 10s));
        fs::copy_file(KORIMBA_PROGRAM, dir / "korimba");
        fs::create_directory(dir / "run");
        fs::permissions(dir / "run", fs::perms::owner_all);
    }
    void TearDown() override {
        if (x) XCloseDisplay(x);
    }

    std::string Xdotool(const std::string& arguments) {
        return Shell("DISPLAY=" + display + " xdotool " + arguments + " 2>/dev/null");
    }
    void Click(int px, int py, const char* clicks = "click 1") {
        Xdotool("mousemove --window " + window + " " + std::to_string(px) + " " + std::to_string(py) +
                " " + clicks);
    }
    // The window's pixels in (left, top, width, height).
    QImage Grab(int left, int top, int width, int height) {
        const Window id = std::stoul(window);
        XImage* image = XGetImage(x, id, left, top, width, height, AllPlanes, ZPixmap);
        if (!image) return {};
        QImage copy(width, height, QImage::Format_RGB32);
        for (int py = 0; py < height; ++py)
            for (int px = 0; px < width; ++px) copy.setPixel(px, py, XGetPixel(image, px, py) | 0xFF000000u);
        XDestroyImage(image);
        return copy;
    }
    std::string Geometry() { return Xdotool("getwindowgeometry " + window); }

    testing::TempDir dir;
    std::string display;
    std::unique_ptr<testing::ChildProcess> xvfb;
    Display* x = nullptr;
    std::string window;
};

TEST_F(DesktopTest, PlayRollUpAndCloseWithTheMouse) {
    testing::ChildProcess player(dir / "korimba", {std::string(KORIMBA_TONES) + "/tone_500.mp3"},
                                 {{"DISPLAY", display}, {"QT_QPA_PLATFORM", "xcb"},
                                  {"SDL_AUDIODRIVER", "dummy"}, {"XDG_RUNTIME_DIR", dir / "run"}});
    ASSERT_TRUE(testing::WaitUntil([&] {
        window = Xdotool("search --onlyvisible --name '^KORIMBA$'");
        window = window.substr(0, window.find('\n'));
        return !window.empty();
    }, 10s));
    std::this_thread::sleep_for(500ms);
    EXPECT_NE(Geometry().find("224x100"), std::string::npos) << Geometry();

    // The transport panel sits at 141, 22; its rows are 9 pixels high.
    Click(141 + 38, 22 + 40);  // STOP
    std::this_thread::sleep_for(300ms);
    const QImage digitsStopped = Grab(13 + 18, 44 + 5, 32, 12);
    Click(141 + 38, 22 + 22);  // PLAY
    EXPECT_TRUE(testing::WaitUntil([&] { return Grab(13 + 18, 44 + 5, 32, 12) != digitsStopped; }, 3s))
        << "the time digits never changed";

    const QImage whole = Grab(0, 0, 224, 100);
    fs::create_directories(KORIMBA_ARTIFACTS);
    whole.save(QString::fromStdString(std::string(KORIMBA_ARTIFACTS) + "/korimba_window.png"));

    Click(13 + 60, 44 + 30, "click --repeat 2 --delay 80 1");  // a double-click on the title display
    EXPECT_TRUE(testing::WaitUntil([&] { return Geometry().find("224x11") != std::string::npos; }, 3s))
        << Geometry();

    Click(187 + 30, 1 + 5);  // the close button of the frame panel
    EXPECT_EQ(player.Wait(5s), 0);
    const std::string saved = testing::ReadFile(dir / "dor3_setting.ini");
    EXPECT_TRUE(std::regex_search(
        saved, std::regex("Left=-?[0-9]+\nTop=-?[0-9]+\nWindowShade=True\nPlayMode=0\n")))
        << saved;
}

}  // namespace
}  // namespace korimba
