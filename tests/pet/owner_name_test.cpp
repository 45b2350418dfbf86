/*
 * Checks the conversion from UTF-8 to CP932 against a table of expected bytes, and a full-length
 * name there and back.
 */
#include <gtest/gtest.h>

#include "common/Cp932.h"

namespace korimba {
namespace {

struct EncodeCase {
    const char* text;
    const char* cp932;
};
// Without this, GoogleTest would print the struct's raw bytes instead of the text.
void PrintTo(const EncodeCase& c, std::ostream* out) {
    *out << ::testing::PrintToString(std::string(c.text));
}

// The owner name is kept in CP932; what CP932 lacks becomes "?".
const EncodeCase kEncodeCases[] = {
    {"", ""},
    {"abc", "abc"},
    {"あア", "\x82\xA0\x83\x41"},
    {"ｶﾀｶﾅ", "\xB6\xC0\xB6\xC5"},
    {"①", "\x87\x40"},
    {"😀x", "?x"},
    {"a\xFF"
     "b",
     "a?b"},
    {"\xE3\x81", "??"},
};

class Utf8ToCp932Test : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(Utf8ToCp932Test, EncodesAsJapaneseWindowsDoes) {
    EXPECT_EQ(Utf8ToCp932(GetParam().text), GetParam().cp932);
}

INSTANTIATE_TEST_SUITE_P(Cp932, Utf8ToCp932Test, ::testing::ValuesIn(kEncodeCases));

TEST(Utf8ToCp932, FifteenJapaneseCharactersTakeThirtyBytesAndReadBack) {
    const std::string name = "秘密結社ぽるかどん秘密結社ぽる";
    const std::string bytes = Utf8ToCp932(name);
    EXPECT_EQ(bytes.size(), 30u);
    EXPECT_EQ(Cp932ToUtf8(bytes), name);
}

}  // namespace
}  // namespace korimba
