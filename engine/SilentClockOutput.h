// The output when there is no sound device: a thread pulls frames at
// real-time pace and drops them, so elapsed time, spectrum and the end of a
// track behave as if something were playing.
#pragma once

#include "engine/Output.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace korimba::engine {

class SilentClockOutput final : public Output {
public:
    ~SilentClockOutput() override;

    bool Open(int rate, Source& source) override;
    bool IsOpen() const override { return m_thread.joinable(); }
    int Rate() const override { return m_rate; }
    void SetPaused(bool paused) override;
    void Close() override;
    bool IsCapture() const override { return false; }

private:
    void Run(Source& source, int rate);

    std::thread m_thread;
    std::mutex m_controlMutex;
    std::condition_variable m_wake;
    bool m_paused = true;
    bool m_quit = false;
    int m_rate = 0;
};

}  // namespace korimba::engine
