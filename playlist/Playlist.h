#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/RandomGenerator.h"
#include "playlist/PlaylistBatch.h"
#include "playlist/PlaylistChange.h"

namespace korimba {

struct PlaylistEntry {
    std::string path;  // as stored by AddEntry; empty for a blank entry
};

// What a NEXT or a BACK comes to: open an entry, start the current track
// again from its beginning, or nothing.
struct PlayChoice {
    enum Kind : std::uint8_t { kNothing, kOpen, kRestart };
    Kind kind = kNothing;
    std::int16_t index = 0;  // the entry to open
};

// The player's one list of track files and the rules that pick the next or
// previous track. It holds paths only and is asked; opening and playing is
// the playback controller's job. Indexes are 1-based as shown in the
// playlist window.
class Playlist {
public:
    static constexpr int kCapacity = 30000;

    enum PlayMode : std::int16_t { kList = 0, kRandom = 1, kRepeat = 2 };

    explicit Playlist(RandomGenerator& random) : m_random(random) {}

    // Index in the list of the playing track; 0 when it is not in the list.
    // Set by MarkPlaying and by the skipping of ChooseNext; may be stale after
    // entries moved, which the anchor rule allows for.
    std::int16_t Position() const { return m_position; }
    // The track path plays now: its first entry becomes the position.
    void MarkPlaying(const std::string& path) { m_position = FindEntry(path); }
    // kList, kRandom or kRepeat; any other value (from a damaged settings
    // file) makes next and previous do nothing.
    std::int16_t PlayMode() const { return m_playMode; }
    void SetPlayMode(std::int16_t mode) { m_playMode = mode; }
    // The track to open after a batch of files was added.
    const std::string& StartPath() const { return m_startPath; }
    // Adds a batch of files (dropped, handed over) in order, leaving out
    // empty paths, and tells the observer once. Its first path is the one to
    // start, unless a playlist file or a folder in it chooses another; an
    // empty batch changes nothing.
    void AddBatch(const std::vector<std::string>& paths);
    // AddBatch in its two steps: adds what CollectBatch found for the paths.
    void AddCollectedBatch(const CollectedBatch& batch);
    // What AddEntry does with each collected path, in order, as one change.
    void AddCollectedPaths(const std::vector<CollectedPath>& collected);

    std::int16_t Count() const { return static_cast<std::int16_t>(m_entries.size()); }
    // Entries 1..count in list order.
    const std::vector<PlaylistEntry>& Entries() const { return m_entries; }
    // The path of entry index; empty for a blank entry or an index outside
    // 1..count.
    const std::string& PathAt(int index) const;

    void ClearList();
    // Adds the cleaned path unless it is already in the list (exact,
    // case-sensitive) or the list is full; a cleaned path ending in m3u or
    // pls is read as a playlist file instead, and a folder adds its MP3
    // files (the folder alone, not its subfolders) and sets startPath to the
    // first of them (a random one in random mode). For the paths a user
    // names (the command line, a dialog), since it asks the file system
    // about each; the tracks a walk or a playlist file found go to AddTrack.
    void AddEntry(const std::string& path);
    // Adds a track that a folder walk or a playlist file named, which needs
    // no question to the file system: the cleaned path unless it is already
    // in the list or the list is full.
    void AddTrack(const std::string& path);
    // Appends the MP3 files a folder walk found in one change, each as
    // AddTrack would.
    void AddFoundTracks(const std::vector<std::string>& paths);
    // What AddEntry does with a folder, given what the walk of the folder
    // alone found: appends it (AddFoundTracks) and chooses the start path
    // from it.
    void AddFolderTracks(const std::vector<std::string>& found);
    // The start path after a playlist file or a folder was added, from the
    // paths it named in order: the first (list and repeat mode) or a drawn
    // one (random mode); empty when it named none. Any other mode leaves it.
    void ChooseStartPath(const std::vector<std::string>& named);
    void RemoveEntry(int index);  // index in 1..count
    // Exchanges the entries index and index + 1 (moving a line up or down).
    void SwapWithNext(int index);
    // Index of the first entry whose path equals text exactly; 0 when none.
    std::int16_t FindEntry(const std::string& text) const;

    std::string NextPath(int index) const;
    std::string PreviousPath(int index) const;
    // A uniformly drawn index in 1..n.
    std::int16_t RandomIndex(int n);

    // What NEXT and BACK play while currentPath (empty before the first
    // open) is the current track. In list mode NEXT steps past entries
    // without a path, moving the position on to the entry after each.
    PlayChoice ChooseNext(const std::string& currentPath);
    PlayChoice ChoosePrevious(const std::string& currentPath);

    // The one observer told of the changes (the open playlist window), or
    // none.
    void SetObserver(PlaylistObserver* observer);
    bool Observed() const { return m_observer != nullptr; }

    // While one lives, the changes are gathered and told to the observer as
    // one when the outermost ends.
    class ChangeBatch {
    public:
        explicit ChangeBatch(Playlist& playlist);
        ~ChangeBatch();
        ChangeBatch(const ChangeBatch&) = delete;
        ChangeBatch& operator=(const ChangeBatch&) = delete;

    private:
        Playlist& m_playlist;
    };

private:
    std::int16_t Anchor(const std::string& currentPath) const;
    int PreviousIndex(int index) const;
    PlayChoice NextInList(const std::string& currentPath);
    PlayChoice RandomEntry();
    PlayChoice RestartOrRandom(const std::string& currentPath);
    // AddTrack without telling the observer; false when nothing was added.
    bool AppendTrack(std::string path);
    void Notify(const PlaylistChange& change);
    void RebuildIndex();

    RandomGenerator& m_random;
    std::int16_t m_position = 0;
    std::int16_t m_playMode = kList;
    std::string m_startPath;
    std::vector<PlaylistEntry> m_entries;
    // Path -> index of its first entry, so that FindEntry and the duplicate
    // test of AddEntry need no scan of up to 30000 entries.
    std::unordered_map<std::string, std::int16_t> m_firstIndex;
    PlaylistObserver* m_observer = nullptr;
    int m_batchDepth = 0;
    std::optional<PlaylistChange> m_pendingChange;  // of the batch now running
};

}  // namespace korimba
