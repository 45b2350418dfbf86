#pragma once

#include <functional>
#include <memory>

#include "engine_interface/Engine.h"

namespace korimba {

// Where the playback controller runs the slow half of its opens
// (Engine::PrepareOpen): the program on a thread of its own (OpenWorker),
// the controller's tests at once, within Run.
class OpenExecutor {
public:
    using Prepare = std::function<std::unique_ptr<engine::PreparedStream>()>;
    using Finish = std::function<void(std::unique_ptr<engine::PreparedStream>)>;

    virtual ~OpenExecutor() = default;

    // Runs prepare, then finish with what it made on the UI thread. Only the
    // latest open counts: the finish of one that a later Run has replaced
    // need not come.
    virtual void Run(Prepare prepare, Finish finish) = 0;
};

}  // namespace korimba
