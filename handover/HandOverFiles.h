#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korimba {

// The two files by which a second start hands its file names to the running
// player. Both live in the state folder (AppPaths::lockPath, listPath).
//
// Lock file "rock.txt": exists while a sender appends to the list file. Its
// one line, "#TRUE#" CR LF, is never read; only its existence counts. A
// sender creates it atomically (O_CREAT|O_EXCL), so of two senders only one
// goes on, and holds an exclusive flock on it until it has deleted it: a lock
// file whose flock can be taken has lost its creator. A sender holds it for
// a moment only, so one whose flock is held on long has a holder that hangs
// or means harm.
//
// List file "add.dat": one path per line, UTF-8, every line ended by CR LF;
// an empty line stands for a name that named no file. Senders append to it,
// the receiver reads it and deletes it, each holding an exclusive flock on
// it, so that no line is torn or lost between them. A process that is just
// starting holds a shared flock on it while it finds out whether it becomes
// the player (see ListFileHold). Readers take CR LF, a lone CR and a lone LF
// as line ends. Do not change this layout: players of other builds may be the
// ones reading it.
//
// Both files are created for their owner alone (0600): the names pending in
// them are nobody else's business. Neither is ever opened through a link,
// which could lead to any file of the user's, and a list file of another
// user's is neither read nor written.

inline constexpr std::string_view kLockFileLine = "#TRUE#\r\n";
inline constexpr std::string_view kListLineEnd = "\r\n";

// One file, not merely one name. The change time is part of it because a
// file system may give a new lock file the inode number of the one just
// deleted.
struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
    std::int64_t changedSeconds = 0;
    std::int64_t changedNanoseconds = 0;
    bool operator==(const FileId&) const = default;
};

// The identity of the regular file at path (not a link); nothing when there
// is none.
std::optional<FileId> RegularFileIdOf(const std::string& path);

enum class LockFileTry {
    kCreated,  // this process holds the lock file now
    kExists,   // another sender got there first
    kFailed,   // it cannot be created: no folder, no rights, something else in the way
};

// The lock file of this process while it appends.
class OwnLockFile {
public:
    OwnLockFile() = default;
    // Deletes the lock file, unless something replaced it meanwhile, and only
    // then drops its flock, so that no other sender ever takes it for stale.
    ~OwnLockFile();
    OwnLockFile(const OwnLockFile&) = delete;
    OwnLockFile& operator=(const OwnLockFile&) = delete;

    // One try to create the lock file at path, locked, with its line. On
    // kFailed errno says why (EEXIST: something that is no file is in the way).
    LockFileTry Create(const std::string& path);

private:
    std::string m_path;
    int m_fd = -1;
};

enum class StaleLockFile {
    kRemoved,  // it was the file watched, its creator was gone, and it is deleted
    kStays,    // it is the file watched, and its flock is held or it cannot be deleted
    kGone,     // the file watched no longer stands there
};

// Deletes the lock file at path when it is still the file watched and its
// creator is gone.
StaleLockFile RemoveStaleLockFile(const std::string& path, FileId watched);

enum class LockFileSight {
    kNone,    // no lock file: a sender may create one
    kAtWork,  // a sender is at work
    kHeldOn,  // one lock file has stood for longer than the stale age, its flock held
};

// Watches the lock file for a creator that is gone, or one that does not
// let go. The age counts from the first sight of one lock file: each new
// sender makes a new file, so only a file that stays is ever taken for
// stale or held on.
class LockFileWatch {
public:
    explicit LockFileWatch(std::chrono::milliseconds staleAge) : m_staleAge(staleAge) {}

    // What stands at path. A lock file that has stayed for longer than the
    // stale age and whose creator is gone is deleted on the way and counts
    // as none.
    LockFileSight Look(const std::string& path);
    // Whether a sender is at work or holds on: a lock file counts either way.
    bool LockFileStands(const std::string& path) { return Look(path) != LockFileSight::kNone; }

private:
    std::chrono::milliseconds m_staleAge;
    std::optional<FileId> m_watched;
    std::chrono::steady_clock::time_point m_watchedSince;
};

// Appends lines (whole lines, with their ends) to the list file at path,
// creating it when missing; waits while another process holds it. False when
// it cannot be opened or written, with errno saying why (ELOOP for a link,
// EEXIST for something that is no file, EPERM for another user's file).
bool AppendToListFile(const std::string& path, std::string_view lines);

// The list file held still: while a ListFileHold lives, nobody appends to
// the list file or takes lines from it; several holds may exist at once. A
// start holds it from before it tries the instance lock, so the lines it
// deletes as leftovers were all written before it became the player.
class ListFileHold {
public:
    // Waits while a sender or the receiver is at work on the list file.
    // Holds nothing when there is no list file.
    explicit ListFileHold(const std::string& path);
    ~ListFileHold();
    ListFileHold(const ListFileHold&) = delete;
    ListFileHold& operator=(const ListFileHold&) = delete;

    // Deletes the held list file with all its lines.
    void Delete();

private:
    std::string m_path;
    int m_fd = -1;
};

// Takes the first maxLines lines of the list file at path, in order: the
// file is deleted, or when more lines follow, replaced by them, so that
// nothing is lost. Nothing when the file is missing, another process holds
// it at the moment (the caller must not wait on it), or it cannot be deleted
// or replaced (it then stays whole for a later try).
std::optional<std::vector<std::string>> TakeListLines(const std::string& path,
                                                      std::size_t maxLines);

}  // namespace korimba
