#pragma once

namespace korimba {

// Where a saved window edge is put back: a window saved partly off screen
// comes back with at least half of it visible. An edge further out than
// minus half the window's size becomes 0; one beyond the screen's size minus
// half the window's size becomes the screen's size minus the window's size.
constexpr int ClampWindowEdge(int edge, int windowSize, int screenSize) {
    if (edge < -windowSize / 2) return 0;
    if (edge > screenSize - windowSize / 2) return screenSize - windowSize;
    return edge;
}

// The same along one axis of a desktop of several screens that starts at
// desktopStart and spans desktopSize pixels: a window left on a second screen
// comes back there instead of being pulled onto the first.
constexpr int ClampWindowEdgeToDesktop(int edge, int windowSize, int desktopStart,
                                       int desktopSize) {
    return desktopStart + ClampWindowEdge(edge - desktopStart, windowSize, desktopSize);
}

// Positions are stored in 1/1440 inch, 15 per pixel at 96 dots per inch.
inline constexpr int kTwipsPerPixel = 15;

}  // namespace korimba
