#pragma once

#include <cstddef>
#include <span>
#include <string>

namespace korimba {

// A profile (INI) file: "[Section]" lines open sections, "key=value" lines
// hold settings. Section and key names match without regard to letter case;
// blanks around names and values do not count, and a value in matching
// quotes loses them. The first matching section and key win. A UTF-8
// byte-order mark at the start of the file is read past and kept.

// How much of a profile file is read: a settings file holds a few
// kilobytes. Of a file that goes on beyond this, only the lines that end
// within it count; the rest, the line it cuts through included, is taken as
// absent, and such a file is never written.
inline constexpr std::size_t kProfileReadLimit = std::size_t(1) << 20;

// The value of key in section, cut to maxChars characters; defaultValue
// (cut the same way) when the file, the section or the key is missing or the
// file cannot be read. beyondLimit, when given, tells whether the file goes
// on beyond kProfileReadLimit.
std::string ReadProfileString(const std::string& path, const std::string& section,
                              const std::string& key, const std::string& defaultValue,
                              std::size_t maxChars, bool* beyondLimit = nullptr);

struct ProfileEntry {
    std::string section;
    std::string key;
    std::string value;
};

enum class ProfileWrite {
    Written,
    NotWritten,   // refused, or the file could not be read or replaced: it stays as it was
    BeyondLimit,  // the file goes on beyond kProfileReadLimit: it stays as it was
};

// Replaces the key's value, or adds the key to its section, creating the
// section and the file when needed; every other line stays byte for byte.
// The file is replaced through a temporary file, so a failure leaves the old
// one intact. A name or value holding a line break or NUL (it would change
// other lines) and a key holding "=" are refused.
ProfileWrite WriteProfileString(const std::string& path, const std::string& section,
                                const std::string& key, const std::string& value);

// Writes the entries in one replace of the file, giving the bytes that
// WriteProfileString would give for each of them in turn; an entry that it
// would refuse is left out, and with every entry refused nothing is written.
ProfileWrite WriteProfileStrings(const std::string& path, std::span<const ProfileEntry> entries);

}  // namespace korimba
