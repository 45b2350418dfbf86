#pragma once

#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>

#include "engine/Engine.h"
#include "pet/PetCare.h"
#include "playback/PlaybackController.h"
#include "playback/PlaybackView.h"
#include "playlist/Playlist.h"
#include "settings/SettingsFile.h"

namespace korimba {

// The player's main window: a fixed 224 x 100 panel without caption or
// border. It is created at start-up but set up (WindowSetUp) only when first
// needed: by the first track opened, or when start-up shows it.
class FrmMain : public QWidget, public PlaybackView {
public:
    struct Parts {
        engine::Engine& engine;
        PlaybackController& controller;  // may still be under construction when passed
        Playlist& playlist;
        const SettingsFile& settingsFile;
        PetCare& pet;
        std::function<void()> enableHandOver;  // switches on TimGetFile
        std::function<void()> endProcess;      // ends at once, saving nothing more
    };

    static constexpr int kWidth = 224;
    static constexpr int kHeight = 100;
    static constexpr int kShadedAtStartHeight = 14;

    explicit FrmMain(Parts parts);

    // The one-second track watch and the 150 ms spectrum timer.
    QTimer Timer;
    QTimer TimeView;
    bool IsShaded = false;

    // Runs WindowSetUp the first time it is called.
    void EnsureLoaded();
    // The tick of Timer: notices a track that played to its end, feeds the
    // pet and moves on to the next track.
    void TrackEndWatch();

    // PlaybackView.
    void EnsureMainWindow() override { EnsureLoaded(); }
    void SetTrackTimerEnabled(bool enabled) override;
    void SetTimeViewEnabled(bool enabled) override;
    void DrawTitle(std::int32_t position, bool partial) override;
    void ClearWave() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void WindowSetUp();
    void ExitProgram();
    void PlaceWindow();
    void ShadeAtStart();

    Parts m;
    bool m_loaded = false;
    std::int32_t m_shownPosition = 0;
};

}  // namespace korimba
