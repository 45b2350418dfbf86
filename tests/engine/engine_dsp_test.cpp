// The equalizer and the tag texts, tested on their own.
#include "engine/Equalizer.h"
#include "engine/TagText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace korimba::engine {
namespace {

// A stereo sine of hz at rate, amplitude 0.1.
std::vector<float> Sine(double hz, int rate, size_t frames) {
    std::vector<float> out(frames * 2);
    for (size_t i = 0; i < frames; ++i)
        out[2 * i] = out[2 * i + 1] = float(0.1 * std::sin(2 * M_PI * hz * double(i) / rate));
    return out;
}

// Largest second difference of the left channel: for a sine of amplitude a
// and angular step w it is a * w * w; a click shows as a spike far above.
float LargestBend(const std::vector<float>& stereo, size_t from, size_t to) {
    float bend = 0;
    for (size_t i = from + 2; i < to; ++i)
        bend = std::max(bend, std::fabs(stereo[2 * i] - 2 * stereo[2 * i - 2] + stereo[2 * i - 4]));
    return bend;
}

TEST(EngineEqualizerFilter, ChangesGlideInsteadOfJumping) {
    // A band switched from 0 to +12 dB, and then off, while a tone in it plays.
    const int rate = 44100;
    std::vector<float> audio = Sine(1000, rate, rate);
    Equalizer equalizer(rate, 2);
    const std::array<int32_t, kEqualizerBands> boost{0, 0, 0, 0, 128};
    const size_t block = 512;
    for (size_t at = 0; at < size_t(rate); at += block) {
        if (at == 10 * block) equalizer.SetBands(&boost);
        if (at == 50 * block) equalizer.SetBands(nullptr);
        equalizer.Process(audio.data() + at * 2, std::min(block, size_t(rate) - at));
    }
    const double w = 2 * M_PI * 1000 / rate;
    const float boostedBend = float(0.4 * w * w);  // 12 dB up: amplitude 0.4
    EXPECT_LT(LargestBend(audio, 0, size_t(rate)), boostedBend * 1.5f);
    // Boosted in the middle, back to the plain tone at the end.
    EXPECT_NEAR(LargestBend(audio, 30 * block, 40 * block), boostedBend, boostedBend * 0.05f);
    EXPECT_NEAR(LargestBend(audio, 80 * block, 85 * block), boostedBend / 4, boostedBend * 0.02f);
}

struct TextCase {
    const char* name;
    std::string bytes;
    std::string utf8;
};

class EngineLatin1Field : public testing::TestWithParam<TextCase> {};

TEST_P(EngineLatin1Field, ReadsCp932OnlyWhenItHoldsDoubleByteText) {
    EXPECT_EQ(TextFromLatin1Field(GetParam().bytes), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, EngineLatin1Field,
    testing::Values(TextCase{"Ascii", "Test Tone", "Test Tone"},
                    TextCase{"Latin1", "Caf\xe9", "Caf\xc3\xa9"},
                    // "日本" in CP932.
                    TextCase{"Cp932", "\x93\xfa\x96\x7b", "\xe6\x97\xa5\xe6\x9c\xac"},
                    // Half-width katakana alone are single bytes: Latin-1 wins.
                    TextCase{"HalfWidthOnly", "\xb1\xb2", "\xc2\xb1\xc2\xb2"},
                    // A lead byte without a valid second byte is not CP932.
                    TextCase{"BrokenCp932", "\x93\x20", "\xc2\x93 "},
                    TextCase{"StopsAtZero", std::string("AB\0CD", 5), "AB"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EngineTagText, ConvertedLatin1IsReadAgainAsCp932) {
    // A tag library read the CP932 bytes of "日本" as Latin-1 characters.
    EXPECT_EQ(TextFromConvertedLatin1("\xc2\x93\xc3\xba\xc2\x96\x7b"), "\xe6\x97\xa5\xe6\x9c\xac");
    // Real Unicode text stays as it is.
    EXPECT_EQ(TextFromConvertedLatin1("\xe6\x97\xa5"), "\xe6\x97\xa5");
}

TEST(EngineTagText, FieldIsCutAtACharacterBoundary) {
    char field[6];
    CopyToField(field, sizeof field, "ab\xe6\x97\xa5\xe6\x9c\xac");  // "ab日本": 8 bytes
    EXPECT_STREQ(field, "ab\xe6\x97\xa5");
    CopyToField(field, sizeof field, "abc");
    EXPECT_STREQ(field, "abc");
}

}  // namespace
}  // namespace korimba::engine
