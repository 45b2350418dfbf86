#pragma once

#include <QImage>

#include "skin/Skin.h"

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
    skin.spectrumBox = plain(67, 24);
    skin.slimeBox = plain(44, 23);
    skin.titleBox = plain(118, 52, qRgb(20, 20, 40));
    skin.transportButtons = plain(76, 55);
    skin.pressedTransportButtons = plain(76, 55, qRgb(200, 200, 200));
    skin.toolButtons = plain(57, 14);
    skin.frameButtons = plain(36, 20);
    skin.volumeTrack = plain(11, 76);
    skin.volumePointer = plain(8, 10, qRgb(255, 255, 255));
    skin.balanceTrack = plain(50, 13);
    skin.balancePointer = plain(10, 8, qRgb(255, 255, 255));
    skin.barColours = plain(1, 19, qRgb(255, 255, 255));
    skin.slimeSheet = plain(92, 46, qRgb(255, 255, 255));
    skin.icon = QImage(32, 32, QImage::Format_ARGB32);
    skin.icon.fill(Qt::transparent);
    return skin;
}

}  // namespace korimba::testing
