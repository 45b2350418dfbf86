#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

#include <vector>

#include "playback/TrackInfo.h"
#include "skinned_controls/ButtonPanels.h"

namespace korimba {

// What a control of the main window is to a screen reader.
enum class ControlRole { Button, Slider, Text, Picture };

// What a slider or a display shows.
enum class ControlShows { Nothing, Volume, Balance, Time, Title, StreamFacts };

// One control of the main window as screen readers and tool tips name it:
// a button of a panel, a bar or a display.
struct MainControl {
    const char* name;  // Japanese, also the tool tip of a button or a bar
    QRect place;       // in the window's skin pixels
    ControlRole role;
    PanelAction action = PanelAction::None;  // what a button runs
    ControlShows shows = ControlShows::Nothing;
};

// Every control, in reading order: the transport buttons, the tool and
// frame buttons, the bars, the displays.
const std::vector<MainControl>& MainControls();

// What a display that shows the time, the title or the stream facts reads
// of a track, as one text: its lines apart by a line break, the stream facts
// by spaces. Empty for what shows no text of the track.
QString TrackText(ControlShows shows, const TrackInfo& track);

// The button or bar at a skin pixel, the one a tool tip names; null
// elsewhere.
const MainControl* ToolTipControlAt(QPoint at);

}  // namespace korimba
