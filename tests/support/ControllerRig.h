#pragma once

#include "engine_fake/ScriptedEngine.h"
#include "playback/PlaybackController.h"
#include "tests/playback/FakePlaybackView.h"
#include "tests/support/InlineOpens.h"
#include "tests/support/RecordingMessageBoxes.h"
#include "tests/support/TempDir.h"

namespace korimba::testing {

// What a playback controller needs, standing by: the scripted engine, a
// fresh folder for the settings file, a playlist and recorded message boxes.
struct PlaybackRig {
    TempDir dir;
    engine::ScriptedEngine engine;
    RandomGenerator random;
    Playlist playlist{random};
    Settings settings;
    SettingsFile settingsFile{dir / "dor3_setting.ini"};
    CdDriveList cdDrives;
    RecordingMessageBoxes messages;
    InlineOpens opens;
};

// A playback controller on that, with a view that records what it is asked
// to do.
struct ControllerRig : PlaybackRig {
    ControllerRig() { controller.ShowOn(view); }

    FakePlaybackView view;
    PlaybackController controller{
        {engine, playlist, settings, settingsFile, cdDrives, messages, opens}};

    // Brings the controller where a test needs it the way a user would: a
    // track opened and playing, or stopped by the user.
    void StartPlaying() {
        const std::string path = dir.Write("playing.mp3", "");
        engine.AddFile(path, StreamInfo{});
        controller.OpenTrack(path);
    }
    void StartPlayingOrStop(bool stopped) {
        if (stopped)
            controller.Stop();
        else
            StartPlaying();
    }
};

}  // namespace korimba::testing
