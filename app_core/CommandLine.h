#pragma once

#include <string>
#include <vector>

#include "message_boxes/MessageBoxes.h"

namespace korimba {

// The file names of the command line, in order. Each argument is read as a
// command line of its own: one that, cleaned, names an existing file gives
// that one name (blanks and all, at any length); anything else is split at
// every single blank, so adjacent blanks give an empty name between them.
// An empty argument gives no name, and one too long to split gives none
// either (a message box says so).
std::vector<std::string> CommandNames(const std::vector<std::string>& arguments,
                                      MessageBoxes& messages);

// The arguments as one text, as a second instance tests it for emptiness.
std::string JoinedCommandLine(const std::vector<std::string>& arguments);

}  // namespace korimba
