#pragma once

#include <string>
#include <string_view>

namespace korimba {

// Text made on Japanese Windows is CP932 (Shift_JIS with Microsoft's
// extensions). A byte sequence that is not CP932 becomes U+FFFD, one per
// offending byte, so nothing stops the conversion.
std::string Cp932ToUtf8(std::string_view bytes);

// The CP932 form of a UTF-8 text. A character that CP932 lacks becomes "?",
// as on Windows, and so does each byte that is not UTF-8.
std::string Utf8ToCp932(std::string_view text);

// Whether a CP932 character starting with this byte takes two bytes.
inline bool IsCp932LeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9f) || (c >= 0xe0 && c <= 0xfc);
}

}  // namespace korimba
