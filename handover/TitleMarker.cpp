#include "handover/TitleMarker.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <utility>

namespace korimba {

namespace {

// The part of every marker name of title up to its holder's own suffix.
// The encoded title holds no ".", so one title's prefix never matches
// another's.
std::string MarkerPrefix(std::string_view title) {
    std::string prefix = "window.";
    for (const unsigned char c : title) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (plain) {
            prefix += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            prefix += escaped;
        }
    }
    return prefix + ".";
}

// Unique among the live markers: the pid is unique among live processes and
// the count among this process's markers. A leftover of a dead process with
// the same pid may be replaced.
std::string UniqueSuffix() {
    static std::atomic<unsigned> made{0};
    return std::to_string(::getpid()) + "." + std::to_string(made++);
}

}  // namespace

TitleMarker::TitleMarker(const InstanceScope& scope, std::string_view title) {
    if (!scope.Prepare()) return;
    // The file is locked before it gets its marker name, so a query never
    // sees a marker that is not held and takes it for a leftover.
    std::string temporary = scope.Folder() + "/new.XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return;
    const std::string path = scope.Folder() + "/" + MarkerPrefix(title) + UniqueSuffix();
    if (::flock(fd, LOCK_EX) != 0 || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        ::close(fd);
        return;
    }
    m_path = path;
    m_fd = fd;
}

TitleMarker::~TitleMarker() { Release(); }

TitleMarker::TitleMarker(TitleMarker&& other) noexcept
    : m_path(std::move(other.m_path)), m_fd(std::exchange(other.m_fd, -1)) {}

TitleMarker& TitleMarker::operator=(TitleMarker&& other) noexcept {
    if (this != &other) {
        Release();
        m_path = std::move(other.m_path);
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

void TitleMarker::Release() {
    if (m_fd < 0) return;
    // Unlinked while still locked, so no query ever sees it unheld.
    ::unlink(m_path.c_str());
    ::close(std::exchange(m_fd, -1));
}

bool TitleExists(const InstanceScope& scope, std::string_view title) {
    // Markers in a folder others can write into prove nothing.
    if (!scope.Usable()) return false;
    DIR* folder = ::opendir(scope.Folder().c_str());
    if (folder == nullptr) return false;
    const std::string prefix = MarkerPrefix(title);
    bool exists = false;
    while (!exists) {
        const dirent* entry = ::readdir(folder);
        if (entry == nullptr) break;
        const std::string_view name = entry->d_name;
        if (!name.starts_with(prefix)) continue;
        const std::string path = scope.Folder() + "/" + std::string(name);
        const HolderState holder = ProbeHolder(path);
        exists = holder == HolderState::kHeld;
        if (holder == HolderState::kGone) ::unlink(path.c_str());
    }
    ::closedir(folder);
    return exists;
}

}  // namespace korimba
