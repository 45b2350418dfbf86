#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <cstddef>
#include <map>
#include <string>

namespace korimba::testing {

// Counts how often each file of one folder is opened, by any process, from
// the moment the counter is made (inotify). A player reads a playlist file
// once each time it is added, so handing over playlist files shows from
// outside which names arrived, and how often.
class FileOpenCounter {
public:
    explicit FileOpenCounter(const std::string& folder)
        : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (m_fd >= 0 && ::inotify_add_watch(m_fd, folder.c_str(), IN_OPEN) < 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~FileOpenCounter() {
        if (m_fd >= 0) ::close(m_fd);
    }
    FileOpenCounter(const FileOpenCounter&) = delete;
    FileOpenCounter& operator=(const FileOpenCounter&) = delete;

    bool Watching() const { return m_fd >= 0; }

    // Opens so far, by file name; a file never opened is not listed.
    const std::map<std::string, int>& Opens() {
        alignas(inotify_event) char buffer[16384];
        for (;;) {
            const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
            if (length <= 0) break;
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0) ++m_opens[event->name];
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return m_opens;
    }

private:
    int m_fd;
    std::map<std::string, int> m_opens;
};

}  // namespace korimba::testing
