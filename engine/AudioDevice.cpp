#include "engine/AudioDevice.h"

#include <chrono>
#include <cstdio>
#include <cstring>

namespace korimba::engine {

namespace {

// How long a paused or resting device stays open for a play that soon
// follows; longer than the fade of a stop.
constexpr std::chrono::seconds kRestAfter{2};

}  // namespace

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
        m_wish.resting = false;
    }
    m_wake.notify_all();
}

void AudioDevice::SetPaused(bool paused) {
    {
        std::lock_guard guard(m_wishMutex);
        if (m_wish.paused == paused && !m_wish.resting) return;
        m_wish.paused = paused;
        m_wish.resting = false;
    }
    m_wake.notify_all();
}

void AudioDevice::Rest() {
    {
        std::lock_guard guard(m_wishMutex);
        m_wish.resting = true;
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
    const auto wished = [this] { return m_quit || m_wish != m_applied; };
    for (;;) {
        if (!MayRest()) {
            m_wake.wait(guard, wished);
        } else if (!m_wake.wait_for(guard, kRestAfter, wished)) {
            // Unlocked, as Apply runs: closing waits for SDL's thread, whose
            // fill may wait for a command that waits for this lock.
            guard.unlock();
            m_output->Close();  // the next play opens it again
            guard.lock();
            continue;
        }
        if (m_quit) return;
        const Wish wish = m_wish;
        guard.unlock();
        Apply(wish);
        guard.lock();
    }
}

// A device opens only to play: before the first play none is wanted, and
// a closed one stays closed while paused.
void AudioDevice::Apply(const Wish& wish) {
    if (wish.rate != 0 && !wish.paused && (!m_output->IsOpen() || m_output->Rate() != wish.rate))
        Open(wish.rate);
    if (m_output->IsOpen()) m_output->SetPaused(wish.paused);
    m_applied = wish;
}

// SDL's thread goes on playing silence into a paused device, waking many
// times a second while nothing plays. A device writing a file stays open:
// opening it again would start the file anew.
bool AudioDevice::MayRest() const {
    return (m_applied.paused || m_applied.resting) && m_output == m_sdl.get() && m_sdl->IsOpen() &&
           !m_sdl->IsCapture();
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
