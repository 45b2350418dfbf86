// Sound output through SDL2 audio: SDL picks PipeWire, PulseAudio or ALSA
// (SDL_AUDIODRIVER overrides; "disk" writes the samples to SDL_DISKAUDIOFILE).
#pragma once

#include "engine/Output.h"

#include <cstdint>
#include <string>

namespace korimba::engine {

class SdlOutput final : public Output {
public:
    // Initialises SDL's audio subsystem; available() tells whether it worked.
    SdlOutput();
    ~SdlOutput() override;

    bool available() const { return m_available; }
    // Why SDL could not start or open a device, for the one message about it.
    const std::string& failure() const { return m_failure; }
    bool open(int rate, Source& source) override;
    bool isOpen() const override { return m_device != 0; }
    int rate() const override { return m_rate; }
    void setPaused(bool paused) override;
    void lock() override;
    void unlock() override;
    void close() override;
    bool isCapture() const override { return m_capture; }

private:
    static void callback(void* source, uint8_t* stream, int bytes);

    bool m_available = false;
    std::string m_failure;
    bool m_capture = false;
    uint32_t m_device = 0;
    int m_rate = 0;
};

}  // namespace korimba::engine
