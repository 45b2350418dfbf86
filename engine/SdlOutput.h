// Sound output through SDL2 audio: SDL picks PipeWire, PulseAudio or ALSA
// (SDL_AUDIODRIVER overrides; "disk" writes the samples to SDL_DISKAUDIOFILE).
#pragma once

#include "engine/Output.h"

#include <cstdint>
#include <string>

namespace korimba::engine {

class SdlOutput final : public Output {
public:
    // Initialises SDL's audio subsystem; Available() tells whether it worked.
    SdlOutput();
    ~SdlOutput() override;

    bool Available() const { return m_available; }
    // Why SDL could not start or open a device, for the one message about it.
    const std::string& Failure() const { return m_failure; }
    bool Open(int rate, Source& source) override;
    bool IsOpen() const override { return m_device != 0; }
    int Rate() const override { return m_rate; }
    void SetPaused(bool paused) override;
    void Close() override;
    bool IsCapture() const override { return m_capture; }

private:
    static void Callback(void* source, uint8_t* stream, int bytes);

    bool m_available = false;
    std::string m_failure;
    bool m_capture = false;
    uint32_t m_device = 0;
    int m_rate = 0;
};

}  // namespace korimba::engine
