#pragma once

#include <cstddef>
#include <cstdint>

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

// The output rate of a fresh start in Hz, also the settings dialog's first
// text for it: a CD's rate keeps the whole audible band of a track.
inline constexpr const char* kDefaultOutputRateText = "44100";
inline constexpr std::int32_t kDefaultOutputRate = 44100;

inline constexpr const char* kMain = "Main";
inline constexpr const char* kOption = "Option";

// Window edges in 1/1440 inch, with room for any signed 32-bit number: a
// window beyond 6,666 pixels on a wide desktop already needs six digits.
inline constexpr Key kLeft{kMain, "Left", 11, nullptr};
inline constexpr Key kTop{kMain, "Top", 11, nullptr};
inline constexpr Key kWindowShade{kMain, "WindowShade", 5, "False"};
inline constexpr Key kPlayMode{kMain, "PlayMode", 5, "0"};
// Ours: the scale chosen in the main window's menu, kept between runs.
inline constexpr Key kScale{kMain, "Scale", 5, ""};
inline constexpr Key kReduction{kOption, "reduction", 3, "0"};
inline constexpr Key kChannels{kOption, "Channels", 7, "stereo"};
inline constexpr Key kBitRate{kOption, "BitRate", 7, kDefaultOutputRateText};
inline constexpr Key kFadeIn{kOption, "FadeIn", 4, "OFF"};
inline constexpr Key kFadeOut{kOption, "FadeOut", 4, "OFF"};
// A drive is the mount point of its disc, a path of up to PATH_MAX - 1 bytes
// (a drive letter's three characters would never find the drive again).
inline constexpr Key kCdDrive{kOption, "CDDrive", 4095, ""};

}  // namespace korimba::settings_keys
