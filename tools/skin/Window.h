#pragma once

#include <QImage>
#include <QRect>

#include "mainwindow/SkinLayout.h"

namespace korimba::skin {

// Where the window's boxes sit, and the size of their pictures.
constexpr QRect kWaveBox = kPicWave;
constexpr QRect kSlimeBox = kPicSuraPlace;
constexpr QRect kTitleBox = kPicTitle;
constexpr QRect kTransportBox = kPicButton;
constexpr QRect kToolBox = kPicButton2;
constexpr QRect kFrameBox = kPicButtonMenu;
constexpr QRect kVolumeBox = kPicBarH;
constexpr QRect kBalanceBox(kPicBarW.topLeft(), QSize(50, 13));  // the window shows its top 11 rows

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
