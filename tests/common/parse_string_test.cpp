/*
 * Runs the string splitter against a table of texts and delimiters, then at the limit of its
 * 16-bit position. Each parser gets a recorder in place of real message boxes, so the tests can
 * see whether a message was shown and what it said. The table expects silence and an exact list of
 * pieces; the overflow tests expect a zero count, one message and a partly filled list.
 */
#include "common/clsParseString.h"

#include <gtest/gtest.h>

#include "tests/support/RecordingMessageBoxes.h"

namespace korimba {
namespace {

using namespace std::string_literals;
using Pieces = std::vector<std::string>;

struct ParseCase {
    std::string strg;
    std::string delimiter;
    Pieces pieces;
};

// GoogleTest finds this by argument-dependent lookup, so it has to live in the same namespace as
// ParseCase. PrintToString keeps NULs and other control characters visible in the failure text.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << ::testing::PrintToString(c.strg) << " at " << ::testing::PrintToString(c.delimiter);
}

class DoParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(DoParseTest, SplitsIntoPieces) {
    testing::RecordingMessageBoxes messages;
    clsParseString parser(messages);
    // More pieces than any case produces, so a call that appended or overwrote without clearing
    // the list would be noticed.
    Pieces result{"stale", "pieces", "from", "before", "call"};
    const std::int16_t count = parser.DoParse(GetParam().strg, GetParam().delimiter, result);
    EXPECT_EQ(count, static_cast<std::int16_t>(GetParam().pieces.size()));
    EXPECT_EQ(result, GetParam().pieces);
    EXPECT_TRUE(messages.shown.empty());
}

// One delimiter at the very end closes the last piece without opening another: "one " gives one
// piece, while "one   " gives "one" and two empty ones. An empty text still counts as one empty
// piece. The s suffix keeps the NULs inside the literals.
INSTANTIATE_TEST_SUITE_P(
    Cases, DoParseTest,
    ::testing::Values(
        ParseCase{"one two", " ", {"one", "two"}}, ParseCase{"one  two", " ", {"one", "", "two"}},
        ParseCase{"one ", " ", {"one"}}, ParseCase{"one   ", " ", {"one", "", ""}},
        ParseCase{" one", " ", {"", "one"}}, ParseCase{"", " ", {""}}, ParseCase{" ", " ", {""}},
        ParseCase{"/music\0a.mp3\0b.mp3"s, "\0"s, {"/music", "a.mp3", "b.mp3"}},
        // Only a delimiter of exactly one character ever matches.
        ParseCase{"a, b, c", ", ", {"a, b, c"}}, ParseCase{"a b", "", {"a b"}},
        // Characters, not bytes: a multi-byte delimiter and pieces.
        ParseCase{"曲A、曲B、", "、", {"曲A", "曲B"}}, ParseCase{"曲 曲", " ", {"曲", "曲"}}));

TEST(DoParse, FailsAtTheSixteenBitLimitWithAMessage) {
    testing::RecordingMessageBoxes messages;
    clsParseString parser(messages);
    Pieces result;

    // 32,765 characters still fit: the running position ends at 32,767.
    EXPECT_EQ(parser.DoParse(std::string(32765, 'x'), " ", result), 1);
    EXPECT_TRUE(messages.shown.empty());

    // One character more than the text above moves the final position to 32,768, just past the
    // largest 16-bit value.
    const std::string longText = "first " + std::string(32760, 'y');  // 32,766 characters
    // Zero signals the failure, so the count and the size of the list disagree here.
    EXPECT_EQ(parser.DoParse(longText, " ", result), 0);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].caption, "DoParse");
    EXPECT_EQ(messages.shown[0].text, "Overflow");
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Exclamation);
    // The pieces stored before the failure stay.
    ASSERT_EQ(result.size(), 2u);
    EXPECT_EQ(result[0], "first");
    EXPECT_EQ(result[1], std::string(32760, 'y'));
}

TEST(DoParse, FailsForManyShortPieces) {
    testing::RecordingMessageBoxes messages;
    clsParseString parser(messages);
    std::string text;
    // The text has 60,000 characters. The 20,000 pieces would fit a 16-bit count, so it is the
    // position that overflows, after roughly 10,900 pieces of three characters each.
    for (int i = 0; i < 20000; ++i) text += "ab ";
    Pieces result;
    EXPECT_EQ(parser.DoParse(text, " ", result), 0);
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_LT(result.size(), 20000u);
}

}  // namespace
}  // namespace korimba
