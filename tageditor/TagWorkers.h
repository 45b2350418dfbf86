#pragma once

#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <functional>

namespace korimba {

// The tag editors' slow work, away from the UI thread: the MPEG reports (a
// scan of the whole file) on a few reading threads, the tag writes and
// erasures on one, in the order asked, so that two never change a file at
// once. What a job returns is called back on the UI thread, as a queued
// call, unless the editor that asked has gone by then; its own stamp tells it
// whether the result is still the one it waits for.
class TagWorkers {
public:
    // Runs on a worker thread; returns what the UI thread then does.
    using Job = std::function<std::function<void()>()>;

    TagWorkers();
    // Waits for every job started or queued: a write is never broken off.
    ~TagWorkers();
    TagWorkers(const TagWorkers&) = delete;
    TagWorkers& operator=(const TagWorkers&) = delete;

    void Read(QObject* requester, Job job) { Start(m_reads, requester, std::move(job)); }
    void Write(QObject* requester, Job job) { Start(m_writes, requester, std::move(job)); }
    // Jobs whose results have not come back yet (delivered or dropped).
    int Pending() const { return m_pending; }

private:
    void Start(QThreadPool& pool, QObject* requester, Job job);

    QObject m_inbox;  // on the UI thread; goes last, with the results not yet delivered
    QThreadPool m_reads;
    QThreadPool m_writes;
    int m_pending = 0;  // UI thread only
};

}  // namespace korimba
