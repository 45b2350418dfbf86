#pragma once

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
#include "ui_inbox/UiInbox.h"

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

    void Work();
    // On the UI thread: hands the results that came back to their finish.
    void Deliver();

    UiInbox m_inbox;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_quit = false;            // under m_mutex
    std::optional<Job> m_waiting;   // under m_mutex
    std::vector<Result> m_results;  // under m_mutex
    std::thread m_thread;           // last: starts once everything above exists
};

}  // namespace korimba
