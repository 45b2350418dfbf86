/*
 * Reads and replaces whole files through POSIX descriptors, retrying reads and writes that a
 * signal interrupts. Reading by path goes through one opener that accepts only regular files, and
 * line reading keeps that descriptor so that later passes see the same file. Replacing resolves
 * the path to its target first, fills a locked temporary file beside it and renames that over the
 * target. The clean-up resolves the path in the same way, so it looks in the folder where such a
 * write would have left its temporary file.
 */
#include "common/FileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <vector>

#include "common/TemporaryFiles.h"

namespace korimba {

namespace {

// Set with fchmod, which the umask does not narrow, so a new file gets exactly these bits.
constexpr mode_t kNewFileMode = 0644;
constexpr mode_t kAnyWriteBit = S_IWUSR | S_IWGRP | S_IWOTH;
constexpr std::size_t kLineChunkBytes = 1 << 16;
// A descriptor of the regular file at path, or -1. Opening does not wait
// for a writer, so a pipe is refused instead of blocking.
int OpenRegularFile(const std::string& path) {
    // c_str() ends at the first NUL for the system, so a path holding one would open a different,
    // shorter name.
    if (path.empty() || path.find('\0') != std::string::npos) return -1;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
    struct stat info {};
    // The type is asked of the open descriptor, not of the path, so the answer holds for the very
    // file that will be read.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Reads up to size bytes; the count read, 0 at the end, negative on failure.
ssize_t ReadSome(int fd, char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t got = ::read(fd, buffer, size);
        if (got >= 0 || errno != EINTR) return got;
    }
}

// Where the first CR or LF of text is; its size when there is none. (A
// plain scan: find_first_of searches the set of two once per character.)
std::size_t LineEndIn(std::string_view text) {
    const auto isEnd = [](char c) { return c == '\r' || c == '\n'; };
    return static_cast<std::size_t>(std::find_if(text.begin(), text.end(), isEnd) - text.begin());
}

}  // namespace

std::optional<std::string> ReadAll(int fd) {
    std::string content;
    std::vector<char> chunk(1 << 16);
    for (;;) {
        const ssize_t got = ::read(fd, chunk.data(), chunk.size());
        if (got == 0) return content;
        if (got < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        content.append(chunk.data(), static_cast<std::size_t>(got));
    }
}

// pread leaves the descriptor's own offset alone, so a caller may mix this with sequential reads.
// A short read is continued at the offset plus what has come so far, and the string is cut to the
// bytes that really came.
std::string BytesAt(int fd, std::uint64_t at, std::size_t count) {
    std::string bytes(count, '\0');
    std::size_t got = 0;
    while (got < count) {
        const ssize_t n =
            ::pread(fd, bytes.data() + got, count - got, static_cast<off_t>(at + got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

// One write may take fewer bytes than offered, so the loop goes on with the rest. On failure the
// part already written stays in the file.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    const int fd = OpenRegularFile(path);
    if (fd < 0) return std::nullopt;
    std::optional<std::string> content = ReadAll(fd);
    ::close(fd);
    return content;
}

LineFile::LineFile(const std::string& path) : m_fd(OpenRegularFile(path)) {}

LineFile::~LineFile() {
    if (m_fd >= 0) ::close(m_fd);
}

// The view given to visit points into a buffer reused for the next line, so visit must copy what
// it keeps. Passes share the descriptor's offset: visit must not start another pass on the same
// object.
std::optional<std::size_t> LineFile::ForEachLine(
    std::size_t maxBytes, const std::function<void(std::string_view)>& visit) {
    if (m_fd < 0 || ::lseek(m_fd, 0, SEEK_SET) != 0) return std::nullopt;
    const int fd = m_fd;
    std::vector<char> chunk(kLineChunkBytes);
    std::string line;
    std::size_t total = 0;
    bool afterCr = false;  // a LF right after a CR ends no line of its own
    bool cutOff = false;
    for (;;) {
        const std::size_t wanted = std::min(chunk.size(), maxBytes - total);
        // One byte past the limit tells a cut line from a file that ends right there. With
        // maxBytes 4, "ab\ncd" gives only "ab", as "c" is cut off; the file "ab\nc" gives "ab" and
        // "c".
        if (wanted == 0) {
            char next = 0;
            cutOff = ReadSome(fd, &next, 1) > 0;
            break;
        }
        const ssize_t got = ReadSome(fd, chunk.data(), wanted);
        if (got <= 0) break;
        total += static_cast<std::size_t>(got);
        std::string_view rest(chunk.data(), static_cast<std::size_t>(got));
        // A CR LF pair may be split between two reads: after "a\r" the line "a" is already
        // visited, so the LF that opens the next chunk is dropped instead of ending an empty line.
        if (afterCr && rest.front() == '\n') rest.remove_prefix(1);
        afterCr = false;
        for (std::size_t end; (end = LineEndIn(rest)) != rest.size();) {
            line.append(rest.substr(0, end));
            visit(line);
            line.clear();
            if (rest[end] == '\r' && end + 1 == rest.size()) afterCr = true;
            rest.remove_prefix(end + (rest.compare(end, 2, "\r\n") == 0 ? 2 : 1));
        }
        // What follows the last line end waits in line for the next chunk, so a line may be longer
        // than a chunk.
        line.append(rest);
    }
    // Only a last line without an end is still held here, so "a\n" gives one line, not a second
    // empty one.
    if (!cutOff && !line.empty()) visit(line);
    return total;
}

std::optional<std::size_t> ForEachLineOfFile(const std::string& path, std::size_t maxBytes,
                                             const std::function<void(std::string_view)>& visit) {
    LineFile file(path);
    return file.ForEachLine(maxBytes, visit);
}

bool NamesKeptFromOthers(const std::string& folder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
    const bool trustedOwner = info.st_uid == ::geteuid() || info.st_uid == 0;
    const bool othersWrite = (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    // For a folder of this user or root, mode 0755 passes, 0775 and 0777 do not, and 1777 does
    // because of its sticky bit.
    return trustedOwner && (!othersWrite || (info.st_mode & S_ISVTX) != 0);
}

bool WriteFileAtomically(const std::string& path, std::string_view contents) {
    if (path.empty() || path.find('\0') != std::string::npos) return false;
    const std::optional<std::string> trusted = TrustedTarget(path);
    if (!trusted) return false;
    const std::string& target = *trusted;

    mode_t mode = kNewFileMode;
    struct stat info {};
    // lstat does not follow links, so a link standing at the resolved target is refused as no
    // regular file.
    if (::lstat(target.c_str(), &info) == 0) {
        // Root may write anything; a file the user made read-only still
        // means "do not change this".
        if (!S_ISREG(info.st_mode) || (info.st_mode & kAnyWriteBit) == 0 ||
            ::access(target.c_str(), W_OK) != 0)
            return false;
        // Drops the file type and keeps the permission, set-id and sticky bits: 0100600 becomes
        // 0600. The rename brings in a new inode, which would otherwise lose the old mode.
        mode = info.st_mode & 07777;
    }

    std::string temporary;
    const int fd = CreateLockedTemporary(target, temporary);
    if (fd < 0) return false;
    // The sync must come before the rename, or a crash could leave the target's name on a file
    // whose bytes never reached the disk.
    const bool written = WriteAll(fd, contents) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    // Renamed before the flock goes with the close: until then the file
    // belongs to this writer.
    const bool renamed = written && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!renamed) ::unlink(temporary.c_str());
    ::close(fd);
    return renamed;
}

void RemoveLeftoverTemporaryFiles(const std::string& path) {
    if (path.empty() || path.find('\0') != std::string::npos) return;
    const std::optional<std::string> trusted = TrustedTarget(path);
    if (!trusted) return;  // nothing of ours was ever written through it
    const std::filesystem::path target(*trusted);
    const std::string targetName = target.filename().string();
    // A bare name such as "data.dat" has an empty parent path, which cannot be listed, so the
    // current folder stands in.
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    std::error_code error;
    // The error_code forms do not throw: a folder that cannot be opened or read further just ends
    // the scan.
    for (auto entry = std::filesystem::directory_iterator(folder, error);
         !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        if (TargetOfTemporaryName(entry->path().filename().string()) == targetName)
            RemoveIfLeftover(entry->path().string());
    }
}

}  // namespace korimba
