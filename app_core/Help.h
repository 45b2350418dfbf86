#pragma once

#include <string>
#include <vector>

#include "app_core/AppPaths.h"

namespace korimba {

// What a start is asked for before anything else.
// kPlayPause, kNext and kPrevious are the desktop entry's actions, asked
// of the running player.
enum class Asked { kPlay, kHelp, kVersion, kPlayPause, kNext, kPrevious };

// The first of the options (--help, -h, --version, -V, --play-pause,
// --next, --previous) among the arguments decides, wherever it stands: none
// of them is ever a name to play, unless a file of that name exists.
Asked WhatIsAsked(const std::vector<std::string>& arguments);

// What --version prints.
inline constexpr const char* kVersionText = "KORIMBA 1.00\n";

// What the program does with its arguments and where it keeps its files.
std::string HelpText(const AppPaths& paths);

}  // namespace korimba
