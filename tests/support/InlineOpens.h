#pragma once

#include "playback/OpenExecutor.h"

namespace korimba::testing {

// Prepares and finishes an open within Run, so that every command of the
// controller ends with its open done.
class InlineOpens final : public OpenExecutor {
public:
    void Run(Prepare prepare, Finish finish) override { finish(prepare()); }
};

}  // namespace korimba::testing
