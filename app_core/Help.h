#pragma once

#include <string>
#include <vector>

#include "app_core/AppPaths.h"

namespace korimba {

// What a start is asked for before anything else.
enum class Asked { kPlay, kHelp, kVersion };

// The first of the help options (--help, -h) and the version options
// (--version, -V) among the arguments decides, wherever it stands: none of
// them is ever a name to play, unless a file of that name exists.
Asked WhatIsAsked(const std::vector<std::string>& arguments);

// What --version prints.
inline constexpr const char* kVersionText = "KORIMBA 1.00\n";

// What the program does with its arguments and where it keeps its files.
std::string HelpText(const AppPaths& paths);

}  // namespace korimba
