#pragma once

#include <QImage>

namespace korimba::skin {

// The window's pictures. The boxes' own pictures are cut from the same
// drawing as the background, at the boxes' places, so they join the frame
// without a seam whichever of them lies on top.
struct WindowArt {
    QImage background;    // 225 x 100
    QImage picWave;       // 67 x 24
    QImage PicSuraPlace;  // 44 x 23
    QImage PicTitle;      // 118 x 52
    QImage PicButton;     // 76 x 55
    QImage PicBarH;       // 11 x 76
    QImage PicBarW;       // 50 x 13
};

WindowArt DrawWindow();

// The 1 x 19 colour strip the spectrum bars are cut from.
QImage DrawColourStrip();

}  // namespace korimba::skin
