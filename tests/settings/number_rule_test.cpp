/*
 * Pins two number rules: LeadingNumber, which reads the number at the start of a text, and the
 * rounding of a double to 16 or 32 bits. Both are checked through tables of inputs and results.
 * Neither rule reports an error; odd input ends in 0, infinity or the nearest limit.
 */
#include "settings/NumberRule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace korimba {
namespace {

struct NumberCase {
    const char* text;
    double value;
};

// GoogleTest finds this by argument type and uses it to label a case; PrintToString escapes bytes
// that are not printable.
void PrintTo(const NumberCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.text); }

class LeadingNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(LeadingNumberTest, ReadsTheNumberAtTheStart) {
    EXPECT_DOUBLE_EQ(LeadingNumber(GetParam().text), GetParam().value) << GetParam().text;
}

// Blanks are skipped even between digits, so "24 000" gives 24000. An exponent without digits is
// dropped, so "1e+" gives 1. A second point or a later sign ends the number: "1.5.3" gives 1.5 and
// "1-2" gives 1. Text that does not start with a number gives 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, LeadingNumberTest,
    ::testing::Values(NumberCase{"24000", 24000}, NumberCase{"  -3360", -3360}, NumberCase{"+7", 7},
                      NumberCase{"24 000", 24000}, NumberCase{"2\t4", 24}, NumberCase{"- 5", -5},
                      NumberCase{"1.5", 1.5}, NumberCase{".5", 0.5}, NumberCase{"5.", 5},
                      NumberCase{"-.25", -0.25}, NumberCase{"1e3", 1000},
                      NumberCase{"1 E -2", 0.01}, NumberCase{"2.5e+1x", 25}, NumberCase{"1e", 1},
                      NumberCase{"1e+", 1}, NumberCase{"1.5.3", 1.5}, NumberCase{"12abc", 12},
                      NumberCase{"1-2", 1}, NumberCase{"abc", 0}, NumberCase{"", 0},
                      NumberCase{"-", 0}, NumberCase{".", 0}, NumberCase{"e5", 0},
                      NumberCase{"&H10", 0},
                      NumberCase{"\xFF"
                                 "12",
                                 0},
                      NumberCase{"1e-400", 0}, NumberCase{"0.000e999999", 0}));

TEST(LeadingNumber, HugeValuesBecomeInfinite) {
    EXPECT_EQ(LeadingNumber("1e400"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(LeadingNumber("-9e99999999999999999999"), -std::numeric_limits<double>::infinity());
    // Overflow can come from digits alone, without any exponent.
    EXPECT_EQ(LeadingNumber(std::string(400, '9')), std::numeric_limits<double>::infinity());
}

TEST(RoundTo, HalvesGoToTheEvenNeighbourAndRangesClamp) {
    struct Row {
        double value;
        std::int16_t as16;
        std::int32_t as32;
    };
    // 2.5 goes down to 2 while 3.5 goes up to 4. Values out of range stop at the limit, and NaN
    // becomes 0. The lowest 32-bit value is written as a subtraction because 2147483648 does not
    // fit an int.
    const Row rows[] = {
        {1.5, 2, 2},
        {2.5, 2, 2},
        {3.5, 4, 4},
        {-2.5, -2, -2},
        {0.49, 0, 0},
        {-0.5, 0, 0},
        {32767, 32767, 32767},
        {32768, 32767, 32768},
        {-40000, -32768, -40000},
        {3e9, 32767, 2147483647},
        {-3e9, -32768, -2147483647 - 1},
        {std::numeric_limits<double>::infinity(), 32767, 2147483647},
        {std::nan(""), 0, 0},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(RoundToInt16(row.value), row.as16) << row.value;
        EXPECT_EQ(RoundToInt32(row.value), row.as32) << row.value;
    }
}

}  // namespace
}  // namespace korimba
