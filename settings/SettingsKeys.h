#pragma once

#include <cstddef>

namespace korimba::settings_keys {

// Every key of the settings file with its section, read length (in
// characters) and default text. The read length is part of the format: a
// longer stored value is cut to it.
struct Key {
    const char* section;
    const char* name;
    std::size_t readLength;
    const char* defaultText;  // nullptr where the caller supplies the default
};

inline constexpr const char* kMain = "Main";
inline constexpr const char* kOption = "Option";

inline constexpr Key kLeft{kMain, "Left", 5, nullptr};
inline constexpr Key kTop{kMain, "Top", 5, nullptr};
inline constexpr Key kWindowShade{kMain, "WindowShade", 5, "False"};
inline constexpr Key kPlayMode{kMain, "PlayMode", 5, "0"};
inline constexpr Key kReduction{kOption, "reduction", 3, "0"};
inline constexpr Key kChannels{kOption, "Channels", 7, "stereo"};
inline constexpr Key kBitRate{kOption, "BitRate", 7, "24000"};
inline constexpr Key kFadeIn{kOption, "FadeIn", 4, "OFF"};
inline constexpr Key kFadeOut{kOption, "FadeOut", 4, "OFF"};
inline constexpr Key kCdDrive{kOption, "CDDrive", 3, ""};

}  // namespace korimba::settings_keys
