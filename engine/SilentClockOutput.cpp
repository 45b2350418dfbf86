/*
 * Runs a thread that asks the source for 1024 frames at a time, throws them away and waits until
 * they would have been played. Open starts the thread paused, SetPaused lets it run, and Close
 * ends and joins it. m_paused and m_quit are shared under m_controlMutex, and m_wake cuts a wait
 * short when either becomes true.
 */
#include "engine/SilentClockOutput.h"

#include <chrono>
#include <vector>

namespace korimba::engine {
namespace {

constexpr int kPeriodFrames = 1024;

}  // namespace

SilentClockOutput::~SilentClockOutput() { Close(); }

bool SilentClockOutput::Open(int rate, Source& source) {
    Close();
    m_rate = rate;
    m_paused = true;
    m_quit = false;
    m_thread = std::thread([this, &source, rate] { Run(source, rate); });
    return true;
}

void SilentClockOutput::SetPaused(bool paused) {
    {
        std::lock_guard guard(m_controlMutex);
        m_paused = paused;
    }
    m_wake.notify_all();
}

void SilentClockOutput::Close() {
    if (!m_thread.joinable()) return;
    {
        std::lock_guard guard(m_controlMutex);
        m_quit = true;
    }
    m_wake.notify_all();
    m_thread.join();
    m_rate = 0;
}

void SilentClockOutput::Run(Source& source, int rate) {
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(double(kPeriodFrames) / rate));
    std::vector<float> scratch(kPeriodFrames * 2);
    auto due = Clock::now();
    std::unique_lock control(m_controlMutex);
    while (!m_quit) {
        if (m_paused) {
            m_wake.wait(control, [this] { return m_quit || !m_paused; });
            // Time spent paused is not owed: with the old due time the loop would fill without
            // waiting until it had caught up.
            due = Clock::now();
            continue;
        }
        // Fill runs without the mutex, so SetPaused need not wait for it.
        control.unlock();
        source.Fill(scratch.data(), kPeriodFrames);
        due += period;
        control.lock();
        m_wake.wait_until(control, due, [this] { return m_quit || m_paused; });
    }
}

}  // namespace korimba::engine
