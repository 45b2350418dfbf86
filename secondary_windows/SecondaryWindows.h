#pragma once

#include <QPointer>

#include <string>

#include "common/RandomGenerator.h"
#include "engine_interface/Engine.h"
#include "equalizer/EqualizerState.h"
#include "equalizer_window/EqualizerWindow.h"
#include "form_font/FormScale.h"
#include "message_boxes/MessageBoxes.h"
#include "pet/PetKeeper.h"
#include "pet_dialog/AboutBox.h"
#include "playback/PlaybackController.h"
#include "playlist/CdDrives.h"
#include "playlist/Playlist.h"
#include "playlist_window/PlaylistWindow.h"
#include "settings_dialog/SettingsDialog.h"
#include "skin/Skin.h"
#include "tag_editor/TagEditors.h"
#include "window_opener/WindowOpener.h"

namespace korimba {

// The one owner of the secondary windows. Each is created on its first
// show, at the forms' scale of that moment, and destroys itself when closed;
// a show while it is open brings the open one to the front.
class SecondaryWindows final : public WindowOpener {
public:
    struct Parts {
        Playlist& playlist;
        PlaybackController& controller;
        CdDriveList& cdDrives;
        MessageBoxes& messages;
        PetKeeper& pet;
        RandomGenerator& random;
        const Skin& skin;
        std::string programFolder;
        Settings& settings;
        const SettingsFile& settingsFile;
        Questions& questions;
        engine::Engine& engine;
        EqualizerState& equalizer;
        FormScale& scale;
    };

    explicit SecondaryWindows(Parts parts);

    void ShowPlayList() override;
    void ShowAbout(QWidget& owner) override;
    void ShowSettings(QWidget& owner) override;
    void ShowEqualizer(QWidget* owner) override;
    void OpenTagEditor(const std::string& path) override;
    // Also the open windows, and the message boxes that share the scale.
    void ScaleWindows(int factor) override;

private:
    Parts m;
    PlaylistDialogMemory m_playlistDialogs;
    QPointer<PlaylistWindow> m_playList;
    QPointer<AboutBox> m_about;
    QPointer<SettingsDialog> m_settings;
    QPointer<EqualizerWindow> m_equalizer;
    TagEditors m_tagEditors;
};

}  // namespace korimba
