#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "ui_inbox/UiInbox.h"

namespace korimba {

// Slow work on the playlist, away from the UI thread: one job at a time (a
// folder walk, the reading of a playlist file) on a thread of its own. What
// the job returns runs on the UI thread, through the inbox, stamped with the
// job's generation, so that the result of a job cancelled since, or of
// one before the latest, is dropped.
class PlaylistWorker {
public:
    // Runs on the worker thread and returns what the UI thread then does;
    // stop is set when the job is cancelled, and a long job looks at it.
    using Job = std::function<std::function<void()>(const std::atomic<bool>& stop)>;

    PlaylistWorker() : PlaylistWorker(nullptr) {}
    // beforeEachJob runs on the worker thread ahead of each job: tests hold
    // a job there to see what the UI thread does meanwhile.
    explicit PlaylistWorker(std::function<void()> beforeEachJob)
        : m_beforeEachJob(std::move(beforeEachJob)), m_inbox([this] { Deliver(); }) {}
    // Cancels the job under way and waits for its thread, which stops early.
    ~PlaylistWorker();
    PlaylistWorker(const PlaylistWorker&) = delete;
    PlaylistWorker& operator=(const PlaylistWorker&) = delete;

    // Started while one is busy, it waits for that one's thread: a caller
    // cancels it first, which makes it stop early.
    void Start(Job job);
    void Cancel();
    // From the start of a job until its result has been handed on (or it
    // was cancelled).
    bool Busy() const { return m_busy; }

private:
    struct Result {
        std::uint64_t stamp;
        std::function<void()> done;
    };
    // On the UI thread: runs the result that came back, unless it is stale.
    void Deliver();

    std::function<void()> m_beforeEachJob;
    UiInbox m_inbox;  // outlives the thread, which posts to it
    std::mutex m_mutex;
    std::optional<Result> m_result;  // under m_mutex
    std::atomic<bool> m_stop = false;
    std::thread m_thread;
    std::uint64_t m_generation = 0;  // UI thread only
    bool m_busy = false;
};

}  // namespace korimba
