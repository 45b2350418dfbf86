#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "playlist/Playlist.h"

namespace korimba {

// The list kept between runs, last.m3u in the state folder: the playlist as
// a playlist file (PlaylistFileText) after two comment lines of ours, which
// every playlist reader passes over:
//   #LastEntry=<the entry that was current, 1-based as the list reads back>
//   #LastPosition=<the milliseconds heard of it>
// One file for both, so that the list and its place are replaced together and
// never disagree.
struct LastPlace {
    std::int16_t entry = 0;  // 0: no entry was current
    std::int32_t milliseconds = 0;
};

// Writes playlist to path in one replace, with the place of currentPath (none
// when it is not in the list) and the milliseconds heard of it. False when it
// could not be written: the old file stays as it was.
bool WriteLastList(const Playlist& playlist, const std::string& currentPath,
                   std::int32_t milliseconds, const std::string& path);

// Reads the list of path into playlist, as a playlist file is read. A
// missing file, or one that is not ours (no comment lines of ours first, or
// bytes no text holds), adds nothing. Returns the place when its entry is
// one of the list read.
std::optional<LastPlace> ReadLastList(Playlist& playlist, const std::string& path);

}  // namespace korimba
