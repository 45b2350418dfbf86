#pragma once

#include <string>

namespace korimba {

// What the playlist needs of the playback controller: open and play a file,
// restart the current one, and know which file that is.
class TrackPlayer {
public:
    virtual ~TrackPlayer() = default;

    // Opens path and plays it; an empty path or a missing file opens nothing.
    virtual void OpenTrack(const std::string& path) = 0;
    virtual void Stop() = 0;
    virtual void Play() = 0;
    // The file last opened; empty before the first open.
    virtual const std::string& CurrentPath() const = 0;
};

}  // namespace korimba
