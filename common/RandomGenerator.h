#pragma once

#include <cstdint>
#include <random>

namespace korimba {

// The process-wide random generator: every random draw of the program (play
// order, pet, about box, slime) comes from the one instance the application
// owns and hands to whoever draws. Tests seed it to get fixed sequences.
class RandomGenerator {
public:
    RandomGenerator() { SeedFromClock(); }

    void Seed(std::uint64_t seed) { m_engine.seed(seed); }
    void SeedFromClock();

    // Uniform in [0, 1), with 53 random bits.
    double NextUnit();

private:
    std::mt19937_64 m_engine;
};

}  // namespace korimba
