#include "handover/InstanceScope.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace korimba {

namespace {

// FNV-1a: stable across builds and library versions, unlike std::hash, so
// every build of the program with one state folder finds the same scope.
std::uint64_t HashOf(const std::string& text) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const unsigned char c : text) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

constexpr const char* kRuntimeVariable = "XDG_RUNTIME_DIR";
constexpr const char* kSharedBase = "/tmp";
constexpr const char* kMovedScopeName = ".korimba-";
constexpr const char* kMovedNotice =
    "korimba: %s is not private to this user; the player's marks are kept in %s instead";
constexpr const char* kRefusedNotice =
    "korimba: neither %s nor %s is private to this user; this start runs as a player of its own "
    "and later starts cannot hand files over to it";

std::string RuntimeBase() {
    const char* runtime = std::getenv(kRuntimeVariable);
    // A relative value is invalid by the XDG rules.
    if (runtime == nullptr || runtime[0] != '/') return kSharedBase;
    // A missing folder is made now, as Qt makes it later in the run anyway: a
    // choice that hung on whether it exists yet would send the first start
    // and the next ones to different scopes.
    if (::mkdir(runtime, 0700) != 0 && errno != EEXIST) return kSharedBase;
    // A folder this user cannot write (a variable kept from another user's
    // session) would leave the program without marks, so that every start
    // took itself for the first.
    return ::access(runtime, W_OK | X_OK) == 0 ? runtime : kSharedBase;
}

enum class FolderState { kMissing, kPrivate, kForeign };

FolderState StateOf(const std::string& folder) {
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0)
        return errno == ENOENT ? FolderState::kMissing : FolderState::kForeign;
    const bool own =
        S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 0777) == 0700;
    return own ? FolderState::kPrivate : FolderState::kForeign;
}

bool MakePrivateFolder(const std::string& folder) {
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    return StateOf(folder) == FolderState::kPrivate;
}

std::string Formatted(const char* format, const std::string& one, const std::string& two) {
    const int length = std::snprintf(nullptr, 0, format, one.c_str(), two.c_str());
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, one.c_str(), two.c_str());
    text.pop_back();
    return text;
}

}  // namespace

InstanceScope::InstanceScope(const AppPaths& paths) {
    const unsigned user = static_cast<unsigned>(::geteuid());
    char name[64];
    std::snprintf(name, sizeof name, "/korimba-%u-%016llx", user,
                  static_cast<unsigned long long>(HashOf(paths.stateFolder)));
    const std::string usual = RuntimeBase() + name;
    const std::string moved = paths.stateFolder + kMovedScopeName + std::to_string(user);

    // Once moved, the scope stays moved, also when the usual folder is free
    // again, so that a running player and later starts still meet.
    m_folder = StateOf(moved) == FolderState::kPrivate ? moved : usual;
    if (m_folder == moved || StateOf(usual) != FolderState::kForeign) return;
    // Made at once, so that the starts after this one move as well.
    if (MakePrivateFolder(moved)) {
        m_folder = moved;
        m_notice = Formatted(kMovedNotice, usual, moved);
    } else {
        m_refused = true;
        m_notice = Formatted(kRefusedNotice, usual, moved);
    }
}

bool InstanceScope::Prepare() const { return !m_refused && MakePrivateFolder(m_folder); }

bool InstanceScope::Usable() const {
    return !m_refused && StateOf(m_folder) == FolderState::kPrivate;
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
