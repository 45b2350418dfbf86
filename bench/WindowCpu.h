#pragma once

#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "bench/PlayerRun.h"

namespace korimba::bench {

// CPU time the whole process (all its threads, also those that have ended)
// has used so far, in seconds, to the nanosecond: whole clock ticks would be
// too coarse for the small shares measured here.
inline double CpuSeconds(pid_t pid) {
    clockid_t clock;
    timespec used{};
    if (::clock_getcpuclockid(pid, &clock) != 0 || ::clock_gettime(clock, &used) != 0) {
        std::fprintf(stderr, "cannot read the CPU time of process %d\n", int(pid));
        std::exit(1);
    }
    return double(used.tv_sec) + double(used.tv_nsec) * 1e-9;
}

// A virtual X server of the benchmark's own, up from construction (it waits
// until the server listens) to destruction. The window's drawing costs
// the server time too, so it is measured beside the player.
class VirtualDisplay {
public:
    // name: ":N", a display no other server holds.
    explicit VirtualDisplay(std::string name) : m_name(std::move(name)) {
        const std::string socket = "/tmp/.X11-unix/X" + m_name.substr(1);
        if (std::filesystem::exists(socket)) {
            std::fprintf(stderr, "display %s is taken\n", m_name.c_str());
            std::exit(1);
        }
        m_pid = Spawn({"Xvfb", m_name, "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, {});
        for (int i = 0; i < 250; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (std::filesystem::exists(socket)) return;
        }
        std::fprintf(stderr, "no virtual display %s\n", m_name.c_str());
        Stop(m_pid);
        std::exit(1);
    }
    ~VirtualDisplay() { Stop(m_pid); }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    const std::string& Name() const { return m_name; }
    pid_t Pid() const { return m_pid; }

private:
    std::string m_name;
    pid_t m_pid = -1;
};

// What a user does to the player's window before leaving it, if anything:
// runs once the player has settled, with the display's name.
using Leave = std::function<void(const std::string& display)>;

// Runs command with extraEnv, its window on display, and returns the share of
// one core that it and the X server used together over seconds, after it had
// settled for a few seconds, and again after leave.
inline double ProcessCpuPercent(const std::vector<std::string>& command,
                                std::vector<std::string> extraEnv, const VirtualDisplay& display,
                                int seconds, const Leave& leave = {}) {
    extraEnv.push_back("DISPLAY=" + display.Name());
    const pid_t pid = Spawn(command, extraEnv);

    std::this_thread::sleep_for(std::chrono::seconds(3));
    if (leave) {
        leave(display.Name());
        // Past a stop's fade and the sound device's rest.
        std::this_thread::sleep_for(std::chrono::seconds(4));
    }
    const double cpuBefore = CpuSeconds(pid) + CpuSeconds(display.Pid());
    const auto wallBefore = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const double cpu = CpuSeconds(pid) + CpuSeconds(display.Pid()) - cpuBefore;
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallBefore;
    Stop(pid);
    return 100.0 * cpu / wall.count();
}

// The player from a fresh folder of its own (SDL's dummy sound driver).
inline double PlayerCpuPercent(const std::string& program, const std::vector<std::string>& files,
                               const VirtualDisplay& display, int seconds,
                               const Leave& leave = {}) {
    const ProgramFolder folder(program);
    std::vector<std::string> command{folder.Program()};
    command.insert(command.end(), files.begin(), files.end());
    return ProcessCpuPercent(command,
                             {folder.RuntimeEnv(), "QT_QPA_PLATFORM=xcb", "SDL_AUDIODRIVER=dummy"},
                             display, seconds, leave);
}

}  // namespace korimba::bench
