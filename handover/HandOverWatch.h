#pragma once

#include <string>

#include "app_core/AppPaths.h"
#include "handover/InstanceScope.h"

namespace korimba {

// What a HandOverWatch saw since it was last read.
struct HandOverChanges {
    // The list file or the lock file came, changed or went, or a mark in the
    // scope folder went, as a sender's window marker does last of all: the
    // moment a sender's names may be taken.
    bool handOver = false;
    // The lock file came, changed or went.
    bool lockFile = false;
};

// Tells the running player at once when a sender may be done, so that it
// need not wait for its next tick. It watches the state folder for the list
// file and the lock file and the instance scope's folder for markers that go
// (inotify). Without state files or a usable scope nothing is watched.
class HandOverWatch {
public:
    HandOverWatch(const AppPaths& paths, const InstanceScope& scope);
    ~HandOverWatch();
    HandOverWatch(const HandOverWatch&) = delete;
    HandOverWatch& operator=(const HandOverWatch&) = delete;

    // Readable while changes wait to be read; -1 when nothing is watched.
    int Fd() const { return m_fd; }
    // Whether every change since the watch began has been or can be read:
    // false when nothing is watched, once the kernel's queue overflowed, and
    // once a watched folder went away or was unmounted.
    bool Complete() const { return m_complete; }
    // The changes waiting, read without waiting.
    HandOverChanges Read();

private:
    int m_fd = -1;
    int m_stateWatch = -1;
    int m_scopeWatch = -1;
    std::string m_listName;
    std::string m_lockName;
    bool m_complete = false;
};

}  // namespace korimba
