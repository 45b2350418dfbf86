// A seek as the disk driver captures it: what was heard before, the short
// ramp of the stop, then the stream from the very sample asked for, to its
// end; the seconds heard count from there.
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace korimba::engine::test {
namespace {

using namespace std::chrono_literals;

constexpr int kRate = 44100;
constexpr size_t kWavFrames = 2 * kRate;
constexpr size_t kDeclickFrames = kRate * 5 / 1000;  // the fade-in of every start and resume

// Never zero, so that no sample of the file is taken for the silence
// around a capture; the left channel rises through the file.
float WavSample(size_t frame, int channel) {
    if (channel == 0) return 0.1f + 0.8f * float(frame) / float(kWavFrames);
    return 0.3f + 0.2f * float(std::sin(0.01 * double(frame)));
}

std::string WriteWav(const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    const auto put = [&](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out.put(char((value >> (8 * i)) & 0xff));
    };
    const auto data = uint32_t(kWavFrames * 4);
    out << "RIFF";
    put(36 + data, 4);
    out << "WAVEfmt ";
    put(16, 4);
    put(1, 2);
    put(2, 2);
    put(kRate, 4);
    put(kRate * 4, 4);
    put(4, 2);
    put(16, 2);
    out << "data";
    put(data, 4);
    for (size_t f = 0; f < kWavFrames; ++f)
        for (int channel = 0; channel < 2; ++channel)
            put(uint16_t(int16_t(std::lround(32768 * WavSample(f, channel)))), 2);
    return path;
}

float Stored(float sample) { return float(std::lround(32768 * sample)) / 32768; }

int32_t SecondsHeard() {
    int32_t seconds = -1;
    vbmp3_getState(&seconds);
    return seconds;
}

class EngineSeek : public testing::Test {
protected:
    EngineSeek() : capture(UseCapture()), wav(WriteWav(capture + ".wav")) {
        unsetenv("SDL_DISKAUDIODELAY");  // real time: the play is under way at the seek
        vbmp3_init();
    }
    ~EngineSeek() override { vbmp3_free(); }

    void Open(const std::string& path) {
        StreamInfo info{};
        ASSERT_NE(vbmp3_open(path.c_str(), &info) & 0xffff, 0);
    }
    // The frames of the capture from the seek on: the stream's last ones,
    // after the fade-in of its first kDeclickFrames.
    Capture Heard() {
        EXPECT_TRUE(WaitForState(kStateStopped, 10s));
        vbmp3_free();
        return ReadCapture(capture, kRate);
    }

    std::string capture, wav;
};

// expected(frame, channel): the stream's samples; the capture's last
// `after` frames must be them from frame total - after on, as heard after
// the fade-in.
void ExpectTail(const Capture& c, size_t total, size_t from,
                const std::function<float(size_t, int)>& expected, float tolerance) {
    const size_t after = total - from;
    ASSERT_GE(c.left.size(), after);
    const size_t start = c.left.size() - after;
    size_t wrong = 0;
    for (size_t k = 0; k < after; ++k) {
        const float gain = std::min(1.0f, float(k + 1) / float(kDeclickFrames));
        wrong += std::fabs(c.left[start + k] - gain * expected(from + k, 0)) > tolerance;
        wrong += std::fabs(c.right[start + k] - gain * expected(from + k, 1)) > tolerance;
    }
    EXPECT_EQ(wrong, 0u);
    // The frame before, where one was heard, is of the stop's ramp, not of
    // the stream beyond the place.
    if (start > 0) EXPECT_GT(std::fabs(c.left[start - 1] - expected(from, 0)), tolerance);
}

TEST_F(EngineSeek, APlayGoesOnFromTheSampleAskedFor) {
    Open(wav);
    vbmp3_play();
    std::this_thread::sleep_for(150ms);
    ASSERT_EQ(vbmp3_seek(1500), 1);
    EXPECT_EQ(vbmp3_getState(nullptr), kStatePlaying);
    EXPECT_EQ(SecondsHeard(), 1);
    EXPECT_GE(vbmp3_getHeardMilliseconds(), 1500);
    ExpectTail(
        Heard(), kWavFrames, 1500 * kRate / 1000,
        [](size_t f, int ch) { return Stored(WavSample(f, ch)); }, 1e-5f);
}

TEST_F(EngineSeek, APauseStaysPausedAtThePlaceAndRestartGoesOnFromThere) {
    Open(wav);
    vbmp3_play();
    std::this_thread::sleep_for(150ms);
    vbmp3_pause();
    ASSERT_EQ(vbmp3_seek(1200), 1);
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(vbmp3_getState(nullptr), kStatePaused);
    EXPECT_EQ(SecondsHeard(), 1);
    vbmp3_restart();
    ExpectTail(
        Heard(), kWavFrames, 1200 * kRate / 1000,
        [](size_t f, int ch) { return Stored(WavSample(f, ch)); }, 1e-5f);
}

// The start of a run that goes on where the last one stopped: an open file,
// not played yet, made ready at a place.
TEST_F(EngineSeek, AFileOpenedAndStoppedIsPausedAtThePlace) {
    Open(wav);
    ASSERT_EQ(vbmp3_seek(1700), 1);
    EXPECT_EQ(vbmp3_getState(nullptr), kStatePaused);
    EXPECT_EQ(SecondsHeard(), 1);
    ASSERT_EQ(vbmp3_seek(1234), 1);  // 54419.4 frames: the place itself comes back
    EXPECT_EQ(vbmp3_getHeardMilliseconds(), 1234);
    ASSERT_EQ(vbmp3_seek(1700), 1);
    vbmp3_restart();
    const Capture c = Heard();
    EXPECT_EQ(c.left.size(), kWavFrames - 1700 * kRate / 1000);
    ExpectTail(
        c, kWavFrames, 1700 * kRate / 1000,
        [](size_t f, int ch) { return Stored(WavSample(f, ch)); }, 1e-5f);
}

TEST_F(EngineSeek, MpegAudioGoesOnFromTheSampleAsAPlayFromTheStartHasIt) {
    vbmp3_free();
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    const Capture whole = PlayToEnd("vbr.mp3", kRate);
    constexpr size_t kMpegFrames = 4 * kRate;  // the encoder's delay and padding trimmed
    ASSERT_LE(whole.left.size(), kMpegFrames);
    ASSERT_GE(whole.left.size(), kMpegFrames - 50);
    // What the capture's silence trimming took from its start.
    const size_t lead = kMpegFrames - whole.left.size();
    const auto sample = [&](size_t f, int ch) {
        if (f < lead) return 0.0f;
        return ch == 0 ? whole.left[f - lead] : whole.right[f - lead];
    };

    UseCapture();
    unsetenv("SDL_DISKAUDIODELAY");
    vbmp3_init();
    Open(Fixture("vbr.mp3"));
    vbmp3_play();
    std::this_thread::sleep_for(150ms);
    ASSERT_EQ(vbmp3_seek(2345), 1);
    EXPECT_EQ(SecondsHeard(), 2);
    ExpectTail(Heard(), kMpegFrames, 2345 * kRate / 1000, sample, 1e-4f);
}

TEST_F(EngineSeek, APlaceBeyondTheEndOrNothingOpenIsRefused) {
    EXPECT_EQ(vbmp3_seek(100), 0);
    EXPECT_EQ(vbmp3_getLastErrorNo(), kErrNothingOpen);
    Open(wav);
    vbmp3_play();
    EXPECT_EQ(vbmp3_seek(2100), 0);
    EXPECT_EQ(vbmp3_getLastErrorNo(), kErrOutOfRange);
    EXPECT_EQ(vbmp3_seek(-1), 0);
    EXPECT_EQ(vbmp3_getState(nullptr), kStatePlaying);
    Open(Fixture("vbr.mp3"));
    EXPECT_EQ(vbmp3_seek(60000), 0);
    EXPECT_EQ(vbmp3_getLastErrorNo(), kErrOutOfRange);
    EXPECT_EQ(vbmp3_getState(nullptr), kStateStopped);
}

}  // namespace
}  // namespace korimba::engine::test
