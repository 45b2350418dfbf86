#include "playback/PlaybackController.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <utility>
#include <vector>

#include "common/FieldSplitter.h"
#include "common/TextHelpers.h"

namespace korimba {

namespace {

// What the engine's record says of a PCM WAV file, in both its texts.
constexpr const char* kWavePcm = "WAVE_FORMAT_PCM";

// The texts of the title display and the messages, as the user sees them.
constexpr const char* kKbitSuffix = "kbit";
constexpr const char* kBitPerSecondSuffix = "bit/s";
constexpr const char* kKilohertzSuffix = " kHz";
constexpr const char* kVariableBitRateText = "VBR形式";
constexpr const char* kStereoText = "stereo";
constexpr const char* kMonoText = "mono";
constexpr const char* kNoTitleText = "No Title";
constexpr const char* kNoArtistText = "-";
constexpr const char* kOpenErrorPrefix = "ErrNo : ";
constexpr const char* kOpenErrorSuffix = " Open Error";
constexpr const char* kLineEnd = "\r\n";

// How long before the end of a track the next one is prepared to follow it:
// the watch ticks every second and the length is rounded, and the engine
// decodes only a fraction of a second ahead.
constexpr std::int32_t kFollowOnLeadSeconds = 5;

// Copies the full field, zeros included, so a field without a closing zero is not read past its
// end.
std::string FieldText(const char* field, std::size_t size) { return std::string(field, size); }

// A selection is measured as the one text it once came as (one full path, or
// its folder and each name chosen there) and refused, as then, when that text
// would be too long to split.
bool SelectionFitsOneSplit(const std::vector<std::string>& paths) {
    if (paths.size() == 1) return FieldsFitOneSplit(paths);
    std::vector<std::string> fields{std::filesystem::path(paths.front()).parent_path().string()};
    for (const std::string& path : paths)
        fields.push_back(std::filesystem::path(path).filename().string());
    return FieldsFitOneSplit(fields);
}

}  // namespace

// A command and the commands it runs: the outermost one hands the window
// what they changed, once, when it ends.
class PlaybackController::Command {
public:
    explicit Command(PlaybackController& controller) : m_controller(controller) {
        ++m_controller.m_commandDepth;
    }
    ~Command() {
        if (--m_controller.m_commandDepth == 0) m_controller.HandSnapshot();
    }
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

private:
    PlaybackController& m_controller;
};

std::int32_t PlaybackController::Poll(bool timeOnly) {
    std::int32_t position = 0;
    const std::int32_t state = m.engine.GetState(&position);
    if (state == kStateStopped) {
        WatchTrack(false);
        m_pending.startSpectrum = true;
    } else if (state == kStatePlaying) {
        m_trackInfo.BitRateText = std::to_string(m.engine.GetPlayBitRate()) + kKbitSuffix;
    }
    m_trackInfo.TrackPosition = position;
    m_wasPlaying = state == kStatePlaying;
    // One full redraw in the command shows everything anew.
    m_pending.timeOnly = (m_pending.drawTitle ? m_pending.timeOnly : true) && timeOnly;
    m_pending.drawTitle = true;
    m_pending.state = state;
    m_pending.track = m_trackInfo;
    m_hasPending = true;
    return state;
}

void PlaybackController::WatchTrack(bool on) {
    m_trackWatch = on;
    m_pending.trackWatch = on;
    m_hasPending = true;
}

void PlaybackController::HandSnapshot() {
    if (!m_hasPending) return;
    const PlaybackSnapshot snapshot = std::exchange(m_pending, {});
    m_hasPending = false;
    if (m_view) m_view->Show(snapshot);
}

// A message box runs the event loop: the window shows what the command has
// done so far first, its track watch stopped where the command stopped it.
void PlaybackController::Tell(const std::string& text) {
    HandSnapshot();
    m.messages.ShowMessage(text, kProgramCaption, MessageIcon::None);
}

void PlaybackController::Refresh() {
    const Command command(*this);
    Poll(false);
}

std::int32_t PlaybackController::HeardMilliseconds() {
    return OpenUnderWay() ? m_openingAt : m.engine.GetHeardMilliseconds();
}

void PlaybackController::WatchTrackEnd() {
    const Command command(*this);
    const bool followed = TakeFollowOn();
    const bool wasPlaying = followed || m_wasPlaying;
    const std::int32_t state = Poll(!followed);
    if (state == kStatePlaying) KeepFollowOn(m_trackInfo.TrackPosition);
    if (state != kStateStopped) return;
    if (wasPlaying && m_trackHeard)
        m_trackHeard({m_trackInfo.TrackLength, m_trackInfo.BitRateText, m_loudCount});
    if (!m_isStopped && m_hasTrack) Next();
}

void PlaybackController::TrackEndNoticed() {
    if (m_trackWatch) WatchTrackEnd();
}

void PlaybackController::WithSetupGuard(const std::function<void()>& step) {
    m_setupGuard = true;
    step();
    m_setupGuard = false;
}

void PlaybackController::Play() {
    if (OpenUnderWay()) return;
    const Command command(*this);
    TakeFollowOn();
    if (m_currentPath.empty() && m.playlist.Count() >= 1) {
        Next();
        return;
    }
    m_loudCount = 0;
    PlayOn(Poll(false));
}

// Resumes a pause, or starts a stopped track from its beginning; state is
// the engine's as just found.
void PlaybackController::PlayOn(std::int32_t state) {
    if (m_isPaused || state == kStatePaused) {
        m.engine.Restart();
        m_isPaused = false;
        const bool playing = Poll(false) == kStatePlaying;
        WatchTrack(true);
        m_isStopped = false;
        if (playing) KeepFollowOn(m_trackInfo.TrackPosition);
        return;
    }
    if (m_isStopped || state == kStateStopped) {
        m_pending.clearWave = true;
        m_hasPending = true;
        // New options, or an open that a stop dropped: the track is opened
        // anew, and plays once open.
        if ((m_reapplyPending || m_openDropped) && StartOpen(m_currentPath, true)) return;
        PlayStopped();
    }
}

void PlaybackController::PlayStopped() {
    ForgetFollowOn();
    m.engine.Play();
    m.playlist.MarkPlaying(m_currentPath);
    const bool playing = Poll(false) == kStatePlaying;
    WatchTrack(true);
    m_isStopped = false;
    // A short track is followed from its start.
    if (playing) KeepFollowOn(0);
}

std::optional<PlaybackController::FollowOn> PlaybackController::NextToFollow() {
    const std::int16_t mode = m.playlist.PlayMode();
    // Random order draws the next track at the end, from the shared generator.
    if ((mode != Playlist::kList && mode != Playlist::kRepeat) || m.settings.fadeIn != 0 ||
        m.settings.fadeOut != 0 || m_reapplyPending || m_currentPath.empty())
        return std::nullopt;
    FollowOn followOn{m.playlist.ChooseNext(m_currentPath), {}, {}};
    if (followOn.choice.kind == PlayChoice::kOpen)
        followOn.path = CleanText(std::string(m.playlist.PathAt(followOn.choice.index)));
    else if (followOn.choice.kind == PlayChoice::kRestart)
        followOn.path = m_currentPath;
    if (followOn.path.empty()) return std::nullopt;
    return followOn;
}

void PlaybackController::KeepFollowOn(std::int32_t position) {
    if (m_followOn) {
        const std::optional<FollowOn> next = NextToFollow();
        if (!next || next->path != m_followOn->path || next->choice.kind != m_followOn->choice.kind)
            CancelFollowOn();
        return;
    }
    if (m_awaitedFollowOn != 0 || OpenUnderWay() || m_trackInfo.TrackLength <= 0 ||
        m_trackInfo.TrackLength - position > kFollowOnLeadSeconds)
        return;
    std::optional<FollowOn> next = NextToFollow();
    if (!next || !FileExists(next->path)) return;
    const std::uint64_t open = m_awaitedFollowOn = ++m_lastOpen;
    std::string path = next->path;
    m.opens.Run(
        [&engine = m.engine, path = std::move(path)] { return engine.PrepareOpen(path.c_str()); },
        [this, open,
         followOn = std::move(*next)](std::unique_ptr<engine::PreparedStream> prepared) mutable {
            QueueFollowOn(open, std::move(followOn), std::move(prepared));
        });
}

// Back on the UI thread; a prepare no longer awaited is freed unqueued.
void PlaybackController::QueueFollowOn(std::uint64_t open, FollowOn followOn,
                                       std::unique_ptr<engine::PreparedStream> prepared) {
    if (open != m_awaitedFollowOn) return;
    m_awaitedFollowOn = 0;
    if (m.engine.QueueNext(std::move(prepared), &followOn.info) != 0)
        m_followOn = std::move(followOn);
}

bool PlaybackController::TakeFollowOn() {
    if (!m_followOn || m.engine.GetNextQueued() != 0) return false;
    const FollowOn followOn = std::move(*m_followOn);
    m_followOn.reset();
    if (m_trackHeard) m_trackHeard({m_trackInfo.TrackLength, m_trackInfo.BitRateText, m_loudCount});
    // What the open and the play of the next track would have done.
    if (followOn.choice.kind == PlayChoice::kOpen) {
        m_currentPath = followOn.path;
        FillTrackInfo(followOn.info);
        m_trackInfo.TrackLength = followOn.info.totalSeconds;
    }
    m_pending.startSpectrum = true;
    m_pending.clearWave = true;
    m_hasPending = true;
    m_loudCount = 0;
    m.playlist.MarkPlaying(m_currentPath);
    WatchTrack(true);
    m_isStopped = false;
    return true;
}

void PlaybackController::ForgetFollowOn() {
    m_followOn.reset();
    m_awaitedFollowOn = 0;
}

void PlaybackController::CancelFollowOn() {
    m_awaitedFollowOn = 0;
    // One that has begun already is taken as the end of the track before.
    if (m_followOn && m.engine.CancelNext() != 0) m_followOn.reset();
}

void PlaybackController::Stop() {
    const Command command(*this);
    TakeFollowOn();
    ForgetFollowOn();
    if (OpenUnderWay()) {
        m_awaitedOpen = 0;
        m_openDropped = true;
    }
    m.engine.Stop();
    WatchTrack(false);
    m_isStopped = true;
    Poll(false);
}

void PlaybackController::Pause() {
    if (OpenUnderWay()) return;
    const Command command(*this);
    TakeFollowOn();
    if (Poll(false) == kStatePaused) {
        m.engine.Restart();
        WatchTrack(true);
        m_isPaused = false;
    } else {
        m.engine.Pause();
        WatchTrack(false);
        m_isPaused = true;
    }
    Poll(false);
}

bool PlaybackController::Seek(std::int32_t milliseconds) {
    if (OpenUnderWay() || m_isStopped) return false;
    const Command command(*this);
    // The engine drops its queue at a seek: the track to follow is chosen
    // again from the new place. One that has begun is the track sought in.
    CancelFollowOn();
    const bool followed = TakeFollowOn();
    if (Poll(!followed) == kStateStopped) return false;
    const std::int64_t length = std::int64_t{m_trackInfo.TrackLength} * 1000;
    if (length > 0 && milliseconds >= length) {
        Next();
        return false;
    }
    if (m.engine.Seek(std::max(milliseconds, std::int32_t{0})) == 0) {
        // The length shown is rounded: the decoder knows the end better.
        if (m.engine.GetLastErrorNo() == kErrOutOfRange) Next();
        return false;
    }
    if (Poll(true) == kStatePlaying) KeepFollowOn(m_trackInfo.TrackPosition);
    return true;
}

void PlaybackController::OpenTrack(const std::string& path) { StartOpen(path, false); }

void PlaybackController::OpenPausedAt(const std::string& path, std::int32_t milliseconds) {
    StartOpen(path, false, milliseconds);
}

bool PlaybackController::StartOpen(const std::string& path, bool replay,
                                   std::optional<std::int32_t> pausedAt) {
    if (path.empty() || !FileExists(path)) return false;
    const Command command(*this);
    TakeFollowOn();
    ForgetFollowOn();
    // An earlier open's result, come back while a message box below runs
    // the event loop, is no longer awaited.
    m_awaitedOpen = 0;
    m_currentPath = CleanText(std::string(path));
    m_isStopped = true;
    WatchTrack(false);
    m.engine.Stop();
    // This stop ends no track heard.
    m_wasPlaying = false;
    m_openDropped = false;
    if (m_reapplyPending) {
        ReadOptionSection(m.settingsFile, m.settings);
        ApplyDecodeOptions();
        m_reapplyPending = false;
    }
    const std::uint64_t open = m_awaitedOpen = ++m_lastOpen;
    m_openingAt = pausedAt.value_or(0);
    m.opens.Run(
        [&engine = m.engine, path = m_currentPath] { return engine.PrepareOpen(path.c_str()); },
        [this, open, replay, pausedAt](std::unique_ptr<engine::PreparedStream> prepared) {
            FinishOpen(open, replay, pausedAt, std::move(prepared));
        });
    return true;
}

// Back on the UI thread; a result no longer awaited is freed unopened.
void PlaybackController::FinishOpen(std::uint64_t open, bool replay,
                                    std::optional<std::int32_t> pausedAt,
                                    std::unique_ptr<engine::PreparedStream> prepared) {
    if (open != m_awaitedOpen) return;
    m_awaitedOpen = 0;
    const Command command(*this);
    StreamInfo info{};
    if ((m.engine.OpenPrepared(std::move(prepared), &info) & 0xFFFF) == 0) {
        // The number alone does not say which of a list's files it was.
        Tell(kOpenErrorPrefix + std::to_string(m.engine.GetLastErrorNo()) + kOpenErrorSuffix +
             kLineEnd + m_currentPath);
        if (replay) PlayStopped();
        // A restored track never starts another by itself; nor does an open
        // that another open asked for during the message has replaced.
        else if (!pausedAt && open == m_lastOpen)
            PassOverRefused();
        return;
    }
    m_refusedInRow = 0;
    m_hasTrack = true;
    FillTrackInfo(info);
    m_trackInfo.TrackLength = info.totalSeconds;
    if (pausedAt)
        PauseOpened(*pausedAt);
    else
        PlayOpened();
}

// A stop and an open leave the engine stopped, which needs no poll: the
// spectrum runs while stopped, and the play starts from there.
void PlaybackController::PlayOpened() {
    m_pending.startSpectrum = true;
    m_hasPending = true;
    if (m_currentPath.empty() && m.playlist.Count() >= 1) {
        Next();
        return;
    }
    m_loudCount = 0;
    PlayOn(kStateStopped);
}

void PlaybackController::PassOverRefused() {
    const bool inList =
        m.playlist.PlayMode() == Playlist::kList && m.playlist.FindEntry(m_currentPath) != 0;
    if (!inList || ++m_refusedInRow >= m.playlist.Count()) {
        m_refusedInRow = 0;
        return;
    }
    m.playlist.MarkPlaying(m_currentPath);
    Next();
}

// As a PAUSE right after the play would leave it, at the place; nothing is
// heard.
void PlaybackController::PauseOpened(std::int32_t milliseconds) {
    // The file may have changed since the place was kept.
    if (m.engine.Seek(milliseconds) == 0) m.engine.Seek(0);
    m.playlist.MarkPlaying(m_currentPath);
    m_isStopped = false;
    m_isPaused = true;
    m_loudCount = 0;
    Poll(false);
}

void PlaybackController::Next() {
    const Command command(*this);
    TakeFollowOn();
    Follow(m.playlist.ChooseNext(m_currentPath));
}

void PlaybackController::Previous() {
    const Command command(*this);
    TakeFollowOn();
    Follow(m.playlist.ChoosePrevious(m_currentPath));
}

void PlaybackController::PlayEntry(int index) {
    const std::string& path = m.playlist.PathAt(index);
    if (!path.empty()) OpenTrack(path);
}

void PlaybackController::Follow(const PlayChoice& choice) {
    switch (choice.kind) {
    case PlayChoice::kNothing: break;
    case PlayChoice::kOpen: OpenTrack(m.playlist.PathAt(choice.index)); break;
    case PlayChoice::kRestart:
        Stop();
        Play();
        break;
    }
}

void PlaybackController::FillTrackInfo(const StreamInfo& info) {
    const std::string title = FieldText(info.title, sizeof info.title);
    const std::string artist = FieldText(info.artist, sizeof info.artist);
    if (CutAtZero(title) == kWavePcm && CutAtZero(artist) == kWavePcm)
        m_trackInfo.BitRateText = std::to_string(info.bitRate) + kBitPerSecondSuffix;
    else
        m_trackInfo.BitRateText =
            info.bitRate == 0 ? kVariableBitRateText : std::to_string(info.bitRate) + kKbitSuffix;
    m_trackInfo.ChannelText = info.channels == 2 ? kStereoText : kMonoText;
    m_trackInfo.LowerLine = CleanText(std::string(title));
    if (m_trackInfo.LowerLine.empty()) m_trackInfo.LowerLine = kNoTitleText;
    m_trackInfo.UpperLine = CleanText(std::string(artist));
    if (m_trackInfo.UpperLine.empty()) m_trackInfo.UpperLine = kNoArtistText;
    // Whole kHz rounded down: 44100 shows as 44, 22050 as 22.
    const std::int32_t rate = info.samplingRate;
    const std::int32_t kilohertz = rate >= 0 ? rate / 1000 : -((-rate + 999) / 1000);
    m_trackInfo.SampleRateText = std::to_string(kilohertz) + kKilohertzSuffix;
}

void PlaybackController::OpenFiles(FileDialogs& dialogs) {
    const std::vector<std::string> chosen = dialogs.AskOpenFiles(m_currentPath, kOpenFilesFilter);
    if (chosen.empty()) return;
    m_currentPath = chosen.front();
    if (!SelectionFitsOneSplit(chosen)) {
        m.messages.ShowMessage(kSplitOverflowText, kSplitOverflowCaption, MessageIcon::Exclamation);
        return;
    }
    {
        const Playlist::ChangeBatch batch(m.playlist);  // the list box shows them at once
        for (const std::string& path : chosen) m.playlist.AddEntry(LongPathOf(path));
    }
    OpenTrack(LongPathOf(chosen.front()));
}

void PlaybackController::ApplyDecodeOptions() {
    const DecoderOptions options{m.settings.reduction, m.settings.monoOutput,
                                 m.settings.outputRate};
    if (m.engine.SetDecodeOption(&options) == 0) Tell(kOptionsRefusedText);
    m.engine.SetFadeIn(m.settings.fadeIn);
    m.engine.SetFadeOut(m.settings.fadeOut);
    m.cdDrives.SelectDrive(m.cdDrives.IndexOf(m.settings.cdDrive));
}

}  // namespace korimba
