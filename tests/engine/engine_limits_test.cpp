// Streams whose headers claim what no real file has: the opener refuses them,
// and the pipeline's memory stays bounded whatever ratio it resamples at.
#include "engine/DecodePipeline.h"
#include "engine/StreamOpener.h"

#include "tests/support/AddressSpaceLimit.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace korimba::engine {
namespace {

void AppendLe(std::string& bytes, uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes += char((value >> (8 * i)) & 0xff);
}

// A PCM WAV whose "fmt " chunk says rate, channels and bits, holding a few
// frames of silence.
std::string PcmWave(uint32_t rate, uint16_t channels, uint16_t bits) {
    const uint32_t frameBytes = uint32_t(channels) * bits / 8;
    const uint32_t dataBytes = 4 * frameBytes;
    std::string bytes = "RIFF";
    AppendLe(bytes, 4 + 8 + 16 + 8 + dataBytes, 4);
    bytes += "WAVEfmt ";
    AppendLe(bytes, 16, 4);
    AppendLe(bytes, 1, 2);  // PCM
    AppendLe(bytes, channels, 2);
    AppendLe(bytes, rate, 4);
    AppendLe(bytes, rate * frameBytes, 4);
    AppendLe(bytes, frameBytes, 2);
    AppendLe(bytes, bits, 2);
    bytes += "data";
    AppendLe(bytes, dataBytes, 4);
    bytes.append(dataBytes, '\0');
    return bytes;
}

struct HeaderCase {
    const char* name;
    uint32_t rate;
    uint16_t channels;
    uint16_t bits;
    int32_t error;
};

class EngineWaveHeader : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(EngineWaveHeader, OpensRealRatesAndRefusesTheRest) {
    const HeaderCase& c = GetParam();
    korimba::testing::TempDir dir;
    const std::string path = dir.Write("claims.wav", PcmWave(c.rate, c.channels, c.bits));

    const OpenedStream opened = OpenStream(path, DecoderOptions{});
    EXPECT_EQ(opened.error, c.error);
    EXPECT_EQ(opened.decoder != nullptr, c.error == kErrNone);
    if (c.error == kErrNone) {
        EXPECT_EQ(opened.info.samplingRate, int32_t(c.rate));
        EXPECT_EQ(opened.info.bitRate, int64_t(c.rate) * c.channels * c.bits);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Claims, EngineWaveHeader,
    ::testing::Values(HeaderCase{"RateOverflowingTheBitRate", 0x7fffffff, 2, 16, kErrUnsupported},
                      HeaderCase{"OneHertz", 1, 2, 16, kErrUnsupported},
                      HeaderCase{"BelowTheLowestRate", 999, 1, 16, kErrUnsupported},
                      HeaderCase{"LowestRate", 1000, 1, 16, kErrNone},
                      HeaderCase{"HighestRateWithMostChannels", 768000, 64, 32, kErrNone},
                      HeaderCase{"AboveTheHighestRate", 768001, 2, 16, kErrUnsupported},
                      HeaderCase{"TooManyChannels", 48000, 65, 16, kErrUnsupported}),
    [](const auto& info) { return std::string(info.param.name); });

// Mono frames of a constant level at any claimed rate.
class ConstantDecoder final : public Decoder {
public:
    ConstantDecoder(int rate, size_t frames) : m_rate(rate), m_left(frames) {}
    AudioFormat Format() const override { return {m_rate, 1}; }
    size_t Read(float* out, size_t maxFrames) override {
        const size_t frames = std::min(maxFrames, m_left);
        std::fill(out, out + frames, 0.25f);
        m_left -= frames;
        return frames;
    }
    int BitRateNow() const override { return 0; }

private:
    int m_rate;
    size_t m_left;
};

struct RatioCase {
    const char* name;
    int inRate;
    int outRate;
    size_t inFrames;
};

// Runs the pipeline to its end in at most a gigabyte of address space; 0
// when no block was longer than a tenth of a second at the highest output
// rate and the length came out right.
int ResampleInLimitedMemory(const RatioCase& c) {
    korimba::testing::LimitAddressSpace();
    DecodePipeline pipeline(std::make_unique<ConstantDecoder>(c.inRate, c.inFrames), c.outRate, 0);
    std::vector<float> block;
    size_t largest = 0;
    size_t total = 0;
    while (pipeline.Next(block)) {
        largest = std::max(largest, block.size() / 2);
        total += block.size() / 2;
    }
    const double expected = double(c.inFrames) * c.outRate / c.inRate;
    std::fprintf(stderr, "largest=%zu total=%zu\n", largest, total);
    return largest <= 19200 && std::fabs(double(total) - expected) < 0.01 * expected ? 0 : 1;
}

class EngineResampledBlocks : public ::testing::TestWithParam<RatioCase> {};

TEST_P(EngineResampledBlocks, StayBoundedAndLoseNothing) {
    // In a child, so that a pipeline reaching for gigabytes fails there
    // instead of taking the machine's memory.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(ResampleInLimitedMemory(GetParam())), ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(
    Ratios, EngineResampledBlocks,
    ::testing::Values(RatioCase{"LowestStreamRateToHighestOutput", 1000, 192000, 3000},
                      RatioCase{"OneHertzToHighestOutput", 1, 192000, 3},
                      RatioCase{"HighestStreamRateToLowestOutput", 768000, 8000, 768000}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korimba::engine
