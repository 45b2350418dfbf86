// The engine's spectrum as the 28 bars show it: generated sound goes through
// the engine's analyzer and the main window's mapping of the 256 values to
// bar levels (0 to 300).
#include "engine/FrequencyAnalyzer.h"
#include "skinned_controls/WaveDisplay.h"
#include "tests/support/ControllerRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

namespace korimba::engine::test {
namespace {

using History = std::array<float, kHistoryFrames * 2>;
using Levels = std::array<int32_t, WaveDisplay::kBands>;

constexpr int32_t kFullLevel = 300;
constexpr int kWindowOfTheMainWindow = 4;  // Blackman-Harris, as the window set-up sends

// Pink noise (equal power per octave, the long-term spectrum of most music)
// from white noise through a sum of one-pole filters, independent per channel.
class PinkNoise {
public:
    explicit PinkNoise(unsigned seed) : m_random(seed) {}
    float Next(int channel) {
        auto& b = m_state[channel];
        const double white = m_white(m_random);
        b[0] = 0.99886 * b[0] + white * 0.0555179;
        b[1] = 0.99332 * b[1] + white * 0.0750759;
        b[2] = 0.96900 * b[2] + white * 0.1538520;
        b[3] = 0.86650 * b[3] + white * 0.3104856;
        b[4] = 0.55000 * b[4] + white * 0.5329522;
        b[5] = -0.7616 * b[5] - white * 0.0168980;
        const double pink = b[0] + b[1] + b[2] + b[3] + b[4] + b[5] + b[6] + white * 0.5362;
        b[6] = white * 0.115926;
        return float(pink);
    }

private:
    std::mt19937 m_random;
    std::normal_distribution<double> m_white{0.0, 1.0};
    std::array<std::array<double, 7>, 2> m_state{};
};

class EngineSpectrumBars : public ::testing::TestWithParam<int>,
                           protected korimba::testing::ControllerRig {
protected:
    EngineSpectrumBars() {
        StartPlaying();
        analyzer.SetWindow(kWindowOfTheMainWindow);
    }

    // The levels the bars jump to (from nothing) for one history.
    Levels BarLevels(const History& history) {
        std::array<int32_t, kSpectrumSize> left{};
        std::array<int32_t, kSpectrumSize> right{};
        analyzer.Analyze(history, GetParam(), left.data(), right.data());
        engine.SetSpectrum(left, right);
        WaveDisplay display(engine, controller, random, {wave, slime, strip, sheet});
        display.SpectrumTick();
        return display.BarLevels;
    }

    History HistoryOf(const std::function<float(int frame, int channel)>& sample) const {
        History history{};
        for (int f = 0; f < kHistoryFrames; ++f) {
            for (int channel = 0; channel < 2; ++channel)
                history[2 * f + channel] = sample(f, channel);
        }
        return history;
    }

    FrequencyAnalyzer analyzer;
    QImage wave{67, 24, QImage::Format_RGB32};
    QImage slime{44, 23, QImage::Format_RGB32};
    QImage strip{1, 19, QImage::Format_RGB32};
    QImage sheet{92, 46, QImage::Format_RGB32};
};

TEST_P(EngineSpectrumBars, PinkNoiseLightsEveryBarToTheMiddleThird) {
    constexpr int kSnapshots = 31;
    constexpr double kRms = 0.1;  // -20 dBFS
    const int rate = GetParam();
    PinkNoise noise(5);
    for (int f = 0; f < rate; ++f) {  // let the filters settle
        noise.Next(0);
        noise.Next(1);
    }
    std::vector<History> histories(kSnapshots);
    double power = 0;
    for (History& history : histories) {
        history = HistoryOf([&noise](int, int channel) { return noise.Next(channel); });
        for (float s : history) power += double(s) * s;
    }
    const double gain = kRms / std::sqrt(power / (double(kSnapshots) * kHistoryFrames * 2));

    // Noise flickers from one 21 ms snapshot to the next: the median of the
    // levels a bar jumps to is the height it is seen at.
    std::array<std::vector<int32_t>, WaveDisplay::kBands> seen;
    for (History& history : histories) {
        for (float& s : history) s = float(s * gain);
        const Levels levels = BarLevels(history);
        for (int k = 0; k < WaveDisplay::kBands; ++k) seen[k].push_back(levels[k]);
    }
    for (int k = 0; k < WaveDisplay::kBands; ++k) {
        std::sort(seen[k].begin(), seen[k].end());
        const int32_t median = seen[k][kSnapshots / 2];
        EXPECT_GE(median, kFullLevel / 3) << "band " << k;
        EXPECT_LE(median, kFullLevel * 2 / 3) << "band " << k;
    }
}

TEST_P(EngineSpectrumBars, SilenceLeavesEveryBarAt0) { EXPECT_EQ(BarLevels(History{}), Levels{}); }

TEST_P(EngineSpectrumBars, FullScaleToneFillsItsBand) {
    const int rate = GetParam();
    for (const double hz : {100.0, 1000.0, 4000.0, 10000.0}) {
        const History tone =
            HistoryOf([rate, hz](int f, int) { return float(std::sin(2 * M_PI * hz * f / rate)); });
        const int band = static_cast<int>(hz / (12000.0 / kSpectrumSize) / 8);
        EXPECT_EQ(BarLevels(tone)[band], kFullLevel) << hz << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, EngineSpectrumBars, ::testing::Values(24000, 44100, 48000));

}  // namespace
}  // namespace korimba::engine::test
