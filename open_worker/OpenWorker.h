#pragma once

#include <QEvent>
#include <QObject>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "engine_interface/Engine.h"
#include "playback/OpenExecutor.h"

namespace korimba {

// The program's OpenExecutor: prepares on a thread of its own, one open at a
// time, and hands each result back through an event posted to its inbox on
// the thread that made it (the UI thread). An open asked for while another
// is being prepared waits, and replaces any open still waiting, which is
// dropped unprepared: the controller wants the latest alone. Jobs and
// results change hands under one mutex of ours.
class OpenWorker final : public OpenExecutor {
public:
    OpenWorker();
    // Waits for the prepare under way; what has not been handed back is
    // dropped and its streams freed.
    ~OpenWorker() override;
    OpenWorker(const OpenWorker&) = delete;
    OpenWorker& operator=(const OpenWorker&) = delete;

    void Run(Prepare prepare, Finish finish) override;

private:
    struct Job {
        Prepare prepare;
        Finish finish;
    };
    struct Result {
        Finish finish;
        std::unique_ptr<engine::PreparedStream> stream;
    };
    // Takes the worker's plain events, each telling that a result has come
    // back; posted events die with it. Any event delivers, since the results
    // wait under the worker's mutex: the event itself, made on the worker's
    // thread and handed over by Qt's locks, is left to Qt to read.
    class Inbox final : public QObject {
    public:
        explicit Inbox(std::function<void()> deliver) : m_deliver(std::move(deliver)) {}
        bool event(QEvent* event) override {
            m_deliver();
            return QObject::event(event);
        }

    private:
        std::function<void()> m_deliver;
    };

    void Work();
    // On the UI thread: hands the results that came back to their finish.
    void Deliver();

    Inbox m_inbox;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_quit = false;            // under m_mutex
    std::optional<Job> m_waiting;   // under m_mutex
    std::vector<Result> m_results;  // under m_mutex
    std::thread m_thread;           // last: starts once everything above exists
};

}  // namespace korimba
