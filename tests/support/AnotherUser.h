#pragma once

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace korimba::testing {

// Another local user, who shares the machine with the one running the
// player. It needs no entry in the password database.
inline constexpr uid_t kOtherUser = 12345;
inline constexpr gid_t kOtherGroup = 12345;

// Only root can act as another user; a test that needs one skips elsewhere.
inline bool CanActAsAnotherUser() { return ::geteuid() == 0; }

// Turns this process into kOtherUser for good, groups included. For a forked
// child only.
inline bool BecomeAnotherUser() {
    return ::setgroups(0, nullptr) == 0 &&
           ::setresgid(kOtherGroup, kOtherGroup, kOtherGroup) == 0 &&
           ::setresuid(kOtherUser, kOtherUser, kOtherUser) == 0;
}

// Runs act as kOtherUser in a forked child and waits for it; true when the
// child became that user and act returned true. The child leaves through
// _exit, so nothing of the test's is torn down twice.
inline bool AsAnotherUser(const std::function<bool()>& act) {
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) ::_exit(BecomeAnotherUser() && act() ? 0 : 1);
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace korimba::testing
