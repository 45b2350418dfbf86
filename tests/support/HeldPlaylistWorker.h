#pragma once

#include <QCoreApplication>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "playlist_worker/PlaylistWorker.h"

namespace korimba::testing {

// A PlaylistWorker whose jobs wait on its thread while they are held, so
// that a test sees what the UI thread does meanwhile.
class HeldPlaylistWorker {
public:
    HeldPlaylistWorker() {
        if (QCoreApplication::instance()) return;
        static int argc = 1;
        static char name[] = "korimba-test";
        static char* argv[] = {name, nullptr};
        new QCoreApplication(argc, argv);  // never destroyed, as in NeedWidgets
    }
    // The worker waits for its job, which must not wait for the hold then.
    ~HeldPlaylistWorker() { Release(); }
    HeldPlaylistWorker(const HeldPlaylistWorker&) = delete;
    HeldPlaylistWorker& operator=(const HeldPlaylistWorker&) = delete;

    void Hold() {
        const std::lock_guard lock(m_mutex);
        m_held = true;
        m_started = 0;
    }
    void Release() {
        {
            const std::lock_guard lock(m_mutex);
            m_held = false;
        }
        m_changed.notify_all();
    }
    // Waits (10 s at most) until a job has started since Hold and waits there.
    bool WaitUntilHeld() {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [this] { return m_started > 0; });
    }
    // Lets the events run until the worker's result has been handed on.
    bool Finish() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (worker.Busy() && std::chrono::steady_clock::now() < deadline) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return !worker.Busy();
    }

private:
    void Wait() {
        std::unique_lock lock(m_mutex);
        ++m_started;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return !m_held; });
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_held = false;
    int m_started = 0;

public:
    PlaylistWorker worker{[this] { Wait(); }};
};

}  // namespace korimba::testing
