#pragma once

#include "handover/InstanceScope.h"

namespace korimba {

// "Another instance of this program is running": the first instance of a
// scope holds an exclusive flock on the scope's file "instance.lock" for its
// whole life; the kernel drops it when the process ends, also on a crash.
// Taking the lock and testing it are one step, so of two copies started at
// the same moment exactly one becomes the first instance.
class InstanceLock {
public:
    // Tries to take the lock; never waits for a holder.
    explicit InstanceLock(const InstanceScope& scope);
    ~InstanceLock();
    InstanceLock(InstanceLock&& other) noexcept;
    InstanceLock& operator=(InstanceLock&& other) noexcept;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // This process is the scope's running instance.
    bool Held() const { return m_fd >= 0; }
    // Another process held the lock when it was tried. Neither this nor
    // Held() is true when the scope folder is unusable: the program then
    // runs as a first instance rather than never starting.
    bool AnotherInstanceRuns() const { return m_anotherInstanceRuns; }

private:
    int m_fd = -1;
    bool m_anotherInstanceRuns = false;
};

// Whether a process (this one included) holds the scope's instance lock.
bool InstanceRunning(const InstanceScope& scope);

}  // namespace korimba
