#pragma once

#include "engine/ScriptedEngine.h"
#include "playback/PlaybackController.h"
#include "tests/playback/FakePlaybackView.h"
#include "tests/support/RecordingMessageBoxes.h"
#include "tests/support/TempDir.h"

namespace korimba::testing {

// A playback controller on the scripted engine, with everything it needs
// standing by: a fresh folder for the settings file, a playlist, recorded
// message boxes and a view that records what it is asked to do.
struct ControllerRig {
    TempDir dir;
    engine::ScriptedEngine engine;
    RandomGenerator random;
    Playlist playlist{random};
    Settings settings;
    SettingsFile settingsFile{dir / "dor3_setting.ini"};
    CdDriveList cdDrives;
    RecordingMessageBoxes messages;
    FakePlaybackView view;
    PlaybackController controller{{engine, playlist, settings, settingsFile, cdDrives, messages, view}};
};

}  // namespace korimba::testing
