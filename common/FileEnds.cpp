#include "common/FileEnds.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <limits>
#include <vector>

#include "common/FileEndsSteps.h"
#include "common/TemporaryFiles.h"

namespace korimba {

namespace {

// A complete copy's name: the temporary name it was built under, this, and
// the inode number of the file it is written over, so that a file put in
// that one's place meanwhile is never overwritten with it.
constexpr std::string_view kCompleteInfix = ".complete-";
constexpr uint64_t kMaxFileSize = std::numeric_limits<off_t>::max();

class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int Get() const { return m_fd; }
    bool IsOpen() const { return m_fd >= 0; }

private:
    int m_fd;
};

bool WriteAt(int fd, std::string_view bytes, uint64_t at) {
    while (!bytes.empty()) {
        const ssize_t written = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(at));
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
        at += static_cast<uint64_t>(written);
    }
    return true;
}

// False also when the file ends before size bytes: it shrank under the write.
bool ReadAt(int fd, char* buffer, std::size_t size, uint64_t at) {
    while (size > 0) {
        const ssize_t got = ::pread(fd, buffer, size, static_cast<off_t>(at));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        buffer += got;
        size -= static_cast<std::size_t>(got);
        at += static_cast<uint64_t>(got);
    }
    return true;
}

bool TruncateTo(int fd, uint64_t size) { return ::ftruncate(fd, static_cast<off_t>(size)) == 0; }

bool SyncFolder(const std::string& folder) {
    const Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return fd.IsOpen() && ::fsync(fd.Get()) == 0;
}

// Copies between files through one buffer of the watch's chunk size, made
// at the first copy, and tells the watch of every step.
class Copier {
public:
    explicit Copier(const FileEndsWatch& watch) : m_watch(watch) {}

    void Reached(FileEndsStep step) const {
        if (m_watch.reached) m_watch.reached(step);
    }

    // Copies length bytes at fromAt of from to toAt of to; step is reached
    // after every chunk.
    bool Copy(int from, uint64_t fromAt, int to, uint64_t toAt, uint64_t length,
              FileEndsStep step) {
        if (m_buffer.empty()) m_buffer.resize(std::max<std::size_t>(m_watch.chunkBytes, 1));
        while (length > 0) {
            const auto size = static_cast<std::size_t>(std::min<uint64_t>(length, m_buffer.size()));
            if (!ReadAt(from, m_buffer.data(), size, fromAt) ||
                !WriteAt(to, std::string_view(m_buffer.data(), size), toAt))
                return false;
            fromAt += size;
            toAt += size;
            length -= size;
            Reached(step);
        }
        return true;
    }

private:
    const FileEndsWatch& m_watch;
    std::vector<char> m_buffer;
};

enum class Overwrite { kDone, kUntouched, kCut };

// Writes the complete copy over file from its start, file keeping its
// inode. The bytes past the old end go first, so that a full disk refuses
// them before any byte of the old file has changed.
Overwrite OverwriteFromCopy(int file, int copy, uint64_t newSize, Copier& copier) {
    struct stat info {};
    if (::fstat(file, &info) != 0) return Overwrite::kUntouched;
    const auto oldSize = static_cast<uint64_t>(info.st_size);
    if (newSize > oldSize &&
        !copier.Copy(copy, oldSize, file, oldSize, newSize - oldSize, FileEndsStep::kOverwriting))
        return TruncateTo(file, oldSize) ? Overwrite::kUntouched : Overwrite::kCut;
    if (!copier.Copy(copy, 0, file, 0, std::min(oldSize, newSize), FileEndsStep::kOverwriting) ||
        (newSize < oldSize && !TruncateTo(file, newSize)) || ::fsync(file) != 0)
        return Overwrite::kCut;
    copier.Reached(FileEndsStep::kOverwritten);
    return Overwrite::kDone;
}

struct CompleteCopy {
    std::string_view target;  // the name of the file it is written over, in the same folder
    uint64_t inode;
};

std::optional<CompleteCopy> CompleteCopyNamed(std::string_view name) {
    const std::size_t infixAt = name.rfind(kCompleteInfix);
    if (infixAt == std::string_view::npos) return std::nullopt;
    const std::optional<std::string_view> target = TargetOfTemporaryName(name.substr(0, infixAt));
    const std::string_view digits = name.substr(infixAt + kCompleteInfix.size());
    uint64_t inode = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), inode);
    // Only the number's own spelling: no sign, no leading zeros.
    if (!target || error != std::errc() || end != digits.data() + digits.size() ||
        std::to_string(inode) != digits)
        return std::nullopt;
    return CompleteCopy{*target, inode};
}

// Completes the rewrite that a killed writer left as the complete copy
// named name, when its file still stands, and deletes the copy; a copy whose
// file is gone, or was replaced, only goes. A file this user can no longer
// write keeps its copy, the only whole one. True when the file completed is
// self.
bool RollForward(const std::string& folder, const std::string& name, const CompleteCopy& copy,
                 const struct stat& self, Copier& copier) {
    const std::string copyPath = folder + "/" + name;
    const Descriptor held(HoldLeftover(copyPath));
    struct stat copyInfo {};
    if (!held.IsOpen() || ::fstat(held.Get(), &copyInfo) != 0) return false;
    const std::string targetPath = folder + "/" + std::string(copy.target);
    struct stat named {};
    const bool found = ::lstat(targetPath.c_str(), &named) == 0;
    if (!found && errno != ENOENT) return false;
    if (!found || !S_ISREG(named.st_mode) || named.st_ino != copy.inode ||
        named.st_dev != copyInfo.st_dev) {
        ::unlink(copyPath.c_str());
        return false;
    }
    const Descriptor file(::open(targetPath.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    struct stat opened {};
    if (!file.IsOpen() || ::fstat(file.Get(), &opened) != 0 || !SameFile(opened, named))
        return false;
    if (OverwriteFromCopy(file.Get(), held.Get(), static_cast<uint64_t>(copyInfo.st_size),
                          copier) == Overwrite::kDone) {
        ::unlink(copyPath.c_str());
        SyncFolder(folder);
    }
    return SameFile(opened, self);
}

// Deletes the temporary files of killed writers in folder and completes
// their rewrites; true when one of them was a rewrite of self.
bool ClearLeftovers(const std::string& folder, const struct stat& self, Copier& copier) {
    bool completedSelf = false;
    std::error_code error;
    for (auto entry = std::filesystem::directory_iterator(folder, error);
         !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (TargetOfTemporaryName(name))
            RemoveIfLeftover(entry->path().string());
        else if (const std::optional<CompleteCopy> copy = CompleteCopyNamed(name))
            completedSelf = RollForward(folder, name, *copy, self, copier) || completedSelf;
    }
    return completedSelf;
}

// A head of up to kWholeHeadBytes is laid out whole before anything is
// written, so that a head that fails leaves the file as it was; a larger one
// (a tag holding a large picture) is written piece by piece as it comes,
// after the tail, so that memory stays within what the head's maker holds.
constexpr uint64_t kWholeHeadBytes = uint64_t(4) << 20;

bool WriteHeadInPieces(int file, const FileEndsChange& change) {
    uint64_t at = 0;
    const auto write = [&](std::string_view piece) {
        if (piece.size() > change.oldHeadSize - at || !WriteAt(file, piece, at)) return false;
        at += piece.size();
        return true;
    };
    return change.renderHead(change.oldHeadSize, write) && at == change.oldHeadSize;
}

FileEndsWrite ChangeInPlace(int file, uint64_t oldSize, const FileEndsChange& change) {
    std::string head;
    const bool inPieces = change.renderHead && change.oldHeadSize > kWholeHeadBytes;
    if (change.renderHead && !inPieces) {
        head.reserve(change.oldHeadSize);
        const auto write = [&](std::string_view piece) {
            if (piece.size() > change.oldHeadSize - head.size()) return false;
            head.append(piece);
            return true;
        };
        if (!change.renderHead(change.oldHeadSize, write) || head.size() != change.oldHeadSize)
            return FileEndsWrite::kFailed;
    }
    if (change.newTail) {
        const std::string_view tail = *change.newTail;
        const uint64_t tailAt = oldSize - change.oldTailSize;
        // What reaches past the old end goes first, so that a full disk
        // refuses it before any old byte has changed.
        if (tail.size() > change.oldTailSize &&
            !WriteAt(file, tail.substr(change.oldTailSize), oldSize)) {
            TruncateTo(file, oldSize);
            return FileEndsWrite::kFailed;
        }
        if (!WriteAt(file, tail.substr(0, std::min<uint64_t>(tail.size(), change.oldTailSize)),
                     tailAt) ||
            (tail.size() < change.oldTailSize && !TruncateTo(file, tailAt + tail.size())))
            return FileEndsWrite::kFailed;
    }
    const bool headWritten = inPieces ? WriteHeadInPieces(file, change) : WriteAt(file, head, 0);
    if (!headWritten || ::fdatasync(file) != 0) return FileEndsWrite::kFailed;
    return FileEndsWrite::kInPlace;
}

// Where the parts of the old file lie and how large the new one's are.
struct Layout {
    uint64_t middleAt;
    uint64_t middleSize;
    uint64_t tailAt;
    uint64_t newHeadSize;
    uint64_t newTailSize;
    uint64_t NewSize() const { return newHeadSize + middleSize + newTailSize; }
};

// The new content: the new head, the old middle, the tail old or new.
bool BuildNewFile(int fresh, int file, const FileEndsChange& change, const Layout& layout,
                  Copier& copier) {
    uint64_t at = 0;
    if (change.renderHead) {
        const auto write = [&](std::string_view piece) {
            if (piece.size() > layout.newHeadSize - at || !WriteAt(fresh, piece, at)) return false;
            at += piece.size();
            return true;
        };
        if (!change.renderHead(layout.newHeadSize, write) || at != layout.newHeadSize) return false;
    }
    if (!copier.Copy(file, layout.middleAt, fresh, at, layout.middleSize, FileEndsStep::kBuilding))
        return false;
    at += layout.middleSize;
    if (change.newTail) return WriteAt(fresh, *change.newTail, at);
    return copier.Copy(file, layout.tailAt, fresh, at, layout.newTailSize, FileEndsStep::kBuilding);
}

bool CanGiveOwner(const struct stat& old) {
    if (::geteuid() == 0) return true;
    if (old.st_uid != ::geteuid()) return false;
    if (old.st_gid == ::getegid()) return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0) return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    const int got = ::getgroups(count, groups.data());
    return got > 0 &&
           std::find(groups.begin(), groups.begin() + got, old.st_gid) != groups.begin() + got;
}

// The names of fd's extended attributes (none where the file system keeps
// none); nothing when they cannot be listed.
std::optional<std::vector<std::string>> AttributeNames(int fd) {
    for (;;) {
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size < 0) {
            if (errno == ENOTSUP) return std::vector<std::string>{};
            return std::nullopt;
        }
        std::string list(static_cast<std::size_t>(size), '\0');
        const ssize_t got = ::flistxattr(fd, list.data(), list.size());
        if (got < 0 && errno == ERANGE) continue;  // one was added meanwhile
        if (got < 0) return std::nullopt;
        list.resize(static_cast<std::size_t>(got));
        std::vector<std::string> names;
        for (std::size_t at = 0; at < list.size();) {
            const std::size_t end = std::min(list.find('\0', at), list.size());
            names.push_back(list.substr(at, end - at));
            at = end + 1;
        }
        return names;
    }
}

std::optional<std::string> AttributeValue(int fd, const std::string& name) {
    for (;;) {
        const ssize_t size = ::fgetxattr(fd, name.c_str(), nullptr, 0);
        if (size < 0) return std::nullopt;
        std::string value(static_cast<std::size_t>(size), '\0');
        const ssize_t got = ::fgetxattr(fd, name.c_str(), value.data(), value.size());
        if (got < 0 && errno == ERANGE) continue;
        if (got < 0) return std::nullopt;
        value.resize(static_cast<std::size_t>(got));
        return value;
    }
}

// Gives to the extended attributes of from, ACLs among them, and only those:
// a default ACL of the folder may have given the new file one of its own.
bool CopyAttributes(int from, int to) {
    const std::optional<std::vector<std::string>> wanted = AttributeNames(from);
    const std::optional<std::vector<std::string>> present = AttributeNames(to);
    if (!wanted || !present) return false;
    for (const std::string& name : *present) {
        if (std::find(wanted->begin(), wanted->end(), name) == wanted->end() &&
            ::fremovexattr(to, name.c_str()) != 0)
            return false;
    }
    for (const std::string& name : *wanted) {
        const std::optional<std::string> value = AttributeValue(from, name);
        if (!value || ::fsetxattr(to, name.c_str(), value->data(), value->size(), 0) != 0)
            return false;
    }
    return true;
}

// Gives the new file fresh the owner, group, extended attributes and mode of
// the old one; false when one of them cannot be given.
bool GiveIdentity(int fresh, int file, const struct stat& old) {
    // The owner first: a change of owner clears the set-id bits and file
    // capabilities, which the mode and the attributes then bring back.
    return ::fchown(fresh, old.st_uid, old.st_gid) == 0 && CopyAttributes(file, fresh) &&
           ::fchmod(fresh, old.st_mode & 07777) == 0;
}

// Rewrites file in place from the whole new content in copy (still under its
// temporary name): the copy is named complete and synced with its folder
// before the first byte of file changes, so a write cut off from then on is
// completed by the next in the folder.
FileEndsWrite RewriteFromCopy(int file, const struct stat& old, int copy,
                              const std::string& temporary, const std::string& folder,
                              uint64_t newSize, Copier& copier) {
    const std::string complete =
        temporary + std::string(kCompleteInfix) + std::to_string(static_cast<uint64_t>(old.st_ino));
    if (::fsync(copy) != 0 || ::rename(temporary.c_str(), complete.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return FileEndsWrite::kFailed;
    }
    if (!SyncFolder(folder)) {
        ::unlink(complete.c_str());
        return FileEndsWrite::kFailed;
    }
    copier.Reached(FileEndsStep::kComplete);
    switch (OverwriteFromCopy(file, copy, newSize, copier)) {
    case Overwrite::kUntouched: ::unlink(complete.c_str()); return FileEndsWrite::kFailed;
    case Overwrite::kCut: return FileEndsWrite::kFailed;
    case Overwrite::kDone: break;
    }
    ::unlink(complete.c_str());
    SyncFolder(folder);
    return FileEndsWrite::kRewritten;
}

FileEndsWrite ChangeMoved(const std::string& target, const std::string& folder, int file,
                          const struct stat& old, const FileEndsChange& change, Copier& copier) {
    const auto oldSize = static_cast<uint64_t>(old.st_size);
    Layout layout{};
    layout.middleAt = change.oldHeadSize;
    layout.tailAt = oldSize - change.oldTailSize;
    layout.middleSize = layout.tailAt - layout.middleAt;
    layout.newTailSize = change.newTail ? change.newTail->size() : change.oldTailSize;
    if (change.renderHead) {
        const uint64_t room = kMaxFileSize - layout.middleSize - layout.newTailSize;
        if (change.newHeadMinSize > room || change.headRoomWhenMoved > room - change.newHeadMinSize)
            return FileEndsWrite::kFailed;
        layout.newHeadSize = change.newHeadMinSize + change.headRoomWhenMoved;
    }

    std::string temporary;
    const Descriptor fresh(CreateLockedTemporary(target, temporary));
    if (!fresh.IsOpen()) return FileEndsWrite::kFailed;
    const auto fail = [&] {
        ::unlink(temporary.c_str());
        return FileEndsWrite::kFailed;
    };
    if (!BuildNewFile(fresh.Get(), file, change, layout, copier)) return fail();
    if (old.st_nlink == 1 && CanGiveOwner(old)) {
        if (GiveIdentity(fresh.Get(), file, old)) {
            // Renamed before the flock goes with the close: until then the
            // file belongs to this writer.
            if (::fsync(fresh.Get()) != 0 || !StillNamed(file, target) ||
                ::rename(temporary.c_str(), target.c_str()) != 0)
                return fail();
            SyncFolder(folder);
            return FileEndsWrite::kReplaced;
        }
        // Back to this user, or a kill would leave a copy no clean-up takes.
        if (::fchown(fresh.Get(), ::geteuid(), ::getegid()) != 0) return fail();
    }
    return RewriteFromCopy(file, old, fresh.Get(), temporary, folder, layout.NewSize(), copier);
}

}  // namespace

FileEndsWrite ChangeFileEnds(const std::string& path, const FileEndsChange& change,
                             const FileEndsWatch& watch) {
    if (path.empty() || path.find('\0') != std::string::npos) return FileEndsWrite::kFailed;
    const std::string target = ResolvedTarget(path);
    const Descriptor file(::open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    struct stat old {};
    if (!file.IsOpen() || ::fstat(file.Get(), &old) != 0 || !S_ISREG(old.st_mode))
        return FileEndsWrite::kFailed;
    const std::filesystem::path targetPath(target);
    const std::string folder =
        targetPath.has_parent_path() ? targetPath.parent_path().string() : ".";

    Copier copier(watch);
    // The change was made from what the completed rewrite has replaced.
    if (ClearLeftovers(folder, old, copier)) return FileEndsWrite::kFailed;
    const auto oldSize = static_cast<uint64_t>(old.st_size);
    if (change.oldHeadSize > oldSize || change.oldTailSize > oldSize - change.oldHeadSize)
        return FileEndsWrite::kFailed;
    const bool headFits =
        change.renderHead ? change.newHeadMinSize <= change.oldHeadSize : change.oldHeadSize == 0;
    if (headFits) return ChangeInPlace(file.Get(), oldSize, change);
    return ChangeMoved(target, folder, file.Get(), old, change, copier);
}

FileEndsWrite ChangeFileEnds(const std::string& path, const FileEndsChange& change) {
    return ChangeFileEnds(path, change, FileEndsWatch{});
}

}  // namespace korimba
