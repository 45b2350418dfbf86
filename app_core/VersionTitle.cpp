#include "app_core/VersionTitle.h"

#include <cmath>

namespace korimba {

std::string VersionTitle(double x) {
    const bool kana = std::floor(x * 10 + 0.99) <= 1;
    const std::string prefix = kana ? "こりんばくん Ver" : "KORIMBA Ver ";
    // The minor number shows with its first two digits.
    return prefix + std::to_string(kVersionMajor) + "." +
           std::to_string(kVersionMinor).substr(0, 2);
}

}  // namespace korimba
