#pragma once

#include <QPointer>

#include <string>

#include "common/RandomGenerator.h"
#include "dialogs/MessageBoxes.h"
#include "engine/Engine.h"
#include "equalizer/EqualizerState.h"
#include "equalizer/EqualizerWindow.h"
#include "mainwindow/Skin.h"
#include "pet/AboutBox.h"
#include "pet/PetState.h"
#include "playback/PlaybackController.h"
#include "playlist/CdDrives.h"
#include "playlist/Playlist.h"
#include "playlistwindow/PlaylistWindow.h"
#include "settings/SettingsDialog.h"
#include "tageditor/TagEditors.h"
#include "windows/WindowOpener.h"

namespace korimba {

// The one owner of the secondary windows. Each is created on its first
// show and destroys itself when closed; a show while it is open brings the
// open one to the front.
class SecondaryWindows final : public WindowOpener {
public:
    struct Parts {
        Playlist& playlist;
        PlaybackController& controller;
        CdDriveList& cdDrives;
        MessageBoxes& messages;
        PetState& pet;
        RandomGenerator& random;
        const Skin& skin;
        std::string programFolder;
        Settings& settings;
        const SettingsFile& settingsFile;
        Questions& questions;
        engine::Engine& engine;
        EqualizerState& equalizer;
    };

    explicit SecondaryWindows(Parts parts);

    void ShowPlayList() override;
    void ShowAbout(QWidget& owner) override;
    void ShowSettings(QWidget& owner) override;
    void ShowEqualizer(QWidget* owner) override;
    void OpenTagEditor(const std::string& path) override;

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
