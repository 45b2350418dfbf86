// The sound device as the player's commands see it. Opening the device (at
// the first play, and at a play that needs another rate) takes as long as the
// sound server needs, so it happens on a thread of the device's own: a
// command only says which rate it wants and whether the device should run,
// and returns at once. The thread catches up with the latest wish, so a
// quick run of rate changes opens the last rate only.
//
// SDL's audio starts on that thread too, at once, while the program goes on
// with its start: on a desktop it waits for the sound server.
//
// Frames reach a device from the source only while the device's rate is the
// one wanted: the device being replaced never plays the frames meant for the
// next one. A device left paused for a while closes, and the next play
// opens it again.
#pragma once

#include "engine/Output.h"
#include "engine/SdlOutput.h"
#include "engine/SilentClockOutput.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <latch>
#include <memory>
#include <mutex>
#include <thread>

namespace korimba::engine {

class AudioDevice {
public:
    // noDevice runs on the device's thread when playback falls back to the
    // silent clock: when SDL's audio cannot start, or later, when no device
    // opens.
    AudioDevice(Source& source, std::function<void()> noDevice);
    // Waits for an opening under way, then closes the device.
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // While locked the source's fill is not running and will not start: held
    // by the commands for microseconds to change what fill reads
    // (std::lock_guard over the device).
    void lock() { m_fillMutex.lock(); }
    void unlock() { m_fillMutex.unlock(); }

    // Call locked. From now on only a device at rate takes frames; the
    // device's thread opens one unless the device already runs at rate.
    void UseRate(int rate);
    // A paused device stops calling fill (and plays silence meanwhile).
    void SetPaused(bool paused);
    // Nothing more is to play after what fill gives now: the device closes
    // after a while, unless a play comes first.
    void Rest();

    // These two wait until SDL's audio has started or failed.
    bool HasSoundDevice() const {
        m_sdlStarted.wait();
        return m_onSdl.load();
    }
    // The device writes to a file rather than to a speaker (SDL's "disk").
    bool IsCapture() const { return HasSoundDevice() && m_sdl->IsCapture(); }

private:
    struct Wish {
        int rate = 0;  // 0: no device wanted yet
        bool paused = true;
        bool resting = false;
        bool operator==(const Wish&) const = default;
    };
    // What one opening of the device pulls from: knows the rate it was
    // opened at.
    class Feed final : public Source {
    public:
        Feed(AudioDevice& device, int rate) : m_device(device), m_rate(rate) {}
        void Fill(float* stereo, int frames) override;

    private:
        AudioDevice& m_device;
        const int m_rate;
    };

    void StartSdl();
    void Run();
    // Whether the device is paused and may be closed until the next play.
    bool MayRest() const;
    void Apply(const Wish& wish);
    void Open(int rate);
    void UseSilentClock();

    Source& m_source;
    std::function<void()> m_noDevice;
    // Set once by the device's thread before m_sdlStarted counts down.
    std::unique_ptr<SdlOutput> m_sdl;
    std::unique_ptr<SilentClockOutput> m_silentClock;
    std::atomic<bool> m_onSdl{true};
    std::latch m_sdlStarted{1};
    // The device's thread alone touches these three.
    Output* m_output = nullptr;
    std::unique_ptr<Feed> m_feed;
    Wish m_applied;

    std::mutex m_fillMutex;  // held while fill runs
    int m_fillRate = 0;      // under m_fillMutex

    std::mutex m_wishMutex;
    std::condition_variable m_wake;
    Wish m_wish;  // under m_wishMutex
    bool m_quit = false;
    std::thread m_thread;  // last: starts once everything above exists
};

}  // namespace korimba::engine
