// What vbmp3_open tells about a file, and how it refuses what it cannot play.
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <thread>

namespace korimba::engine::test {
namespace {

// Gives each test a running engine on the dummy driver, which is chosen before the engine starts.
// TearDown also runs after a failed ASSERT, so no test leaves the engine up for the next.
class EngineOpen : public testing::Test {
protected:
    void SetUp() override {
        UseAudioDriver("dummy");
        vbmp3_init();
    }
    void TearDown() override { vbmp3_free(); }
};

struct FactsCase {
    const char* file;
    int32_t channels;
    // The unit depends on the format: the MP3 cases expect thousands of bits per second, 128, and
    // the WAV case plain bits per second, 44100 * 2 * 16 = 1411200.
    int32_t bitRate;
    int32_t samplingRate;
    int32_t totalSeconds;
    const char* title;
    const char* artist;
};

// EngineOpen is already a testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class EngineOpenFacts : public EngineOpen, public testing::WithParamInterface<FactsCase> {};

TEST_P(EngineOpenFacts, FillsStreamInfo) {
    const FactsCase& c = GetParam();
    StreamInfo info{};
    // Success is a nonzero low half of the result, so the tests mask it with 0xffff. On failure
    // the record is not looked at.
    ASSERT_NE(vbmp3_open(Fixture(c.file).c_str(), &info) & 0xffff, 0)
        << "error " << vbmp3_getLastErrorNo();
    EXPECT_EQ(info.channels, c.channels);
    EXPECT_EQ(info.bitRate, c.bitRate);
    EXPECT_EQ(info.samplingRate, c.samplingRate);
    EXPECT_EQ(info.totalSeconds, c.totalSeconds);
    EXPECT_STREQ(info.title, c.title);
    EXPECT_STREQ(info.artist, c.artist);
}

INSTANTIATE_TEST_SUITE_P(
    Files, EngineOpenFacts,
    testing::Values(FactsCase{"cbr128.mp3", 2, 128, 44100, 3, "Test Tone", "KORIMBA Lab"},
                    // Variable bit rate with a Xing header: rate 0, exact length.
                    FactsCase{"vbr.mp3", 2, 0, 44100, 4, "", ""},
                    FactsCase{"mono22.mp3", 1, 64, 22050, 2, "", ""},
                    FactsCase{"s48.mp3", 2, 160, 48000, 2, "", ""},
                    FactsCase{"wrapped.rmp", 2, 128, 44100, 3, "Test Tone", "KORIMBA Lab"},
                    FactsCase{"pcm.wav", 2, 1411200, 44100, 2, "WAVE_FORMAT_PCM",
                              "WAVE_FORMAT_PCM"}),
    [](const auto& info) {
        // The dot is not allowed in a test name: pcm.wav runs as pcm_wav.
        std::string name = info.param.file;
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return name;
    });

TEST_F(EngineOpen, VbrWithoutInfoFrameHasAnEstimatedLength) {
    // Without a Xing header only the first frame's rate is known, so the
    // length is estimated from the file size; it is positive but not exact.
    StreamInfo info{};
    ASSERT_NE(vbmp3_open(Fixture("vbr_noxing.mp3").c_str(), &info) & 0xffff, 0);
    EXPECT_GT(info.totalSeconds, 0);
    EXPECT_GT(info.bitRate, 0);
}

TEST_F(EngineOpen, OpenSucceedsWithoutARecord) {
    EXPECT_NE(vbmp3_open(Fixture("cbr128.mp3").c_str(), nullptr) & 0xffff, 0);
}

struct RefusalCase {
    const char* name;
    // A string of its own, because Fixture returns a temporary whose characters would be gone by
    // the time the test runs. The name is kept apart, since a path cannot serve as a test name.
    std::string path;
    int32_t error;
};

class EngineOpenRefusal : public EngineOpen, public testing::WithParamInterface<RefusalCase> {};

// The order matters: the open's error number is read before vbmp3_play, which replaces it with
// kErrNothingOpen.
TEST_P(EngineOpenRefusal, FailsWithItsNumberAndLeavesNothingToPlay) {
    const RefusalCase& c = GetParam();
    StreamInfo info{};
    std::memset(&info, 0, sizeof info);
    EXPECT_EQ(vbmp3_open(c.path.c_str(), &info) & 0xffff, 0);
    EXPECT_EQ(vbmp3_getLastErrorNo(), c.error);
    EXPECT_EQ(info.channels, 0);

    vbmp3_play();
    // Starts at -1 so that the 0 checked below must have been written by vbmp3_getState.
    int32_t seconds = -1;
    EXPECT_EQ(vbmp3_getState(&seconds), kStateStopped);
    EXPECT_EQ(seconds, 0);
    EXPECT_EQ(vbmp3_getLastErrorNo(), kErrNothingOpen);
}

INSTANTIATE_TEST_SUITE_P(
    BadInput, EngineOpenRefusal,
    testing::Values(RefusalCase{"Missing", Fixture("no-such-file.mp3"), kErrUnreadable},
                    RefusalCase{"Folder", Fixture(""), kErrUnreadable},
                    RefusalCase{"Empty", Fixture("empty.mp3"), kErrNotAudio},
                    RefusalCase{"RandomBytes", Fixture("random.mp3"), kErrNotAudio},
                    RefusalCase{"OnlyAnId3Tag", Fixture("id3only.mp3"), kErrNotAudio},
                    RefusalCase{"FloatWave", Fixture("float.wav"), kErrUnsupported}),
    [](const auto& info) { return std::string(info.param.name); });

// The first open succeeds, so a play after the failed one would be heard if the engine still held
// that file.
TEST_F(EngineOpen, FailedOpenForgetsThePreviousFile) {
    ASSERT_NE(vbmp3_open(Fixture("cbr128.mp3").c_str(), nullptr) & 0xffff, 0);
    EXPECT_EQ(vbmp3_open(Fixture("empty.mp3").c_str(), nullptr) & 0xffff, 0);
    vbmp3_play();
    EXPECT_EQ(vbmp3_getState(nullptr), kStateStopped);
}

// The open in two halves: prepared on another thread, opened on the
// commands' one, as vbmp3_open opens.
TEST_F(EngineOpen, APreparedStreamOpensAsTheOpenWould) {
    // Both pointers are set on the other thread and read only after its join, so they need no
    // lock.
    Vbmp3PreparedStream* good = nullptr;
    Vbmp3PreparedStream* empty = nullptr;
    std::thread([&] {
        good = vbmp3_prepareOpen(Fixture("cbr128.mp3").c_str());
        empty = vbmp3_prepareOpen(Fixture("empty.mp3").c_str());
    }).join();
    StreamInfo info{};
    // Neither stream is passed to vbmp3_freePrepared in this test: both go to vbmp3_openPrepared,
    // the failing one too.
    ASSERT_NE(vbmp3_openPrepared(good, &info) & 0xffff, 0);
    EXPECT_EQ(info.bitRate, 128);
    EXPECT_STREQ(info.title, "Test Tone");
    vbmp3_play();
    EXPECT_EQ(vbmp3_getState(nullptr), kStatePlaying);
    // A failure is told at the open, which stops and forgets what played.
    EXPECT_EQ(vbmp3_openPrepared(empty, &info) & 0xffff, 0);
    // Read before the next play, which sets an error number of its own.
    EXPECT_EQ(vbmp3_getLastErrorNo(), kErrNotAudio);
    vbmp3_play();
    EXPECT_EQ(vbmp3_getState(nullptr), kStateStopped);
    EXPECT_EQ(vbmp3_getLastErrorNo(), kErrNothingOpen);
}

// A stream not opened is freed by itself, also once the engine is gone; one
// prepared without an engine fails at its open as a call before init.
TEST(EngineLifecycle, PreparedStreamsOutliveTheEngine) {
    UseAudioDriver("dummy");
    // Prepared before vbmp3_init. Its open below comes after the init and still fails with
    // kErrNotInitialised, so what counts is the engine's state when the stream was prepared.
    Vbmp3PreparedStream* early = vbmp3_prepareOpen(Fixture("cbr128.mp3").c_str());
    vbmp3_init();
    Vbmp3PreparedStream* kept = vbmp3_prepareOpen(Fixture("cbr128.mp3").c_str());
    EXPECT_EQ(vbmp3_openPrepared(early, nullptr) & 0xffff, 0);
    EXPECT_EQ(vbmp3_getLastErrorNo(), kErrNotInitialised);
    vbmp3_free();
    // Freed after vbmp3_free, so a prepared stream may not depend on the engine still being there.
    vbmp3_freePrepared(kept);
    vbmp3_freePrepared(nullptr);
}

// Uses no fixture, because the calls must come while no engine runs. The first round makes them
// before this test's first init, the second after the free that ended the first round.
TEST(EngineLifecycle, CallsBeforeInitAndAfterFreeAreHarmless) {
    UseAudioDriver("dummy");
    for (int round = 0; round < 2; ++round) {
        StreamInfo info{};
        // The whole result must be 0 here, not just its low half.
        EXPECT_EQ(vbmp3_open(Fixture("cbr128.mp3").c_str(), &info), 0);
        EXPECT_EQ(vbmp3_getLastErrorNo(), kErrNotInitialised);
        vbmp3_play();
        int32_t seconds = -1;
        EXPECT_EQ(vbmp3_getState(&seconds), kStateStopped);
        EXPECT_EQ(seconds, 0);
        // Left unset and never checked: the spectrum call only has to return without an engine.
        // Each array has room for kSpectrumSize values.
        int32_t left[kSpectrumSize];
        int32_t right[kSpectrumSize];
        vbmp3_getSpectrum(left, right);
        vbmp3_init();
        vbmp3_free();
    }
}

}  // namespace
}  // namespace korimba::engine::test
