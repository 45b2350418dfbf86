/*
 * Sorts the paths of a batch into playlist files, folders and plain tracks and reads the first two
 * from disk, keeping the given order so that the playlist can apply the results later.
 */
#include "playlist/PlaylistBatch.h"

#include <utility>

#include "common/TextHelpers.h"
#include "playlist/FolderSearch.h"

namespace korimba {

bool NeedsCollecting(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        const std::string cleaned = CleanText(std::string(path));
        if (NamesPlaylistFile(cleaned) || IsFolder(cleaned)) return true;
    }
    return false;
}

// The same tests of each path as AddEntry makes, in its order.
CollectedBatch CollectBatch(std::vector<std::string> paths, const std::atomic<bool>* stop) {
    CollectedBatch batch;
    for (const std::string& path : paths) {
        if (path.empty()) continue;
        if (stop != nullptr && stop->load(std::memory_order_relaxed)) break;
        std::string cleaned = CleanText(std::string(path));
        // The name is tested before the folder, so a folder called old.pls counts as a playlist
        // file.
        if (NamesPlaylistFile(cleaned)) {
            std::optional<PlaylistFileContents> contents = CollectPlaylistFile(cleaned, stop);
            batch.collected.push_back(
                {CollectedPath::kPlaylistFile, std::move(cleaned), {}, std::move(contents)});
        } else if (IsFolder(cleaned)) {
            std::vector<std::string> tracks = TracksOfFolder(cleaned, stop);
            batch.collected.push_back(
                {CollectedPath::kFolder, std::move(cleaned), std::move(tracks), std::nullopt});
        } else {
            batch.collected.push_back(
                {CollectedPath::kTrack, std::move(cleaned), {}, std::nullopt});
        }
    }
    // Moved only now, since the loop reads paths; empty ones stay in it, so an empty path and
    // a.mp3 give two paths but one collected.
    batch.paths = std::move(paths);
    return batch;
}

}  // namespace korimba
