// Tag texts for the records' fixed-width fields.
#pragma once

#include <string>
#include <string_view>

namespace korimba::engine {

// Bytes a tag stores as Latin-1, as UTF-8: read as CP932 when they decode as
// such and hold at least one double-byte character (Japanese taggers wrote
// Shift-JIS into Latin-1 fields), otherwise as Latin-1.
std::string TextFromLatin1Field(std::string_view bytes);

// Copies utf8 into a zero-terminated field of size bytes, cut at a character
// boundary.
void CopyToField(char* field, size_t size, std::string_view utf8);

}  // namespace korimba::engine
