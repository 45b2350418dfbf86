// What the player tells the desktop's media controls, as plain values: the
// status, the current track's metadata, the volume and the file URIs. The
// bus service (MprisService) turns these into D-Bus types.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine_interface/TagFields.h"

namespace korimba {

// "Playing", "Paused" or "Stopped" for the engine's state (0 stopped,
// 1 playing, 2 paused); anything else is stopped.
std::string_view PlaybackStatusOf(std::int32_t engineState);

// A file:// URI of an absolute path, every byte but the unreserved ones and
// the slashes percent-encoded, so that any name the file system holds
// (UTF-8 or not, blanks, '#', '%') comes back whole.
std::string FileUriOf(const std::string& path);
// The path of a file:// URI (an empty host or "localhost"), its escapes
// undone; nothing for another scheme or host, a relative path, a broken
// escape or an escaped zero byte.
std::optional<std::string> PathOfFileUri(std::string_view uri);

// The track's id: an object path of ours, one per track opened.
std::string TrackObjectPath(std::uint64_t trackNumber);

struct TrackMetadata {
    std::string trackId;  // an object path
    std::int64_t lengthMicroseconds = 0;
    std::string url;  // file:// URI
    // From the tag, UTF-8; an empty one is left out.
    std::string title;
    std::string artist;
    std::string album;
    std::string artUrl;  // file:// URI of the tag's picture; empty without one
};

// artPath: where the tag's picture was written, empty when the tag holds none.
TrackMetadata MetadataOf(std::uint64_t trackNumber, const std::string& path,
                         std::int32_t lengthSeconds, const engine::TagFields& tag,
                         const std::string& artPath);

// The volume bar (0 to 100) as the desktop sees it, 0.0 to 1.0, and back:
// rounded to the bar's steps, anything outside the range at its end.
double VolumeFractionOf(int bar);
int VolumeBarOf(double fraction);

}  // namespace korimba
