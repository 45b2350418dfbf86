/*
 * Run leaves a job in m_waiting and wakes Work, which prepares it, queues the result and posts the
 * inbox, so that Deliver can run finish.
 */
#include "open_worker/OpenWorker.h"

namespace korimba {

OpenWorker::OpenWorker() : m_inbox([this] { Deliver(); }), m_thread([this] { Work(); }) {}

OpenWorker::~OpenWorker() {
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void OpenWorker::Run(Prepare prepare, Finish finish) {
    {
        std::lock_guard lock(m_mutex);
        m_waiting = Job{std::move(prepare), std::move(finish)};
    }
    m_wake.notify_all();
}

void OpenWorker::Work() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_quit || m_waiting; });
        if (m_quit) return;
        Job job = std::move(*m_waiting);
        m_waiting.reset();
        // Unlocked while prepare runs, so Run does not block on it and can still replace the
        // waiting job.
        lock.unlock();
        Result result{std::move(job.finish), job.prepare()};
        lock.lock();
        m_results.push_back(std::move(result));
        // The inbox outlives this thread: the destructor joins it first.
        m_inbox.Post();
    }
}

void OpenWorker::Deliver() {
    std::vector<Result> results;
    {
        std::lock_guard lock(m_mutex);
        // Taking the results out under the lock lets finish run without it, so finish may call
        // Run, which locks m_mutex itself.
        results.swap(m_results);
    }
    for (Result& result : results) result.finish(std::move(result.stream));
}

}  // namespace korimba
