// A stream queued to follow the current play, as the disk driver captures
// it: its first sample comes right after the last of the one before, and a
// queue dropped in time leaves nothing of it to be heard.
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace korimba::engine::test {
namespace {

using namespace std::chrono_literals;

constexpr int kRate = 44100;
constexpr size_t kFirstFrames = kRate;       // one second, longer than the engine decodes ahead
constexpr size_t kSecondFrames = kRate / 2;  // half a second
constexpr size_t kDeclickFrames = kRate * 5 / 1000;  // the ramp of every start

// The first track sounds above zero in every sample, the second below, so
// that each sample tells which track it is from.
int16_t FirstSample(size_t frame, int channel) {
    return int16_t(std::lround(32768 * (0.3 + 0.2 * std::sin(0.01 * double(frame) + channel))));
}
int16_t SecondSample(size_t frame, int channel) {
    return int16_t(std::lround(32768 * (-0.3 + 0.2 * std::sin(0.013 * double(frame) + channel))));
}

void Put(std::ofstream& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(char((value >> (8 * i)) & 0xff));
}

// A stereo PCM WAV file of frames frames at rate.
std::string WriteWav(const std::string& path, size_t frames, int16_t (*sample)(size_t, int),
                     int rate = kRate) {
    std::ofstream out(path, std::ios::binary);
    const auto data = uint32_t(frames * 4);
    out << "RIFF";
    Put(out, 36 + data, 4);
    out << "WAVEfmt ";
    Put(out, 16, 4);
    Put(out, 1, 2);  // PCM
    Put(out, 2, 2);
    Put(out, uint32_t(rate), 4);
    Put(out, uint32_t(rate) * 4, 4);
    Put(out, 4, 2);
    Put(out, 16, 2);
    out << "data";
    Put(out, data, 4);
    for (size_t f = 0; f < frames; ++f)
        for (int channel = 0; channel < 2; ++channel) Put(out, uint16_t(sample(f, channel)), 2);
    return path;
}

std::atomic<int> g_endNotices{0};
void CountEnd(void*) { ++g_endNotices; }

// The engine on a capture at real-time pace, so that the first track is
// still being decoded when the second is queued.
class EngineGapless : public testing::Test {
protected:
    EngineGapless()
        : capture(UseCapture()),
          // Beside the test's own capture: the tests run at the same time.
          first(WriteWav(capture + ".first.wav", kFirstFrames, FirstSample)),
          second(WriteWav(capture + ".second.wav", kSecondFrames, SecondSample)) {
        unsetenv("SDL_DISKAUDIODELAY");
        vbmp3_init();
        g_endNotices = 0;
        vbmp3_setEndNotice(CountEnd, nullptr);
    }
    ~EngineGapless() override { vbmp3_free(); }

    void PlayFirst() {
        StreamInfo info{};
        ASSERT_NE(vbmp3_open(first.c_str(), &info) & 0xffff, 0);
        vbmp3_play();
    }
    int32_t QueueSecond(const std::string& path) {
        StreamInfo info{};
        return vbmp3_queueNext(vbmp3_prepareOpen(path.c_str()), &info);
    }
    Capture Heard() {
        EXPECT_TRUE(WaitForState(kStateStopped, 10s));
        vbmp3_free();
        return ReadCapture(capture, kRate);
    }

    std::string capture, first, second;
};

TEST_F(EngineGapless, TheSecondTracksFirstSampleFollowsTheFirstTracksLast) {
    PlayFirst();
    StreamInfo info{};
    ASSERT_EQ(vbmp3_queueNext(vbmp3_prepareOpen(second.c_str()), &info), 1);
    EXPECT_EQ(info.samplingRate, kRate);
    EXPECT_EQ(vbmp3_getNextQueued(), 1);
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (vbmp3_getNextQueued() == 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(2ms);
    // The second play is heard from its own start, and the first one's end
    // was told.
    int32_t seconds = -1;
    EXPECT_EQ(vbmp3_getState(&seconds), kStatePlaying);
    EXPECT_EQ(seconds, 0);
    EXPECT_EQ(g_endNotices.load(), 1);
    EXPECT_EQ(vbmp3_cancelNext(), 0);  // too late: it plays

    const Capture c = Heard();
    EXPECT_EQ(g_endNotices.load(), 2);
    ASSERT_EQ(c.left.size(), kFirstFrames + kSecondFrames);
    size_t wrong = 0;
    for (size_t f = kDeclickFrames; f < c.left.size(); ++f) {
        const bool firstTrack = f < kFirstFrames;
        const size_t at = firstTrack ? f : f - kFirstFrames;
        const auto sample = firstTrack ? FirstSample : SecondSample;
        wrong += std::fabs(c.left[f] - float(sample(at, 0)) / 32768) > 1e-4f;
        wrong += std::fabs(c.right[f] - float(sample(at, 1)) / 32768) > 1e-4f;
    }
    EXPECT_EQ(wrong, 0u);
}

// MPEG audio: each file's encoder delay and padding are trimmed, so a
// second of tone followed by itself is two seconds of tone, without silence.
TEST_F(EngineGapless, MpegTracksFollowWithoutTheirDelayAndPadding) {
    const std::string tone = Fixture("one_second.mp3");
    StreamInfo info{};
    ASSERT_NE(vbmp3_open(tone.c_str(), &info) & 0xffff, 0);
    vbmp3_play();
    ASSERT_EQ(QueueSecond(tone), 1);
    const Capture c = Heard();
    EXPECT_NEAR(double(c.left.size()), 2.0 * kRate, 2);
    size_t run = 0, longest = 0;
    for (const float sample : c.left) {
        run = std::fabs(sample) < 1e-3f ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    EXPECT_LT(longest, size_t(kRate / 1000));  // a zero crossing, not a gap
}

// Dropped before the decoder reaches it, or while it is being decoded, or by
// a stop: the first track ends as it would have, and nothing of the second
// is heard (none of its samples, all below zero).
enum class Drop { CancelAtOnce, CancelWhileDecoded, Stop };

class EngineGaplessDrop : public EngineGapless, public testing::WithParamInterface<Drop> {};

TEST_P(EngineGaplessDrop, LeavesNothingOfTheQueuedTrack) {
    PlayFirst();
    ASSERT_EQ(QueueSecond(second), 1);
    if (GetParam() != Drop::CancelAtOnce) std::this_thread::sleep_for(850ms);
    if (GetParam() == Drop::Stop) {
        vbmp3_stop();
        EXPECT_EQ(vbmp3_getNextQueued(), 0);
        PlayFirst();  // and a play after it plays what it opens
    } else {
        EXPECT_EQ(vbmp3_cancelNext(), 1);
        EXPECT_EQ(vbmp3_getNextQueued(), 0);
    }
    const Capture c = Heard();
    EXPECT_EQ(g_endNotices.load(), 1);
    ASSERT_GE(c.left.size(), kFirstFrames);
    EXPECT_GE(*std::min_element(c.left.begin(), c.left.end()), 0.0f);
    if (GetParam() != Drop::Stop) EXPECT_EQ(c.left.size(), kFirstFrames);
}

INSTANTIATE_TEST_SUITE_P(Drops, EngineGaplessDrop,
                         testing::Values(Drop::CancelAtOnce, Drop::CancelWhileDecoded, Drop::Stop));

// Where the next track cannot follow in the same output, the queue is
// refused and the play ends as ever.
enum class Refusal { FadeIn, FadeOut, OtherRate, NothingPlays };

class EngineGaplessRefusal : public EngineGapless, public testing::WithParamInterface<Refusal> {};

TEST_P(EngineGaplessRefusal, RefusesAndPlaysOnAlone) {
    std::string next = second;
    switch (GetParam()) {
    case Refusal::FadeIn: vbmp3_setFadeIn(1); break;
    case Refusal::FadeOut: vbmp3_setFadeOut(1); break;
    case Refusal::OtherRate:
        next = WriteWav(capture + ".22k.wav", kSecondFrames, SecondSample, kRate / 2);
        break;
    case Refusal::NothingPlays: {
        StreamInfo info{};
        ASSERT_NE(vbmp3_open(first.c_str(), &info) & 0xffff, 0);
        EXPECT_EQ(QueueSecond(next), 0);
        return;
    }
    }
    PlayFirst();
    EXPECT_EQ(QueueSecond(next), 0);
    EXPECT_EQ(vbmp3_getNextQueued(), 0);
    const Capture c = Heard();
    EXPECT_EQ(g_endNotices.load(), 1);
    EXPECT_EQ(c.left.size(), kFirstFrames);
    EXPECT_GE(*std::min_element(c.left.begin(), c.left.end()), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Refusals, EngineGaplessRefusal,
                         testing::Values(Refusal::FadeIn, Refusal::FadeOut, Refusal::OtherRate,
                                         Refusal::NothingPlays));

}  // namespace
}  // namespace korimba::engine::test
