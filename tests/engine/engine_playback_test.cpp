// Playback in real time on SDL's dummy driver (and with no device at all):
// the state machine, the clock of what has been heard, bit rate, spectrum.
#include "EngineTestSupport.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <set>
#include <thread>

namespace korimba::engine::test {
namespace {

using namespace std::chrono_literals;

// Callers that want only the state may pass nothing: a local then takes the seconds, so
// vbmp3_getState is given a valid pointer either way.
int32_t StateNow(int32_t* seconds = nullptr) {
    int32_t ignored = 0;
    return vbmp3_getState(seconds ? seconds : &ignored);
}

// Waits until the elapsed seconds reach at least target; false at the deadline.
bool WaitForSeconds(int32_t target, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int32_t seconds = 0;
    // The loop also ends when the state is no longer playing, so a track that stops early is not
    // waited for until the deadline. The result then depends on the seconds reported by that last
    // call: 0 after a stop gives false for any positive target.
    while (StateNow(&seconds) == kStatePlaying && seconds < target) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(5ms);
    }
    return seconds >= target;
}

class EnginePlayback : public testing::Test {
protected:
    void SetUp() override {
        UseAudioDriver("dummy");
        vbmp3_init();
    }
    void TearDown() override { vbmp3_free(); }

    // An ASSERT leaves only the function it stands in, so a failed open is recorded as a failure
    // but the calling test still carries on with its next line.
    void Open(const char* file) {
        ASSERT_NE(vbmp3_open(Fixture(file).c_str(), nullptr) & 0xffff, 0);
    }
};

// One track is taken through every transition in order, and each step relies on the state left by
// the one before. The seconds are checked beside the state because pause must hold them, restart
// must continue from them and stop must reset them.
TEST_F(EnginePlayback, StateMachine) {
    Open("cbr128.mp3");
    int32_t seconds = -1;
    EXPECT_EQ(StateNow(&seconds), kStateStopped);

    vbmp3_play();
    EXPECT_EQ(StateNow(&seconds), kStatePlaying);
    EXPECT_EQ(seconds, 0);
    ASSERT_TRUE(WaitForSeconds(1, 2s));

    vbmp3_pause();
    EXPECT_EQ(StateNow(&seconds), kStatePaused);
    const int32_t pausedAt = seconds;
    // Longer than one second on purpose: a clock that kept running through the pause would have
    // moved on by at least one whole second.
    std::this_thread::sleep_for(1200ms);
    EXPECT_EQ(StateNow(&seconds), kStatePaused);
    EXPECT_EQ(seconds, pausedAt);

    vbmp3_restart();
    EXPECT_EQ(StateNow(&seconds), kStatePlaying);
    EXPECT_EQ(seconds, pausedAt);

    vbmp3_stop();
    EXPECT_EQ(StateNow(&seconds), kStateStopped);
    EXPECT_EQ(seconds, 0);

    // Play starts from the beginning and the old play's reports are ignored.
    vbmp3_play();
    EXPECT_EQ(StateNow(&seconds), kStatePlaying);
    EXPECT_EQ(seconds, 0);
    // The track lasts about 3 s, so 5 s leaves room for a slow machine and still ends the wait if
    // the stop never comes.
    ASSERT_TRUE(WaitForState(kStateStopped, 5s)) << "the track did not end by itself";
}

TEST_F(EnginePlayback, ElapsedSecondsFollowRealTime) {
    Open("cbr128.mp3");
    const auto start = std::chrono::steady_clock::now();
    vbmp3_play();
    ASSERT_TRUE(WaitForSeconds(2, 4s));
    const auto took = std::chrono::steady_clock::now() - start;
    // Reaching 2 s early would mean the clock counts sound before it is heard; the upper bound
    // catches a clock that lags. The 100 ms below and 600 ms above allow for buffering and
    // scheduling.
    EXPECT_GE(took, 1900ms);
    EXPECT_LE(took, 2600ms);
    ASSERT_TRUE(WaitForState(kStateStopped, 3s));
    EXPECT_LE(std::chrono::steady_clock::now() - start, 3800ms);
}

TEST_F(EnginePlayback, RestartFromStoppedPlaysFromTheBeginning) {
    Open("cbr128.mp3");
    vbmp3_play();
    // The clock has to pass 1 first, otherwise the 0 expected after the restart could not tell a
    // fresh start from one that resumed.
    ASSERT_TRUE(WaitForSeconds(1, 2s));
    vbmp3_stop();
    vbmp3_restart();
    int32_t seconds = -1;
    EXPECT_EQ(StateNow(&seconds), kStatePlaying);
    EXPECT_EQ(seconds, 0);
}

TEST_F(EnginePlayback, PauseAndRestartWhenNothingPlaysChangeNothing) {
    vbmp3_pause();
    EXPECT_EQ(StateNow(), kStateStopped);
    // With nothing open, restart has nothing to start and reports that through the error number,
    // while the state stays stopped.
    vbmp3_restart();
    EXPECT_EQ(StateNow(), kStateStopped);
    EXPECT_EQ(vbmp3_getLastErrorNo(), kErrNothingOpen);
}

// The 100 ms cover all five commands together, so none of them may wait for the sound to play out.
// From the second round on, play is also timed straight after a stop, without a new open.
TEST_F(EnginePlayback, CommandsReturnPromptly) {
    Open("cbr128.mp3");
    for (int round = 0; round < 5; ++round) {
        const auto start = std::chrono::steady_clock::now();
        vbmp3_play();
        vbmp3_pause();
        vbmp3_restart();
        int32_t left[kSpectrumSize];
        int32_t right[kSpectrumSize];
        vbmp3_getSpectrum(left, right);
        vbmp3_stop();
        EXPECT_LT(std::chrono::steady_clock::now() - start, 100ms);
    }
}

TEST_F(EnginePlayback, LeavesTheHostsExitSignalsAlone) {
    Open("cbr128.mp3");
    vbmp3_play();  // the sound device is open now
    // SDL can install its own handlers for these two signals and turn them into quit events, after
    // which Ctrl+C would no longer end the host program. Passing null as the new action reads the
    // current handler without changing it.
    for (int signal : {SIGINT, SIGTERM}) {
        struct sigaction action {};
        ::sigaction(signal, nullptr, &action);
        EXPECT_EQ(action.sa_handler, SIG_DFL) << signal;
    }
}

TEST_F(EnginePlayback, BitRateOfWhatIsPlaying) {
    // With no file open the rate is 0, so the 128 below can only come from the opened track.
    EXPECT_EQ(vbmp3_getPlayBitRate(), 0);
    Open("cbr128.mp3");
    vbmp3_play();
    // Before anything is heard the display already gets the starting rate.
    EXPECT_EQ(vbmp3_getPlayBitRate(), 128);
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(vbmp3_getPlayBitRate(), 128);
}

TEST_F(EnginePlayback, VariableBitRateShowsItsFirstFrameBeforeAnythingIsHeard) {
    // The bit rates of MPEG-1 Layer III in kbit/s. The first frame's exact rate is not assumed,
    // only that it is a real one; 0 is not in the set, so a missing value fails.
    const std::set<int32_t> layer3Rates{32,  40,  48,  56,  64,  80,  96,
                                        112, 128, 160, 192, 224, 256, 320};
    Open("vbr.mp3");
    vbmp3_play();
    EXPECT_EQ(layer3Rates.count(vbmp3_getPlayBitRate()), 1u) << vbmp3_getPlayBitRate();
}

TEST_F(EnginePlayback, VariableBitRateChangesWhilePlaying) {
    Open("vbr.mp3");
    vbmp3_play();
    std::vector<int32_t> seen;
    // The cap of 400 samples, 10 ms apart, bounds the loop at a little over 4 s even if the track
    // never stops.
    while (StateNow() != kStateStopped && seen.size() < 400) {
        seen.push_back(vbmp3_getPlayBitRate());
        std::this_thread::sleep_for(10ms);
    }
    // std::unique drops only neighbouring duplicates, so the samples are sorted first. That also
    // puts the highest rate last, where the final check reads it.
    std::sort(seen.begin(), seen.end());
    seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
    EXPECT_GE(seen.size(), 2u);
    EXPECT_GT(seen.back(), 0);
}

// Largest value of each group of eight bins (one display band).
std::array<int32_t, kSpectrumSize / 8> BandPeaks(const int32_t* values) {
    std::array<int32_t, kSpectrumSize / 8> peaks{};
    // Integer division picks the band: value 21 falls into 21 / 8 = 2. The peaks start at 0, so a
    // band with only negative values would read 0.
    for (int i = 0; i < kSpectrumSize; ++i) peaks[i / 8] = std::max(peaks[i / 8], values[i]);
    return peaks;
}

TEST_F(EnginePlayback, SpectrumOfSilenceIsAtMost40) {
    Open("silence.wav");
    vbmp3_play();
    // Gives playback time to get going, so that the spectrum is taken from the silent track and
    // not from the moment before it is heard.
    std::this_thread::sleep_for(400ms);
    int32_t left[kSpectrumSize];
    int32_t right[kSpectrumSize];
    vbmp3_getSpectrum(left, right);
    EXPECT_LE(*std::max_element(left, left + kSpectrumSize), 40);
    EXPECT_LE(*std::max_element(right, right + kSpectrumSize), 40);
}

class EngineSpectrumWindow : public EnginePlayback, public testing::WithParamInterface<int32_t> {};

TEST_P(EngineSpectrumWindow, FullScaleToneReachesTheTopInItsBand) {
    // The window is set before the file is opened, so the whole track is analysed with it.
    ASSERT_NE(vbmp3_setFftWindow(GetParam()), 0);
    Open("full1k.wav");
    vbmp3_play();
    std::this_thread::sleep_for(500ms);
    int32_t left[kSpectrumSize];
    int32_t right[kSpectrumSize];
    vbmp3_getSpectrum(left, right);
    // 1 kHz lies at value 21.3, in the third band (values 16 to 23), where a
    // full-scale sine reads 88 and the weighting adds 10 dB (a decade above
    // 100 Hz).
    for (const int32_t* channel : {left, right}) {
        const auto peaks = BandPeaks(channel);
        EXPECT_NEAR(peaks[2], 98, 2.5);
        for (size_t band = 0; band < peaks.size(); ++band) {
            // The tone's own band and one neighbour on each side are exempt, since a window
            // spreads a tone over nearby values. With a peak of 98, every other band must stay
            // below 78.
            if (band < 1 || band > 3) {
                EXPECT_LT(peaks[band], peaks[2] - 20) << "band " << band;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, EngineSpectrumWindow, testing::Values(1, 2, 3, 4));

class EngineSpectrumRate : public EnginePlayback, public testing::WithParamInterface<int32_t> {};

TEST_P(EngineSpectrumRate, ToneLandsInTheSameValueAtEveryOutputRate) {
    // Full decoding, stereo, and only the output rate varies. The options are sent before the open
    // so that they apply to this track.
    const DecoderOptions options{0, 0, GetParam()};
    ASSERT_NE(vbmp3_setDecodeOption(&options), 0);
    Open("full1k.wav");
    vbmp3_play();
    std::this_thread::sleep_for(400ms);
    int32_t left[kSpectrumSize];
    int32_t right[kSpectrumSize];
    vbmp3_getSpectrum(left, right);
    // The values lie 12 kHz / 256 = 46.875 Hz apart: 1 kHz is value 21.3.
    EXPECT_EQ(std::max_element(left, left + kSpectrumSize) - left, 21);
    EXPECT_EQ(std::max_element(right, right + kSpectrumSize) - right, 21);
}

// 24000 is the edge case: its highest frequency, 12 kHz, is exactly where the 256 values end, so
// no higher frequencies exist to fill them.
INSTANTIATE_TEST_SUITE_P(Rates, EngineSpectrumRate, testing::Values(24000, 44100, 48000));

TEST_F(EnginePlayback, SpectrumIsSilentWhenStopped) {
    Open("full1k.wav");
    vbmp3_play();
    // The tone must have been playing for a while first; otherwise the zeros would not show that
    // stop silences the spectrum.
    std::this_thread::sleep_for(300ms);
    vbmp3_stop();
    int32_t left[kSpectrumSize];
    int32_t right[kSpectrumSize];
    vbmp3_getSpectrum(left, right);
    EXPECT_EQ(*std::max_element(left, left + kSpectrumSize), 0);
}

// Zero means refused and anything else accepted. For the window, 4 is the highest value taken, as
// 5 is turned down.
TEST_F(EnginePlayback, OnceSentOptions) {
    EXPECT_EQ(vbmp3_setFftWindow(5), 0);
    EXPECT_EQ(vbmp3_setFftWindow(-1), 0);
    EXPECT_NE(vbmp3_setFftWindow(4), 0);
    EXPECT_NE(vbmp3_setKaraokeUse(1), 0);
    EXPECT_NE(vbmp3_useAtMarkTag(1), 0);
    EXPECT_NE(vbmp3_setLyricsNextAdjustTime(1000), 0);
    EXPECT_NE(vbmp3_quickSeek(1), 0);
    EXPECT_EQ(vbmp3_getWaveOutSupport(), 1);
    EXPECT_GT(vbmp3_getVersion(), 0);
}

TEST(EngineSilentClock, WithoutADevicePlaybackRunsOnAClock) {
    // No such driver: SDL cannot open any device, as on a machine with
    // neither a sound server nor a card.
    UseAudioDriver("korimba-no-such-driver");
    // Capturing starts before init and ends after free, so the message is found whichever call in
    // between prints it.
    testing::internal::CaptureStderr();
    vbmp3_init();
    ASSERT_NE(vbmp3_open(Fixture("full1k.wav").c_str(), nullptr) & 0xffff, 0);
    const auto start = std::chrono::steady_clock::now();
    vbmp3_play();
    EXPECT_EQ(vbmp3_getWaveOutSupport(), 0);
    std::this_thread::sleep_for(400ms);
    int32_t left[kSpectrumSize];
    int32_t right[kSpectrumSize];
    vbmp3_getSpectrum(left, right);
    // 10 dB looser than the 98 expected on the dummy driver: it is enough that the tone clearly
    // shows in its band without a device.
    EXPECT_GE(BandPeaks(left)[2], 88);
    ASSERT_TRUE(WaitForSeconds(1, 2s));
    ASSERT_TRUE(WaitForState(kStateStopped, 3s));
    const auto took = std::chrono::steady_clock::now() - start;
    // The clock has to keep real time: without the lower bound, an engine that raced through the
    // samples with no device to hold it back would pass.
    EXPECT_GE(took, 1900ms);
    EXPECT_LE(took, 2800ms);
    vbmp3_free();
    const std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("silent clock"), std::string::npos) << messages;
}

}  // namespace
}  // namespace korimba::engine::test
