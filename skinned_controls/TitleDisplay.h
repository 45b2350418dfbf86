#pragma once

#include <QImage>
#include <QRect>
#include <QString>

#include <cstdint>

#include "playback/TrackInfo.h"
#include "skinned_controls/RasterSurface.h"

namespace korimba {

// The time, track text and stream facts box. Everything is drawn into the
// back buffer; what reaches the box's own surface (the box as the window
// shows it) is all of it or only the elapsed-time digits. The window paints
// TitleImage() and repaints the rectangle each Present call returns.
class TitleDisplay {
public:
    // picture: the 118 x 52 background of the box.
    TitleDisplay(const TrackInfo& trackInfo, const QImage& picture);

    // Redraws the back buffer from TrackInfo with position as the elapsed
    // seconds, then presents all of it, or with partial only the digits.
    // Returns the rectangle of the box that changed.
    QRect DrawTitle(std::int32_t position, bool partial);
    // Copies the whole back buffer to the box; also what a repaint of the
    // box after it was covered needs.
    QRect PresentTitle();
    // Copies only the elapsed-time digits.
    QRect PresentTimeDigits();

    const QImage& TitleImage() const { return m_titleBox.Image(); }
    const QImage& TitleBackImage() const { return m_titleBack.Image(); }

private:
    const TrackInfo& m_trackInfo;
    RasterSurface m_titleBox;
    RasterSurface m_titleBack;
};

// Seconds as the display writes them: "00:59", "02:05", "62:05", "100:00".
QString TimeText(std::int32_t seconds);

}  // namespace korimba
