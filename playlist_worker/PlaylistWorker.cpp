/*
 * Runs a job on its own thread, parks the result under m_mutex and has the inbox call Deliver to
 * finish it.
 */
#include "playlist_worker/PlaylistWorker.h"

#include <utility>

namespace korimba {

PlaylistWorker::~PlaylistWorker() {
    Cancel();
    if (m_thread.joinable()) m_thread.join();
}

void PlaylistWorker::Start(Job job) {
    // A cancelled job may still be ending; it has stopped early.
    if (m_thread.joinable()) m_thread.join();
    // Cleared after the join, or a cancelled job could miss its stop.
    m_stop = false;
    m_busy = true;
    m_thread = std::thread([this, job = std::move(job), stamp = ++m_generation] {
        if (m_beforeEachJob) m_beforeEachJob();
        std::function<void()> done = job(m_stop);
        {
            std::lock_guard lock(m_mutex);
            m_result = Result{stamp, std::move(done)};
        }
        m_inbox.Post();
    });
}

void PlaylistWorker::Deliver() {
    std::optional<Result> result;
    {
        std::lock_guard lock(m_mutex);
        result.swap(m_result);
    }
    // Cancel raises m_generation, so a result stamped 4 no longer matches 5 and is dropped.
    if (!result || result->stamp != m_generation) return;
    m_busy = false;
    result->done();
}

void PlaylistWorker::Cancel() {
    ++m_generation;
    m_stop = true;
    m_busy = false;
}

}  // namespace korimba
