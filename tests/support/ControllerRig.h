#pragma once

#include "engine/ScriptedEngine.h"
#include "playback/PlaybackController.h"
#include "tests/playback/FakePlaybackView.h"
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
};

// A playback controller on that, with a view that records what it is asked
// to do.
struct ControllerRig : PlaybackRig {
    FakePlaybackView view;
    PlaybackController controller{{engine, playlist, settings, settingsFile, cdDrives, messages, view}};
};

}  // namespace korimba::testing
