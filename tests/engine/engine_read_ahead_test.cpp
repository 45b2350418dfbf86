// A pipeline that resamples gives the same samples whether its decoding runs
// ahead on a thread of its own or inline: the read-ahead thread loses, doubles
// and reorders nothing, whatever sizes the decoder's reads come in.
#include "EngineTestSupport.h"
#include "engine/DecodePipeline.h"
#include "engine/StreamOpener.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace korimba::engine::test {
namespace {

struct PipelineCase {
    const char* name;
    const char* file;
    int outputRate;
    bool endFade;
    bool equalizer;
};

std::vector<float> PipelineOutput(const PipelineCase& c, Decoding decoding) {
    OpenedStream opened = OpenStream(Fixture(c.file), DecoderOptions{});
    EXPECT_NE(opened.decoder, nullptr) << c.file;
    if (!opened.decoder) return {};
    DecodePipeline pipeline(std::move(opened.decoder), c.outputRate,
                            c.endFade ? size_t(c.outputRate) : 0, decoding);
    if (c.equalizer)
        pipeline.SetEqualizer(
            std::array<int32_t, kEqualizerBands>{96, -64, 32, 0, 128, -128, 64, 0, -32, 16});
    std::vector<float> all;
    std::vector<float> block;
    while (pipeline.Next(block)) all.insert(all.end(), block.begin(), block.end());
    return all;
}

class EngineReadAhead : public testing::TestWithParam<PipelineCase> {};

TEST_P(EngineReadAhead, GivesTheSamplesOfInlineDecoding) {
    const std::vector<float> inlined = PipelineOutput(GetParam(), Decoding::kInline);
    const std::vector<float> readAhead = PipelineOutput(GetParam(), Decoding::kReadAhead);
    ASSERT_FALSE(inlined.empty());
    EXPECT_EQ(readAhead.size(), inlined.size());
    EXPECT_TRUE(readAhead == inlined);
}

INSTANTIATE_TEST_SUITE_P(
    Streams, EngineReadAhead,
    testing::Values(PipelineCase{"StereoMpegUp", "cbr128.mp3", 48000, true, true},
                    PipelineCase{"MonoMpegToHighest", "mono22.mp3", 192000, false, false},
                    PipelineCase{"VariableMpegDown", "vbr.mp3", 8000, true, false},
                    PipelineCase{"PcmWave", "pcm.wav", 96000, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korimba::engine::test
