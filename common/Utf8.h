#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace korimba {

// Text inside the program is UTF-8 in std::string. A "character" of the
// settings file, the command line and the splitter is one code point; a byte that starts no valid
// sequence counts as one character of its own, so damaged text is still measured.

bool IsValidUtf8(std::string_view text);

// Length in bytes of the character that starts at text[pos].
std::size_t CharLengthAt(std::string_view text, std::size_t pos);

// Number of characters of text.
std::size_t CharCount(std::string_view text);

// The first maxChars characters of text.
std::string_view FirstChars(std::string_view text, std::size_t maxChars);
// The longest start of text that fits in maxBytes bytes without cutting a
// character in half (a fixed-width field).
std::string_view FirstBytesWhole(std::string_view text, std::size_t maxBytes);

}  // namespace korimba
