#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <map>
#include <string>

namespace korimba::testing {

// Counts the renames onto each name of one folder, by any process, from the
// moment the counter is made (inotify): every atomic replace of a file is
// one. The names renamed away are watched too, because inotify merges an
// event into the one queued before it when the two are alike, and renames
// onto one name would otherwise count once.
class ReplaceCounter {
public:
    explicit ReplaceCounter(const std::string& folder)
        : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (m_fd >= 0 &&
            ::inotify_add_watch(m_fd, folder.c_str(), IN_MOVED_FROM | IN_MOVED_TO) < 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~ReplaceCounter() {
        if (m_fd >= 0) ::close(m_fd);
    }
    ReplaceCounter(const ReplaceCounter&) = delete;
    ReplaceCounter& operator=(const ReplaceCounter&) = delete;

    bool Watching() const { return m_fd >= 0; }

    // Renames onto each name so far; a name never renamed onto is not listed.
    const std::map<std::string, int>& Replaces() {
        alignas(inotify_event) char buffer[16384];
        for (;;) {
            const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
            if (length <= 0) break;
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if ((event->mask & IN_MOVED_TO) && event->len > 0) ++m_replaces[event->name];
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return m_replaces;
    }

private:
    int m_fd;
    std::map<std::string, int> m_replaces;
};

}  // namespace korimba::testing
