// Engine over the process's real engine (the vbmp3_* functions).
#pragma once

#include "engine/Engine.h"

namespace korimba::engine {

class Vbmp3Engine final : public Engine {
public:
    void init() override { vbmp3_init(); }
    void free() override { vbmp3_free(); }
    int32_t open(const char* path, StreamInfo* info) override { return vbmp3_open(path, info); }
    void play() override { vbmp3_play(); }
    void stop() override { vbmp3_stop(); }
    void pause() override { vbmp3_pause(); }
    void restart() override { vbmp3_restart(); }
    int32_t getState(int32_t* seconds) override { return vbmp3_getState(seconds); }
    void setEndNotice(std::function<void()> notice) override {
        // The engine lets go of the old notice before it is replaced.
        vbmp3_setEndNotice(nullptr, nullptr);
        m_endNotice = std::move(notice);
        if (m_endNotice) vbmp3_setEndNotice(&Vbmp3Engine::tellEnd, this);
    }
    int32_t getPlayBitRate() override { return vbmp3_getPlayBitRate(); }
    int32_t getLastErrorNo() override { return vbmp3_getLastErrorNo(); }
    int32_t setDecodeOption(const DecoderOptions* options) override {
        return vbmp3_setDecodeOption(options);
    }
    void setFadeIn(int32_t on) override { vbmp3_setFadeIn(on); }
    void setFadeOut(int32_t on) override { vbmp3_setFadeOut(on); }
    void getVolume(int32_t* left, int32_t* right) override { vbmp3_getVolume(left, right); }
    int32_t setVolume(int32_t left, int32_t right) override { return vbmp3_setVolume(left, right); }
    void getSpectrum(int32_t* left, int32_t* right) override { vbmp3_getSpectrum(left, right); }
    int32_t setEqualizer(const int32_t* bands) override { return vbmp3_setEqualizer(bands); }
    void reload() override { vbmp3_reload(); }
    int32_t setFftWindow(int32_t window) override { return vbmp3_setFftWindow(window); }
    int32_t setKaraokeUse(int32_t on) override { return vbmp3_setKaraokeUse(on); }
    int32_t useAtMarkTag(int32_t on) override { return vbmp3_useAtMarkTag(on); }
    int32_t setLyricsNextAdjustTime(int32_t milliseconds) override {
        return vbmp3_setLyricsNextAdjustTime(milliseconds);
    }
    int32_t quickSeek(int32_t on) override { return vbmp3_quickSeek(on); }
    int32_t getWaveOutSupport() override { return vbmp3_getWaveOutSupport(); }
    int32_t getVersion() override { return vbmp3_getVersion(); }

private:
    static void tellEnd(void* self) { static_cast<Vbmp3Engine*>(self)->m_endNotice(); }

    std::function<void()> m_endNotice;
};

}  // namespace korimba::engine
