// The equalizer's presets through the real engine, measured from the samples
// the disk driver captures: a preset raises each band's tone by its gain, and no
// boost drives a loud track into clipping.
#include "EngineTestSupport.h"
#include "equalizer/EqualizerPresets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace korimba {

// Test names and messages show a preset by its caption.
void PrintTo(const EqualizerPreset& preset, std::ostream* os) { *os << preset.caption; }

}  // namespace korimba

namespace korimba::engine::test {
namespace {

constexpr double kDbPerBandValue = 12.0 / 128;

Capture PlayWithBands(const std::string& file, const std::optional<EqualizerBands>& bands) {
    return PlayToEnd(file, 44100, [&] {
        ASSERT_NE(vbmp3_setEqualizer(bands ? bands->data() : nullptr), 0);
        vbmp3_reload();
    });
}

EqualizerBands OneBand(int band, int32_t value) {
    EqualizerBands bands{};
    bands[static_cast<size_t>(band)] = value;
    return bands;
}

// The peak of every 50 ms piece of the middle half, in dB.
std::vector<double> PiecePeaksDb(const std::vector<float>& samples, int rate) {
    std::vector<double> peaks;
    const size_t piece = static_cast<size_t>(rate / 20);
    for (size_t at = samples.size() / 4; at + piece <= samples.size() * 3 / 4; at += piece) {
        const std::vector<float> part(samples.begin() + long(at),
                                      samples.begin() + long(at + piece));
        peaks.push_back(20 * std::log10(Peak(part)));
    }
    return peaks;
}

TEST(EngineEqualizerHeadroom, BoostedLoudToneComesOutCleanAndSteady) {
    // pcm.wav holds 1 kHz at -6 dBFS on the right: +12 dB there asks for +6 dBFS.
    const Capture c = PlayWithBands("pcm.wav", OneBand(4, 128));
    ASSERT_GT(c.Seconds(), 1.5);
    EXPECT_LT(Peak(c.right), 1.0f);
    const double fundamental = ToneLevelDb(c.right, c.rate, 1000);
    EXPECT_NEAR(fundamental, 0, 0.5);  // just under full scale
    for (int harmonic : {2, 3, 5})
        EXPECT_LT(ToneLevelDb(c.right, c.rate, 1000.0 * harmonic) - fundamental, -60) << harmonic;
    // The gain that keeps it there holds still: no pumping.
    const std::vector<double> peaks = PiecePeaksDb(c.right, c.rate);
    ASSERT_FALSE(peaks.empty());
    const auto [lowest, highest] = std::minmax_element(peaks.begin(), peaks.end());
    EXPECT_LT(*highest - *lowest, 0.1);
}

TEST(EngineEqualizerHeadroom, FlatBandsLeaveEverySampleAsItIs) {
    const Capture off = PlayWithBands("loud.wav", std::nullopt);
    const Capture flat = PlayWithBands("loud.wav", kEqualizerPresets[0].bands);
    ASSERT_GT(off.Seconds(), 0.9);
    EXPECT_EQ(flat.left, off.left);
    EXPECT_EQ(flat.right, off.right);
}

TEST(EngineEqualizerHeadroom, BoostSwitchedOnAndOffWhilePlayingGlidesWithoutAClick) {
    const std::string path = UseCapture();
    unsetenv("SDL_DISKAUDIODELAY");  // real-time pace, so that the changes come mid-track
    vbmp3_init();
    // An 80 Hz tone at -1 dBFS: its own steps are small, so any jump is a click.
    ASSERT_NE(vbmp3_open(Fixture("loud80.wav").c_str(), nullptr) & 0xffff, 0);
    vbmp3_play();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_NE(vbmp3_setEqualizer(kEqualizerPresets[5].bands.data()), 0);  // Total Boost
    vbmp3_reload();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    vbmp3_setEqualizer(nullptr);
    vbmp3_reload();
    EXPECT_TRUE(WaitForState(kStateStopped, std::chrono::seconds(10)));
    vbmp3_free();

    const Capture c = ReadCapture(path, 44100);
    ASSERT_GT(c.Seconds(), 1.9);
    EXPECT_LT(Peak(c.left), 1.0f);
    // The boost was heard: some stretch is louder than the start.
    double loudest = 0;
    for (double at = 0; at + 0.05 < c.Seconds(); at += 0.05)
        loudest = std::max(loudest, Rms(c.left, at, at + 0.05, c.rate));
    EXPECT_GT(20 * std::log10(loudest / Rms(c.left, 0.05, 0.25, c.rate)), 0.5);
    // The boost and the limiter bend the curve gently as they come and go; a
    // click, a jump of even a hundredth of full scale, bends it more than
    // 0.01, and so would clipping this boosted tone (0.018). The track's own
    // last sample, which drops to silence, is left out.
    float bend = 0;
    for (size_t i = 2; i + 1 < c.left.size(); ++i)
        bend = std::max(bend, std::fabs(c.left[i] - 2 * c.left[i - 1] + c.left[i - 2]));
    EXPECT_LT(bend, 0.01f);
    // Switched off, the track is soon as loud as it was before.
    const double end = c.Seconds();
    EXPECT_NEAR(Rms(c.left, end - 0.3, end - 0.1, c.rate), Rms(c.left, 0.05, 0.25, c.rate),
                Rms(c.left, 0.05, 0.25, c.rate) * 0.02);
}

class EngineEqualizerPreset : public testing::TestWithParam<EqualizerPreset> {};

TEST_P(EngineEqualizerPreset, FullScaleTrackStaysBelowFullScale) {
    const Capture c = PlayWithBands("loud.wav", GetParam().bands);
    ASSERT_GT(c.Seconds(), 0.9);
    EXPECT_LT(Peak(c.left), 1.0f);
    EXPECT_LT(Peak(c.right), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Presets, EngineEqualizerPreset, testing::ValuesIn(kEqualizerPresets),
                         [](const auto& info) {
                             std::string name = info.param.caption;
                             std::erase(name, ' ');
                             return name;
                         });

constexpr std::array<double, kEqualizerBands> kCentreHz = {60,   170,  310,   600,   1000,
                                                           3000, 6000, 12000, 14000, 16000};

// Each band's tone in eqbands.wav, which holds all ten, rises by the band's
// gain: the filters' overlap is made up for.
class EngineEqualizerPresetGain : public testing::TestWithParam<EqualizerPreset> {};

TEST_P(EngineEqualizerPresetGain, EveryBandsToneRisesByItsGain) {
    const EqualizerBands& bands = GetParam().bands;
    const Capture flat = PlayWithBands("eqbands.wav", std::nullopt);
    const Capture boosted = PlayWithBands("eqbands.wav", bands);
    ASSERT_GT(boosted.Seconds(), 1.5);
    for (size_t band = 0; band < kEqualizerBands; ++band) {
        const double hz = kCentreHz[band];
        EXPECT_NEAR(ToneLevelDb(boosted.left, 44100, hz) - ToneLevelDb(flat.left, 44100, hz),
                    bands[band] * kDbPerBandValue, 0.5)
            << hz << " Hz";
    }
}

// The seven presets, and single bands at full boost and cut among the
// closest centres.
std::vector<EqualizerPreset> PresetsAndSingleBands() {
    std::vector<EqualizerPreset> cases(kEqualizerPresets.begin(), kEqualizerPresets.end());
    cases.push_back({"14kAtFullBoost", OneBand(8, 128)});
    cases.push_back({"12kAtFullCut", OneBand(7, -128)});
    cases.push_back({"600AtFullBoost", OneBand(3, 128)});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Presets, EngineEqualizerPresetGain,
                         testing::ValuesIn(PresetsAndSingleBands()), [](const auto& info) {
                             std::string name = info.param.caption;
                             std::erase(name, ' ');
                             return name;
                         });

}  // namespace
}  // namespace korimba::engine::test
