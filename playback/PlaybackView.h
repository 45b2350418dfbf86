#pragma once

#include <cstdint>
#include <optional>

#include "playback/TrackInfo.h"

namespace korimba {

// What one command of the playback controller leaves on the main window,
// from the last time it polled the engine during the command.
struct PlaybackSnapshot {
    std::int32_t state = 0;  // the engine's: 0 stopped, 1 playing, 2 paused
    // The title display's texts; TrackPosition is the seconds heard.
    TrackInfo track;
    // The engine was polled: the title display is drawn from track; with
    // timeOnly only its elapsed-time digits are shown anew.
    bool drawTitle = false;
    bool timeOnly = false;
    // The one-second track watch `trackTimer` starts (again) or stops; unset
    // leaves it as it is.
    std::optional<bool> trackWatch;
    // The engine was found stopped: the 150 ms spectrum timer `spectrumTimer`
    // starts (again).
    bool startSpectrum = false;
    // The spectrum box `spectrumBox` is cleared to its background picture.
    bool clearWave = false;
};

// What the playback controller tells the main window.
class PlaybackView {
public:
    virtual ~PlaybackView() = default;

    // Once per command: everything it changed on the window.
    virtual void Show(const PlaybackSnapshot& snapshot) = 0;
};

}  // namespace korimba
