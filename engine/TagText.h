// Tag texts for StreamInfo's fixed-width fields.
#pragma once

#include <string>
#include <string_view>

namespace korimba::engine {

// Bytes a tag stores as Latin-1, as UTF-8: read as CP932 when they decode as
// such and hold at least one double-byte character (Japanese taggers wrote
// Shift-JIS into Latin-1 fields), otherwise as Latin-1.
std::string TextFromLatin1Field(std::string_view bytes);

// UTF-8 text that a tag library already converted from Latin-1: when every
// character is below U+0100 the original bytes are recovered and read as above.
std::string TextFromConvertedLatin1(std::string_view utf8);

// Copies utf8 into a zero-terminated field of size bytes, cut at a character
// boundary.
void CopyToField(char* field, size_t size, std::string_view utf8);

}  // namespace korimba::engine
