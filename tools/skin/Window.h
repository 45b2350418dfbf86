#pragma once

#include <QImage>
#include <QRect>

#include "skin_layout/SkinLayout.h"

namespace korimba::skin {

// The balance track's picture: the box shows its top 11 rows.
constexpr QRect kBalanceTrack(kBalanceBox.topLeft(), QSize(50, 13));

// The window's pictures. The boxes' own pictures are cut from the same
// drawing as the background, at the boxes' places, so they join the frame
// without a seam whichever of them lies on top.
struct WindowArt {
    QImage background;        // 225 x 100
    QImage spectrumBox;       // 67 x 24
    QImage slimeBox;          // 44 x 23
    QImage titleBox;          // 118 x 52
    QImage transportButtons;  // 76 x 55
    QImage volumeTrack;       // 11 x 76
    QImage balanceTrack;      // 50 x 13
};

WindowArt DrawWindow();

// The 1 x 19 colour strip the spectrum bars are cut from.
QImage DrawColourStrip();

}  // namespace korimba::skin
