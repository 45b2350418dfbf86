// Undamaged streams lose no frame to the checks that keep junk from being
// decoded, whatever comes after their audio: the end of the file, a tag. And
// a stream gives the same samples whatever sizes it is read in.
#include "EngineTestSupport.h"
#include "engine/StreamOpener.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace korimba::engine::test {
namespace {

size_t FramesOf(Decoder& decoder) {
    std::vector<float> block(4096 * size_t(decoder.Format().channels));
    size_t total = 0;
    while (const size_t frames = decoder.Read(block.data(), 4096)) total += frames;
    return total;
}

struct StreamCase {
    const char* file;
    size_t frames;
};

class EngineUndamaged : public testing::TestWithParam<StreamCase> {};

TEST_P(EngineUndamaged, DecodesEveryFrame) {
    OpenedStream opened = OpenStream(Fixture(GetParam().file), DecoderOptions{});
    ASSERT_TRUE(opened.decoder);
    EXPECT_EQ(FramesOf(*opened.decoder), GetParam().frames);
}

// With a LAME header the stream gives exactly the encoded samples; without
// one, whole frames (1152 samples, 576 at the MPEG 2.5 rate). mono22 is MPEG 2,
// whose first frame takes its reservoir from the info frame before it.
INSTANTIATE_TEST_SUITE_P(
    Streams, EngineUndamaged,
    testing::Values(StreamCase{"cbr128.mp3", 3 * 44100}, StreamCase{"one_second.mp3", 44100},
                    StreamCase{"cp932_v1.mp3", 44100},  // an ID3v1 tag after the audio
                    StreamCase{"ape_footer.mp3", 44100}, StreamCase{"v23_picture.mp3", 44100},
                    StreamCase{"wrapped.rmp", 3 * 44100}, StreamCase{"crc_copyright.mp3", 44100},
                    StreamCase{"mono22.mp3", 2 * 22050}, StreamCase{"mpeg25.mp3", 16 * 576},
                    StreamCase{"vbr_noxing.mp3", 155 * 1152}),
    [](const auto& info) {
        std::string name = info.param.file;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

// Reads of readFrames each; the samples, or none when the file does not open.
std::vector<float> SamplesOf(const std::string& file, size_t readFrames) {
    OpenedStream opened = OpenStream(Fixture(file), DecoderOptions{});
    if (!opened.decoder) return {};
    const size_t channels = size_t(opened.decoder->Format().channels);
    std::vector<float> all;
    std::vector<float> block(readFrames * channels);
    while (const size_t frames = opened.decoder->Read(block.data(), readFrames))
        all.insert(all.end(), block.begin(), block.begin() + long(frames * channels));
    return all;
}

class EngineReadSizes : public testing::TestWithParam<const char*> {};

TEST_P(EngineReadSizes, GiveTheSameSamples) {
    // Frames decode straight into a read that has room for them, and through
    // the decoder's own buffer into one that has not: reads shorter than a
    // frame, just a frame long, and of many frames with a part left over.
    const std::vector<float> whole = SamplesOf(GetParam(), 1 << 20);
    ASSERT_FALSE(whole.empty());
    for (size_t readFrames : {1, 1000, 1152, 2304, 5000})
        EXPECT_TRUE(SamplesOf(GetParam(), readFrames) == whole) << readFrames;
}

INSTANTIATE_TEST_SUITE_P(Streams, EngineReadSizes,
                         testing::Values("cbr128.mp3", "mono22.mp3", "mpeg25.mp3",
                                         "garbage_middle.mp3"),
                         [](const auto& info) {
                             std::string name = info.param;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

}  // namespace
}  // namespace korimba::engine::test
