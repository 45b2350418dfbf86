#pragma once

#include <string>
#include <string_view>

namespace korimba {

// Turns a text that came from a fixed-size buffer (a settings value, an
// engine record, a file line, the command line) into a plain text.
// In/out: afterwards `text` holds the text with its leading NUL, CR and LF
// characters removed (only when it held a NUL at all); the result is that
// text cut at its first NUL and trimmed of spaces.
std::string CleanText(std::string& text);
// A text with nothing to clean, as nearly all are, is handed back as it is.
std::string CleanText(std::string&& text);

// The cut-and-trim step alone: the text before the first NUL, without
// leading and trailing spaces (tabs stay).
std::string CutAtZero(std::string_view text);

// A folder's path ending in one "/", as the start of its entries' paths.
std::string WithTrailingSlash(std::string folder);

// The text with its letters A to Z in upper (lower) case: the comparisons
// without regard to case of names, keys and file endings. Other characters,
// Japanese ones included, stay as they are.
std::string UpperCase(std::string text);
std::string LowerCase(std::string text);

// The absolute, normalised form of an existing file or folder: relative
// names resolved against the current folder, "." and ".." and doubled or
// trailing separators removed, symbolic links kept as given. Empty when the
// entry does not exist or is no ordinary file or folder.
std::string LongPathOf(const std::string& path);

// True when path names a regular file (after following links).
bool FileExists(const std::string& path);

}  // namespace korimba
