/*
 * Replaces the main window in controller tests by counting calls, keeping the last timer and time
 * view settings and listing each title drawn.
 */
#pragma once

#include <cstdint>
#include <vector>

#include <string>

#include "playback/PlaybackView.h"
#include "playback/TrackInfo.h"

namespace korimba::testing {

// Records what the controller asks of the main window.
class FakePlaybackView : public PlaybackView {
public:
    void EnsureMainWindow() override { ++mainWindowRequests; }
    void SetTrackTimerEnabled(bool enabled) override { trackTimer = enabled; }
    void SetTimeViewEnabled(bool enabled) override { timeView = enabled; }
    void DrawTitle(std::int32_t position, bool partial) override {
        titles.push_back({position, partial, info ? info->BitRateText : std::string()});
    }
    void ClearWave() override { ++waveClears; }

    struct Title {
        std::int32_t position;
        bool partial;
        std::string bitRateText;  // as TrackInfo held it when drawn
    };
    // Not owned, and null unless a test sets it; then titles hold empty bit rate texts. The text
    // is copied at each draw because the controller changes it later.
    const TrackInfo* info = nullptr;
    int mainWindowRequests = 0;
    bool trackTimer = false;
    bool timeView = false;
    std::vector<Title> titles;
    int waveClears = 0;
};

}  // namespace korimba::testing
