// Megabytes of zero bytes after the audio, as a broken copy or download leaves
// them: no command waits on the decoder searching them for frames, and the
// play ends by itself.
#include "EngineTestSupport.h"

#include "engine/DecodePipeline.h"
#include "engine/StreamOpener.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

namespace korimba::engine::test {
namespace {

using namespace std::chrono_literals;

// A second of audio, then this many zero bytes (a sparse file: nothing to write).
constexpr uintmax_t kJunkBytes = 32u << 20;

class EngineJunk : public ::testing::Test {
protected:
    void SetUp() override {
        // On the silent clock: closing SDL's dummy device waits for a period
        // of its thread, which has nothing to do with decoding.
        UseAudioDriver("korimba-no-such-driver");
        m_junk = m_dir / "junk.mp3";
        std::filesystem::copy_file(Fixture("one_second.mp3"), m_junk);
        std::filesystem::resize_file(m_junk, std::filesystem::file_size(m_junk) + kJunkBytes);
        ::testing::internal::CaptureStderr();  // the news that there is no device
        vbmp3_init();
        ASSERT_NE(vbmp3_open(m_junk.c_str(), nullptr) & 0xffff, 0);
        vbmp3_play();
    }
    void TearDown() override {
        vbmp3_free();
        ::testing::internal::GetCapturedStderr();
    }

    korimba::testing::TempDir m_dir;
    std::string m_junk;
};

TEST_F(EngineJunk, PlayEndsByItself) { EXPECT_TRUE(WaitForState(kStateStopped, 5s)); }

struct CommandCase {
    const char* name;
    void (*command)();
};

class EngineJunkCommand : public EngineJunk, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(EngineJunkCommand, ReturnsWithoutWaitingForTheDecoder) {
    // Decoding runs ahead of what is heard: by now it is past the audio.
    std::this_thread::sleep_for(1200ms);
    const auto start = std::chrono::steady_clock::now();
    GetParam().command();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 50ms);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, EngineJunkCommand,
    ::testing::Values(CommandCase{"Stop", [] { vbmp3_stop(); }},
                      CommandCase{"OpenAnother",
                                  [] { vbmp3_open(Fixture("cbr128.mp3").c_str(), nullptr); }},
                      CommandCase{"Free", [] { vbmp3_free(); }}),
    [](const auto& info) { return std::string(info.param.name); });

class EngineInterrupt : public ::testing::TestWithParam<int> {};

// The stop that the player gives the decoder thread along with its flag.
TEST_P(EngineInterrupt, EndsTheStreamWithinWhatWasDecodedAhead) {
    OpenedStream opened = OpenStream(Fixture("cbr128.mp3"), DecoderOptions{});
    ASSERT_TRUE(opened.decoder);
    DecodePipeline pipeline(std::move(opened.decoder), GetParam(), 0);
    std::vector<float> block;
    ASSERT_TRUE(pipeline.Next(block));
    pipeline.Interrupt();
    size_t framesAfter = 0;
    while (pipeline.Next(block)) framesAfter += block.size() / 2;
    // Of the three seconds, at most what the read-ahead thread holds is left.
    EXPECT_LT(framesAfter, size_t(pipeline.OutputRate()));
}

// The stream's own rate, and resampled (decoded on a read-ahead thread).
INSTANTIATE_TEST_SUITE_P(Rates, EngineInterrupt, ::testing::Values(0, 48000));

}  // namespace
}  // namespace korimba::engine::test
