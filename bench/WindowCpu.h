#pragma once

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/PlayerRun.h"

namespace korimba::bench {

// CPU time (user + system) the process has used so far, in seconds.
inline double CpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    // Fields after the command name, which is in parentheses and may hold blanks.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; fields >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) {
            stime = std::stoull(field);
            break;
        }
    }
    return double(utime + stime) / double(::sysconf(_SC_CLK_TCK));
}

// Runs the player from a fresh folder of its own (offscreen window, SDL's
// dummy sound driver) and returns the share of one core it used over
// seconds, after it had settled for a few seconds.
inline double PlayerCpuPercent(const std::string& program, const std::vector<std::string>& files,
                               int seconds) {
    const ProgramFolder folder(program);
    std::vector<std::string> command{folder.program()};
    command.insert(command.end(), files.begin(), files.end());
    const pid_t pid =
        Spawn(command, {folder.runtimeEnv(), "QT_QPA_PLATFORM=offscreen", "SDL_AUDIODRIVER=dummy"});

    std::this_thread::sleep_for(std::chrono::seconds(3));
    const double cpuBefore = CpuSeconds(pid);
    const auto wallBefore = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const double cpu = CpuSeconds(pid) - cpuBefore;
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallBefore;
    Stop(pid);
    return 100.0 * cpu / wall.count();
}

}  // namespace korimba::bench
