#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace korimba::bench {

// Starts command (found on PATH) with this process's environment plus
// extraEnv ("NAME=value" each), which replaces variables of the same name;
// ends the benchmark when it cannot.
inline pid_t Spawn(const std::vector<std::string>& command,
                   const std::vector<std::string>& extraEnv) {
    std::vector<std::string> env = extraEnv;
    for (char** entry = environ; *entry; ++entry) {
        const std::string variable = *entry;
        const std::string name = variable.substr(0, variable.find('=') + 1);
        const auto sameName = [&](const std::string& e) { return e.rfind(name, 0) == 0; };
        if (std::none_of(extraEnv.begin(), extraEnv.end(), sameName)) env.push_back(variable);
    }
    std::vector<std::string> args = command;
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (::posix_spawnp(&pid, args[0].c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) {
        std::fprintf(stderr, "cannot start %s\n", args[0].c_str());
        std::exit(1);
    }
    return pid;
}

// Asks a program to end, as logging out does, and waits for it.
inline void Stop(pid_t pid) {
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
}

// Checks done every few milliseconds until it holds or the deadline passes;
// whether it held.
template <typename Check>
bool WaitUntil(Check done, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Waits until at most staying of the processes run, or the deadline passes;
// the ended ones leave running. Returns how many of them did not end by
// exiting with status 0, and tells each on standard error.
inline int WaitForEnds(std::vector<pid_t>& running, std::size_t staying,
                       std::chrono::steady_clock::time_point deadline) {
    int failed = 0;
    const auto ended = [&failed](pid_t pid) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) != pid) return false;
        if (WIFSIGNALED(status))
            std::fprintf(stderr, "process %d ended by signal %d\n", pid, WTERMSIG(status));
        else if (WEXITSTATUS(status) != 0)
            std::fprintf(stderr, "process %d ended with status %d\n", pid, WEXITSTATUS(status));
        failed += WIFSIGNALED(status) || WEXITSTATUS(status) != 0;
        return true;
    };
    WaitUntil(
        [&] {
            std::erase_if(running, ended);
            return running.size() <= staying;
        },
        deadline);
    return failed;
}

// Whether the player pid has its receiver up: the marker of its hidden
// window "RADAZ3CENTER" in the runtime folder. A killed player leaves its
// marker behind, but under its own pid.
inline bool ReceiverUp(const std::string& runFolder, pid_t pid) {
    const std::string marker = "window.RADAZ3CENTER." + std::to_string(pid) + ".";
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(runFolder, error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        if (it->path().filename().string().rfind(marker, 0) == 0) return true;
    return false;
}

// Starts the player as Spawn does and waits until its receiver is up in
// runFolder. Returns its pid, or -1 when the receiver is not up within
// timeout; that player is then killed.
inline pid_t StartPlayer(const std::vector<std::string>& command,
                         const std::vector<std::string>& extraEnv, const std::string& runFolder,
                         std::chrono::steady_clock::duration timeout = std::chrono::seconds(10)) {
    const pid_t pid = Spawn(command, extraEnv);
    if (WaitUntil([&] { return ReceiverUp(runFolder, pid); },
                  std::chrono::steady_clock::now() + timeout))
        return pid;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return -1;
}

// A fresh program folder holding a copy of the player, with its own runtime
// folder, so that no earlier run's state or instance is met.
struct ProgramFolder {
    explicit ProgramFolder(const std::string& program) {
        char pattern[] = "/tmp/korimba-bench-XXXXXX";
        path = ::mkdtemp(pattern);
        std::filesystem::copy_file(program, path + "/korimba");
        std::filesystem::create_directory(path + "/run");
        std::filesystem::permissions(path + "/run", std::filesystem::perms::owner_all);
    }
    ~ProgramFolder() { std::filesystem::remove_all(path); }
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    std::string Program() const { return path + "/korimba"; }
    std::string RuntimeEnv() const { return "XDG_RUNTIME_DIR=" + path + "/run"; }

    std::string path;
};

}  // namespace korimba::bench
