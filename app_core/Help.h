#pragma once

#include <string>
#include <vector>

#include "app_core/AppPaths.h"

namespace korimba {

inline constexpr const char* kHelpOption = "--help";

// Whether the command line asks for the help text: its one argument is
// kHelpOption and no file of that name exists, which would be a name to play.
bool AsksForHelp(const std::vector<std::string>& arguments);

// What the program does with its arguments and where it keeps its files.
std::string HelpText(const AppPaths& paths);

}  // namespace korimba
