#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace korimba {

// Levels below the start folder that the CD search enters: all there are.
constexpr std::int16_t kAllFolderLevels = 30000;

// Finds the tracks of folder: names ending in "mp3" in any letter case (no
// dot needed), or naming FLAC, Ogg Vorbis or Opus (NamesOtherAudio), that are
// not folders themselves. The files of a folder come
// first, then each subfolder with all it holds, entering at most maxDepth
// levels below folder (0: folder alone). Each listing is taken in byte order
// of the names, so the order is the same on every file system. Folders that
// cannot be entered or listed, or that vanish meanwhile, are passed over, and
// a folder met again through a link is not walked twice, which also ends
// loops of links. Each path found is the folder's path, "/" unless it ends in
// one, and the name. False when folder itself cannot be listed; errno then
// says why. Once stop is set (from another thread) the walk ends early,
// having found part of what is there.
bool WalkFolders(const std::string& folder, int maxDepth,
                 const std::function<void(std::string path)>& found,
                 const std::atomic<bool>* stop = nullptr);

// What a folder stands for where a path names one: the tracks of the
// folder alone, as WalkFolders finds them.
std::vector<std::string> TracksOfFolder(const std::string& folder,
                                        const std::atomic<bool>* stop = nullptr);

// The playlist window's folder and CD searches, in two steps. The first, on
// the UI thread, makes start the current folder (a search leaves the user
// there): why, in the user's words (SystemErrorText), when it cannot be entered,
// else the empty string.
std::string EnterSearchFolder(const std::string& start);

// The second, on any thread, walks it (WalkFolders); the tracks found are
// then appended on the UI thread (AddFoundTracks). The error says why
// (SystemErrorText) when start cannot be listed (no tracks then), else empty.
struct FolderSearchResult {
    std::vector<std::string> tracks;
    std::string error;
};
FolderSearchResult FindSearchedTracks(const std::string& start, int levels,
                                      const std::atomic<bool>* stop = nullptr);

// True when path names a folder (after following links).
bool IsFolder(const std::string& path);

// IsFolder for the many paths of one playlist read. Playlists whose files
// are gone, or that come from another machine, name thousands of paths in a
// few folders that do not exist: each such folder is asked about once, and
// nothing in it is a folder then.
class FolderTest {
public:
    bool IsFolder(const std::string& path);

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>{}(text);
        }
    };
    // Each folder (with its "/") that a path lay in: whether it exists.
    std::unordered_map<std::string, bool, Hash, std::equal_to<>> m_folderExists;
};

}  // namespace korimba
