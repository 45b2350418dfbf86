#pragma once

#include <string>

namespace korimba {

// The reason for a failed system call as the user reads it: our own Japanese
// words for the failures a user meets with files, folders and discs, the
// system's words (English under most locales) for any other. Safe on any
// thread.
std::string SystemErrorText(int errorNumber);

}  // namespace korimba
