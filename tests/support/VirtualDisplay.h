#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>

#include "tests/support/ChildProcess.h"

namespace korimba::testing {

// An X server of a test's own (Debian's Xvfb), for tools that will not start
// without a display. The server picks a free display and tells its number on
// a pipe: a number of our choosing could be another test's. It ends with the
// object.
class VirtualDisplay {
public:
    // screen: the size and depth of its one screen, as Xvfb takes them.
    explicit VirtualDisplay(const std::string& screen = "640x480x24") {
        int pipe[2];
        if (::pipe(pipe) != 0) return;
        ::fcntl(pipe[0], F_SETFD, FD_CLOEXEC);
        // No reset when the last client goes: a tool's short visit (xdotool)
        // would otherwise reset the server just as the player connects, which
        // then finds no display, and the root window would lose what the
        // accessibility bus set on it.
        m_server = std::make_unique<ChildProcess>(
            kServer,
            std::vector<std::string>{"-displayfd", std::to_string(pipe[1]), "-screen", "0", screen,
                                     "-nolisten", "tcp", "-noreset"},
            std::map<std::string, std::string>{});
        ::close(pipe[1]);
        const std::string number = ReadLine(pipe[0], std::chrono::seconds(10));
        ::close(pipe[0]);
        if (!number.empty()) m_name = ":" + number;
    }
    ~VirtualDisplay() {
        // Asked to end, the server removes its lock file and socket.
        if (!m_server || !m_server->Started()) return;
        m_server->Signal(SIGTERM);
        m_server->Wait(std::chrono::seconds(5));
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // The value of DISPLAY for it (":N"); empty when the server did not come
    // up.
    const std::string& Name() const { return m_name; }

private:
    static constexpr const char* kServer = "/usr/bin/Xvfb";

    // One line from fd without its end, what came of it when the time is up.
    static std::string ReadLine(int fd, std::chrono::milliseconds timeout) {
        std::string line;
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd wait{fd, POLLIN, 0};
            char letter = 0;
            if (left.count() <= 0 || ::poll(&wait, 1, int(left.count())) <= 0 ||
                ::read(fd, &letter, 1) != 1 || letter == '\n')
                return line;
            line += letter;
        }
    }

    std::unique_ptr<ChildProcess> m_server;
    std::string m_name;
};

}  // namespace korimba::testing
