#include "engine/SdlOutput.h"
#include "engine/Vbmp3Engine.h"

#include <SDL.h>
#include <dlfcn.h>

#include <cstring>
#include <thread>

namespace korimba::engine {
namespace {

// About 46 ms at 44.1 kHz: short enough for responsive commands, and each
// period wakes SDL's thread, whose wake-up costs more than the mixing it does.
constexpr int kDeviceFrames = 2048;

// SDL2's name for the loader: the same for every SDL2 release.
constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";

// SDL is loaded when the device's thread starts rather than with the
// program: with the libraries it brings (the sound servers', X's and
// Wayland's) it makes up about a third of what the loader does before the
// program runs, which a second start that only hands its files over never
// needs. Loaded once for the process and never unloaded.
struct SdlLibrary {
    std::string failure;  // empty when every call below was found
    decltype(&SDL_SetHint) SetHint = nullptr;
    decltype(&SDL_InitSubSystem) InitSubSystem = nullptr;
    decltype(&SDL_QuitSubSystem) QuitSubSystem = nullptr;
    decltype(&SDL_GetError) GetError = nullptr;
    decltype(&SDL_GetCurrentAudioDriver) GetCurrentAudioDriver = nullptr;
    decltype(&SDL_OpenAudioDevice) OpenAudioDevice = nullptr;
    decltype(&SDL_PauseAudioDevice) PauseAudioDevice = nullptr;
    decltype(&SDL_CloseAudioDevice) CloseAudioDevice = nullptr;
};

template <typename Call>
void Find(void* library, const char* name, Call& call, std::string& failure) {
    call = reinterpret_cast<Call>(::dlsym(library, name));
    if (call == nullptr && failure.empty())
        failure = std::string(name) + " missing in " + kSdlLibrary;
}

SdlLibrary LoadSdl() {
    SdlLibrary sdl;
    void* library = ::dlopen(kSdlLibrary, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        sdl.failure = ::dlerror();
        return sdl;
    }
    Find(library, "SDL_SetHint", sdl.SetHint, sdl.failure);
    Find(library, "SDL_InitSubSystem", sdl.InitSubSystem, sdl.failure);
    Find(library, "SDL_QuitSubSystem", sdl.QuitSubSystem, sdl.failure);
    Find(library, "SDL_GetError", sdl.GetError, sdl.failure);
    Find(library, "SDL_GetCurrentAudioDriver", sdl.GetCurrentAudioDriver, sdl.failure);
    Find(library, "SDL_OpenAudioDevice", sdl.OpenAudioDevice, sdl.failure);
    Find(library, "SDL_PauseAudioDevice", sdl.PauseAudioDevice, sdl.failure);
    Find(library, "SDL_CloseAudioDevice", sdl.CloseAudioDevice, sdl.failure);
    return sdl;
}

const SdlLibrary& Sdl() {
    static const SdlLibrary sdl = LoadSdl();
    return sdl;
}

}  // namespace

void LoadSoundLibraryAhead() {
    std::thread([] { Sdl(); }).detach();
}

SdlOutput::SdlOutput() {
    const SdlLibrary& sdl = Sdl();
    if (!sdl.failure.empty()) {
        m_failure = sdl.failure;
        return;
    }
    // The host program owns SIGINT and SIGTERM; SDL would otherwise turn them
    // into quit events that nobody reads.
    sdl.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    m_available = sdl.InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!m_available) {
        m_failure = sdl.GetError();
        return;
    }
    const char* driver = sdl.GetCurrentAudioDriver();
    m_capture = driver != nullptr && std::strcmp(driver, "disk") == 0;
}

SdlOutput::~SdlOutput() {
    Close();
    if (m_available) Sdl().QuitSubSystem(SDL_INIT_AUDIO);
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
    m_device = Sdl().OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (m_device == 0) {
        m_failure = Sdl().GetError();
        return false;
    }
    m_rate = rate;
    return true;
}

void SdlOutput::SetPaused(bool paused) {
    if (m_device != 0) Sdl().PauseAudioDevice(m_device, paused ? 1 : 0);
}

void SdlOutput::Close() {
    if (m_device != 0) {
        Sdl().CloseAudioDevice(m_device);
        m_device = 0;
        m_rate = 0;
    }
}

}  // namespace korimba::engine
