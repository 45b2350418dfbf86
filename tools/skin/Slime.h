#pragma once

#include <QImage>

namespace korimba::skin {

// The slime sheet: four 23 x 23 cells side by side, pictures on white in the
// top row, their masks (black on white) below. Cells 0 and 1 are the two
// animation frames of the blue slime, cells 2 and 3 those of the pink one.
QImage DrawSlimeSheet();

// The program's icon: a blue slime on a transparent size x size square, for
// the sizes of kIconSizes (the window's own icon is the 32 pixel one).
inline constexpr int kIconSizes[] = {16, 32, 48, 64, 128, 256};
QImage DrawIcon(int size);

}  // namespace korimba::skin
