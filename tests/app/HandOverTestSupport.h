#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app_core/AppPaths.h"
#include "handover/InstanceScope.h"
#include "playlist/Playlist.h"
#include "tests/support/TempDir.h"

namespace korimba::testing {

using namespace std::chrono_literals;

// What the playback controller's PlayEntry does with the entries a receiver
// gives to play, recorded: each entry with a path is opened.
struct PlayedEntries {
    void Play(const Playlist& playlist, int index) {
        const std::string& path = playlist.PathAt(index);
        if (path.empty()) return;
        calls.push_back("open " + path);
        current = path;
    }
    std::string current;
    std::vector<std::string> calls;
};

// A program folder of its own, with the instance scope that belongs to it;
// both are removed when the test ends.
class ProgramFolder {
public:
    ProgramFolder() = default;
    ~ProgramFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(scope.Folder(), ignored);
    }
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    // An existing track file in the folder.
    std::string Track(const std::string& name) const { return dir.Write(name, "ID3"); }

    TempDir dir;
    AppPaths paths = BuildAppPaths(dir / "korimba");
    InstanceScope scope{paths};
};

// Polls until done() holds; false when timeout passed first.
inline bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// A forked copy of the test process running body, whose result becomes the
// child's exit status. The child leaves through _exit, so nothing of the
// parent's (temporary folders, test state) is torn down twice. body may call
// its argument once to tell the parent it has come to the point the parent
// waits for. A child still running when the object goes is killed.
class ChildProcess {
public:
    using Body = std::function<int(const std::function<void()>& ready)>;

    explicit ChildProcess(const Body& body) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ends[0]);
            const int status = body([&] { (void)!::write(ends[1], "r", 1); });
            ::_exit(status);
        }
        ::close(ends[1]);
        m_readyEnd = ends[0];
    }
    ~ChildProcess() {
        Kill();
        if (m_readyEnd >= 0) ::close(m_readyEnd);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return m_pid > 0; }

    // False on timeout, or when the child ended without telling.
    bool WaitUntilReady(std::chrono::milliseconds timeout) {
        ::fcntl(m_readyEnd, F_SETFL, O_NONBLOCK);
        char byte = 0;
        return WaitUntil([&] { return ::read(m_readyEnd, &byte, 1) == 1; }, timeout);
    }

    // The exit status (128 + the signal for a killed child); nothing when the
    // child still runs after timeout.
    std::optional<int> WaitForExit(std::chrono::milliseconds timeout) {
        if (!Started()) return std::nullopt;
        WaitUntil([&] { return Reap(WNOHANG); }, timeout);
        return m_status;
    }

    void Kill() {
        if (!Started() || m_status) return;
        ::kill(m_pid, SIGKILL);
        Reap(0);
    }

private:
    bool Reap(int options) {
        int status = 0;
        if (m_status) return true;
        if (::waitpid(m_pid, &status, options) != m_pid) return false;
        m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return true;
    }

    pid_t m_pid = -1;
    int m_readyEnd = -1;
    std::optional<int> m_status;
};

// Holds an exclusive flock on a file the way a sender or the receiver does
// while it works on the list file.
class FlockHolder {
public:
    explicit FlockHolder(const std::string& path)
        : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        if (m_fd >= 0) ::flock(m_fd, LOCK_EX);
    }
    ~FlockHolder() {
        if (m_fd >= 0) ::close(m_fd);
    }
    FlockHolder(const FlockHolder&) = delete;
    FlockHolder& operator=(const FlockHolder&) = delete;

    bool Held() const { return m_fd >= 0; }

private:
    int m_fd;
};

}  // namespace korimba::testing
