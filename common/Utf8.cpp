/*
 * Walks UTF-8 text one character at a time. ValidSequenceAt judges the bytes at a position, and
 * CharLengthAt turns its 0 for "invalid" into a step of one byte. Counting and cutting by
 * characters therefore always advance, even through damaged text.
 */
#include "common/Utf8.h"

#include <algorithm>

namespace korimba {

namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of a valid sequence starting at pos, or 0 when none starts there.
std::size_t ValidSequenceAt(std::string_view text, std::size_t pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t length = 0;
    // Only the second byte has a range that depends on the lead byte. E0 80 80 fails because 80 is
    // below A0, so CharCount sees three characters there.
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is invalid; this must come before the later bytes
    // are read.
    if (pos + length > text.size()) return 0;
    const auto second = static_cast<unsigned char>(text[pos + 1]);
    if (second < low || second > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (!IsContinuation(static_cast<unsigned char>(text[pos + i]))) return 0;
    return length;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = ValidSequenceAt(text, pos);
        if (length == 0) return false;
        pos += length;
    }
    return true;
}

// pos must be less than text.size(), since the byte there is read unconditionally.
std::size_t CharLengthAt(std::string_view text, std::size_t pos) {
    const std::size_t length = ValidSequenceAt(text, pos);
    return length == 0 ? 1 : length;
}

std::size_t CharCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); pos += CharLengthAt(text, pos)) ++count;
    return count;
}

std::string_view FirstChars(std::string_view text, std::size_t maxChars) {
    std::size_t pos = 0;
    for (std::size_t n = 0; n < maxChars && pos < text.size(); ++n) pos += CharLengthAt(text, pos);
    return text.substr(0, pos);
}

std::string_view FirstBytesWhole(std::string_view text, std::size_t maxBytes) {
    std::size_t length = std::min(text.size(), maxBytes);
    // Looks at the first byte left out: if it continues a character, the cut moves back to that
    // character's start. For "a" followed by C3 A9 and a limit of 2, the length drops from 2 to 1.
    if (length < text.size())
        while (length > 0 && IsContinuation(static_cast<unsigned char>(text[length]))) --length;
    return text.substr(0, length);
}

}  // namespace korimba
