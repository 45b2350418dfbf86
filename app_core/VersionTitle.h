#pragma once

#include <string>

namespace korimba {

inline constexpr int kVersionMajor = 0;
inline constexpr int kVersionMinor = 15;

// The title shown until the first track is opened: in about one start of
// ten (x below 0.101, x drawn uniformly from [0, 1)) the kana form
// "こりんばくん Ver0.15", otherwise "KORIMBA Ver 0.15".
std::string VersionTitle(double x);

}  // namespace korimba
