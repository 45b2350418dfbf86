// The equalizer setting of the whole process. It lives only as long as the
// process: nothing of it is stored, and every start begins with it off. Only
// the equalizer dialog changes it, through EqualizerDialog's OK, apply and
// cancel after an apply.
#pragma once

#include <cstdint>

#include "equalizer/EqualizerPresets.h"

namespace korimba {

struct EqualizerState {
    uint8_t enabled = 0;  // 1: the engine equalizes with bands
    // -128..128, band 0 the lowest, positive a boost. Side by side, so that
    // the first one's address is the engine's band array.
    EqualizerBands bands{};
};

}  // namespace korimba
