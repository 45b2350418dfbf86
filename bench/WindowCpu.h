#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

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
    char pattern[] = "/tmp/korimba-cpu-XXXXXX";
    const std::string folder = ::mkdtemp(pattern);
    std::filesystem::copy_file(program, folder + "/korimba");
    std::filesystem::create_directory(folder + "/run");
    std::filesystem::permissions(folder + "/run", std::filesystem::perms::owner_all);

    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry) env.push_back(*entry);
    env.push_back("QT_QPA_PLATFORM=offscreen");
    env.push_back("SDL_AUDIODRIVER=dummy");
    env.push_back("XDG_RUNTIME_DIR=" + folder + "/run");
    std::vector<std::string> args{folder + "/korimba"};
    args.insert(args.end(), files.begin(), files.end());
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;

    std::this_thread::sleep_for(std::chrono::seconds(3));
    const double cpuBefore = CpuSeconds(pid);
    const auto wallBefore = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const double cpu = CpuSeconds(pid) - cpuBefore;
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallBefore;
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    std::filesystem::remove_all(folder);
    return 100.0 * cpu / wall.count();
}

}  // namespace korimba::bench
