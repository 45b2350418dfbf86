#include "engine/Equalizer.h"

#include <algorithm>
#include <cmath>

namespace korimba::engine {
namespace {

constexpr double kMaxDb = 12.0;
constexpr int kMaxBandValue = 128;
// Gain changes are applied frame by frame, by at most this many dB per frame
// in any filter: a full swing of 24 dB takes 1024 frames, 23 ms at 44.1 kHz. Every change of
// coefficients jolts the filters' memory; in steps this small the jolts stay
// below the signal's own movement, also on a loud low tone with every band
// gliding at once (steps of 0.75 dB every 32 frames clicked there).
constexpr float kGlideDbPerFrame = 24.0f / 1024;
// Once flat again, the filters run on this long while their memory dies away
// (the slowest, at 60 Hz, decays within 4 ms to a third), so that leaving
// them out does not cut a tail off.
constexpr int kSettleMs = 100;

}  // namespace

Equalizer::Equalizer(int rate, int channels)
    : m_rate(rate),
      m_channels(std::min(channels, 2)),
      m_design(rate),
      m_activeBands(m_design.ActiveBands()),
      m_settleFrames(static_cast<size_t>(rate) * kSettleMs / 1000) {}

void Equalizer::SetBands(const std::array<int32_t, kEqualizerBands>* bands) {
    EqualizerDesign::Gains bandsDb{};
    for (int i = 0; i < kEqualizerBands && bands; ++i)
        bandsDb[i] = (*bands)[i] * kMaxDb / kMaxBandValue;
    const EqualizerDesign::Gains filterDb = m_design.FilterGains(bandsDb);
    float largestMove = 0;
    for (int b = 0; b < m_activeBands; ++b) {
        m_targetDb[b] = float(filterDb[b]);
        largestMove = std::max(largestMove, std::fabs(m_targetDb[b] - m_gainDb[b]));
    }
    // Every filter arrives in the same frame, so the curve on the way is
    // close to one between the old and the new.
    m_glideLeft = static_cast<size_t>(std::ceil(largestMove / kGlideDbPerFrame));
    for (int b = 0; b < m_activeBands; ++b)
        m_stepDb[b] = m_glideLeft ? (m_targetDb[b] - m_gainDb[b]) / float(m_glideLeft) : 0.0f;
    if (Gliding()) m_bypassed = false;
    m_settleLeft = m_settleFrames;
}

bool Equalizer::Gliding() const { return m_glideLeft > 0; }

void Equalizer::UpdateCoefficients(int band) {
    const PeakingCoefficients c = m_design.Filter(band, m_gainDb[band]);
    m_coefficients[band] = {float(c.b0), float(c.b1), float(c.b2), float(c.a1), float(c.a2)};
}

double Equalizer::ResponseDb(double hz) const {
    double sum = 0;
    for (int b = 0; b < m_activeBands; ++b) {
        const Coefficients& c = m_coefficients[b];
        sum += engine::ResponseDb({c.b0, c.b1, c.b2, c.a1, c.a2}, hz, m_rate);
    }
    return sum;
}

// Filters with bands First..First+Count-1, both channels in the lanes of one
// vector, the filter memory held in registers.
template <int First, int Count, typename Coefficients, typename State>
[[gnu::always_inline]] inline void FilterBands(const Coefficients& coefficients, State& state,
                                               float* frames, size_t count, size_t channels) {
    using Pair = float __attribute__((vector_size(16)));
    Pair z1[Count];
    Pair z2[Count];
    for (int b = 0; b < Count; ++b) {
        z1[b] = Pair{state[First + b].z1[0], state[First + b].z1[1], 0, 0};
        z2[b] = Pair{state[First + b].z2[0], state[First + b].z2[1], 0, 0};
    }
    for (size_t f = 0; f < count; ++f) {
        float* frame = frames + f * channels;
        Pair x = channels == 2 ? Pair{frame[0], frame[1], 0, 0} : Pair{frame[0], 0, 0, 0};
#pragma GCC unroll 10
        for (int b = 0; b < Count; ++b) {
            // Transposed direct form II.
            const auto& c = coefficients[First + b];
            const Pair y = c.b0 * x + z1[b];
            z1[b] = c.b1 * x - c.a1 * y + z2[b];
            z2[b] = c.b2 * x - c.a2 * y;
            x = y;
        }
        frame[0] = x[0];
        if (channels == 2) frame[1] = x[1];
    }
    for (int b = 0; b < Count; ++b) {
        state[First + b].z1[0] = z1[b][0];
        state[First + b].z1[1] = z1[b][1];
        state[First + b].z2[0] = z2[b][0];
        state[First + b].z2[1] = z2[b][1];
    }
}

// All ten bands run: those left out keep pass-through coefficients, and fixed
// counts let the compiler keep everything in registers. Processors with fused
// multiply-add get a build of their own that uses it. Defined before its
// first call, which clang requires of a function with clones.
__attribute__((target_clones("fma", "default"))) void Equalizer::Filter(float* frames,
                                                                        size_t count) {
    const size_t channels = static_cast<size_t>(m_channels);
    FilterBands<0, 10>(m_coefficients, m_state, frames, count, channels);
}

void Equalizer::Process(float* frames, size_t count) {
    const size_t channels = static_cast<size_t>(m_channels);
    for (size_t start = 0; start < count && !m_bypassed; ++start) {
        if (!Gliding()) {
            bool flat = true;
            for (int b = 0; b < m_activeBands; ++b) flat = flat && m_gainDb[b] == 0.0f;
            const size_t rest = count - start;
            if (flat && m_settleLeft <= rest) {
                Filter(frames + start * channels, m_settleLeft);
                m_bypassed = true;
                m_state = {};
            } else {
                Filter(frames + start * channels, rest);
                if (flat) m_settleLeft -= rest;
            }
            return;
        }
        --m_glideLeft;
        for (int b = 0; b < m_activeBands; ++b) {
            if (m_stepDb[b] == 0.0f) continue;
            m_gainDb[b] = m_glideLeft ? m_gainDb[b] + m_stepDb[b] : m_targetDb[b];
            UpdateCoefficients(b);
        }
        Filter(frames + start * channels, 1);
    }
}

}  // namespace korimba::engine
