/*
 * Converts player values to what media controls expect and back, with no state between calls.
 * MetadataOf gathers a track's fields and builds its id and URIs through TrackObjectPath and
 * FileUriOf. PathOfFileUri undoes FileUriOf for absolute paths, and VolumeBarOf undoes
 * VolumeFractionOf for bars from 0 to 100.
 */
#include "mpris/MprisModel.h"

#include <cmath>

namespace korimba {

namespace {

constexpr std::string_view kFileScheme = "file://";
constexpr std::string_view kLocalHost = "localhost";
constexpr const char* kTrackPathPrefix = "/org/korimba/track/";
constexpr int kVolumeBarTop = 100;

bool Unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '/';
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::string_view PlaybackStatusOf(std::int32_t engineState) {
    switch (engineState) {
    case 1: return "Playing";
    case 2: return "Paused";
    default: return "Stopped";
    }
}

std::string FileUriOf(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri(kFileScheme);
    for (const char c : path) {
        // Unsigned first, so that a byte such as 0xE9 shifts to 14 and gives %E9; a negative char
        // would index outside kHex.
        const auto byte = static_cast<unsigned char>(c);
        if (Unreserved(byte)) {
            uri += c;
        } else {
            uri += '%';
            uri += kHex[byte >> 4];
            uri += kHex[byte & 0xF];
        }
    }
    return uri;
}

std::optional<std::string> PathOfFileUri(std::string_view uri) {
    if (uri.substr(0, kFileScheme.size()) != kFileScheme) return std::nullopt;
    std::string_view rest = uri.substr(kFileScheme.size());
    if (rest.substr(0, kLocalHost.size()) == kLocalHost) rest.remove_prefix(kLocalHost.size());
    if (rest.empty() || rest.front() != '/') return std::nullopt;
    std::string path;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == '?' || rest[i] == '#') return std::nullopt;
        if (rest[i] != '%') {
            path += rest[i];
            continue;
        }
        // Both digits have to lie inside the text: a trailing %4 gives -1 and is refused. %2F
        // gives 2 and 15, byte 47, a slash.
        const int high = i + 2 < rest.size() ? HexValue(rest[i + 1]) : -1;
        const int low = high >= 0 ? HexValue(rest[i + 2]) : -1;
        if (low < 0 || (high == 0 && low == 0)) return std::nullopt;
        path += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return path;
}

std::string TrackObjectPath(std::uint64_t trackNumber) {
    return kTrackPathPrefix + std::to_string(trackNumber);
}

TrackMetadata MetadataOf(std::uint64_t trackNumber, const std::string& path,
                         std::int32_t lengthSeconds, const engine::TagFields& tag,
                         const std::string& artPath) {
    TrackMetadata metadata;
    metadata.trackId = TrackObjectPath(trackNumber);
    // 64 bits before multiplying: 3600 seconds make 3600000000, past a 32-bit integer. A negative
    // length counts as 0.
    metadata.lengthMicroseconds = std::int64_t{lengthSeconds > 0 ? lengthSeconds : 0} * 1000000;
    metadata.url = FileUriOf(path);
    metadata.title = tag.title;
    metadata.artist = tag.artist;
    metadata.album = tag.album;
    if (!artPath.empty()) metadata.artUrl = FileUriOf(artPath);
    return metadata;
}

double VolumeFractionOf(int bar) {
    if (bar <= 0) return 0.0;
    if (bar >= kVolumeBarTop) return 1.0;
    return bar / double(kVolumeBarTop);
}

int VolumeBarOf(double fraction) {
    if (!(fraction > 0.0)) return 0;  // NaN too
    if (fraction >= 1.0) return kVolumeBarTop;
    // Rounded, as 0.29 * 100 falls just below 29 in binary and truncation would give 28.
    return static_cast<int>(std::lround(fraction * kVolumeBarTop));
}

}  // namespace korimba
