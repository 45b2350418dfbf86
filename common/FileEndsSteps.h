// The steps of a ChangeFileEnds write that moves the middle, for the tests
// that stop a writer between two of them as a kill would, on files of a few
// hundred KB. The program calls ChangeFileEnds of FileEnds.h, which watches
// nothing and copies in chunks of kFileEndsChunkBytes.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "common/FileEnds.h"

namespace korimba {

inline constexpr std::size_t kFileEndsChunkBytes = std::size_t(1) << 20;

enum class FileEndsStep {
    kBuilding,     // a chunk of the middle went into the new file beside the old
    kComplete,     // the copy for a rewrite in place is synced and named complete
    kOverwriting,  // a chunk of the complete copy went over the old file
    kOverwritten,  // the old file holds the new content, synced; the copy still stands
};

struct FileEndsWatch {
    std::size_t chunkBytes = kFileEndsChunkBytes;  // the most a read or write of the middle takes
    std::function<void(FileEndsStep)> reached;     // called at every step as it is done
};

FileEndsWrite ChangeFileEnds(const std::string& path, const FileEndsChange& change,
                             const FileEndsWatch& watch);

}  // namespace korimba
