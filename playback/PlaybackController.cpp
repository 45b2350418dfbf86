#include "playback/PlaybackController.h"

#include <string_view>
#include <vector>

#include "common/NameList.h"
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

std::string FieldText(const char* field, std::size_t size) { return std::string(field, size); }

}  // namespace

std::int32_t PlaybackController::RefreshDisplay(bool partial) {
    std::int32_t position = 0;
    const std::int32_t state = m.engine.GetState(&position);
    if (state == kStateStopped) {
        m_view->SetTrackTimerEnabled(false);
        m_view->SetTimeViewEnabled(true);
    } else if (state == kStatePlaying) {
        trackInfo.BitRateText = std::to_string(m.engine.GetPlayBitRate()) + kKbitSuffix;
    }
    m_view->DrawTitle(position, partial);
    trackInfo.TrackPosition = position;
    m_wasPlaying = state == kStatePlaying;
    return state;
}

void PlaybackController::WithSetupGuard(const std::function<void()>& step) {
    m_setupGuard = true;
    step();
    m_setupGuard = false;
}

void PlaybackController::ResetForWindowSetUp() {
    m_isStopped = true;
    m_hasTrack = false;
}

void PlaybackController::Play() {
    if (m_currentPath.empty() && m.playlist.Count() >= 1) {
        Next();
        return;
    }
    m_loudCount = 0;
    const std::int32_t state = RefreshDisplay(false);
    if (m_isPaused || state == kStatePaused) {
        m.engine.Restart();
        m_isPaused = false;
        RefreshDisplay(false);
        m_view->SetTrackTimerEnabled(true);
        m_isStopped = false;
        return;
    }
    if (m_isStopped || state == kStateStopped) {
        m_view->ClearWave();
        if (m_reapplyPending) OpenTrack(m_currentPath);
        m.engine.Play();
        m.playlist.MarkPlaying(m_currentPath);
        RefreshDisplay(false);
        m_view->SetTrackTimerEnabled(true);
        m_isStopped = false;
    }
}

void PlaybackController::Stop() {
    m.engine.Stop();
    m_view->SetTrackTimerEnabled(false);
    m_isStopped = true;
    RefreshDisplay(false);
}

void PlaybackController::Pause() {
    if (RefreshDisplay(false) == kStatePaused) {
        m.engine.Restart();
        m_view->SetTrackTimerEnabled(true);
        m_isPaused = false;
    } else {
        m.engine.Pause();
        m_view->SetTrackTimerEnabled(false);
        m_isPaused = true;
    }
    RefreshDisplay(false);
}

void PlaybackController::OpenTrack(const std::string& path) {
    if (path.empty() || !FileExists(path)) return;
    m_currentPath = CleanText(std::string(path));
    m_isStopped = true;
    m_view->EnsureMainWindow();
    m_view->SetTrackTimerEnabled(false);
    m.engine.Stop();
    if (m_reapplyPending) {
        ReadOptionSection(m.settingsFile, m.settings);
        ApplyDecodeOptions();
        m_reapplyPending = false;
    }
    StreamInfo info{};
    if ((m.engine.Open(m_currentPath.c_str(), &info) & 0xFFFF) == 0) {
        m.messages.ShowMessage(
            kOpenErrorPrefix + std::to_string(m.engine.GetLastErrorNo()) + kOpenErrorSuffix,
            kProgramCaption, MessageIcon::None);
        return;
    }
    m_hasTrack = true;
    FillTrackInfo(info);
    trackInfo.TrackLength = info.totalSeconds;
    RefreshDisplay(false);
    Play();
}

void PlaybackController::Next() { Follow(m.playlist.ChooseNext(m_currentPath)); }

void PlaybackController::Previous() { Follow(m.playlist.ChoosePrevious(m_currentPath)); }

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
        trackInfo.BitRateText = std::to_string(info.bitRate) + kBitPerSecondSuffix;
    else
        trackInfo.BitRateText =
            info.bitRate == 0 ? kVariableBitRateText : std::to_string(info.bitRate) + kKbitSuffix;
    trackInfo.ChannelText = info.channels == 2 ? kStereoText : kMonoText;
    trackInfo.LowerLine = CleanText(std::string(title));
    if (trackInfo.LowerLine.empty()) trackInfo.LowerLine = kNoTitleText;
    trackInfo.UpperLine = CleanText(std::string(artist));
    if (trackInfo.UpperLine.empty()) trackInfo.UpperLine = kNoArtistText;
    // Whole kHz rounded down: 44100 shows as 44, 22050 as 22.
    const std::int32_t rate = info.samplingRate;
    const std::int32_t kilohertz = rate >= 0 ? rate / 1000 : -((-rate + 999) / 1000);
    trackInfo.SampleRateText = std::to_string(kilohertz) + kKilohertzSuffix;
}

void PlaybackController::OpenFiles(FileDialogs& dialogs) {
    std::string chosen = m_currentPath;
    if (!dialogs.AskOpenFiles(chosen, kOpenFilesFilter)) return;
    m_currentPath = chosen;

    // One full path, or a folder and the names chosen in it.
    const std::vector<std::string> names = NamesOf(m_currentPath, std::string(1, '\0'), m.messages);
    if (names.empty()) return;
    if (names.size() == 1) {
        const std::string path = LongPathOf(names[0]);
        m.playlist.AddEntry(path);
        OpenTrack(path);
        return;
    }
    const std::string folder = WithTrailingSlash(names[0]);
    for (std::size_t i = 1; i < names.size(); ++i)
        m.playlist.AddEntry(LongPathOf(folder + names[i]));
    OpenTrack(LongPathOf(folder + names[1]));
}

void PlaybackController::ApplyDecodeOptions() {
    const DecoderOptions options{m.settings.reduction, m.settings.monoOutput,
                                 m.settings.outputRate};
    if (m.engine.SetDecodeOption(&options) == 0)
        m.messages.ShowMessage(kOptionsRefusedText, kProgramCaption, MessageIcon::None);
    m.engine.SetFadeIn(m.settings.fadeIn);
    m.engine.SetFadeOut(m.settings.fadeOut);
    m.cdDrives.cdIndex = CdIndexOf(m.settings.cdDrive);
}

std::int16_t PlaybackController::CdIndexOf(const std::string& text) const {
    const std::string wanted = UpperCase(text);
    for (int i = 0; i < m.cdDrives.CdCount(); ++i)
        if (UpperCase(m.cdDrives.cdDrives[i]) == wanted) return static_cast<std::int16_t>(i + 1);
    return 1;
}

}  // namespace korimba
