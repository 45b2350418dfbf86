// The equalizer, its limiter (also as the decoder's pipeline runs them) and
// the tag texts.
#include "engine/DecodePipeline.h"
#include "engine/Equalizer.h"
#include "engine/Limiter.h"
#include "engine/TagText.h"
#include "equalizer/EqualizerPresets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korimba::engine {
namespace {

// A stereo sine of hz at rate, amplitude 0.1.
std::vector<float> Sine(double hz, int rate, size_t frames) {
    std::vector<float> out(frames * 2);
    for (size_t i = 0; i < frames; ++i)
        out[2 * i] = out[2 * i + 1] = float(0.1 * std::sin(2 * M_PI * hz * double(i) / rate));
    return out;
}

float Peak(const std::vector<float>& samples) {
    float peak = 0;
    for (float sample : samples) peak = std::max(peak, std::fabs(sample));
    return peak;
}

// Largest second difference of the left channel: for a sine of amplitude a
// and angular step w it is a * w * w; a click shows as a spike far above.
float LargestBend(const std::vector<float>& stereo, size_t from, size_t to) {
    float bend = 0;
    for (size_t i = from + 2; i < to; ++i)
        bend = std::max(bend, std::fabs(stereo[2 * i] - 2 * stereo[2 * i - 2] + stereo[2 * i - 4]));
    return bend;
}

TEST(EngineEqualizerFilter, ChangesGlideInsteadOfJumping) {
    // A band switched from 0 to +12 dB, and then off, while a tone in it plays.
    const int rate = 44100;
    std::vector<float> audio = Sine(1000, rate, rate);
    Equalizer equalizer(rate, 2);
    const std::array<int32_t, kEqualizerBands> boost{0, 0, 0, 0, 128};
    const size_t block = 512;
    for (size_t at = 0; at < size_t(rate); at += block) {
        if (at == 10 * block) equalizer.SetBands(&boost);
        if (at == 50 * block) equalizer.SetBands(nullptr);
        equalizer.Process(audio.data() + at * 2, std::min(block, size_t(rate) - at));
    }
    const double w = 2 * M_PI * 1000 / rate;
    const float boostedBend = float(0.4 * w * w);  // 12 dB up: amplitude 0.4
    EXPECT_LT(LargestBend(audio, 0, size_t(rate)), boostedBend * 1.5f);
    // Boosted in the middle, back to the plain tone at the end.
    EXPECT_NEAR(LargestBend(audio, 30 * block, 40 * block), boostedBend, boostedBend * 0.05f);
    EXPECT_NEAR(LargestBend(audio, 80 * block, 85 * block), boostedBend / 4, boostedBend * 0.02f);
}

// A stereo sine of hz at rate with the given amplitude.
std::vector<float> LoudSine(double hz, int rate, size_t frames, double amplitude) {
    std::vector<float> out = Sine(hz, rate, frames);
    for (float& sample : out) sample = float(sample * amplitude / 0.1);
    return out;
}

TEST(EngineEqualizerFilter, LoudLowToneStaysSmoothWhileEveryBandSwitchesOnAndOff) {
    // Every band to +60 and back while a loud 80 Hz tone plays: the filters
    // come in, glide, and leave without a step in the tone.
    const int rate = 44100;
    std::vector<float> audio = LoudSine(80, rate, size_t(rate), 0.5);
    Equalizer equalizer(rate, 2);
    std::array<int32_t, kEqualizerBands> boost{};
    boost.fill(60);
    const size_t block = 2304;
    for (size_t at = 0, n = 0; at < size_t(rate); at += block, ++n) {
        if (n == 3) equalizer.SetBands(&boost);
        if (n == 10) equalizer.SetBands(nullptr);
        equalizer.Process(audio.data() + at * 2, std::min(block, size_t(rate) - at));
    }
    // Raised by up to +6.5 dB at 80 Hz, the tone moves at most 0.5 * 2.1 *
    // 2 pi * 80 / rate from one sample to the next.
    float step = 0;
    for (size_t i = 2; i < audio.size(); i += 2)
        step = std::max(step, std::fabs(audio[i] - audio[i - 2]));
    EXPECT_LT(step, float(0.5 * 2.1 * 2 * M_PI * 80 / rate * 1.1));
    EXPECT_TRUE(equalizer.Bypassed());  // and gone again at the end
}

constexpr std::array<double, kEqualizerBands> kCentreHz = {60,   170,  310,   600,   1000,
                                                           3000, 6000, 12000, 14000, 16000};

double BandDb(int32_t value) { return value * 12.0 / 128; }

struct BandsCase {
    std::string name;
    EqualizerBands bands;
};

// The seven presets and single bands, each of them at a few values.
std::vector<BandsCase> PresetsAndSingleBands() {
    std::vector<BandsCase> cases;
    for (const EqualizerPreset& preset : kEqualizerPresets)
        cases.push_back({preset.caption, preset.bands});
    for (int band = 0; band < kEqualizerBands; ++band) {
        for (int32_t value : {128, -128, 45, -70}) {
            EqualizerBands bands{};
            bands[size_t(band)] = value;
            cases.push_back(
                {"band " + std::to_string(band) + " at " + std::to_string(value), bands});
        }
    }
    return cases;
}

// An equalizer at rate whose filters have glided all the way to bands.
Equalizer Settled(int rate, const EqualizerBands& bands) {
    Equalizer equalizer(rate, 2);
    equalizer.SetBands(&bands);
    std::vector<float> silence(2 * 4096);
    equalizer.Process(silence.data(), 4096);
    return equalizer;
}

TEST(EngineEqualizerResponse, EveryBandsCentreRisesByItsGain) {
    // At 32 kHz and below the top bands are left out; the others still hold.
    for (int rate : {44100, 48000, 32000, 24000, 22050, 16000, 8000, 96000}) {
        for (const BandsCase& c : PresetsAndSingleBands()) {
            const Equalizer equalizer = Settled(rate, c.bands);
            for (int band = 0; band < kEqualizerBands && kCentreHz[band] < rate / 2.0; ++band) {
                EXPECT_NEAR(equalizer.ResponseDb(kCentreHz[band]), BandDb(c.bands[band]), 0.5)
                    << c.name << ", " << kCentreHz[band] << " Hz at " << rate;
            }
        }
    }
}

TEST(EngineEqualizerResponse, CurveRunsSmoothlyFromCentreToCentre) {
    // Between two neighbouring centres the curve stays near the range of
    // their two gains: no ripple of filters working against each other.
    for (int rate : {44100, 48000}) {
        for (const BandsCase& c : PresetsAndSingleBands()) {
            const Equalizer equalizer = Settled(rate, c.bands);
            for (int band = 0; band + 1 < kEqualizerBands; ++band) {
                const double low = std::min(BandDb(c.bands[band]), BandDb(c.bands[band + 1]));
                const double high = std::max(BandDb(c.bands[band]), BandDb(c.bands[band + 1]));
                for (int step = 1; step < 16; ++step) {
                    const double hz = kCentreHz[band] *
                                      std::pow(kCentreHz[band + 1] / kCentreHz[band], step / 16.0);
                    const double db = equalizer.ResponseDb(hz);
                    EXPECT_LT(db, high + 1.5) << c.name << ", " << hz << " Hz at " << rate;
                    EXPECT_GT(db, low - 1.5) << c.name << ", " << hz << " Hz at " << rate;
                }
            }
        }
    }
}

TEST(EngineEqualizerResponse, FilteredToneAgreesWithTheResponse) {
    // The response the tests read is what a tone going through hears.
    const int rate = 44100;
    const EqualizerBands& pop = kEqualizerPresets[2].bands;
    Equalizer equalizer = Settled(rate, pop);
    std::vector<float> audio = Sine(600, rate, size_t(rate));
    equalizer.Process(audio.data(), size_t(rate));
    float peak = 0;
    for (size_t i = size_t(rate) / 2; i < size_t(rate); ++i)
        peak = std::max(peak, std::fabs(audio[2 * i]));
    EXPECT_NEAR(20 * std::log10(peak / 0.1), equalizer.ResponseDb(600), 0.05);
    EXPECT_NEAR(20 * std::log10(peak / 0.1), BandDb(pop[3]), 0.5);
}

TEST(EngineEqualizerResponse, FlatBandsLeaveTheFiltersOut) {
    Equalizer equalizer(44100, 2);
    const EqualizerBands flat{};
    equalizer.SetBands(&flat);
    EXPECT_TRUE(equalizer.Bypassed());
}

// Runs audio through a limiter in blocks of block frames, to its end.
std::vector<float> Limit(const std::vector<float>& audio, int rate, size_t block, bool engaged) {
    Limiter limiter(rate);
    std::vector<float> out;
    const size_t frames = audio.size() / 2;
    for (size_t at = 0; at < frames; at += block)
        limiter.Process(audio.data() + at * 2, std::min(block, frames - at), engaged, out);
    limiter.Flush(out);
    return out;
}

TEST(EngineLimiter, KeepsATooLoudToneUnderFullScaleWithASteadyGain) {
    // An 80 Hz tone twice as loud as full scale, from its first sample on.
    const int rate = 44100;
    const std::vector<float> audio = LoudSine(80, rate, size_t(rate), 2.0);
    const std::vector<float> out = Limit(audio, rate, 1000, true);
    ASSERT_EQ(out.size(), audio.size());
    float peak = 0;
    for (float sample : out) peak = std::max(peak, std::fabs(sample));
    EXPECT_LT(peak, 0.99f);
    EXPECT_GT(peak, 0.98f);
    // No click where the gain comes down: the curve bends at most a tenth as
    // sharply as where clipping at full scale would cut the tone's slope off.
    const double w = 2 * M_PI * 80 / rate;
    const double clippedCornerBend = 2.0 * w * std::cos(std::asin(0.5));
    EXPECT_LT(LargestBend(out, 0, out.size() / 2), float(clippedCornerBend / 10));
    // After the attack the gain holds still: every later cycle reaches the
    // same peak, so the tone is not distorted.
    const size_t cycle = size_t(rate / 80);
    float lowest = 1;
    float highest = 0;
    for (size_t from = size_t(rate) / 10; from + cycle <= out.size() / 2; from += cycle) {
        float cyclePeak = 0;
        for (size_t f = from; f < from + cycle; ++f)
            cyclePeak = std::max(cyclePeak, std::fabs(out[2 * f]));
        lowest = std::min(lowest, cyclePeak);
        highest = std::max(highest, cyclePeak);
    }
    EXPECT_LT(20 * std::log10(highest / lowest), 0.05);
}

TEST(EngineLimiter, LeavesEverySampleAsItIsWhenNothingNeedsIt) {
    const int rate = 44100;
    const std::vector<float> loud = LoudSine(440, rate, 3000, 2.0);
    const std::vector<float> quiet = LoudSine(440, rate, 3000, 0.9);
    // Disengaged, even a loud tone; engaged, a tone under the ceiling; and a
    // stream shorter than the look-ahead.
    for (size_t block : {1, 64, 5000}) {
        EXPECT_EQ(Limit(loud, rate, block, false), loud) << block;
        EXPECT_EQ(Limit(quiet, rate, block, true), quiet) << block;
    }
    const std::vector<float> shortStream(quiet.begin(), quiet.begin() + 100);
    EXPECT_EQ(Limit(shortStream, rate, 7, true), shortStream);
}

TEST(EngineLimiter, ReleasesBackToUntouchedSamples) {
    // A loud burst, then a quiet tone: once the gain has risen back, the
    // quiet tone comes out exactly as it went in.
    const int rate = 44100;
    const size_t burst = size_t(rate) / 10;  // 44 whole cycles
    std::vector<float> audio = LoudSine(440, rate, burst, 2.0);
    const std::vector<float> quiet = LoudSine(440, rate, size_t(rate) * 8, 0.5);
    audio.insert(audio.end(), quiet.begin(), quiet.end());
    const std::vector<float> out = Limit(audio, rate, 512, true);
    ASSERT_EQ(out.size(), audio.size());
    const size_t settled = out.size() - size_t(rate) * 2;  // the last second
    EXPECT_TRUE(std::equal(out.begin() + long(settled), out.end(), audio.begin() + long(settled)));
    // Rising, not jumping: the quiet tone bends no more than it does itself.
    const double w = 2 * M_PI * 440 / rate;
    EXPECT_LT(LargestBend(out, burst + 1, out.size() / 2), float(0.5 * w * w * 1.05));
}

TEST(EngineLimiter, GivesTheSameSamplesWhateverBlocksTheyComeIn) {
    // Stretches of a 440 Hz tone in the pipeline's blocks, which pass
    // untouched frames in bulk, and frame by frame, which goes chunk by
    // chunk: both must agree bit for bit.
    struct Stretch {
        double seconds;
        double amplitude;
        bool engaged;
        bool changed;  // the equalizer changed before it
    };
    const Stretch stretches[] = {
        {0.9, 0.9, false, false},
        {0.1, 0.9, false, true},    // a flat preset chosen: the release is loosened
        {0.1, 2.0, true, false},    // a burst the boost drives past full scale
        {6.0, 0.9, false, false},   // released back to untouched
        {0.0002, 4.0, true, true},  // a click within a chunk
        {0.1, 0.9, false, false},
        {6.0, 0.9, false, true},
    };
    const int rate = 44100;
    std::vector<float> audio;
    for (const Stretch& s : stretches) {
        const std::vector<float> tone = LoudSine(440, rate, size_t(s.seconds * rate), s.amplitude);
        audio.insert(audio.end(), tone.begin(), tone.end());
    }
    std::vector<std::vector<float>> outs;
    for (bool frameByFrame : {false, true}) {
        Limiter limiter(rate);
        std::vector<float> out;
        const float* at = audio.data();
        for (const Stretch& s : stretches) {
            if (s.changed) limiter.Loosen();
            const size_t frames = size_t(s.seconds * rate);
            for (size_t done = 0; done < frames;) {
                const size_t count = frameByFrame ? 1 : std::min<size_t>(2304, frames - done);
                limiter.Process(at + 2 * done, count, s.engaged, out);
                done += count;
            }
            at += 2 * frames;
        }
        limiter.Flush(out);
        ASSERT_EQ(out.size(), audio.size()) << frameByFrame;
        EXPECT_LT(Peak(out), 0.99f) << frameByFrame;
        outs.push_back(out);
    }
    EXPECT_TRUE(outs[0] == outs[1]);
    // Before the gain starts down ahead of the burst, and once it has risen
    // back, every sample is as it came.
    const long before = long(2 * (size_t(rate) - size_t(rate) / 100));
    EXPECT_TRUE(std::equal(outs[0].begin(), outs[0].begin() + before, audio.begin()));
    const long settled = long(audio.size()) - 2 * rate;  // the last second
    EXPECT_TRUE(std::equal(outs[0].begin() + settled, outs[0].end(), audio.begin() + settled));
}

// Stereo frames from memory, in reads of the sizes asked for.
class SamplesDecoder final : public Decoder {
public:
    SamplesDecoder(int rate, std::vector<float> stereo)
        : m_rate(rate), m_samples(std::move(stereo)) {}
    AudioFormat Format() const override { return {m_rate, 2}; }
    size_t Read(float* out, size_t maxFrames) override {
        const size_t frames = std::min(maxFrames, (m_samples.size() - m_next) / 2);
        std::copy_n(m_samples.data() + m_next, 2 * frames, out);
        m_next += 2 * frames;
        return frames;
    }
    int BitRateNow() const override { return 0; }

private:
    int m_rate;
    std::vector<float> m_samples;
    size_t m_next = 0;
};

TEST(EngineDecodePipeline, EqualizerSwitchedOnMidPlayIsLimitedAndOffGivesTheDecodedSamples) {
    // A loud low tone, the boost switched on after a second of plain play
    // and off a second later.
    const int rate = 44100;
    const std::vector<float> tone = LoudSine(80, rate, size_t(rate) * 6, 0.9);
    DecodePipeline pipeline(std::make_unique<SamplesDecoder>(rate, tone), 0, 0);
    std::vector<float> out;
    std::vector<float> block;
    size_t switchedOnAt = 0;
    bool switchedOff = false;
    while (pipeline.Next(block)) {
        out.insert(out.end(), block.begin(), block.end());
        const size_t frames = out.size() / 2;
        if (switchedOnAt == 0 && frames >= size_t(rate)) {
            switchedOnAt = frames;
            pipeline.SetEqualizer(kEqualizerPresets[5].bands);  // Total Boost
        } else if (switchedOnAt > 0 && !switchedOff && frames >= switchedOnAt + size_t(rate)) {
            switchedOff = true;
            pipeline.SetEqualizer(std::nullopt);
        }
    }
    ASSERT_EQ(out.size(), tone.size());
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + long(2 * switchedOnAt), tone.begin()));
    // Boosted up to the ceiling and no further, from its first frame on.
    const std::vector<float> boosted(out.begin() + long(2 * switchedOnAt),
                                     out.begin() + long(2 * (switchedOnAt + size_t(rate))));
    EXPECT_LT(Peak(out), 0.99f);
    EXPECT_GT(Peak(boosted), 0.98f);
    const long settled = long(tone.size()) - 2 * rate;  // the last second
    EXPECT_TRUE(std::equal(out.begin() + settled, out.end(), tone.begin() + settled));
}

struct TextCase {
    const char* name;
    std::string bytes;
    std::string utf8;
};

class EngineLatin1Field : public testing::TestWithParam<TextCase> {};

TEST_P(EngineLatin1Field, ReadsCp932OnlyWhenItHoldsDoubleByteText) {
    EXPECT_EQ(TextFromLatin1Field(GetParam().bytes), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, EngineLatin1Field,
    testing::Values(TextCase{"Ascii", "Test Tone", "Test Tone"},
                    TextCase{"Latin1", "Caf\xe9", "Caf\xc3\xa9"},
                    // "日本" in CP932.
                    TextCase{"Cp932", "\x93\xfa\x96\x7b", "\xe6\x97\xa5\xe6\x9c\xac"},
                    // Half-width katakana alone are single bytes: Latin-1 wins.
                    TextCase{"HalfWidthOnly", "\xb1\xb2", "\xc2\xb1\xc2\xb2"},
                    // A lead byte without a valid second byte is not CP932.
                    TextCase{"BrokenCp932", "\x93\x20", "\xc2\x93 "},
                    TextCase{"StopsAtZero", std::string("AB\0CD", 5), "AB"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EngineTagText, FieldIsCutAtACharacterBoundary) {
    char field[6];
    CopyToField(field, sizeof field, "ab\xe6\x97\xa5\xe6\x9c\xac");  // "ab日本": 8 bytes
    EXPECT_STREQ(field, "ab\xe6\x97\xa5");
    CopyToField(field, sizeof field, "abc");
    EXPECT_STREQ(field, "abc");
}

}  // namespace
}  // namespace korimba::engine
