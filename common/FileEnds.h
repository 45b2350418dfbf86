// A change of the two ends of a file the user owns, such as a track whose
// tags sit at its start and its end: the bytes between the ends are kept,
// and so is the file itself (its links, owner, group, mode, ACLs and
// extended attributes), whichever way the change has to be written.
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
    kFailed,     // nothing changed: the file is as it was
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
// killed writes in the folder are cleared before every write.
// Memory stays within a few MB beyond what renderHead holds.
FileEndsWrite ChangeFileEnds(const std::string& path, const FileEndsChange& change);

}  // namespace korimba
