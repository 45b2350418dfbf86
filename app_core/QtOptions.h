#pragma once

#include <string>
#include <vector>

namespace korimba {

// The arguments without the options Qt takes for itself (-style, -platform,
// -display, ... with their values, also written with two dashes or with
// "=value"), so that they never become names to play; QApplication reads
// them from the command line as it is.
std::vector<std::string> WithoutQtOptions(const std::vector<std::string>& arguments);

}  // namespace korimba
