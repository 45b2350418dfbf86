#pragma once

#include <string>
#include <vector>

#include "common/MessageBoxes.h"

namespace korimba {

// The file names in a text that may hold one name or several: the command
// line (names after blanks) and the Open dialog's result (names after NULs).
// A text of at most 255 characters that, cleaned, names an existing file is
// that one name, blanks and all; any other text is split at every single
// delimiter, so adjacent delimiters give an empty name between them. An
// empty text gives no names, and so does a text too long to split (the
// splitter then says so in a message box).
std::vector<std::string> NamesOf(const std::string& raw, const std::string& delimiter,
                                 MessageBoxes& messages);

}  // namespace korimba
