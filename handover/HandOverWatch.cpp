/*
 * Turns raw inotify events from two folders into the two flags of HandOverChanges. The constructor
 * puts both watches on one non-blocking descriptor, or gives up both if either fails. Read()
 * empties the queue and sorts each event by its watch and then by file name. A lost watch or an
 * overflow clears m_complete for good, since only the constructor sets it.
 */
#include "handover/HandOverWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace korimba {

namespace {

// What a sender does to the files: creates, writes and closes, deletes; the
// receiver replaces the list file by a rename.
constexpr std::uint32_t kStateEvents =
    IN_CREATE | IN_CLOSE_WRITE | IN_DELETE | IN_MOVED_TO | IN_MOVED_FROM;
// A marker ends by its unlink.
constexpr std::uint32_t kScopeEvents = IN_DELETE;
// The watch as a whole is gone or incomplete.
constexpr std::uint32_t kWatchLost = IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT;

// The result points into path, so path must outlive it; "/a/add.dat" gives "add.dat".
std::string_view NameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string_view(path)
                                      : std::string_view(path).substr(slash + 1);
}

}  // namespace

HandOverWatch::HandOverWatch(const AppPaths& paths, const InstanceScope& scope) {
    // Prepare() comes first because a watch can only be put on a folder that exists.
    if (paths.listPath.empty() || paths.lockPath.empty() || !scope.Prepare()) return;
    m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0) return;
    m_stateWatch = ::inotify_add_watch(m_fd, paths.stateFolder.c_str(),
                                       kStateEvents | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR);
    m_scopeWatch = ::inotify_add_watch(m_fd, scope.Folder().c_str(),
                                       kScopeEvents | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR);
    if (m_stateWatch < 0 || m_scopeWatch < 0) {
        ::close(m_fd);
        m_fd = -1;
        return;
    }
    m_listName = NameOf(paths.listPath);
    m_lockName = NameOf(paths.lockPath);
    m_complete = true;
}

HandOverWatch::~HandOverWatch() {
    if (m_fd >= 0) ::close(m_fd);
}

HandOverChanges HandOverWatch::Read() {
    HandOverChanges changes;
    if (m_fd < 0) return changes;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
        // With the queue empty, read fails at once with EAGAIN, which ends the loop.
        if (length <= 0) break;
        for (ssize_t at = 0; at < length;) {
            inotify_event event{};
            std::memcpy(&event, buffer + at, sizeof event);
            const std::string_view name =
                event.len > 0 ? std::string_view(buffer + at + sizeof event) : std::string_view();
            // The kernel pads names, and len counts the padding: "add.dat" has len 16, so the step
            // is 16 + 16 = 32 bytes.
            at += static_cast<ssize_t>(sizeof event + event.len);
            // Tested first, because an overflow event has wd -1 and no name and would match no
            // branch below.
            if (event.mask & (IN_Q_OVERFLOW | kWatchLost)) {
                // What was missed may be anything.
                m_complete = false;
                changes = {.handOver = true, .lockFile = true};
            } else if (event.wd == m_scopeWatch) {
                changes.handOver = true;
            } else if (name == m_lockName) {
                changes = {.handOver = true, .lockFile = true};
            } else if (name == m_listName) {
                changes.handOver = true;
            }
        }
    }
    return changes;
}

}  // namespace korimba
