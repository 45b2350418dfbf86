#include "handover/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <utility>

namespace korimba {

namespace {

constexpr const char* kLockName = "/instance.lock";

// A probe of ProbeHolder holds a shared flock for a moment; a few short
// retries keep such a probe from being taken for a running instance.
constexpr int kTries = 5;
constexpr std::chrono::milliseconds kRetryPause{4};

// A running instance holds the lock exclusively, which keeps out a shared
// lock as well; probes let one in. Only for them is a retry worth waiting.
bool OnlyProbesHold(int fd) {
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0) return errno != EWOULDBLOCK;
    ::flock(fd, LOCK_UN);
    return true;
}

}  // namespace

InstanceLock::InstanceLock(const InstanceScope& scope) {
    if (!scope.Prepare()) return;
    const std::string path = scope.Folder() + kLockName;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return;
    bool busy = false;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            m_fd = fd;
            return;
        }
        busy = errno == EWOULDBLOCK;
        if (!busy && errno != EINTR) break;
        if (busy && !OnlyProbesHold(fd)) break;
        std::this_thread::sleep_for(kRetryPause);
    }
    m_anotherInstanceRuns = busy;
    ::close(fd);
}

InstanceLock::~InstanceLock() {
    if (m_fd >= 0) ::close(m_fd);
}

InstanceLock::InstanceLock(InstanceLock&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_anotherInstanceRuns(other.m_anotherInstanceRuns) {}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_anotherInstanceRuns = other.m_anotherInstanceRuns;
    }
    return *this;
}

bool InstanceRunning(const InstanceScope& scope) {
    return scope.Usable() && ProbeHolder(scope.Folder() + kLockName) == HolderState::kHeld;
}

}  // namespace korimba
