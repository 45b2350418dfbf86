/*
 * Reads a decimal number from the front of a text and rounds doubles to 16 or 32-bit integers.
 * LeadingNumber has NumberScanner copy the usable characters into a plain string, converts that
 * with from_chars and turns to OutOfRangeValue when the result does not fit a double. The rounding
 * functions share RoundTo, which also takes infinities, so a number just read can be passed
 * straight on.
 */
#include "settings/NumberRule.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace korimba {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Walks the text character by character, skipping blanks, and collects the
// number in a plain form that from_chars reads.
class NumberScanner {
public:
    explicit NumberScanner(std::string_view text) : m_text(text) {}

    // "- 1 2.5e+x" gives "-12.5": blanks vanish, and an exponent without digits is dropped whole.
    // An empty result means that no mantissa digit was found.
    std::string Scan() {
        std::string number;
        if (Peek() == '+' || Peek() == '-') number += Take();
        const std::size_t mantissaStart = number.size();
        while (IsDigit(Peek())) number += Take();
        if (Peek() == '.') {
            Take();
            number += '.';
            while (IsDigit(Peek())) number += Take();
        }
        // The point is not a digit: "-." gives 2 - 1 - 1 = 0 and so is no number.
        const std::size_t digits =
            number.size() - mantissaStart - (number.find('.') != std::string::npos);
        if (digits == 0) return {};
        if (Peek() == 'e' || Peek() == 'E') {
            Take();
            std::string exponent = "e";
            if (Peek() == '+' || Peek() == '-') exponent += Take();
            const std::size_t exponentDigitsStart = exponent.size();
            while (IsDigit(Peek())) exponent += Take();
            if (exponent.size() > exponentDigitsStart) number += exponent;
        }
        return number;
    }

private:
    // Moves m_pos past blanks. Take reads at m_pos unchecked, so it may only follow a Peek that
    // returned a character of the text.
    char Peek() {
        while (m_pos < m_text.size() && IsBlank(m_text[m_pos])) ++m_pos;
        return m_pos < m_text.size() ? m_text[m_pos] : '\0';
    }
    char Take() { return m_text[m_pos++]; }

    std::string_view m_text;
    std::size_t m_pos = 0;
};

// from_chars reports a result beyond a double's range without a value:
// decide between infinity and zero from the number's decimal magnitude.
double OutOfRangeValue(const std::string& number) {
    const bool negative = number[0] == '-';
    const std::size_t first = number.find_first_of("123456789");
    const std::size_t point = number.find('.');
    const std::size_t exponentAt = number.find('e');
    const std::size_t mantissaEnd = exponentAt == std::string::npos ? number.size() : exponentAt;
    const std::size_t integerEnd = point == std::string::npos ? mantissaEnd : point;
    // Position of the leading digit relative to the decimal point.
    double magnitude =
        first < integerEnd ? double(integerEnd - first) : -double(first - integerEnd);
    if (exponentAt != std::string::npos) {
        // Read as a double, since the digits may exceed an integer type.
        double exponent = 0;
        std::from_chars(number.data() + exponentAt + 1 + (number[exponentAt + 1] == '+'),
                        number.data() + number.size(), exponent);
        magnitude += exponent;
    }
    // The sign alone decides, as out-of-range numbers lie far from 1: "123e400" gives 3 + 400 =
    // 403, so infinity; "0.001e-400" gives -3 - 400 = -403, so zero.
    if (magnitude <= 0) return negative ? -0.0 : 0.0;
    const double infinity = std::numeric_limits<double>::infinity();
    return negative ? -infinity : infinity;
}

template <typename Int>
Int RoundTo(double value) {
    // NaN would fail both comparisons below and reach the cast, which is undefined for it.
    if (std::isnan(value)) return 0;
    const double rounded = std::nearbyint(value);
    // The limits are checked before the cast, which is undefined for values out of range. As a
    // 16-bit integer, 40000 gives 32767.
    if (rounded <= double(std::numeric_limits<Int>::min())) return std::numeric_limits<Int>::min();
    if (rounded >= double(std::numeric_limits<Int>::max())) return std::numeric_limits<Int>::max();
    return static_cast<Int>(rounded);
}

}  // namespace

double LeadingNumber(std::string_view text) {
    const std::string number = NumberScanner(text).Scan();
    if (number.empty()) return 0;
    // from_chars accepts a leading "-" but not a "+".
    const char* begin = number.data() + (number[0] == '+');
    double value = 0;
    const auto [end, error] = std::from_chars(begin, number.data() + number.size(), value);
    (void)end;
    if (error == std::errc::result_out_of_range) return OutOfRangeValue(number);
    return value;
}

std::int16_t RoundToInt16(double value) { return RoundTo<std::int16_t>(value); }
std::int32_t RoundToInt32(double value) { return RoundTo<std::int32_t>(value); }

}  // namespace korimba
