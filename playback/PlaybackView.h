#pragma once

#include <cstdint>

namespace korimba {

// What the playback controller needs of the main window.
class PlaybackView {
public:
    virtual ~PlaybackView() = default;

    // The first open of the process creates the main window (its set-up
    // runs to its end before the engine is stopped for the open).
    virtual void EnsureMainWindow() = 0;
    // The one-second track watch `Timer`.
    virtual void SetTrackTimerEnabled(bool enabled) = 0;
    // The 150 ms spectrum timer `TimeView`.
    virtual void SetTimeViewEnabled(bool enabled) = 0;
    // Redraws the title display; with partial only the elapsed time.
    virtual void DrawTitle(std::int32_t position, bool partial) = 0;
    // Clears the spectrum box `picWave` to its background picture.
    virtual void ClearWave() = 0;
};

}  // namespace korimba
