#pragma once

#include <string>

namespace korimba::testing {

// text, times over: the long fields and frames the tag tests are made of.
inline std::string Repeated(const std::string& text, int times) {
    std::string repeated;
    for (int i = 0; i < times; ++i) repeated += text;
    return repeated;
}

}  // namespace korimba::testing
