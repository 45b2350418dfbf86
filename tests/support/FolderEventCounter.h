#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <cstdint>
#include <map>
#include <string>

namespace korimba::testing {

// Counts the events of one kind on each name of one folder, by any process,
// from the moment the counter is made (inotify). IN_OPEN counts opens: a
// player reads a playlist file once each time it is added, so handing over
// playlist files shows from outside which names arrived, and how often.
// IN_MOVED_TO counts renames onto a name, each an atomic replace of the
// file; IN_MOVED_FROM is then watched too, because inotify merges an event
// into the one queued before it when the two are alike, and renames onto
// one name would otherwise count once.
class FolderEventCounter {
public:
    FolderEventCounter(const std::string& folder, uint32_t counted)
        : m_counted(counted), m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        const uint32_t watched = counted & IN_MOVED_TO ? counted | IN_MOVED_FROM : counted;
        if (m_fd >= 0 && ::inotify_add_watch(m_fd, folder.c_str(), watched) < 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~FolderEventCounter() {
        if (m_fd >= 0) ::close(m_fd);
    }
    FolderEventCounter(const FolderEventCounter&) = delete;
    FolderEventCounter& operator=(const FolderEventCounter&) = delete;

    bool Watching() const { return m_fd >= 0; }

    // Events so far, by name; a name without any is not listed.
    const std::map<std::string, int>& Counts() {
        alignas(inotify_event) char buffer[16384];
        for (;;) {
            const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
            if (length <= 0) break;
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if ((event->mask & m_counted) != 0 && event->len > 0) ++m_counts[event->name];
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return m_counts;
    }

private:
    uint32_t m_counted;
    int m_fd;
    std::map<std::string, int> m_counts;
};

}  // namespace korimba::testing
