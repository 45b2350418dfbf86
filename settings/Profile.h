#pragma once

#include <cstddef>
#include <string>

namespace korimba {

// A profile (INI) file: "[Section]" lines open sections, "key=value" lines
// hold settings. Section and key names match without regard to letter case;
// blanks around names and values do not count, and a value in matching
// quotes loses them. The first matching section and key win. A UTF-8
// byte-order mark at the start of the file is read past and kept.

// The value of key in section, cut to maxChars characters; defaultValue
// (cut the same way) when the file, the section or the key is missing or the
// file cannot be read.
std::string ReadProfileString(const std::string& path, const std::string& section,
                              const std::string& key, const std::string& defaultValue,
                              std::size_t maxChars);

// Replaces the key's value, or adds the key to its section, creating the
// section and the file when needed; every other line stays byte for byte.
// The file is replaced through a temporary file, so a failure leaves the old
// one intact. A name or value holding a line break or NUL (it would change
// other lines) and a key holding "=" are refused. Returns false when nothing
// was written.
bool WriteProfileString(const std::string& path, const std::string& section, const std::string& key,
                        const std::string& value);

}  // namespace korimba
