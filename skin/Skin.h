#pragma once

#include <QImage>

namespace korimba {

// The bitmaps of the main window, as compiled into the program. Sizes are
// part of the layout; the drawing code relies on them.
struct Skin {
    QImage background;               // 225 x 100: frame, button legends, decoration
    QImage spectrumBox;              // 67 x 24: spectrum box background
    QImage slimeBox;                 // 44 x 23: slime box background
    QImage titleBox;                 // 118 x 52: title display background
    QImage transportButtons;         // 76 x 55: the six transport buttons, normal
    QImage pressedTransportButtons;  // 76 x 55: the same, pressed
    QImage toolButtons;     // 57 x 14: three 19 x 7 tool cells; row 0 normal, row 7 pressed
    QImage frameButtons;    // 36 x 20: three 12 x 10 frame cells; row 0 normal, row 10 pressed
    QImage volumeTrack;     // 11 x 76: volume track
    QImage volumePointer;   // 8 x 10: pointer image rows 0-4 (on white), mask rows 5-9
    QImage balanceTrack;    // 50 x 13: balance track (the box shows 50 x 11)
    QImage balancePointer;  // 10 x 8: pointer image columns 0-4 (on white), mask columns 5-9
    QImage barColours;      // 1 x 19: colour strip of the spectrum bars
    QImage slimeSheet;      // 92 x 46: slime sheet, images on white in row 0, masks in row 23
    QImage icon;            // 32 x 32: the program's icon
    QImage playlistIcon;    // 32 x 32: the playlist window's icon
};

// The skin compiled into the program. Every image is in Format_RGB32,
// except the icons, which have an alpha channel.
const Skin& LoadSkin();

}  // namespace korimba
