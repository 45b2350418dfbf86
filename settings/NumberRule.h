#pragma once

#include <cstdint>
#include <string_view>

namespace korimba {

// The value of the decimal number at the start of text: optional sign,
// digits, fraction and exponent, with blanks anywhere inside ignored;
// reading stops at the first character that cannot continue the number.
// A text without a leading number gives 0. A number too large for a double
// gives plus or minus infinity.
double LeadingNumber(std::string_view text);

// Rounds to the nearest integer, halves to the even neighbour (2.5 gives 2,
// 3.5 gives 4). Values beyond the type's range are clamped to its limits,
// so an absurd setting still gives the nearest usable one.
std::int16_t RoundToInt16(double value);
std::int32_t RoundToInt32(double value);

}  // namespace korimba
