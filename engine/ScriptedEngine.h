// A stand-in engine for tests of the engine's users: files and results are
// scripted, every call is recorded, and playback is a simple state machine
// whose clock the test moves (advance, finishTrack).
#pragma once

#include "engine/Engine.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace korimba::engine {

class ScriptedEngine final : public Engine {
public:
    struct Call {
        std::string name;           // operation name without the vbmp3_ prefix
        std::vector<int32_t> args;  // number arguments in order
        std::string path;           // for open
    };

    // Script.
    void addFile(const std::string& path, const StreamInfo& info);
    // Opening a file that was not added fails with this number.
    void setOpenError(int32_t errorNo) { m_openError = errorNo; }
    void setDecodeOptionResult(int32_t result) { m_decodeOptionResult = result; }
    void setPlayBitRate(int32_t kbps) { m_bitRate = kbps; }
    void setSpectrum(const std::array<int32_t, kSpectrumSize>& left,
                     const std::array<int32_t, kSpectrumSize>& right);
    // Moves the clock of what is playing.
    void advance(int32_t seconds);
    // The current track plays to its end: stopped without a stop call, and
    // the end notice is told.
    void finishTrack();

    // Observation.
    const std::vector<Call>& calls() const { return m_calls; }
    std::vector<std::string> callNames() const;
    void clearCalls() { m_calls.clear(); }
    const std::string& currentPath() const { return m_current; }
    const DecoderOptions& decodeOptions() const { return m_options; }
    // Bands in effect since the last reload; nothing when switched off.
    const std::optional<std::array<int32_t, kEqualizerBands>>& equalizer() const {
        return m_equalizer;
    }
    bool fadeIn() const { return m_fadeIn; }
    bool fadeOut() const { return m_fadeOut; }

    // Engine.
    void init() override;
    void free() override;
    int32_t open(const char* path, StreamInfo* info) override;
    void play() override;
    void stop() override;
    void pause() override;
    void restart() override;
    int32_t getState(int32_t* seconds) override;
    void setEndNotice(std::function<void()> notice) override { m_endNotice = std::move(notice); }
    int32_t getPlayBitRate() override;
    int32_t getLastErrorNo() override;
    int32_t setDecodeOption(const DecoderOptions* options) override;
    void setFadeIn(int32_t on) override;
    void setFadeOut(int32_t on) override;
    void getVolume(int32_t* left, int32_t* right) override;
    int32_t setVolume(int32_t left, int32_t right) override;
    void getSpectrum(int32_t* left, int32_t* right) override;
    int32_t setEqualizer(const int32_t* bands) override;
    void reload() override;
    int32_t setFftWindow(int32_t window) override;
    int32_t setKaraokeUse(int32_t on) override;
    int32_t useAtMarkTag(int32_t on) override;
    int32_t setLyricsNextAdjustTime(int32_t milliseconds) override;
    int32_t quickSeek(int32_t on) override;
    int32_t getWaveOutSupport() override;
    int32_t getVersion() override;

private:
    void record(const char* name, std::vector<int32_t> args = {}, std::string path = {});

    std::vector<Call> m_calls;
    std::function<void()> m_endNotice;
    std::map<std::string, StreamInfo> m_files;
    int32_t m_openError = kErrNotAudio;
    int32_t m_decodeOptionResult = 1;
    int32_t m_lastError = kErrNone;
    std::string m_current;
    int32_t m_state = kStateStopped;
    int32_t m_seconds = 0;
    int32_t m_bitRate = 0;
    DecoderOptions m_options{0, 0, 0};
    bool m_fadeIn = false;
    bool m_fadeOut = false;
    std::array<int32_t, 2> m_volume{100, 100};
    std::array<int32_t, kSpectrumSize> m_spectrumLeft{};
    std::array<int32_t, kSpectrumSize> m_spectrumRight{};
    std::optional<std::array<int32_t, kEqualizerBands>> m_equalizerSent;
    std::optional<std::array<int32_t, kEqualizerBands>> m_equalizer;
};

}  // namespace korimba::engine
