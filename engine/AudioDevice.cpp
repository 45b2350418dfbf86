#include "engine/AudioDevice.h"

#include <cstdio>
#include <cstring>

namespace korimba::engine {

AudioDevice::AudioDevice(Source& source, std::function<void()> noDevice)
    : m_source(source), m_noDevice(std::move(noDevice)) {
    m_thread = std::thread([this] {
        StartSdl();
        Run();
    });
}

void AudioDevice::StartSdl() {
    m_sdl = std::make_unique<SdlOutput>();
    if (m_sdl->Available())
        m_output = m_sdl.get();
    else
        UseSilentClock();
    m_sdlStarted.count_down();
}

AudioDevice::~AudioDevice() {
    {
        std::lock_guard guard(m_wishMutex);
        m_quit = true;
    }
    m_wake.notify_all();
    m_thread.join();
    m_output->Close();
}

void AudioDevice::UseRate(int rate) {
    m_fillRate = rate;
    {
        std::lock_guard guard(m_wishMutex);
        m_wish.rate = rate;
    }
    m_wake.notify_all();
}

void AudioDevice::SetPaused(bool paused) {
    {
        std::lock_guard guard(m_wishMutex);
        if (m_wish.paused == paused) return;
        m_wish.paused = paused;
    }
    m_wake.notify_all();
}

void AudioDevice::Feed::Fill(float* stereo, int frames) {
    std::lock_guard guard(m_device.m_fillMutex);
    if (m_device.m_fillRate == m_rate)
        m_device.m_source.Fill(stereo, frames);
    else
        std::memset(stereo, 0, size_t(frames) * 2 * sizeof(float));
}

void AudioDevice::Run() {
    std::unique_lock guard(m_wishMutex);
    for (;;) {
        m_wake.wait(guard, [this] { return m_quit || m_wish != m_applied; });
        if (m_quit) return;
        const Wish wish = m_wish;
        guard.unlock();
        Apply(wish);
        guard.lock();
    }
}

void AudioDevice::Apply(const Wish& wish) {
    if (wish.rate == 0) {  // nothing has played yet
        m_applied = wish;
        return;
    }
    if (wish.rate != m_applied.rate || !m_output->IsOpen()) Open(wish.rate);
    m_output->SetPaused(wish.paused);
    m_applied = wish;
}

void AudioDevice::Open(int rate) {
    m_output->Close();
    m_feed = std::make_unique<Feed>(*this, rate);
    if (m_output->Open(rate, *m_feed) || m_output != m_sdl.get()) return;
    UseSilentClock();
    m_output->Open(rate, *m_feed);
}

void AudioDevice::UseSilentClock() {
    std::fprintf(stderr, "korimba engine: no sound device (%s); playing on a silent clock\n",
                 m_sdl->Failure().c_str());
    m_silentClock = std::make_unique<SilentClockOutput>();
    m_output = m_silentClock.get();
    m_onSdl = false;
    if (m_noDevice) m_noDevice();
}

}  // namespace korimba::engine
