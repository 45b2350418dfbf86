#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace korimba::testing {

// Whether a program can be found on PATH.
inline bool OnPath(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// What a command line printed (standard output and error) and its status.
struct CommandResult {
    std::string output;
    int status = -1;
};

// Runs a shell command line with more environment values.
inline CommandResult RunCommand(const std::string& line,
                                const std::map<std::string, std::string>& environment = {}) {
    std::string prefix;
    for (const auto& [key, value] : environment) prefix += key + "='" + value + "' ";
    CommandResult result;
    FILE* pipe = ::popen((prefix + line + " 2>&1").c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        result.output.append(buffer, n);
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// A session bus of its own (dbus-daemon) for a test or a benchmark, ended
// with the object.
class SessionBus {
public:
    SessionBus() {
        const CommandResult started =
            RunCommand("dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1");
        std::istringstream lines(started.output);
        lines >> m_address >> m_pid;
        if (started.status != 0 || m_address.rfind("unix:", 0) != 0) m_pid = -1;
    }
    ~SessionBus() {
        if (m_pid > 0) ::kill(m_pid, SIGTERM);
    }
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    bool Running() const { return m_pid > 0; }
    const std::string& Address() const { return m_address; }

private:
    std::string m_address;
    pid_t m_pid = -1;
};

}  // namespace korimba::testing
