// Ten peaking filters at the equalizer's centre frequencies (EqualizerDesign),
// set so that each band's centre comes out raised by its value: -128..128
// maps to -12..+12 dB. Bands at or above the Nyquist frequency of the rate
// are left out. The filters' gains glide to new values frame by frame,
// together, the one that moves most by 24 dB in 1024 frames, so changes made
// while playing do not click.
#pragma once

#include "engine/EqualizerDesign.h"
#include "engine_interface/Vbmp3.h"

#include <array>
#include <cstddef>

namespace korimba::engine {

class Equalizer {
public:
    Equalizer(int rate, int channels);

    // Null switches every band to 0 dB; the filters drop out once there and
    // their memory has died away.
    void SetBands(const std::array<int32_t, kEqualizerBands>* bands);
    // Filters frames of interleaved audio in place.
    void Process(float* frames, size_t count);
    // Flat and settled: Process leaves every sample as it is.
    bool Bypassed() const { return m_bypassed; }
    // The response in dB at hz of the filters as they stand.
    double ResponseDb(double hz) const;

private:
    struct Coefficients {
        float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    };
    // Filter memory of one band, left and right side by side.
    struct State {
        float z1[2] = {0, 0};
        float z2[2] = {0, 0};
    };
    void UpdateCoefficients(int band);
    bool Gliding() const;
    void Filter(float* frames, size_t count);

    int m_rate;
    int m_channels;
    EqualizerDesign m_design;
    int m_activeBands;  // bands below the Nyquist frequency
    // The filters' gains: now, where they glide to, and by how much a frame.
    std::array<float, kEqualizerBands> m_gainDb{};
    std::array<float, kEqualizerBands> m_targetDb{};
    std::array<float, kEqualizerBands> m_stepDb{};
    size_t m_glideLeft = 0;  // frames
    std::array<Coefficients, kEqualizerBands> m_coefficients{};
    std::array<State, kEqualizerBands> m_state{};
    bool m_bypassed = true;
    size_t m_settleFrames;
    size_t m_settleLeft = 0;  // flat: frames to run on before leaving the filters out
};

}  // namespace korimba::engine
