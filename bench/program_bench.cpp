// The player's start and hand-over speed, run by hand:
//   startup_ms   from exec to the main window mapped on screen, no file given
//                (median of 10 starts, on a virtual X display of its own)
//   handover_ms  from a second start with a file to that file audible in the
//                running player's output (median of 5, SDL's disk driver)
// Usage: program_bench PROGRAM TONE.mp3
#include <X11/Xlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/PlayerRun.h"

namespace {

namespace bench = korimba::bench;
using bench::Spawn;
using bench::Stop;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr const char* kDisplay = ":97";

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The player's sound goes to a file there, where the hand-over can be heard.
std::vector<std::string> CaptureEnv(const bench::ProgramFolder& folder) {
    return {folder.runtimeEnv(), "SDL_AUDIODRIVER=disk",
            "SDL_DISKAUDIOFILE=" + folder.path + "/capture.raw"};
}

double StartupMs(const std::string& program, Display* display) {
    bench::ProgramFolder folder(program);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, True);
    std::vector<std::string> env = CaptureEnv(folder);
    env.push_back(std::string("DISPLAY=") + kDisplay);
    env.push_back("QT_QPA_PLATFORM=xcb");
    const auto start = Clock::now();
    const pid_t pid = Spawn({folder.program()}, env);
    double ms = -1;
    while (ms < 0 && Clock::now() - start < 10s) {
        if (!XPending(display)) {
            std::this_thread::sleep_for(1ms);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify)
            ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    Stop(pid);
    return ms;
}

bool Audible(const std::string& capture) {
    std::ifstream in(capture, std::ios::binary);
    float sample = 0;
    while (in.read(reinterpret_cast<char*>(&sample), sizeof sample))
        if (std::fabs(sample) > 0.05f) return true;
    return false;
}

bool ReceiverUp(const std::string& runFolder) {
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(runFolder, error);
         it != fs::recursive_directory_iterator(); it.increment(error))
        if (it->path().filename().string().rfind("window.RADAZ3CENTER", 0) == 0) return true;
    return false;
}

double HandoverMs(const std::string& program, const std::string& tone) {
    bench::ProgramFolder folder(program);
    std::vector<std::string> env = CaptureEnv(folder);
    env.push_back("QT_QPA_PLATFORM=offscreen");
    const pid_t receiver = Spawn({folder.program()}, env);
    while (!ReceiverUp(folder.path + "/run")) std::this_thread::sleep_for(5ms);
    std::this_thread::sleep_for(1500ms);  // well past its start-up

    const auto start = Clock::now();
    const pid_t sender = Spawn({folder.program(), tone}, env);
    double ms = -1;
    while (ms < 0 && Clock::now() - start < 10s) {
        if (Audible(folder.path + "/capture.raw"))
            ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        else
            std::this_thread::sleep_for(5ms);
    }
    ::waitpid(sender, nullptr, 0);
    Stop(receiver);
    return ms;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PROGRAM TONE.mp3\n", argv[0]);
        return 2;
    }
    const std::string program = fs::absolute(argv[1]).string();
    const std::string tone = fs::absolute(argv[2]).string();

    const pid_t xvfb = Spawn({"Xvfb", kDisplay, "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, {});
    Display* display = nullptr;
    for (int i = 0; i < 200 && !display; ++i) {
        std::this_thread::sleep_for(20ms);
        display = XOpenDisplay(kDisplay);
    }
    if (!display) {
        std::fprintf(stderr, "no virtual display\n");
        Stop(xvfb);
        return 1;
    }
    StartupMs(program, display);  // warm the caches once
    std::vector<double> startups;
    for (int i = 0; i < 10; ++i) startups.push_back(StartupMs(program, display));
    XCloseDisplay(display);
    Stop(xvfb);

    std::vector<double> handovers;
    for (int i = 0; i < 5; ++i) handovers.push_back(HandoverMs(program, tone));

    std::printf("startup_ms=%.0f\n", Median(startups));
    std::printf("handover_ms=%.0f\n", Median(handovers));
    return 0;
}
