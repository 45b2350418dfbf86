// What the listener gets, measured from the samples the disk driver captures.
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <string>
#include <thread>

namespace korimba::engine::test {
namespace {

// Test names from fixture names and numbers: letters and digits only.
std::string CaseName(std::string text) {
    for (char& ch : text) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return text;
}

constexpr double kHalfScaleRms = 0.5 / M_SQRT2;  // the fixtures' -6 dBFS sine

void SendOptions(int32_t reduction, int32_t mono, int32_t rate) {
    const DecoderOptions options{reduction, mono, rate};
    ASSERT_NE(vbmp3_setDecodeOption(&options), 0);
}

TEST(EngineOutput, PlaysEachChannelsToneAtItsRateAndLength) {
    const Capture c = PlayToEnd("cbr128.mp3", 44100);
    EXPECT_NEAR(c.Seconds(), 3.0, 0.05);
    EXPECT_NEAR(ToneFrequency(c.left, c.rate), 440, 2);
    EXPECT_NEAR(ToneFrequency(c.right, c.rate), 1000, 3);
    EXPECT_NEAR(Rms(c.left, 0.5, 2.5, c.rate), kHalfScaleRms, 0.02);
}

struct StreamCase {
    const char* file;
    int rate;  // the stream's own, used while no options were sent
    double seconds;
};

class EngineOwnFormat : public testing::TestWithParam<StreamCase> {};

TEST_P(EngineOwnFormat, PlaysAtTheStreamsOwnRate) {
    const StreamCase& s = GetParam();
    const Capture c = PlayToEnd(s.file, s.rate);
    EXPECT_NEAR(c.Seconds(), s.seconds, 0.05);
    EXPECT_NEAR(ToneFrequency(c.left, c.rate), 440, 2);
}

INSTANTIATE_TEST_SUITE_P(Streams, EngineOwnFormat,
                         testing::Values(StreamCase{"mono22.mp3", 22050, 2.0},
                                         StreamCase{"s48.mp3", 48000, 2.0},
                                         StreamCase{"wrapped.rmp", 44100, 3.0},
                                         StreamCase{"pcm.wav", 44100, 2.0}),
                         [](const auto& info) { return CaseName(info.param.file); });

TEST(EngineOutput, MonoStreamIsHeardOnBothSpeakers) {
    const Capture c = PlayToEnd("mono22.mp3", 22050);
    ASSERT_FALSE(c.left.empty());
    EXPECT_EQ(c.left, c.right);
}

TEST(EngineOutput, OutputRateConvertsWithoutChangingPitchOrLength) {
    const Capture c = PlayToEnd("cbr128.mp3", 48000, [] { SendOptions(0, 0, 48000); });
    EXPECT_NEAR(c.Seconds(), 3.0, 0.05);
    EXPECT_NEAR(ToneFrequency(c.left, c.rate), 440, 2);
    EXPECT_NEAR(ToneFrequency(c.right, c.rate), 1000, 3);
}

TEST(EngineOutput, MonoOptionMixesBothChannelsOntoBoth) {
    const Capture c = PlayToEnd("cbr128.mp3", 44100, [] { SendOptions(0, 1, 44100); });
    ASSERT_FALSE(c.left.empty());
    EXPECT_EQ(c.left, c.right);
    // Both tones, each at half its level.
    EXPECT_NEAR(ToneLevelDb(c.left, c.rate, 440), -12, 1);
    EXPECT_NEAR(ToneLevelDb(c.left, c.rate, 1000), -12, 1);
}

// The device reopens at the new rate on a thread of its own while the
// command returns: the track is heard whole there, none of it on the old one.
TEST(EngineOutput, APlayAtAnotherRateIsHeardWholeOnTheReopenedDevice) {
    const std::string path = UseCapture();
    vbmp3_init();
    const std::string file = Fixture("cbr128.mp3");
    ASSERT_NE(vbmp3_open(file.c_str(), nullptr) & 0xffff, 0);
    vbmp3_play();
    ASSERT_TRUE(WaitForState(kStatePlaying, std::chrono::seconds(2)));
    vbmp3_stop();
    SendOptions(0, 0, 48000);
    ASSERT_NE(vbmp3_open(file.c_str(), nullptr) & 0xffff, 0);
    vbmp3_play();
    int32_t seconds = -1;
    EXPECT_EQ(vbmp3_getState(&seconds), kStatePlaying);
    EXPECT_EQ(seconds, 0);
    EXPECT_TRUE(WaitForState(kStateStopped, std::chrono::seconds(20)));
    vbmp3_free();
    const Capture c = ReadCapture(path, 48000);
    EXPECT_NEAR(c.Seconds(), 3.0, 0.05);
    EXPECT_NEAR(ToneFrequency(c.left, c.rate), 440, 2);
    EXPECT_NEAR(ToneFrequency(c.right, c.rate), 1000, 3);
}

struct ReductionCase {
    int32_t reduction;
    bool highToneKept;  // 7 kHz survives decoding at 1/1 and 1/2, not at 1/4
};

class EngineReduction : public testing::TestWithParam<ReductionCase> {};

TEST_P(EngineReduction, DecodesAtAFractionOfTheRate) {
    const ReductionCase& r = GetParam();
    const Capture c = PlayToEnd("hilo.mp3", 44100, [&] { SendOptions(r.reduction, 0, 44100); });
    EXPECT_NEAR(c.Seconds(), 2.0, 0.05);
    EXPECT_NEAR(ToneFrequency(c.right, c.rate), 440, 2);
    if (r.highToneKept)
        EXPECT_NEAR(ToneLevelDb(c.left, c.rate, 7000), -6, 1.5);
    else
        EXPECT_LT(ToneLevelDb(c.left, c.rate, 7000), -40);
}

INSTANTIATE_TEST_SUITE_P(Reductions, EngineReduction,
                         testing::Values(ReductionCase{0, true}, ReductionCase{1, true},
                                         ReductionCase{2, false}),
                         [](const auto& info) {
                             return "Reduction" + std::to_string(info.param.reduction);
                         });

TEST(EngineOutput, RefusedOptionsChangeNothing) {
    const Capture c = PlayToEnd("cbr128.mp3", 48000, [] {
        SendOptions(0, 0, 48000);
        const DecoderOptions bad[] = {{3, 0, 44100},  {-1, 0, 44100}, {0, 2, 44100},
                                      {0, -1, 44100}, {0, 0, 7999},   {0, 0, 192001}};
        for (const DecoderOptions& options : bad) {
            EXPECT_EQ(vbmp3_setDecodeOption(&options), 0);
            EXPECT_EQ(vbmp3_getLastErrorNo(), kErrOutOfRange);
        }
        EXPECT_EQ(vbmp3_setDecodeOption(nullptr), 0);
    });
    // Still 48 kHz and stereo: 3 s of 48000 frames, different tones per side.
    EXPECT_NEAR(c.Seconds(), 3.0, 0.05);
    EXPECT_NEAR(ToneFrequency(c.right, c.rate), 1000, 3);
}

struct VolumeCase {
    int32_t left;
    int32_t right;
    double leftGain;  // expected on the perceptual (cubic) curve
    double rightGain;
};

class EngineVolume : public testing::TestWithParam<VolumeCase> {};

TEST_P(EngineVolume, ScalesEachChannel) {
    const VolumeCase& v = GetParam();
    const Capture c = PlayToEnd("pcm.wav", 44100, [&] {
        ASSERT_NE(vbmp3_setVolume(v.left, v.right), 0);
        int32_t left = -1;
        int32_t right = -1;
        vbmp3_getVolume(&left, &right);
        EXPECT_EQ(left, v.left);
        EXPECT_EQ(right, v.right);
    });
    ASSERT_FALSE(c.left.empty());
    EXPECT_NEAR(Rms(c.left, 0.5, 1.5, c.rate), kHalfScaleRms * v.leftGain, 0.005);
    EXPECT_NEAR(Rms(c.right, 0.5, 1.5, c.rate), kHalfScaleRms * v.rightGain, 0.005);
}

INSTANTIATE_TEST_SUITE_P(Volumes, EngineVolume,
                         testing::Values(VolumeCase{100, 100, 1, 1}, VolumeCase{100, 50, 1, 0.125},
                                         VolumeCase{0, 100, 0, 1}, VolumeCase{80, 0, 0.512, 0}),
                         [](const auto& info) {
                             return "Left" + std::to_string(info.param.left) + "Right" +
                                    std::to_string(info.param.right);
                         });

TEST(EngineOutput, VolumeOutsideItsRangeIsRefused) {
    UseAudioDriver("dummy");
    vbmp3_init();
    ASSERT_NE(vbmp3_setVolume(30, 70), 0);
    const int32_t bad[][2] = {{101, 50}, {-1, 50}, {50, 101}, {50, -1}};
    for (const auto& pair : bad) EXPECT_EQ(vbmp3_setVolume(pair[0], pair[1]), 0);
    int32_t left = -1;
    int32_t right = -1;
    vbmp3_getVolume(&left, &right);
    EXPECT_EQ(left, 30);
    EXPECT_EQ(right, 70);
    vbmp3_free();
}

TEST(EngineFade, FadeInRampsUpFromSilence) {
    const Capture c = PlayToEnd("pcm.wav", 44100, [] { vbmp3_setFadeIn(1); });
    const double full = Rms(c.left, 1.0, 1.5, c.rate);
    EXPECT_NEAR(full, kHalfScaleRms, 0.01);
    // Linear over 300 ms: about a tenth at 15 ms, a half at 150, full at 350.
    EXPECT_LT(Rms(c.left, 0.0, 0.03, c.rate), 0.1 * full);
    EXPECT_NEAR(Rms(c.left, 0.14, 0.16, c.rate), 0.5 * full, 0.05 * full);
    EXPECT_NEAR(Rms(c.left, 0.35, 0.40, c.rate), full, 0.02 * full);
}

TEST(EngineFade, FadeOutRampsTheEndDownToSilence) {
    const Capture c = PlayToEnd("pcm.wav", 44100, [] { vbmp3_setFadeOut(1); });
    const double full = Rms(c.left, 0.5, 0.9, c.rate);
    const double end = c.Seconds();
    EXPECT_NEAR(end, 2.0, 0.05);
    // Linear over the last second.
    EXPECT_NEAR(Rms(c.left, end - 0.51, end - 0.49, c.rate), 0.5 * full, 0.05 * full);
    EXPECT_LT(Rms(c.left, end - 0.03, end, c.rate), 0.05 * full);
}

TEST(EngineFade, WithoutFadesTheToneIsFullAlmostAtOnce) {
    const Capture c = PlayToEnd("pcm.wav", 44100);
    const double full = Rms(c.left, 0.5, 1.5, c.rate);
    EXPECT_NEAR(Rms(c.left, 0.01, 0.05, c.rate), full, 0.02 * full);
    EXPECT_NEAR(Rms(c.left, c.Seconds() - 0.05, c.Seconds(), c.rate), full, 0.02 * full);
}

// The end notice comes once for a play heard to its end, never for a stop,
// and when it comes the state already says stopped.
TEST(EngineEndNotice, ToldOnceAtTheEndOfAPlayAndNotForAStop) {
    UseCapture();
    unsetenv("SDL_DISKAUDIODELAY");  // real-time pace, so that stop comes mid-track
    vbmp3_init();
    std::atomic<int> told{0};
    vbmp3_setEndNotice([](void* count) { ++*static_cast<std::atomic<int>*>(count); }, &told);
    ASSERT_NE(vbmp3_open(Fixture("pcm.wav").c_str(), nullptr) & 0xffff, 0);
    vbmp3_play();
    vbmp3_stop();
    vbmp3_play();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (told == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const int toldAtEnd = told;
    const int32_t stateWhenTold = vbmp3_getState(nullptr);
    vbmp3_free();
    EXPECT_EQ(toldAtEnd, 1) << "no notice at the end of the track";
    EXPECT_EQ(stateWhenTold, kStateStopped);
    EXPECT_EQ(told, 1);
}

struct StopCase {
    int32_t fadeOut;
    double rampSeconds;  // how long the sound takes to die away after stop
};

class EngineStopFade : public testing::TestWithParam<StopCase> {};

TEST_P(EngineStopFade, StopRampsDown) {
    const std::string path = UseCapture();
    unsetenv("SDL_DISKAUDIODELAY");  // real-time pace, so that stop comes mid-track
    vbmp3_init();
    vbmp3_setFadeOut(GetParam().fadeOut);
    ASSERT_NE(vbmp3_open(Fixture("pcm.wav").c_str(), nullptr) & 0xffff, 0);
    vbmp3_play();
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    vbmp3_stop();
    EXPECT_EQ(vbmp3_getState(nullptr), kStateStopped);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    vbmp3_free();

    const Capture c = ReadCapture(path, 44100);
    ASSERT_GT(c.Seconds(), 0.4);
    ASSERT_LT(c.Seconds(), 1.5);  // stopped well before the end of the 2 s file
    const double full = Rms(c.left, 0.1, 0.3, c.rate);
    const double end = c.Seconds();
    const double ramp = GetParam().rampSeconds;
    // Linear: about half the level half way down the ramp, little at its end.
    EXPECT_NEAR(Rms(c.left, end - ramp * 0.6, end - ramp * 0.4, c.rate), 0.5 * full, 0.1 * full);
    EXPECT_LT(Rms(c.left, end - ramp * 0.1, end, c.rate), 0.15 * full);
    EXPECT_NEAR(Rms(c.left, end - ramp - 0.05, end - ramp, c.rate), full, 0.1 * full);
}

INSTANTIATE_TEST_SUITE_P(Fades, EngineStopFade,
                         testing::Values(StopCase{1, 0.2}, StopCase{0, 0.005}),
                         [](const auto& info) {
                             return info.param.fadeOut ? std::string("FadeOutOn")
                                                       : std::string("FadeOutOff");
                         });

// The largest step from one sample to the next on either channel.
float LargestStep(const Capture& c) {
    float largest = 0;
    for (const std::vector<float>* channel : {&c.left, &c.right}) {
        for (size_t i = 1; i < channel->size(); ++i)
            largest = std::max(largest, std::fabs((*channel)[i] - (*channel)[i - 1]));
    }
    return largest;
}

class EngineTrackChange : public testing::TestWithParam<int32_t> {};

// What the player does at every change of track: stop, open, play, at once.
TEST_P(EngineTrackChange, StopOpenPlayDoesNotClick) {
    const std::string path = UseCapture();
    unsetenv("SDL_DISKAUDIODELAY");  // real-time pace, so that the changes come mid-track
    vbmp3_init();
    vbmp3_setFadeOut(GetParam());
    const std::string file = Fixture("loud80.wav");
    ASSERT_NE(vbmp3_open(file.c_str(), nullptr) & 0xffff, 0);
    vbmp3_play();
    for (int change = 0; change < 3; ++change) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        vbmp3_stop();
        ASSERT_NE(vbmp3_open(file.c_str(), nullptr) & 0xffff, 0);
        vbmp3_play();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    vbmp3_stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    vbmp3_free();

    const Capture c = ReadCapture(path, 44100);
    ASSERT_GT(c.Seconds(), 0.9);
    // The tone itself moves at most 0.01 per sample.
    EXPECT_LT(LargestStep(c), 0.03f);
}

INSTANTIATE_TEST_SUITE_P(Fades, EngineTrackChange, testing::Values(1, 0), [](const auto& info) {
    return info.param ? std::string("FadeOutOn") : std::string("FadeOutOff");
});

struct EqualizerCase {
    const char* file;
    double hz;
    int band;
    double expectedGainDb;
    double toleranceDb;
};

class EngineEqualizer : public testing::TestWithParam<EqualizerCase> {};

TEST_P(EngineEqualizer, BandAtFullBoostRaisesItsOwnToneOnly) {
    const EqualizerCase& e = GetParam();
    const Capture flat = PlayToEnd(e.file, 44100);
    const Capture boosted = PlayToEnd(e.file, 44100, [&] {
        int32_t bands[kEqualizerBands] = {};
        bands[e.band] = 128;
        ASSERT_NE(vbmp3_setEqualizer(bands), 0);
        vbmp3_reload();
    });
    EXPECT_NEAR(ToneLevelDb(boosted.left, 44100, e.hz) - ToneLevelDb(flat.left, 44100, e.hz),
                e.expectedGainDb, e.toleranceDb);
}

INSTANTIATE_TEST_SUITE_P(
    Bands, EngineEqualizer,
    testing::Values(EqualizerCase{"eq1000.wav", 1000, 4, 12, 1},    // its own band
                    EqualizerCase{"eq310.wav", 310, 2, 12, 1},      // its own band
                    EqualizerCase{"eq310.wav", 310, 4, 0, 1.2},     // two bands below 1k
                    EqualizerCase{"eq3000.wav", 3000, 4, 0, 1.2},   // one band above 1k
                    EqualizerCase{"eq1000.wav", 1000, 6, 0, 1.2}),  // two bands above
    [](const auto& info) {
        return "Tone" + std::to_string(int(info.param.hz)) + "Band" +
               std::to_string(info.param.band);
    });

TEST(EngineEqualizerOff, NullBandsOrNoReloadLeaveTheSoundUnchanged) {
    const Capture flat = PlayToEnd("eq1000.wav", 44100);
    const Capture notReloaded = PlayToEnd("eq1000.wav", 44100, [] {
        const int32_t bands[kEqualizerBands] = {0, 0, 0, 0, 128};
        vbmp3_setEqualizer(bands);
    });
    const Capture switchedOff = PlayToEnd("eq1000.wav", 44100, [] {
        const int32_t bands[kEqualizerBands] = {0, 0, 0, 0, 128};
        vbmp3_setEqualizer(bands);
        vbmp3_reload();
        vbmp3_setEqualizer(nullptr);
        vbmp3_reload();
    });
    const double reference = ToneLevelDb(flat.left, 44100, 1000);
    EXPECT_NEAR(ToneLevelDb(notReloaded.left, 44100, 1000), reference, 0.1);
    EXPECT_NEAR(ToneLevelDb(switchedOff.left, 44100, 1000), reference, 0.1);
}

TEST(EngineEqualizerOff, BandValueOutOfRangeRefusesTheWholeArray) {
    const Capture c = PlayToEnd("eq1000.wav", 44100, [] {
        const int32_t bands[kEqualizerBands] = {0, 0, 0, 0, 128, 0, 0, 0, 0, 129};
        EXPECT_EQ(vbmp3_setEqualizer(bands), 0);
        EXPECT_EQ(vbmp3_getLastErrorNo(), kErrOutOfRange);
        vbmp3_reload();
    });
    EXPECT_NEAR(ToneLevelDb(c.left, 44100, 1000), -20, 0.5);
}

TEST(EngineEqualizerOff, BandsAboveTheOutputNyquistAreLeftOut) {
    // At 22.05 kHz the 12k, 14k and 16k filters cannot exist; boosting them
    // must neither disturb a low tone nor make the filter unstable.
    const Capture c = PlayToEnd("eq1000.wav", 22050, [] {
        SendOptions(0, 0, 22050);
        const int32_t bands[kEqualizerBands] = {0, 0, 0, 0, 0, 0, 0, 128, 128, 128};
        vbmp3_setEqualizer(bands);
        vbmp3_reload();
    });
    EXPECT_NEAR(ToneLevelDb(c.left, 22050, 1000), -20, 0.5);
    EXPECT_LT(Peak(c.left), 0.2f);
}

struct DamagedCase {
    const char* file;
    double minSeconds;
    double maxSeconds;
};

class EngineDamaged : public testing::TestWithParam<DamagedCase> {};

TEST_P(EngineDamaged, PlaysWhatCanBeDecodedWithoutNoise) {
    const DamagedCase& d = GetParam();
    const Capture c = PlayToEnd(d.file, 44100);
    EXPECT_GE(c.Seconds(), d.minSeconds);
    EXPECT_LE(c.Seconds(), d.maxSeconds);
    // The fixtures are half-scale tones: anything louder is decoded junk.
    EXPECT_LT(Peak(c.left), 0.6f);
    EXPECT_LT(Peak(c.right), 0.6f);
}

INSTANTIATE_TEST_SUITE_P(
    BadInput, EngineDamaged,
    testing::Values(DamagedCase{"truncated.mp3", 1.3, 1.6},
                    // 6000 bytes of junk after the first 1.2 s; the rest plays.
                    DamagedCase{"garbage_middle.mp3", 2.7, 3.1},
                    // The same junk cutting into a frame's data after 1.4 s: in it
                    // libmpg123 finds false headers, of the stream's format too.
                    DamagedCase{"garbage_at_23165.mp3", 2.7, 3.1},
                    DamagedCase{"garbage_at_23587.mp3", 2.7, 3.1},
                    // The header claims ten times the data that is there.
                    DamagedCase{"lying.wav", 1.95, 2.05}),
    [](const auto& info) { return CaseName(info.param.file); });

}  // namespace
}  // namespace korimba::engine::test
