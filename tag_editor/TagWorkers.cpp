/*
 * Runs jobs on two lanes of threads that share one mutex and one condition variable. Start queues
 * a job, Work runs it unlocked and stores its result, and Deliver calls that result back for a
 * requester that still exists. On quitting, a thread returns only once its lane is empty.
 */
#include "tag_editor/TagWorkers.h"

namespace korimba {

TagWorkers::TagWorkers() : m_inbox([this] { Deliver(); }) {}

TagWorkers::~TagWorkers() {
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_all();
    for (Lane* lane : {&m_writes, &m_reads})
        for (std::thread& thread : lane->threads) thread.join();
}

void TagWorkers::Start(Lane& lane, QObject* requester, Job job) {
    const uint64_t id = m_nextId++;
    m_requesters[id] = requester;
    {
        std::lock_guard lock(m_mutex);
        lane.jobs.push_back([this, id, job = std::move(job)] {
            std::function<void()> done = job();
            {
                std::lock_guard lock(m_mutex);
                m_results.push_back({id, std::move(done)});
            }
            // The inbox outlives every job: the destructor waits for them.
            m_inbox.Post();
        });
    }
    if (lane.threads.size() < lane.threadCount)
        lane.threads.emplace_back([this, &lane] { Work(lane); });
    // Both lanes wait on m_wake, so waking a single thread could pick one of the other lane and
    // leave the job lying.
    m_wake.notify_all();
}

void TagWorkers::Work(Lane& lane) {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_quit || !lane.jobs.empty(); });
        if (lane.jobs.empty()) return;  // quitting, with nothing left to do
        std::function<void()> job = std::move(lane.jobs.front());
        lane.jobs.pop_front();
        lock.unlock();
        job();
        lock.lock();
    }
}

void TagWorkers::Deliver() {
    std::vector<Result> results;
    {
        std::lock_guard lock(m_mutex);
        // The results are run after the lock is gone, because one of them may call Start, which
        // takes the same mutex.
        results.swap(m_results);
    }
    for (Result& result : results) {
        const QPointer<QObject> requester = m_requesters[result.id];
        m_requesters.erase(result.id);
        if (requester) result.done();
    }
}

}  // namespace korimba
