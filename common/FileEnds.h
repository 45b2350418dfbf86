// A change of the two ends of a file the user owns, such as a track whose
// tags sit at its start and its end: the bytes between the ends are kept,
// and so is the file itself (its links, owner, group, mode, ACLs and
// extended attributes), whichever way the change has to be written.
//
// How a change is written:
// - In place (kInPlace), when the new head fits the old one's place (or no
//   head comes or goes): the head is written over the old one, the tail
//   over the last bytes (or after them), and the file is synced. Nothing
//   else of the file is touched. A tail that grows is written past the end
//   first, so a full disk refuses it before an old byte has changed.
// - Replaced (kReplaced), when the middle moves and the file has one name
//   and an owner and group that this user may give (root, or its owner in
//   its group): the new content is built beside it under the name of
//   FileIo.h's temporary files, "<name>.korimba-" and six letters or digits
//   (one a digit), under flock, the middle copied in chunks of 1 MB. It is
//   given the old file's owner, group, extended attributes (ACLs among
//   them) and mode, synced, renamed over the old file, and the folder is
//   synced.
// - Rewritten (kRewritten), when the middle moves otherwise (other names,
//   or an owner or an attribute that a new file cannot be given): the new
//   content is built the same way, synced and renamed to
//   "<name>.korimba-XXXXXX.complete-<inode number of the file>" (the folder
//   synced), which marks it whole; then it is written over the old file
//   from the start, the file cut to its new length and synced, and the copy
//   deleted.
// Before every write the leftovers of killed writers in the folder go: a
// "<any name>.korimba-XXXXXX" that is this user's own regular file with one
// name and a free flock is deleted; a complete copy of the same kind is
// first written over its file when that file is still the inode its name
// gives (else it only goes). Nothing else is taken: a user's
// "a.mp3.korimba-backup", another user's file or one with two names stays.
// A kill therefore leaves the old file whole, or the new one whole, or
// (during the overwrite) a complete copy that the next write in the folder
// finishes.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace korimba {

struct FileEndsChange {
    // The file's first oldHeadSize bytes are replaced by the head that
    // renderHead writes. renderHead(size, write) passes exactly size bytes
    // (size >= newHeadMinSize; what the head does not need is its padding)
    // to write, piece by piece, and returns false when a write failed. No
    // renderHead: the head goes, and the file then starts with what
    // followed it.
    uint64_t oldHeadSize = 0;
    uint64_t newHeadMinSize = 0;
    std::function<bool(uint64_t size, const std::function<bool(std::string_view)>& write)>
        renderHead;
    // Padding given to a head that no longer fits its old place, so that the
    // next change of a few fields fits there again.
    uint64_t headRoomWhenMoved = 0;
    // The file's last oldTailSize bytes are replaced by newTail (appended
    // where oldTailSize is 0); no newTail: the tail stays as it is.
    uint64_t oldTailSize = 0;
    std::optional<std::string> newTail;
};

enum class FileEndsWrite {
    kFailed,     // nothing changed: the file is as it was (but for a rewrite
                 // that the disk breaks off midway, left as after a kill)
    kInPlace,    // the head fitted: only the bytes of the two ends were written
    kReplaced,   // a new file with the moved middle was renamed over the old
    kRewritten,  // the file was rewritten in place (other links, or an owner
                 // that a new file could not get)
};

// Writes change into the regular file at path. A head that fits its old
// place is written there; otherwise the middle moves, through a new file
// renamed over the old when that file can be given everything the old one
// had, else by rewriting the old file in place from a complete copy. A
// process killed at any moment leaves the old file or the new one whole
// (until the next write in that folder completes it), and the leftovers of
// killed writes in the folder are cleared before every write. A killed
// rewrite of this very file is completed instead of writing change, which
// was made from the content it replaced: kFailed.
// Memory stays within a few MB beyond what renderHead holds (and, where the
// head fits its place, the head itself, laid out whole before it is written).
FileEndsWrite ChangeFileEnds(const std::string& path, const FileEndsChange& change);

}  // namespace korimba
