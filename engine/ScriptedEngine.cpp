/*
 * Acts as an engine without sound, files or a clock: commands only change a few fields, and time
 * moves when the caller says so. The caller registers files with addFile, issues commands, and
 * moves the play along with advance and finishTrack. Engine calls, queries and refused ones
 * included, are logged by record with their arguments, while the scripting methods leave no entry.
 */
#include "engine/ScriptedEngine.h"

#include <algorithm>

namespace korimba::engine {

void ScriptedEngine::record(const char* name, std::vector<int32_t> args, std::string path) {
    m_calls.push_back({name, std::move(args), std::move(path)});
}

std::vector<std::string> ScriptedEngine::callNames() const {
    std::vector<std::string> names;
    for (const Call& call : m_calls) names.push_back(call.name);
    return names;
}

void ScriptedEngine::addFile(const std::string& path, const StreamInfo& info) {
    m_files[path] = info;
}

void ScriptedEngine::setSpectrum(const std::array<int32_t, kSpectrumSize>& left,
                                 const std::array<int32_t, kSpectrumSize>& right) {
    m_spectrumLeft = left;
    m_spectrumRight = right;
}

// Time stands still while paused or stopped. The track's length is not looked at: a play ends by
// finishTrack, not by advancing far enough.
void ScriptedEngine::advance(int32_t seconds) {
    if (m_state == kStatePlaying) m_seconds += seconds;
}

void ScriptedEngine::finishTrack() {
    m_state = kStateStopped;
    m_seconds = 0;
    // Called last, so that the notice sees a stopped engine and may call play itself without its
    // new state being overwritten.
    if (m_endNotice) m_endNotice();
}

void ScriptedEngine::init() { record("init"); }

void ScriptedEngine::free() {
    record("free");
    m_state = kStateStopped;
}

// A failed open still ends the current play and forgets the earlier file, so a play after it
// reports kErrNothingOpen. It leaves info untouched; success leaves m_lastError as it was.
int32_t ScriptedEngine::open(const char* path, StreamInfo* info) {
    record("open", {}, path ? path : "");
    m_state = kStateStopped;
    m_seconds = 0;
    // A null path skips the lookup, as no string may be built from it, and fails like an
    // unregistered one.
    const auto found = path ? m_files.find(path) : m_files.end();
    if (found == m_files.end()) {
        m_current.clear();
        m_lastError = m_openError;
        return 0;
    }
    m_current = path;
    if (info != nullptr) *info = found->second;
    return 1;
}

// Begins at 0 from any state: paused at 42 seconds, play goes back to 0 where restart goes on from
// 42.
void ScriptedEngine::play() {
    record("play");
    m_seconds = 0;
    if (m_current.empty()) {
        m_lastError = kErrNothingOpen;
        m_state = kStateStopped;
        return;
    }
    m_state = kStatePlaying;
}

void ScriptedEngine::stop() {
    record("stop");
    m_state = kStateStopped;
    m_seconds = 0;
}

void ScriptedEngine::pause() {
    record("pause");
    if (m_state == kStatePlaying) m_state = kStatePaused;
}

// With nothing open, or while already playing, this changes nothing and, unlike play, sets no
// error.
void ScriptedEngine::restart() {
    record("restart");
    if (m_state == kStatePaused) {
        m_state = kStatePlaying;
    } else if (m_state == kStateStopped && !m_current.empty()) {
        m_state = kStatePlaying;
        m_seconds = 0;
    }
}

int32_t ScriptedEngine::getState(int32_t* seconds) {
    record("getState");
    if (seconds != nullptr) *seconds = m_state == kStateStopped ? 0 : m_seconds;
    return m_state;
}

int32_t ScriptedEngine::getPlayBitRate() {
    record("getPlayBitRate");
    return m_state == kStateStopped ? 0 : m_bitRate;
}

int32_t ScriptedEngine::getLastErrorNo() {
    record("getLastErrorNo");
    return m_lastError;
}

// A result scripted as 0 refuses the options and keeps the earlier ones; any other value is handed
// back as it is.
int32_t ScriptedEngine::setDecodeOption(const DecoderOptions* options) {
    record("setDecodeOption",
           options ? std::vector<int32_t>{options->reduction, options->mono, options->outputRate}
                   : std::vector<int32_t>{});
    if (options == nullptr || m_decodeOptionResult == 0) return 0;
    m_options = *options;
    return m_decodeOptionResult;
}

void ScriptedEngine::setFadeIn(int32_t on) {
    record("setFadeIn", {on});
    m_fadeIn = on != 0;
}

void ScriptedEngine::setFadeOut(int32_t on) {
    record("setFadeOut", {on});
    m_fadeOut = on != 0;
}

void ScriptedEngine::getVolume(int32_t* left, int32_t* right) {
    record("getVolume");
    if (left != nullptr) *left = m_volume[0];
    if (right != nullptr) *right = m_volume[1];
}

int32_t ScriptedEngine::setVolume(int32_t left, int32_t right) {
    record("setVolume", {left, right});
    // One value out of range refuses both: 50 and 101 leave left and right as they were.
    if (left < 0 || left > 100 || right < 0 || right > 100) return 0;
    m_volume = {left, right};
    return 1;
}

// Both arrays must have room for kSpectrumSize values.
void ScriptedEngine::getSpectrum(int32_t* left, int32_t* right) {
    record("getSpectrum");
    std::copy(m_spectrumLeft.begin(), m_spectrumLeft.end(), left);
    std::copy(m_spectrumRight.begin(), m_spectrumRight.end(), right);
}

// Null means no equalizer and is logged without arguments, which tells it from a row of zeros.
// Either way the setting waits in m_equalizerSent until reload.
int32_t ScriptedEngine::setEqualizer(const int32_t* bands) {
    if (bands == nullptr) {
        record("setEqualizer");
        m_equalizerSent.reset();
        return 1;
    }
    std::array<int32_t, kEqualizerBands> values{};
    std::copy(bands, bands + kEqualizerBands, values.begin());
    record("setEqualizer", std::vector<int32_t>(values.begin(), values.end()));
    m_equalizerSent = values;
    return 1;
}

void ScriptedEngine::reload() {
    record("reload");
    // Copies an empty setting too, which is how the equalizer is switched off.
    m_equalizer = m_equalizerSent;
}

// From here to getWaveOutSupport the calls only leave their log entry and answer 1, whatever the
// argument.
int32_t ScriptedEngine::setFftWindow(int32_t window) {
    record("setFftWindow", {window});
    return 1;
}

int32_t ScriptedEngine::setKaraokeUse(int32_t on) {
    record("setKaraokeUse", {on});
    return 1;
}

int32_t ScriptedEngine::useAtMarkTag(int32_t on) {
    record("useAtMarkTag", {on});
    return 1;
}

int32_t ScriptedEngine::setLyricsNextAdjustTime(int32_t milliseconds) {
    record("setLyricsNextAdjustTime", {milliseconds});
    return 1;
}

int32_t ScriptedEngine::quickSeek(int32_t on) {
    record("quickSeek", {on});
    return 1;
}

int32_t ScriptedEngine::getWaveOutSupport() {
    record("getWaveOutSupport");
    return 1;
}

int32_t ScriptedEngine::getVersion() {
    record("getVersion");
    return 100;
}

}  // namespace korimba::engine
