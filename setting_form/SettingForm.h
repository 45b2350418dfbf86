#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine_interface/Engine.h"
#include "message_boxes/MessageBoxes.h"
#include "playback/PlaybackController.h"
#include "playlist/CdDrives.h"
#include "settings/SettingsFile.h"

namespace korimba {

// What the settings dialog shows and the user changes while it is open.
struct SettingChoices {
    int reductionChoice = 0;  // 0 1/1, 1 1/2, 2 1/4
    int channelChoice = 0;    // 0 stereo, 1 mono
    std::string outRateText;  // the output rate as typed, in Hz
    bool fadeIn = false;
    bool fadeOut = false;
    std::vector<std::string> cdItems;  // the drive list, never empty
    std::int16_t cdChoice = 1;         // 1-based index into cdItems
};

// The settings dialog without its widgets: what it shows when it opens, and
// what OK does with the user's choices. Cancel and the close box do nothing
// at all, so they need nothing here.
class SettingForm {
public:
    struct Parts {
        engine::Engine& engine;
        PlaybackController& controller;
        Settings& settings;
        const SettingsFile& settingsFile;
        CdDriveList& cdDrives;
        MessageBoxes& messages;
    };

    explicit SettingForm(const Parts& parts) : m(parts) {}

    // Re-reads the section "Option", so that the dialog shows what is stored,
    // and selects the stored drive. A stored down-sampling outside 0..2 has no
    // button; 1/1 stays selected then.
    SettingChoices Load();

    // OK: writes the six keys of the section "Option" in their order, then
    // while a track plays leaves the options for the next opened track;
    // otherwise sends them to the engine and opens the current track again.
    void Confirm(const SettingChoices& choices);

private:
    Parts m;
};

// The output rate box holds at most this many characters: enough for every
// rate the engine accepts, up to 192000 Hz.
inline constexpr std::size_t kOutRateLength = 6;

}  // namespace korimba
