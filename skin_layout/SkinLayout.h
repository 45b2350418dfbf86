#pragma once

#include <QRect>

namespace korimba {

// Where each box of the main window sits, in pixels inside the window, and
// the size it shows. The skin's pictures are drawn to fit these places.
inline constexpr QRect kSpectrumBox(15, 17, 67, 24);    // spectrum
inline constexpr QRect kSlimeBox(180, 77, 44, 23);      // slime
inline constexpr QRect kTitleBox(13, 44, 118, 52);      // time, track and stream texts
inline constexpr QRect kTransportBox(141, 22, 76, 55);  // transport buttons
inline constexpr QRect kToolBox(88, 18, 19, 21);        // tool buttons
inline constexpr QRect kFrameBox(187, 1, 36, 10);       // minimize, shade, close
inline constexpr QRect kVolumeBox(3, 17, 11, 76);       // volume bar
inline constexpr QRect kBalanceBox(132, 86, 50, 11);    // balance bar (its picture is 13 high)

}  // namespace korimba
