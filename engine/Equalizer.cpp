#include "engine/Equalizer.h"

#include <algorithm>
#include <cmath>

namespace korimba::engine {
namespace {

constexpr std::array<double, kEqualizerBands> kCentreHz = {60,   170,  310,   600,   1000,
                                                          3000, 6000, 12000, 14000, 16000};
constexpr double kQ = 1.41;
constexpr double kMaxDb = 12.0;
constexpr int kMaxBandValue = 128;
// Gain changes are applied in steps of this many frames...
constexpr size_t kGlideBlock = 32;
// ...by at most this many dB per step: a full swing of 24 dB takes ~40 ms.
constexpr float kGlideDbPerBlock = 0.75f;

}  // namespace

Equalizer::Equalizer(int rate, int channels) : m_rate(rate), m_channels(std::min(channels, 2))
{
    while (m_activeBands < kEqualizerBands && kCentreHz[m_activeBands] < rate / 2.0)
        ++m_activeBands;
}

void Equalizer::setBands(const std::array<int32_t, kEqualizerBands>* bands)
{
    for (int i = 0; i < kEqualizerBands; ++i)
        m_targetDb[i] = bands ? float((*bands)[i] * kMaxDb / kMaxBandValue) : 0.0f;
    if (gliding())
        m_bypassed = false;
}

bool Equalizer::gliding() const
{
    for (int i = 0; i < m_activeBands; ++i) {
        if (m_gainDb[i] != m_targetDb[i])
            return true;
    }
    return false;
}

void Equalizer::updateCoefficients(int band)
{
    // Peaking filter of the Audio EQ Cookbook (R. Bristow-Johnson).
    const double a = std::pow(10.0, m_gainDb[band] / 40.0);
    const double w0 = 2.0 * M_PI * kCentreHz[band] / m_rate;
    const double alpha = std::sin(w0) / (2.0 * kQ);
    const double cosw0 = std::cos(w0);
    const double a0 = 1.0 + alpha / a;
    Coefficients& c = m_coefficients[band];
    c.b0 = float((1.0 + alpha * a) / a0);
    c.b1 = float(-2.0 * cosw0 / a0);
    c.b2 = float((1.0 - alpha * a) / a0);
    c.a1 = c.b1;
    c.a2 = float((1.0 - alpha / a) / a0);
}

void Equalizer::process(float* frames, size_t count)
{
    if (m_bypassed)
        return;
    const size_t channels = static_cast<size_t>(m_channels);
    for (size_t start = 0; start < count; start += kGlideBlock) {
        bool moved = false;
        for (int b = 0; b < m_activeBands; ++b) {
            if (m_gainDb[b] == m_targetDb[b])
                continue;
            const float step = std::clamp(m_targetDb[b] - m_gainDb[b], -kGlideDbPerBlock,
                                          kGlideDbPerBlock);
            m_gainDb[b] += step;
            if (std::fabs(m_targetDb[b] - m_gainDb[b]) < 1e-4f)
                m_gainDb[b] = m_targetDb[b];
            updateCoefficients(b);
            moved = true;
        }
        if (!moved && !gliding()) {
            bool allFlat = true;
            for (int b = 0; b < m_activeBands; ++b)
                allFlat = allFlat && m_gainDb[b] == 0.0f;
            if (allFlat) {
                m_bypassed = true;
                m_state = {};
                return;
            }
        }
        const size_t end = std::min(count, start + kGlideBlock);
        for (size_t f = start; f < end; ++f) {
            float* frame = frames + f * channels;
            for (int b = 0; b < m_activeBands; ++b) {
                const Coefficients& c = m_coefficients[b];
                for (size_t ch = 0; ch < channels; ++ch) {
                    // Transposed direct form II.
                    State& s = m_state[b][ch];
                    const float x = frame[ch];
                    const float y = c.b0 * x + s.z1;
                    s.z1 = c.b1 * x - c.a1 * y + s.z2;
                    s.z2 = c.b2 * x - c.a2 * y;
                    frame[ch] = y;
                }
            }
        }
    }
}

}  // namespace korimba::engine
