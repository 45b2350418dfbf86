/*
 * Turns the newest stretch of a stereo history into 256 levels per channel, spaced alike at every
 * rate. Prepare builds the window, the FFT and the scale for a rate and keeps them until the rate
 * or the window changes. AnalyzeChannel then runs once per channel through the shared m_input and
 * m_output buffers, so one analyzer serves one caller at a time. The weighting depends on a
 * value's frequency alone and is made once, in the constructor.
 */
#include "engine/FrequencyAnalyzer.h"

#include "engine_interface/Vbmp3.h"

#include <kiss_fftr.h>

#include <algorithm>
#include <cmath>

namespace korimba::engine {
namespace {

constexpr double kFullScaleValue = 88;
constexpr int32_t kMaxValue = 100;
constexpr double kTopHz = 12000;  // what the 256 values cover
constexpr double kValueSpacingHz = kTopHz / kSpectrumSize;
// Above this, power is weighted by f / kWeightingFromHz (+3 dB per octave):
// pink noise, whose power falls by as much and which has the long-term
// spectrum of most music, then reads level across the whole width.
constexpr double kWeightingFromHz = 100;

// The weighting as a factor on the magnitude.
double Weighting(double hz) { return std::sqrt(std::max(hz, kWeightingFromHz) / kWeightingFromHz); }

double WindowValue(FftWindow window, int n, int frames) {
    const double x = 2.0 * M_PI * n / (frames - 1);
    switch (window) {
    case FftWindow::Rectangular: return 1.0;
    case FftWindow::Hann: return 0.5 - 0.5 * std::cos(x);
    case FftWindow::Hamming: return 0.54 - 0.46 * std::cos(x);
    case FftWindow::Blackman: return 0.42 - 0.5 * std::cos(x) + 0.08 * std::cos(2 * x);
    case FftWindow::BlackmanHarris:
        return 0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) -
               0.01168 * std::cos(3 * x);
    }
    return 1.0;
}

}  // namespace

int AnalysedFrames(int rate) {
    // At 48000 Hz this is 48000 / 46.875 = 1024 frames, at 44100 Hz 940.8, rounded to 941. The
    // lower limit of 2 keeps frames - 1 in WindowValue from being zero.
    return std::clamp(static_cast<int>(std::lround(rate / kValueSpacingHz)), 2, kHistoryFrames);
}

FrequencyAnalyzer::FrequencyAnalyzer() {
    for (int k = 0; k < kSpectrumSize; ++k) m_weighting[k] = float(Weighting(k * kValueSpacingHz));
}

FrequencyAnalyzer::~FrequencyAnalyzer() { kiss_fftr_free(m_fft); }

bool FrequencyAnalyzer::SetWindow(int32_t window) {
    if (window < 0 || window > static_cast<int32_t>(FftWindow::BlackmanHarris)) return false;
    m_windowKind = static_cast<FftWindow>(window);
    // Marks the tables as out of date, so that the next Analyze builds them for the new window.
    m_rate = 0;
    return true;
}

void FrequencyAnalyzer::Prepare(int rate) {
    if (rate == m_rate) return;
    m_rate = rate;
    m_frames = AnalysedFrames(rate);
    // The smallest power of two that holds twice the frames: 941 frames need 1882 points, so it
    // becomes 2048.
    m_fftSize = 2;
    while (m_fftSize < 2 * m_frames) m_fftSize *= 2;
    kiss_fftr_free(m_fft);
    m_fft = kiss_fftr_alloc(m_fftSize, 0, nullptr, nullptr);
    // AnalyzeChannel writes only the first m_frames entries; the zeros set here stay behind them
    // as the padding.
    m_input.assign(static_cast<size_t>(m_fftSize), 0.0f);
    m_output.resize(2 * static_cast<size_t>(m_fftSize / 2 + 1));
    m_window.resize(static_cast<size_t>(m_frames));
    double sum = 0;
    for (int n = 0; n < m_frames; ++n) {
        m_window[n] = float(WindowValue(m_windowKind, n, m_frames));
        sum += m_window[n];
    }
    // A sine of amplitude 1 reaches half the window's sum in its bin, so dividing by this makes
    // full scale 1.
    m_fullScale = float(sum / 2.0);
}

void FrequencyAnalyzer::Analyze(const std::array<float, kHistoryFrames * 2>& history, int rate,
                                int32_t* left, int32_t* right) {
    Prepare(rate);
    AnalyzeChannel(history, 0, left);
    AnalyzeChannel(history, 1, right);
}

void FrequencyAnalyzer::AnalyzeChannel(const std::array<float, kHistoryFrames * 2>& history,
                                       int channel, int32_t* out) {
    const int first = kHistoryFrames - m_frames;
    for (int n = 0; n < m_frames; ++n)
        m_input[n] = history[2 * (first + n) + channel] * m_window[n];
    auto* bins = reinterpret_cast<kiss_fft_cpx*>(m_output.data());
    kiss_fftr(m_fft, m_input.data(), bins);
    const int lastBin = m_fftSize / 2;
    const double binsPerValue = kValueSpacingHz * m_fftSize / m_rate;
    for (int k = 0; k < kSpectrumSize; ++k) {
        // In bins, and often between two: at 44100 Hz with 2048 points, value 10 lies at 21.77 and
        // takes 0.23 of bin 21 and 0.77 of bin 22.
        const double position = k * binsPerValue;
        if (position > lastBin) {
            out[k] = 0;
            continue;
        }
        const int below = static_cast<int>(position);
        const int above = std::min(below + 1, lastBin);
        const double part = position - below;
        const double magnitude = ((1 - part) * std::hypot(bins[below].r, bins[below].i) +
                                  part * std::hypot(bins[above].r, bins[above].i)) /
                                 m_fullScale * m_weighting[k];
        // The test keeps zero away from log10. A sine at half of full scale below 100 Hz gives 88
        // - 6.02, so 82.
        const double value = magnitude > 0 ? kFullScaleValue + 20.0 * std::log10(magnitude) : 0.0;
        out[k] = std::clamp(static_cast<int32_t>(std::lround(value)), 0, kMaxValue);
    }
}

}  // namespace korimba::engine
