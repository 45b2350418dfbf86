#include "engine/FrequencyAnalyzer.h"

#include "engine/Vbmp3.h"

#include <kiss_fftr.h>

#include <algorithm>
#include <cmath>

namespace korimba::engine {
namespace {

constexpr double kFullScaleValue = 88;
constexpr int32_t kMaxValue = 100;
static_assert(kHistoryFrames == 2 * kSpectrumSize);

double windowValue(FftWindow window, int n)
{
    const double x = 2.0 * M_PI * n / (kHistoryFrames - 1);
    switch (window) {
    case FftWindow::Rectangular:
        return 1.0;
    case FftWindow::Hann:
        return 0.5 - 0.5 * std::cos(x);
    case FftWindow::Hamming:
        return 0.54 - 0.46 * std::cos(x);
    case FftWindow::Blackman:
        return 0.42 - 0.5 * std::cos(x) + 0.08 * std::cos(2 * x);
    case FftWindow::BlackmanHarris:
        return 0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) -
               0.01168 * std::cos(3 * x);
    }
    return 1.0;
}

}  // namespace

FrequencyAnalyzer::FrequencyAnalyzer()
    : m_fft(kiss_fftr_alloc(kHistoryFrames, 0, nullptr, nullptr)),
      m_input(kHistoryFrames),
      m_output(2 * (kHistoryFrames / 2 + 1))
{
    setWindow(static_cast<int32_t>(FftWindow::Hann));
}

FrequencyAnalyzer::~FrequencyAnalyzer()
{
    kiss_fftr_free(m_fft);
}

bool FrequencyAnalyzer::setWindow(int32_t window)
{
    if (window < 0 || window > static_cast<int32_t>(FftWindow::BlackmanHarris))
        return false;
    double sum = 0;
    for (int n = 0; n < kHistoryFrames; ++n) {
        m_window[n] = float(windowValue(static_cast<FftWindow>(window), n));
        sum += m_window[n];
    }
    m_fullScale = float(sum / 2.0);
    return true;
}

void FrequencyAnalyzer::analyze(const std::array<float, kHistoryFrames * 2>& history,
                               int32_t* left, int32_t* right)
{
    analyzeChannel(history, 0, left);
    analyzeChannel(history, 1, right);
}

void FrequencyAnalyzer::analyzeChannel(const std::array<float, kHistoryFrames * 2>& history,
                                      int channel, int32_t* out)
{
    for (int n = 0; n < kHistoryFrames; ++n)
        m_input[n] = history[2 * n + channel] * m_window[n];
    auto* bins = reinterpret_cast<kiss_fft_cpx*>(m_output.data());
    kiss_fftr(m_fft, m_input.data(), bins);
    for (int k = 0; k < kSpectrumSize; ++k) {
        const double magnitude = std::hypot(bins[k].r, bins[k].i) / m_fullScale;
        const double value =
            magnitude > 0 ? kFullScaleValue + 20.0 * std::log10(magnitude) : 0.0;
        out[k] = std::clamp(static_cast<int32_t>(std::lround(value)), 0, kMaxValue);
    }
}

}  // namespace korimba::engine
