/*
 * Compares a name's lower-cased end with a fixed list; no file is opened.
 */
#include "common/AudioNames.h"

#include <array>

#include "common/TextHelpers.h"

namespace korimba {

bool NamesOtherAudio(std::string_view name) {
    static constexpr std::array<std::string_view, 4> kEndings{".flac", ".ogg", ".oga", ".opus"};
    for (const std::string_view ending : kEndings) {
        // The size test keeps the subtraction from wrapping for a short name.
        if (name.size() >= ending.size() &&
            LowerCase(std::string(name.substr(name.size() - ending.size()))) == ending)
            return true;
    }
    return false;
}

}  // namespace korimba
