#include "handover/HandOverFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "common/FileIo.h"

namespace korimba {

namespace {

// The pending names are the user's own business: readable by nobody else.
constexpr mode_t kNewFileMode = 0600;

FileId IdOf(const struct stat& info) {
    return {info.st_dev, info.st_ino, info.st_ctim.tv_sec, info.st_ctim.tv_nsec};
}

std::optional<FileId> OpenFileIdOf(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return std::nullopt;
    return IdOf(info);
}

bool LockFd(int fd, int operation) {
    while (::flock(fd, operation) != 0)
        if (errno != EINTR) return false;
    return true;
}

// Opens the list file and takes its flock. The other side may have deleted
// or replaced the file while this one waited for the flock; the file then
// open is no longer the list file, so it is dropped and the path opened
// again. -1 when the file cannot be opened, is a link (ELOOP), is no regular
// file (EEXIST) or another user's (EPERM), or when it is busy and operation
// has LOCK_NB.
int OpenLockedListFile(const std::string& path, int flags, int operation) {
    for (;;) {
        // O_NONBLOCK: a pipe put in its place must not hang the open.
        // O_NOFOLLOW: a link in its place may lead to any file of the user's.
        const int fd =
            ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW, kNewFileMode);
        if (fd < 0) return -1;
        struct stat info {};
        const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
        // Names that another user wrote are not this user's to play, nor
        // this user's names theirs to read.
        const bool own = regular && info.st_uid == ::geteuid();
        if (!own || !LockFd(fd, operation)) {
            const int reason = !regular ? EEXIST : !own ? EPERM : errno;
            ::close(fd);
            errno = reason;
            return -1;
        }
        if (RegularFileIdOf(path) == IdOf(info)) return fd;
        ::close(fd);
    }
}

// Whether what stands at the lock file's path would never go away by
// waiting: a folder, a device, a link (which no sender makes, and which is
// never followed).
bool InTheWay(const std::string& path) {
    struct stat named {};
    return ::lstat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode);
}

struct SplitLines {
    std::vector<std::string> lines;
    std::size_t restStart = 0;  // where the lines after the last one taken begin
};

SplitLines SplitAtLineEnds(std::string_view content, std::size_t maxLines) {
    SplitLines split;
    std::size_t start = 0;
    while (start < content.size() && split.lines.size() < maxLines) {
        const std::size_t end = content.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            split.lines.emplace_back(content.substr(start));
            start = content.size();
            break;
        }
        split.lines.emplace_back(content.substr(start, end - start));
        const bool crLf =
            content[end] == '\r' && end + 1 < content.size() && content[end + 1] == '\n';
        start = end + (crLf ? 2 : 1);
    }
    split.restStart = start;
    return split;
}

}  // namespace

std::optional<FileId> RegularFileIdOf(const std::string& path) {
    struct stat info {};
    if (path.empty() || ::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return IdOf(info);
}

OwnLockFile::~OwnLockFile() {
    if (m_fd < 0) return;
    const std::optional<FileId> own = OpenFileIdOf(m_fd);
    if (own && own == RegularFileIdOf(m_path)) ::unlink(m_path.c_str());
    ::close(m_fd);
}

LockFileTry OwnLockFile::Create(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
    if (fd < 0) {
        if (errno != EEXIST) return LockFileTry::kFailed;
        const bool inTheWay = InTheWay(path);
        errno = EEXIST;
        return inTheWay ? LockFileTry::kFailed : LockFileTry::kExists;
    }
    if (!LockFd(fd, LOCK_EX) || !WriteAll(fd, kLockFileLine)) {
        const int reason = errno;
        ::unlink(path.c_str());
        ::close(fd);
        errno = reason;
        return LockFileTry::kFailed;
    }
    m_path = path;
    m_fd = fd;
    return LockFileTry::kCreated;
}

StaleLockFile RemoveStaleLockFile(const std::string& path, FileId watched) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) return StaleLockFile::kGone;
    if (OpenFileIdOf(fd) != watched) {
        ::close(fd);
        return StaleLockFile::kGone;
    }
    // Holding the flock while deleting keeps a second waiting sender from
    // taking the lock file that replaces this one for stale too.
    StaleLockFile result = StaleLockFile::kStays;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        if (RegularFileIdOf(path) != watched)
            result = StaleLockFile::kGone;
        else if (::unlink(path.c_str()) == 0)
            result = StaleLockFile::kRemoved;
    }
    ::close(fd);
    return result;
}

LockFileSight LockFileWatch::Look(const std::string& path) {
    const std::optional<FileId> current = RegularFileIdOf(path);
    if (!current) return LockFileSight::kNone;
    const auto now = std::chrono::steady_clock::now();
    if (current != m_watched) {
        m_watched = current;
        m_watchedSince = now;
        return LockFileSight::kAtWork;
    }
    if (now - m_watchedSince <= m_staleAge) return LockFileSight::kAtWork;
    switch (RemoveStaleLockFile(path, *current)) {
    case StaleLockFile::kRemoved: return LockFileSight::kNone;
    case StaleLockFile::kStays: return LockFileSight::kHeldOn;
    case StaleLockFile::kGone: break;
    }
    // Whatever stands there now is seen at the next look.
    return LockFileSight::kAtWork;
}

bool AppendToListFile(const std::string& path, std::string_view lines) {
    const int fd = OpenLockedListFile(path, O_WRONLY | O_APPEND | O_CREAT, LOCK_EX);
    if (fd < 0) return false;
    const bool written = WriteAll(fd, lines);
    return ::close(fd) == 0 && written;
}

ListFileHold::ListFileHold(const std::string& path)
    : m_path(path), m_fd(OpenLockedListFile(path, O_RDONLY, LOCK_SH)) {}

ListFileHold::~ListFileHold() {
    if (m_fd >= 0) ::close(m_fd);
}

void ListFileHold::Delete() {
    // Nobody can replace the list file while it is held, so the path still
    // names the held file.
    if (m_fd >= 0) ::unlink(m_path.c_str());
}

std::optional<std::vector<std::string>> TakeListLines(const std::string& path,
                                                      std::size_t maxLines) {
    const int fd = OpenLockedListFile(path, O_RDONLY, LOCK_EX | LOCK_NB);
    if (fd < 0) return std::nullopt;
    std::optional<std::vector<std::string>> taken;
    if (const std::optional<std::string> content = ReadAll(fd)) {
        SplitLines split = SplitAtLineEnds(*content, maxLines);
        const std::string_view rest = std::string_view(*content).substr(split.restStart);
        // Replaced through a new file: a sender waiting for the flock of the
        // old one then sees that it is gone and appends to the new one.
        const bool consumed =
            rest.empty() ? ::unlink(path.c_str()) == 0 : WriteFileAtomically(path, rest);
        if (consumed) taken = std::move(split.lines);
    }
    ::close(fd);
    return taken;
}

}  // namespace korimba
