#include "engine/EqualizerDesign.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <utility>

namespace korimba::engine {
namespace {

constexpr std::array<double, kEqualizerBands> kCentreHz = {60,   170,  310,   600,   1000,
                                                           3000, 6000, 12000, 14000, 16000};
// Each filter's width in octaves, between the frequencies where it reaches
// half its gain in dB. The centres lie unevenly (an octave and a half from 60
// to 170 Hz and from 1 to 3 kHz, a fifth of an octave from 12 to 14 and 16
// kHz), so the widths follow the gaps: wide where a gap is wide, so that a
// preset's curve runs smoothly from one centre to the next (within 0.7 dB of
// its neighbouring band values), and narrow at 14 and 16 kHz, so that each of
// the three top bands can still be set on its own, a single band's own filter
// needing at most 16 dB to give +12 dB with its neighbours at 0.
constexpr std::array<double, kEqualizerBands> kWidthOctaves = {2.0,  1.4, 1.5, 0.7,  2.0,
                                                               1.75, 1.5, 0.9, 0.17, 0.3};
// Toward the Nyquist frequency the bilinear transform squeezes an octave into
// ever fewer radians; past four times the squeeze a band is left narrower
// instead of growing without bound.
constexpr double kMostWarp = 4.0;
// The interaction matrix is measured at the largest band gain.
constexpr double kProbeDb = 12.0;
// Rounds of correction for the filters' shapes; four reach 0.01 dB at every
// rate, in the worst case of bands alternating between -12 and +12 dB.
constexpr int kMostCorrections = 8;
constexpr double kCloseEnoughDb = 0.01;

}  // namespace

double ResponseDb(const PeakingCoefficients& c, double hz, int rate) {
    const std::complex<double> z = std::polar(1.0, -2.0 * M_PI * hz / rate);
    const std::complex<double> numerator = c.b0 + (c.b1 + c.b2 * z) * z;
    const std::complex<double> denominator = 1.0 + (c.a1 + c.a2 * z) * z;
    return 10.0 * std::log10(std::norm(numerator) / std::norm(denominator));
}

EqualizerDesign::EqualizerDesign(int rate) : m_rate(rate) {
    while (m_activeBands < kEqualizerBands && kCentreHz[m_activeBands] < rate / 2.0)
        ++m_activeBands;
    const int n = m_activeBands;
    for (int b = 0; b < n; ++b) {
        const double w0 = 2.0 * M_PI * kCentreHz[b] / m_rate;
        const double warp = std::min(w0 / std::sin(w0), kMostWarp);
        m_alpha[b] = std::sin(w0) * std::sinh(std::log(2.0) / 2.0 * kWidthOctaves[b] * warp);
        m_cosW0[b] = std::cos(w0);
    }
    // Column m: the rise at every centre per dB of filter m.
    std::array<Gains, kEqualizerBands> matrix{};
    for (int m = 0; m < n; ++m) {
        const PeakingCoefficients probe = Filter(m, kProbeDb);
        for (int k = 0; k < n; ++k)
            matrix[k][m] = ResponseDb(probe, kCentreHz[k], m_rate) / kProbeDb;
    }
    // Gauss-Jordan elimination with partial pivoting.
    for (int k = 0; k < n; ++k) m_inverse[k][k] = 1.0;
    for (int col = 0; col < n; ++col) {
        int pivot = col;
        for (int r = col + 1; r < n; ++r) {
            if (std::fabs(matrix[r][col]) > std::fabs(matrix[pivot][col])) pivot = r;
        }
        std::swap(matrix[col], matrix[pivot]);
        std::swap(m_inverse[col], m_inverse[pivot]);
        const double scale = 1.0 / matrix[col][col];
        for (int c = 0; c < n; ++c) {
            matrix[col][c] *= scale;
            m_inverse[col][c] *= scale;
        }
        for (int r = 0; r < n; ++r) {
            const double factor = matrix[r][col];
            if (r == col || factor == 0.0) continue;
            for (int c = 0; c < n; ++c) {
                matrix[r][c] -= factor * matrix[col][c];
                m_inverse[r][c] -= factor * m_inverse[col][c];
            }
        }
    }
}

PeakingCoefficients EqualizerDesign::Filter(int band, double gainDb) const {
    // Peaking filter of the Audio EQ Cookbook (R. Bristow-Johnson).
    const double a = std::pow(10.0, gainDb / 40.0);
    const double alpha = m_alpha[band];
    const double a0 = 1.0 + alpha / a;
    PeakingCoefficients c;
    c.b0 = (1.0 + alpha * a) / a0;
    c.b1 = -2.0 * m_cosW0[band] / a0;
    c.b2 = (1.0 - alpha * a) / a0;
    c.a1 = c.b1;
    c.a2 = (1.0 - alpha / a) / a0;
    return c;
}

EqualizerDesign::Gains EqualizerDesign::CentreResponsesDb(const Gains& filterDb) const {
    Gains sum{};
    for (int m = 0; m < m_activeBands; ++m) {
        if (filterDb[m] == 0.0) continue;
        const PeakingCoefficients c = Filter(m, filterDb[m]);
        for (int k = 0; k < m_activeBands; ++k) sum[k] += ResponseDb(c, kCentreHz[k], m_rate);
    }
    return sum;
}

EqualizerDesign::Gains EqualizerDesign::SolveInteraction(const Gains& centresDb) const {
    Gains gains{};
    for (int m = 0; m < m_activeBands; ++m) {
        for (int k = 0; k < m_activeBands; ++k) gains[m] += m_inverse[m][k] * centresDb[k];
    }
    return gains;
}

EqualizerDesign::Gains EqualizerDesign::FilterGains(const Gains& bandsDb) const {
    Gains gains = SolveInteraction(bandsDb);
    for (int round = 0; round < kMostCorrections; ++round) {
        const Gains reached = CentreResponsesDb(gains);
        Gains miss{};
        double largest = 0;
        for (int k = 0; k < m_activeBands; ++k) {
            miss[k] = bandsDb[k] - reached[k];
            largest = std::max(largest, std::fabs(miss[k]));
        }
        if (largest < kCloseEnoughDb) break;
        const Gains correction = SolveInteraction(miss);
        for (int m = 0; m < m_activeBands; ++m) gains[m] += correction[m];
    }
    return gains;
}

}  // namespace korimba::engine
