#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "playlist/PlaylistFile.h"

namespace korimba {

// A batch of files (dropped, handed over) added in two steps, as playlist
// files are read (PlaylistFile.h): CollectBatch, which needs no playlist and
// may run on another thread, reads the playlist files and walks the folders
// the paths name; the playlist then adds what it found (AddCollectedBatch,
// AddCollectedPaths) as AddEntry takes each path, in the same order.
struct CollectedPath {
    enum Kind : std::uint8_t { kTrack, kFolder, kPlaylistFile };
    Kind kind;
    std::string path;                              // cleaned
    std::vector<std::string> folderTracks;         // kFolder: the folder alone
    std::optional<PlaylistFileContents> listFile;  // kPlaylistFile: none when unread
};
struct CollectedBatch {
    std::vector<std::string> paths;        // as given; the first is the start path
    std::vector<CollectedPath> collected;  // the paths that are not empty
};

// Whether a path of the batch names a playlist file or a folder, which are
// slow to read; the others are added at once.
bool NeedsCollecting(const std::vector<std::string>& paths);
// Once stop is set (from another thread) the rest is passed over: what it
// gives is then only fit to be dropped.
CollectedBatch CollectBatch(std::vector<std::string> paths,
                            const std::atomic<bool>* stop = nullptr);

}  // namespace korimba
