/*
 * Pins down how SplitFields cuts a text at a delimiter and when it gives std::nullopt instead of
 * fields, and checks that FieldsFitOneSplit keeps the same limit. The size tests stand just inside
 * and just outside a room of 32766 characters, in which a field takes its own length plus one.
 */
#include "common/FieldSplitter.h"

#include <gtest/gtest.h>

namespace korimba {
namespace {

using Fields = std::vector<std::string>;

struct SplitCase {
    std::string text;
    Fields fields;
};

// GoogleTest finds this by argument lookup and names a failing case by its text alone.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.text); }

class SplitFieldsTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitFieldsTest, SplitsAtEverySingleBlank) {
    EXPECT_EQ(SplitFields(GetParam().text, ' '), GetParam().fields);
}

// A blank ends a field rather than parting two: "one   " has three blanks and gives three fields,
// and "one " gives no empty one after it.
INSTANTIATE_TEST_SUITE_P(Cases, SplitFieldsTest,
                         ::testing::Values(SplitCase{"one two", {"one", "two"}},
                                           SplitCase{"one  two", {"one", "", "two"}},
                                           SplitCase{"one ", {"one"}},
                                           SplitCase{"one   ", {"one", "", ""}},
                                           SplitCase{" one", {"", "one"}}, SplitCase{"", {""}},
                                           SplitCase{" ", {""}}, SplitCase{"曲 曲", {"曲", "曲"}},
                                           SplitCase{"a,b c", {"a,b", "c"}}));

// Counted in characters, not bytes, each field with the blank after it.
TEST(SplitFields, TakesTextsUpToTheSplitsRoom) {
    EXPECT_EQ(SplitFields(std::string(32765, 'x'), ' '), Fields{std::string(32765, 'x')});
    EXPECT_EQ(SplitFields(std::string(32765, 'x') + " ", ' '), Fields{std::string(32765, 'x')});
    std::string kana;
    for (int i = 0; i < 32765; ++i) kana += "曲";
    EXPECT_TRUE(SplitFields(kana, ' ').has_value());

    // 5 + 1 for "first" and 32760 + 1 for the rest make 32767, one too many.
    EXPECT_EQ(SplitFields("first " + std::string(32760, 'y'), ' '), std::nullopt);
    EXPECT_EQ(SplitFields(std::string(32766, 'x') + " ", ' '), std::nullopt);
    EXPECT_EQ(SplitFields(kana + "曲", ' '), std::nullopt);
}

TEST(SplitFields, RefusesManyShortFields) {
    std::string text;
    for (int i = 0; i < 20000; ++i) text += "ab ";
    EXPECT_EQ(SplitFields(text, ' '), std::nullopt);
}

TEST(FieldsFitOneSplit, CountsEachFieldWithOneDelimiter) {
    EXPECT_TRUE(FieldsFitOneSplit({}));
    EXPECT_TRUE(FieldsFitOneSplit({std::string(32765, 'x')}));
    EXPECT_FALSE(FieldsFitOneSplit({std::string(32766, 'x')}));
    // Twice 16382 + 1 is 32766, which just fits; one more character does not.
    EXPECT_TRUE(FieldsFitOneSplit({std::string(16382, 'x'), std::string(16382, 'y')}));
    EXPECT_FALSE(FieldsFitOneSplit({std::string(16382, 'x'), std::string(16383, 'y')}));
    EXPECT_FALSE(FieldsFitOneSplit(Fields(32767, "")));
}

}  // namespace
}  // namespace korimba
