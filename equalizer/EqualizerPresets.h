// The seven presets of the equalizer dialog. The values are band values, what
// the engine receives (positive = boost); the sliders show their negations.
#pragma once

#include <array>
#include <cstdint>

#include "engine_interface/Vbmp3.h"

namespace korimba {

using EqualizerBands = std::array<int32_t, kEqualizerBands>;

struct EqualizerPreset {
    const char* caption;
    EqualizerBands bands;
};

// In the order of the equalizer window's preset buttons. "Nomal" is spelt as
// the dialog shows it; "Base Boost" peaks at the second band.
inline constexpr std::array<EqualizerPreset, 7> kEqualizerPresets{{
    {"Nomal", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"Rock", {60, 40, 20, 0, -20, -20, 0, 20, 40, 60}},
    {"Pop", {20, 30, 40, 60, 60, 40, 30, 20, 0, 0}},
    {"Base Boost", {60, 80, 40, 20, 0, 0, 0, 0, 0, 0}},
    {"Treble Boost", {0, 0, 0, 0, 20, 30, 40, 60, 60, 60}},
    {"Total Boost", {60, 60, 60, 60, 60, 60, 60, 60, 60, 60}},
    {"Total Reduce", {-60, -60, -60, -60, -60, -60, -60, -60, -60, -60}},
}};

}  // namespace korimba
