#include "engine/SdlOutput.h"

#include <SDL.h>

#include <cstring>

namespace korimba::engine {
namespace {

// About 23 ms at 44.1 kHz: short enough for responsive commands, long
// enough to keep wake-ups rare.
constexpr int kDeviceFrames = 1024;

}  // namespace

SdlOutput::SdlOutput() {
    // The host program owns SIGINT and SIGTERM; SDL would otherwise turn them
    // into quit events that nobody reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    m_available = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!m_available) {
        m_failure = SDL_GetError();
        return;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    m_capture = driver != nullptr && std::strcmp(driver, "disk") == 0;
}

SdlOutput::~SdlOutput() {
    Close();
    if (m_available) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlOutput::Callback(void* source, uint8_t* stream, int bytes) {
    static_cast<Source*>(source)->Fill(reinterpret_cast<float*>(stream),
                                       bytes / int(2 * sizeof(float)));
}

bool SdlOutput::Open(int rate, Source& source) {
    if (!m_available) return false;
    Close();
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = kDeviceFrames;
    want.callback = &SdlOutput::Callback;
    want.userdata = &source;
    SDL_AudioSpec have{};
    m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (m_device == 0) {
        m_failure = SDL_GetError();
        return false;
    }
    m_rate = rate;
    return true;
}

void SdlOutput::SetPaused(bool paused) {
    if (m_device != 0) SDL_PauseAudioDevice(m_device, paused ? 1 : 0);
}

void SdlOutput::Close() {
    if (m_device != 0) {
        SDL_CloseAudioDevice(m_device);
        m_device = 0;
        m_rate = 0;
    }
}

}  // namespace korimba::engine
