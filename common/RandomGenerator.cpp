/*
 * Draws fractions from one 64-bit engine, seeded from the clock until Seed replaces that.
 */
#include "common/RandomGenerator.h"

#include <chrono>

namespace korimba {

void RandomGenerator::SeedFromClock() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    Seed(static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
}

// The largest result is (2^53 - 1) / 2^53, just below 1.
double RandomGenerator::NextUnit() { return static_cast<double>(m_engine() >> 11) * 0x1.0p-53; }

}  // namespace korimba
