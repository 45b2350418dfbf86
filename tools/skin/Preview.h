#pragma once

#include <QImage>

namespace korimba::skin {

struct WindowArt;

// The window as it looks while music plays, enlarged scale times without
// smoothing: spectrum bars, pointers, slime and sample texts drawn the way
// the player draws them. For judging the look; the player never loads it.
// Needs a QGuiApplication for the texts.
QImage DrawPreview(const WindowArt& window, int scale);

}  // namespace korimba::skin
