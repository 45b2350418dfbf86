// The engine as the rest of the program sees it: the same operations as the
// vbmp3_* functions, behind a virtual interface so that the playback
// controller can be tested against ScriptedEngine. Vbmp3Engine forwards to the
// real engine. Every method is called from the UI thread and returns within a
// few milliseconds; see Vbmp3.h for results and ranges.
#pragma once

#include "engine/Vbmp3.h"

#include <functional>

namespace korimba::engine {

class Engine {
public:
    virtual ~Engine() = default;

    virtual void init() = 0;
    virtual void free() = 0;
    virtual int32_t open(const char* path, StreamInfo* info) = 0;
    virtual void play() = 0;
    virtual void stop() = 0;
    virtual void pause() = 0;
    virtual void restart() = 0;
    virtual int32_t getState(int32_t* seconds) = 0;
    // notice runs once for every play heard to its end by itself, on an
    // engine thread, when getState already reports it stopped: it must only
    // hand the news on to the UI thread. An empty function tells nothing.
    virtual void setEndNotice(std::function<void()> notice) = 0;
    virtual int32_t getPlayBitRate() = 0;
    virtual int32_t getLastErrorNo() = 0;
    virtual int32_t setDecodeOption(const DecoderOptions* options) = 0;
    virtual void setFadeIn(int32_t on) = 0;
    virtual void setFadeOut(int32_t on) = 0;
    virtual void getVolume(int32_t* left, int32_t* right) = 0;
    virtual int32_t setVolume(int32_t left, int32_t right) = 0;
    virtual void getSpectrum(int32_t* left, int32_t* right) = 0;
    virtual int32_t setEqualizer(const int32_t* bands) = 0;
    virtual void reload() = 0;
    virtual int32_t setFftWindow(int32_t window) = 0;
    virtual int32_t setKaraokeUse(int32_t on) = 0;
    virtual int32_t useAtMarkTag(int32_t on) = 0;
    virtual int32_t setLyricsNextAdjustTime(int32_t milliseconds) = 0;
    virtual int32_t quickSeek(int32_t on) = 0;
    virtual int32_t getWaveOutSupport() = 0;
    virtual int32_t getVersion() = 0;
};

}  // namespace korimba::engine
