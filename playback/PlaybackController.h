#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine_interface/Engine.h"
#include "file_dialogs/FileDialogs.h"
#include "message_boxes/MessageBoxes.h"
#include "playback/OpenExecutor.h"
#include "playback/PlaybackView.h"
#include "playback/TrackInfo.h"
#include "playlist/CdDrives.h"
#include "playlist/Playlist.h"
#include "settings/SettingsFile.h"

namespace korimba {

// Turns the user's commands into engine calls and owns the current track:
// its path, the flags that tell a stop by the user from a track that ended
// by itself, and TrackInfo. It is the one place that polls the engine, and
// it tells the main window what to show once at the end of each command,
// in one PlaybackSnapshot. Runs on the UI thread only, but for the slow half
// of an open, which it hands to its OpenExecutor: the open finishes (the
// engine takes the stream, the track plays, the window is told) when the
// result comes back, unless a later open or a stop has taken its place.
class PlaybackController {
public:
    struct Parts {
        engine::Engine& engine;
        Playlist& playlist;
        Settings& settings;
        const SettingsFile& settingsFile;
        CdDriveList& cdDrives;
        MessageBoxes& messages;
        OpenExecutor& opens;
    };

    explicit PlaybackController(const Parts& parts) : m(parts) {}

    // The main window shows what the controller plays, and the window itself
    // is built on the controller: whoever builds both hands the window over
    // once it exists, before the first command.
    void ShowOn(PlaybackView& view) { m_view = &view; }
    // Who is told of each track heard to its end (the pet, fed from it).
    void OnTrackHeard(std::function<void(const HeardTrack&)> listener) {
        m_trackHeard = std::move(listener);
    }

    // The user stopped playback, or a track is being opened. While set, the
    // track watch does not advance to the next track.
    bool IsStopped() const { return m_isStopped; }
    bool IsPaused() const { return m_isPaused; }
    // A file was opened successfully since start; never cleared again.
    bool HasTrack() const { return m_hasTrack; }
    // Options were confirmed while a track played: the next OpenTrack
    // re-reads and applies the section "Option".
    bool ReapplyPending() const { return m_reapplyPending; }
    // The next track queued to follow without a gap would play with the old
    // options: it is dropped.
    void ReapplyAtNextOpen() {
        m_reapplyPending = true;
        CancelFollowOn();
    }
    // Raised while the volume bars read their start values, so that they do
    // not write to the engine then.
    bool SetupGuard() const { return m_setupGuard; }
    void WithSetupGuard(const std::function<void()>& step);
    // Loud spectrum steps since the last Play; the spectrum adds, a heard
    // track tells.
    std::int32_t LoudCount() const { return m_loudCount; }
    void CountLoudStep() { ++m_loudCount; }
    // What the title display shows; the start texts until the first open.
    const TrackInfo& Track() const { return m_trackInfo; }
    void SetStartTexts(const TrackInfo& texts) { m_trackInfo = texts; }

    // While an open is under way, PLAY and PAUSE do nothing (the track plays
    // once open) and a STOP drops the open: the next PLAY opens it anew.
    void Play();
    void Stop();
    void Pause();
    // Stops, then opens path and plays it once its file is prepared; an empty
    // path or a missing file opens nothing and stops nothing. A file the
    // engine refuses is told with its path (PassOverRefused follows).
    void OpenTrack(const std::string& path);
    // Opens path as OpenTrack does, but leaves it paused at milliseconds, or
    // at its start when it does not reach that far: PLAY goes on from there.
    void OpenPausedAt(const std::string& path, std::int32_t milliseconds);
    // Moves the playing or paused track to milliseconds (before its start:
    // to its start), playing on or staying paused, and shows the time at
    // once; true when it moved there. A place at or past its end is the end
    // of the track: NEXT. Stopped, or while an open is under way: nothing.
    bool Seek(std::int32_t milliseconds);
    // An open was asked for and has not finished.
    bool OpenUnderWay() const { return m_awaitedOpen != 0; }
    // NEXT and BACK: what the playlist chooses for the current track.
    void Next();
    void Previous();
    // Opens entry index of the playlist when it has a path.
    void PlayEntry(int index);
    // The file last opened; empty before the first open.
    const std::string& CurrentPath() const { return m_currentPath; }
    // The file dialogs that start from the current track write the chosen
    // name back, even when it names no file.
    void SetCurrentPath(const std::string& path) { m_currentPath = path; }

    // The main window's Open command: the multi-select dialog, then add what
    // was chosen and open the first. The dialog starts from the current path,
    // and the first chosen path becomes it.
    void OpenFiles(FileDialogs& dialogs);

    // Sends the decoder options, the fades and the CD drive of Settings.
    void ApplyDecodeOptions();

    // Polls the engine and shows what it found; the main window's set-up
    // asks for it.
    void Refresh();
    // What has been heard of the current track, polled now: the seconds
    // heard, to the millisecond; 0 stopped. While an open is under way, where
    // it will leave its track.
    std::int32_t HeardMilliseconds();
    // The tick of the track watch: a play that was playing and is found
    // stopped has been heard to its end, which is told; unless the user
    // stopped, the next track opens.
    // Near the end of a track, with fades off and in list or repeat order,
    // it prepares the next track and queues it in the engine to follow
    // without a gap; the end is then the queued track beginning, told as a
    // track end and followed as its open and play, which the engine has done.
    void WatchTrackEnd();
    // The engine's news of a play heard to its end, on the UI thread. Runs
    // the watch only while it is on, so that news arriving after a stop, a
    // pause or another open changes nothing.
    void TrackEndNoticed();

private:
    class Command;

    // The next track as queued in the engine, and what the playlist chose.
    struct FollowOn {
        PlayChoice choice;
        std::string path;
        StreamInfo info{};
    };

    // Polls the engine and updates the bit rate while playing; returns the
    // state (0 stopped, 1 playing, 2 paused).
    std::int32_t Poll(bool timeOnly);
    // Stops, starts the open of path and returns true, unless path names no
    // file. replay: a play asked for it, and goes on also when it fails.
    // pausedAt: the track is left paused there instead of played.
    bool StartOpen(const std::string& path, bool replay,
                   std::optional<std::int32_t> pausedAt = std::nullopt);
    void FinishOpen(std::uint64_t open, bool replay, std::optional<std::int32_t> pausedAt,
                    std::unique_ptr<engine::PreparedStream> prepared);
    void PlayOpened();
    // In list order a file that no decoder takes is passed over for the next
    // entry, since a list that stops there looks hung; a list of such files
    // is tried once round, then left stopped.
    void PassOverRefused();
    void PauseOpened(std::int32_t milliseconds);
    void PlayOn(std::int32_t state);
    void PlayStopped();
    void WatchTrack(bool on);
    void HandSnapshot();
    void Tell(const std::string& text);
    void FillTrackInfo(const StreamInfo& info);
    void Follow(const PlayChoice& choice);
    // What the playlist would play after the current track, when it can
    // follow without a gap; nothing otherwise. The file itself is asked
    // about once, before it is prepared, not at every tick that checks the
    // choice.
    std::optional<FollowOn> NextToFollow();
    // position: the seconds heard of the playing track. Prepares the next
    // track near the end, or drops the one queued when the playlist now
    // chooses another.
    void KeepFollowOn(std::int32_t position);
    void QueueFollowOn(std::uint64_t open, FollowOn followOn,
                       std::unique_ptr<engine::PreparedStream> prepared);
    // The queued track has begun: the end of the one before is told, and the
    // queued one becomes the current track, playing. False when none began.
    bool TakeFollowOn();
    // A stop, a play or an open drops the engine's queue: ours goes with it.
    void ForgetFollowOn();
    void CancelFollowOn();

    Parts m;
    PlaybackView* m_view = nullptr;
    std::function<void(const HeardTrack&)> m_trackHeard;
    TrackInfo m_trackInfo;
    // What the command now running has changed on the window so far.
    PlaybackSnapshot m_pending;
    bool m_hasPending = false;
    int m_commandDepth = 0;
    bool m_trackWatch = false;
    std::string m_currentPath;
    bool m_isStopped = true;
    bool m_isPaused = false;
    bool m_hasTrack = false;
    bool m_reapplyPending = false;
    bool m_setupGuard = false;
    std::int32_t m_loudCount = 0;
    // Opens are numbered; the one whose result is awaited, 0 for none.
    std::uint64_t m_lastOpen = 0;
    std::uint64_t m_awaitedOpen = 0;
    // The list's files refused one after the other, while passing over them.
    int m_refusedInRow = 0;
    // A stop dropped the open of the current path before the engine had it.
    bool m_openDropped = false;
    // Where the open under way leaves its track: its start, or the place it
    // is paused at.
    std::int32_t m_openingAt = 0;
    // The last poll found the engine playing. A stop seen after it is the end
    // of a track that played; one seen after a refused open or a play with
    // nothing open is not.
    bool m_wasPlaying = false;
    // The next track queued in the engine, and the prepare of one awaited.
    std::optional<FollowOn> m_followOn;
    std::uint64_t m_awaitedFollowOn = 0;
};

// What the engine's refusal of the decoder options says, at an open and in
// the settings dialog.
inline constexpr const char* kOptionsRefusedText = "error";
// The designed MP3 and every-file choices, with FLAC, Ogg Vorbis and Opus
// between them.
inline constexpr const char* kOpenFilesFilter =
    "MPEG-1 layer 3(*.mp3)|*.mp3|"
    "FLAC, Ogg Vorbis, Opus(*.flac *.ogg *.oga *.opus)|*.flac *.ogg *.oga *.opus|"
    "全てのﾌｧｲﾙ (*.*)|*.*";

}  // namespace korimba
