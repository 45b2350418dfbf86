// Bytes in memory open and decode exactly as the same bytes in a file.
#include "EngineTestSupport.h"
#include "engine/MemoryFile.h"
#include "engine/StreamOpener.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace korimba::engine::test {
namespace {

// Reads the whole file unconverted, since binary mode leaves line endings alone. A file that
// cannot be opened gives an empty vector and no error, so the caller checks first that it exists.
std::vector<unsigned char> BytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Read counts in frames and the block in samples, so a stereo block holds 8192 floats. Only the
// frames returned are appended, which keeps a short last block from adding old samples; 0 frames
// end the loop.
std::vector<float> DecodeAll(Decoder& decoder) {
    std::vector<float> all;
    std::vector<float> block(4096 * size_t(decoder.Format().channels));
    while (const size_t frames = decoder.Read(block.data(), 4096))
        all.insert(all.end(), block.begin(), block.begin() + frames * decoder.Format().channels);
    return all;
}

class EngineMemoryOpen : public testing::TestWithParam<const char*> {};

TEST_P(EngineMemoryOpen, MatchesTheFile) {
    const std::string path = Fixture(GetParam());
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << GetParam() << ": its encoder is not installed";
    // Declared before the streams, the bytes and the memory file are destroyed after them and so
    // outlast the decoder opened on them.
    const std::vector<unsigned char> bytes = BytesOf(path);
    MemoryFile memory(bytes);
    const DecoderOptions options{1, 1, 0};  // reduction and mono reach both
    const OpenedStream fromFile = OpenStream(path, options);
    const OpenedStream fromMemory = OpenStream(memory, options);

    EXPECT_EQ(fromMemory.error, fromFile.error);
    // Stops here when only one side opened, as the lines below use both decoders.
    ASSERT_EQ(fromMemory.decoder != nullptr, fromFile.decoder != nullptr);
    // Compares every byte of the record, unused and padding ones included, so both opens must fill
    // it alike.
    EXPECT_EQ(std::memcmp(&fromMemory.info, &fromFile.info, sizeof(StreamInfo)), 0);
    if (!fromFile.decoder) return;
    EXPECT_EQ(fromMemory.decoder->Format().rate, fromFile.decoder->Format().rate);
    EXPECT_EQ(fromMemory.decoder->Format().channels, fromFile.decoder->Format().channels);
    EXPECT_EQ(DecodeAll(*fromMemory.decoder), DecodeAll(*fromFile.decoder));
}

INSTANTIATE_TEST_SUITE_P(Files, EngineMemoryOpen,
                         testing::Values("cbr128.mp3", "vbr.mp3", "vbr_noxing.mp3", "mono22.mp3",
                                         "wrapped.rmp", "pcm.wav", "lying.wav", "float.wav",
                                         "empty.mp3", "random.mp3", "id3only.mp3",
                                         "garbage_middle.mp3", "garbage_at_23165.mp3", "tone.flac",
                                         "tone.ogg", "tone.opus", "damaged.flac"),
                         [](const auto& info) {
                             // Test names may not hold a dot: cbr128.mp3 becomes cbr128_mp3.
                             std::string name = info.param;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

}  // namespace
}  // namespace korimba::engine::test
