#include "app/InstanceScope.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace korimba {

namespace {

// FNV-1a: stable across builds and library versions, unlike std::hash, so
// every build of the program in one folder finds the same scope.
std::uint64_t HashOf(const std::string& text) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const unsigned char c : text) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

std::string RuntimeBase() {
    // A relative value is invalid by the XDG rules; a folder this user cannot
    // write (a variable kept from another user's session) would leave the
    // program without marks, so that every start took itself for the first.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/' && ::access(runtime, W_OK | X_OK) == 0)
        return runtime;
    return "/tmp";
}

}  // namespace

InstanceScope::InstanceScope(const AppPaths& paths) {
    char name[64];
    std::snprintf(name, sizeof name, "/korimba-%u-%016llx", static_cast<unsigned>(::geteuid()),
                  static_cast<unsigned long long>(HashOf(paths.folder)));
    m_folder = RuntimeBase() + name;
}

bool InstanceScope::Prepare() const {
    if (::mkdir(m_folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    // In a shared /tmp someone else may have made the folder first.
    struct stat info {};
    return ::lstat(m_folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid();
}

HolderState ProbeHolder(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return HolderState::kUnknown;
    // A shared probe: probes never block one another, only a holder does.
    HolderState state = HolderState::kGone;
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0)
        state = errno == EWOULDBLOCK ? HolderState::kHeld : HolderState::kUnknown;
    ::close(fd);
    return state;
}

}  // namespace korimba
