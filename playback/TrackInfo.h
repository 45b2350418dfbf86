#pragma once

#include <cstdint>
#include <string>

namespace korimba {

// What the title display knows of the current track. Filled by OpenTrack;
// the start texts are set at start-up.
struct TrackInfo {
    std::string UpperLine;           // artist, "-" when empty
    std::string LowerLine;           // title, "No Title" when empty
    std::string BitRateText;         // "128kbit", "VBR形式", "1411200bit/s"
    std::string SampleRateText;      // "44 kHz"
    std::string ChannelText;         // "stereo" or "mono"
    std::int32_t TrackLength = 0;    // seconds
    std::int32_t TrackPosition = 0;  // seconds heard, stored at every poll
};

// A track that was heard to its end, as the pet is fed from it.
struct HeardTrack {
    std::int32_t trackLength = 0;  // seconds
    std::string bitRateText;       // as the title display showed it
    std::int32_t loudCount = 0;    // loud spectrum steps since its Play
};

}  // namespace korimba
