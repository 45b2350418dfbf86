#pragma once

#include <vector>

#include "playback/PlaybackView.h"

namespace korimba::testing {

// Records what the controller tells the main window, and keeps the timers
// and the spectrum box as the window would.
class FakePlaybackView : public PlaybackView {
public:
    void Show(const PlaybackSnapshot& snapshot) override {
        shown.push_back(snapshot);
        if (snapshot.trackWatch) trackTimer = *snapshot.trackWatch;
        if (snapshot.startSpectrum) timeView = true;
        if (snapshot.clearWave) ++waveClears;
    }

    std::vector<PlaybackSnapshot> shown;
    bool trackTimer = false;
    bool timeView = false;
    int waveClears = 0;
};

}  // namespace korimba::testing
