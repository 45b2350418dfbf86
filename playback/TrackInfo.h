#pragma once

#include <cstdint>
#include <string>

namespace korimba {

// What the title display and the pet know of the current track. Filled by
// OpenTrack; the start texts are set at start-up.
struct TrackInfo {
    std::string UpperLine;           // artist, "-" when empty
    std::string LowerLine;           // title, "No Title" when empty
    std::string BitRateText;         // "128kbit", "VBR形式", "1411200bit/s"
    std::string SampleRateText;      // "44 kHz"
    std::string ChannelText;         // "stereo" or "mono"
    std::int32_t TrackLength = 0;    // seconds
    std::int32_t TrackPosition = 0;  // seconds heard, stored at every refresh
};

}  // namespace korimba
