#pragma once

#include <QImage>

#include "mainwindow/Skin.h"

namespace korimba::testing {

// A plain skin of the right sizes, for tests of the window that do not look
// at the artwork: grey pictures, white sprite sheets (so nothing shows).
inline Skin PlainSkin() {
    auto plain = [](int w, int h, QRgb colour = qRgb(128, 128, 128)) {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    };
    Skin skin;
    skin.background = plain(225, 100, qRgb(40, 40, 60));
    skin.picWave = plain(67, 24);
    skin.PicSuraPlace = plain(44, 23);
    skin.PicTitle = plain(118, 52, qRgb(20, 20, 40));
    skin.PicButton = plain(76, 55);
    skin.PicButtonGraphic = plain(76, 55, qRgb(200, 200, 200));
    skin.PicButton2Graphic = plain(57, 14);
    skin.PicMenuGraphic = plain(36, 20);
    skin.PicBarH = plain(11, 76);
    skin.PicPointerH = plain(8, 10, qRgb(255, 255, 255));
    skin.PicBarW = plain(50, 13);
    skin.PicPointerW = plain(10, 8, qRgb(255, 255, 255));
    skin.PicnSpec = plain(1, 19, qRgb(255, 255, 255));
    skin.PicSura = plain(92, 46, qRgb(255, 255, 255));
    skin.icon = QImage(32, 32, QImage::Format_ARGB32);
    skin.icon.fill(Qt::transparent);
    return skin;
}

}  // namespace korimba::testing
