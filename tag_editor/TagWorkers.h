#pragma once

#include <QObject>
#include <QPointer>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "ui_inbox/UiInbox.h"

namespace korimba {

// The tag editors' slow work, away from the UI thread: the MPEG reports (a
// scan of the whole file) on two reading threads, the tag writes and
// erasures on one, in the order asked, so that two never change a file at
// once. What a job returns is called back on the UI thread, through a queued
// call, unless the editor that asked has gone by then; its own stamp tells it
// whether the result is still the one it waits for. The threads start with
// the first job of their kind. Jobs and results change hands under one
// mutex of ours.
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
    int Pending() const { return int(m_requesters.size()); }

private:
    struct Lane {
        size_t threadCount;
        std::deque<std::function<void()>> jobs;  // under m_mutex
        std::vector<std::thread> threads;
    };
    struct Result {
        uint64_t id;
        std::function<void()> done;
    };
    void Start(Lane& lane, QObject* requester, Job job);
    void Work(Lane& lane);
    // On the UI thread: hands the results that came back to their editors.
    void Deliver();

    UiInbox m_inbox;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_quit = false;  // under m_mutex
    Lane m_reads{2, {}, {}};
    Lane m_writes{1, {}, {}};
    std::vector<Result> m_results;  // under m_mutex
    // UI thread only: who asked for each job not yet back.
    uint64_t m_nextId = 0;
    std::map<uint64_t, QPointer<QObject>> m_requesters;
};

}  // namespace korimba
