#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace korimba {

class Playlist;

// Levels below the start folder that the CD search enters: all there are.
constexpr std::int16_t kAllFolderLevels = 30000;

// Finds the MP3 files of folder: names ending in "mp3" in any letter case (no
// dot needed) that are not folders themselves. The files of a folder come
// first, then each subfolder with all it holds, entering at most maxDepth
// levels below folder (0: folder alone). Each listing is taken in byte order
// of the names, so the order is the same on every file system. Folders that
// cannot be entered or listed, or that vanish meanwhile, are passed over, and
// a folder met again through a link is not walked twice, which also ends
// loops of links. Each path found is the folder's path, "/" unless it ends in
// one, and the name. False when folder itself cannot be listed; errno then
// says why.
bool WalkFolders(const std::string& folder, int maxDepth,
                 const std::function<void(std::string path)>& found);

// The playlist window's folder and CD searches: makes start the current
// folder and appends what WalkFolders finds there (AddFoundTracks). Returns the
// system's description of the error when start cannot be entered or listed
// (nothing is added then), else the empty string.
std::string SearchFolder(Playlist& playlist, const std::string& start, int levels);

// True when path names a folder (after following links).
bool IsFolder(const std::string& path);

}  // namespace korimba
