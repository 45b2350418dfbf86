#pragma once

#include <QImage>

namespace korimba::skin {

// The six transport buttons, 76 x 55, one above the other in rows of nine:
// OPEN, BACK, PLAY, PAUSE, STOP, NEXT. Rows 0, 9, ... 54 are the dark seams
// between them and look the same in both states, so a pressed strip copied
// one row taller than its button never shows on its neighbour.
QImage DrawTransportButtons(bool pressed);

// Three 19 x 7 tool cells side by side (playlist, equalizer, tag editor),
// normal in the top row, pressed in the bottom row.
QImage DrawToolCells();

// Three 12 x 10 frame cells side by side (minimize, shade, close), normal in
// the top row, pressed in the bottom row.
QImage DrawFrameCells();

// The bar pointers: an 8 x 5 knob with its mask below it, and a 5 x 8 knob
// with its mask to its right; pictures on white, masks black on white.
QImage DrawVolumePointer();
QImage DrawBalancePointer();

// The playlist window's icon, 32 x 32 with an alpha channel: a sheet of
// track lines with a note on it.
QImage DrawPlaylistIcon();

}  // namespace korimba::skin
