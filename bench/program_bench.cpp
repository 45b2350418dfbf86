// The player's start and hand-over speed, run by hand:
//   startup_ms   from exec to the main window mapped on screen, no file given
//                (median of 20 starts, on a virtual X display of its own)
//   handover_ms  from a second start with a file to that file audible in the
//                running player's output (median of 5, SDL's disk driver)
//   handover_lost_names  100 files opened at once with no player running, one
//                start each, in a fresh program folder, on the virtual display,
//                20 rounds: the names that did not arrive exactly once, summed
// Usage: program_bench PROGRAM TONE.mp3
#include <X11/Xlib.h>
#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/Figures.h"
#include "bench/HandOverNames.h"
#include "bench/PlayerRun.h"

namespace {

namespace bench = korimba::bench;
using bench::Median;
using bench::Spawn;
using bench::Stop;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr const char* kDisplay = ":97";

// The player's sound goes to a file there, where the hand-over can be heard.
std::vector<std::string> CaptureEnv(const bench::ProgramFolder& folder) {
    return {folder.RuntimeEnv(), "SDL_AUDIODRIVER=disk",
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
    const pid_t pid = Spawn({folder.Program()}, env);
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

double HandoverMs(const std::string& program, const std::string& tone) {
    bench::ProgramFolder folder(program);
    std::vector<std::string> env = CaptureEnv(folder);
    env.push_back("QT_QPA_PLATFORM=offscreen");
    const pid_t receiver = bench::StartPlayer({folder.Program()}, env, folder.path + "/run");
    if (receiver < 0) {
        std::fprintf(stderr, "the receiving player did not come up\n");
        std::exit(1);
    }
    std::this_thread::sleep_for(1500ms);  // well past its start-up

    const auto start = Clock::now();
    const pid_t sender = Spawn({folder.Program(), tone}, env);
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

constexpr int kTogetherStarts = 100;
constexpr int kTogetherRounds = 20;

// One round of starts at once, in a fresh program folder. Returns how many
// names were not read exactly once.
int LostNames(const std::string& program) {
    bench::ProgramFolder folder(program);
    bench::HandOverNames names(folder, "lists", kTogetherStarts);
    // On the virtual display the player's start-up takes as long as on a
    // desktop, which is when the others hand over.
    std::vector<std::string> env = CaptureEnv(folder);
    env.push_back(std::string("DISPLAY=") + kDisplay);
    env.push_back("QT_QPA_PLATFORM=xcb");
    std::vector<pid_t> running = names.StartSenders(folder.Program(), env);

    // The senders end; the player stays until everything handed over is read.
    const auto deadline = Clock::now() + 30s;
    bench::WaitForEnds(running, 1, deadline);
    bench::WaitUntil([&] { return names.AllRead(); }, deadline);
    for (const pid_t pid : running) Stop(pid);
    return names.Lost();
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PROGRAM TONE.mp3\n", argv[0]);
        return 2;
    }
    const std::string program = fs::absolute(argv[1]).string();
    const std::string tone = fs::absolute(argv[2]).string();

    const pid_t xvfb =
        Spawn({"Xvfb", kDisplay, "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, {});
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
    for (int i = 0; i < 20; ++i) startups.push_back(StartupMs(program, display));
    XCloseDisplay(display);
    int lostNames = 0;
    for (int round = 0; round < kTogetherRounds; ++round) lostNames += LostNames(program);
    Stop(xvfb);

    std::vector<double> handovers;
    for (int i = 0; i < 5; ++i) handovers.push_back(HandoverMs(program, tone));

    std::printf("startup_ms=%.0f\n", Median(startups));
    std::printf("handover_ms=%.0f\n", Median(handovers));
    std::printf("handover_lost_names=%d\n", lostNames);
    return 0;
}
