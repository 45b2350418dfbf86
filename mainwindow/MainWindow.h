#pragma once

#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/RandomGenerator.h"
#include "dialogs/QtFileDialogs.h"
#include "engine_interface/Engine.h"
#include "mainwindow/MainControls.h"
#include "mainwindow/MainMenu.h"
#include "mainwindow/SkinBox.h"
#include "mainwindow/SkinWindow.h"
#include "mainwindow/X11BoxPresenter.h"
#include "pet_care/PetCare.h"
#include "playback/PlaybackController.h"
#include "playback/PlaybackView.h"
#include "playlist/Playlist.h"
#include "playlist_worker/PlaylistWorker.h"
#include "settings/SettingsFile.h"
#include "skin/Skin.h"
#include "skinned_controls/ButtonPanels.h"
#include "skinned_controls/TitleDisplay.h"
#include "skinned_controls/VolumeBars.h"
#include "skinned_controls/WaveDisplay.h"
#include "window_opener/WindowOpener.h"

class QHelpEvent;

namespace korimba {

// The player's main window: a fixed 224 x 100 panel without caption or
// border, painted from the skin's bitmaps at the scale of its screen or the
// one chosen in its menu. It is created at start-up but set up
// (WindowSetUp) only when first needed: by the first track opened, or when
// start-up shows it.
class MainWindow : public SkinWindow, public PlaybackView {
public:
    struct Parts {
        engine::Engine& engine;
        PlaybackController& controller;
        Playlist& playlist;
        const SettingsFile& settingsFile;
        PetCare& pet;
        RandomGenerator& random;
        const Skin& skin;
        std::string programFolder;  // where the file dialogs start
        WindowOpener& windows;
        // Reads dropped playlist files and folders, shared with the hand-over,
        // whose batch a drop replaces.
        PlaylistWorker& batches;
        std::function<void()> enableHandOver;  // starts the hand-over listener's polling
        std::function<void()> endProcess;      // ends at once, saving nothing more
        // Writes the list kept between runs, after the designed saves.
        std::function<void()> keepLastList;
    };

    static constexpr int kWidth = 224;
    static constexpr int kHeight = 100;
    static constexpr int kShadedAtStartHeight = 14;
    static constexpr int kShadedHeight = 11;

    explicit MainWindow(Parts parts);
    ~MainWindow() override;

    // Runs WindowSetUp the first time it is called.
    void EnsureLoaded();
    void ToggleShade();
    bool Shaded() const { return IsShaded; }
    // The window in front of the others, unrolled and restored.
    void BringForward();
    // The volume bar, 0 to 100; a move from elsewhere than the mouse draws
    // and sends it as a drag there would. moved is told of every change.
    int VolumeBar() const { return m_bars ? m_bars->Volume : 0; }
    void MoveVolumeBar(int volume);
    void OnVolumeMoved(std::function<void()> moved) { m_volumeMoved = std::move(moved); }
    // Whether the one-second track watch and the spectrum timer run, and the
    // spectrum's interval.
    bool TrackWatchRuns() const { return trackTimer.isActive(); }
    bool SpectrumRuns() const { return spectrumTimer.isActive(); }
    int SpectrumInterval() const { return spectrumTimer.interval(); }
    // Empties the playlist, adds the dropped files in order and plays the
    // first (or what a dropped playlist file chose). Playlist files and
    // folders are read on the batches' worker first; a later drop, or one
    // without them, drops what is read meanwhile.
    void DropFiles(const std::vector<std::string>& paths);

    // PlaybackView: the first snapshot sets the window up when nothing did
    // before.
    void Show(const PlaybackSnapshot& snapshot) override;
    // What the spectrum timer runs. While the two boxes cannot be seen the
    // display's state steps on and nothing is drawn; the first chance to be
    // seen draws and shows what the state is then.
    void SpectrumTick();

    // What screen readers ask of the window's controls (MainControls()): the
    // text a display shows or a bar's value, the value a bar is set to, the
    // press of a button (what a click runs), where a control stands on the
    // screen and whether it can be seen (a rolled-up window hides most).
    QString ControlText(const MainControl& control) const;
    int ControlValue(const MainControl& control) const;
    void SetControlValue(const MainControl& control, int value);
    void PressControl(const MainControl& control);
    QRect ControlOnScreen(const MainControl& control) const;
    bool ControlSeen(const MainControl& control) const;

protected:
    // The system's move of the window, which follows the mouse until its
    // button is released.
    virtual void StartWindowDrag();
    // Shows a changed picture of the spectrum or the slime box.
    virtual void PresentBox(SkinBox& box, const QImage& image);

    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void BackgroundPress(QMouseEvent& event) override;
    void BackgroundMove(QMouseEvent& event) override;
    void BackgroundRelease(QMouseEvent& event) override;
    void BackgroundDoubleClick(QMouseEvent& event) override;
    void ScaleChanged() override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void WindowSetUp();
    void PrepareControls();
    void ConnectBoxes();
    void ExitProgram();
    void PlaceWindow();
    void ShadeAtStart();
    // Whether the spectrum and the slime box can be seen now.
    bool WaveSeen() const;
    // Draws what the ticks left since the boxes were last drawn, and shows
    // the boxes that changed.
    void CatchUpWave();
    void PresentWave(WaveBoxes changed);
    void QueueTrackEndWatch();
    // What a drop does once its playlist files and folders are read.
    void ReplaceListWith(const CollectedBatch& batch);
    void RunPanelAction(PanelAction action);
    void ShowToolTip(const QHelpEvent& help);
    void SetVolume(int volume);
    void SetBalance(int balance);
    // A bar drawn anew: shown and told to screen readers, the volume also to
    // the bus.
    void VolumeBarDrawn();
    void BalanceBarDrawn();
    void LoadOneFile();
    // Open the play list, equalizer, tag editor and settings windows through
    // the owner of the secondary windows. The equalizer is owned by the main
    // window from the menu, by nobody from its button.
    void ShowPlayListWindow();
    void ShowEqualizerWindow(QWidget* owner);
    void ShowTagEditor(const std::string& path);
    void ShowSettingsWindow();
    MainMenu::Actions MenuActions();

    Parts m;
    // The one-second track watch, the 150 ms spectrum timer.
    QTimer trackTimer;
    QTimer spectrumTimer;
    bool IsShaded = false;
    bool m_loaded = false;
    // What the title display shows: the texts of the last snapshot.
    TrackInfo m_shownTrack;
    // A press on the window that has not moved yet: its first movement
    // starts the drag.
    bool m_dragPending = false;
    QtFileDialogs m_dialogs;
    std::unique_ptr<MainMenu> m_menu;
    std::function<void()> m_volumeMoved;

    SkinBox m_spectrumBox, m_slimeBox, m_titleBox;
    SkinBox m_transportBox, m_toolBox, m_frameBox, m_volumeBox, m_balanceBox;
    // Shows the two animated boxes at each tick, and tells whether they can
    // be seen.
    X11BoxPresenter m_presenter{*this};
    std::optional<TitleDisplay> m_title;
    std::optional<WaveDisplay> m_wave;
    std::optional<VolumeBars> m_bars;
    std::optional<TransportPanel> m_transport;
    std::optional<ToolPanel> m_tool;
    std::optional<FramePanel> m_frame;
};

}  // namespace korimba
