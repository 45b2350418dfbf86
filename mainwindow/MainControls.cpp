/*
 * Describes the main window's controls in one table, from which names, places, roles and actions
 * are read. The buttons' places and actions come from the panels themselves, while the bars,
 * displays and pictures are listed by hand. The table is built on first use and then shared by
 * tool tip lookup and the other callers; TrackText turns a track into the text of one display.
 */
#include "mainwindow/MainControls.h"

#include <array>

#include "skin_layout/SkinLayout.h"
#include "skinned_controls/TitleDisplay.h"

namespace korimba {

namespace {

using R = ControlRole;
using S = ControlShows;

// Entry k names the button that ButtonPlace(k) and ButtonAction(k) describe, so the order must
// follow the panel's. A missing name would still compile and leave a null pointer.
constexpr std::array<const char*, TransportPanel::kButtons> kTransportNames{
    "開く", "前の曲", "再生", "一時停止", "停止", "次の曲"};
constexpr std::array<const char*, ToolPanel::kButtons> kToolNames{"プレイリスト", "イコライザ",
                                                                  "タグ編集"};
constexpr std::array<const char*, FramePanel::kButtons> kFrameNames{"最小化", "巻き上げ", "閉じる"};

// The lines of the title box, as it draws them.
constexpr QRect kTimeLine(2, 5, 113, 13);
// One rectangle for both title lines, rows 18 to 41; it meets the time line above (5 to 17) and
// the stream line below (from 42) without overlap.
constexpr QRect kTitleLines(2, 18, 113, 24);
constexpr QRect kStreamLine(1, 42, 119, 10);

template <typename Panel, std::size_t N>
void AddButtons(std::vector<MainControl>& controls, const QRect& box,
                const std::array<const char*, N>& names) {
    // ButtonPlace counts from the panel's corner; adding the box's corner gives window
    // coordinates.
    for (int k = 0; k < int(N); ++k)
        controls.push_back({names[std::size_t(k)], Panel::ButtonPlace(k).translated(box.topLeft()),
                            R::Button, Panel::ButtonAction(k)});
}

std::vector<MainControl> Controls() {
    std::vector<MainControl> controls;
    AddButtons<TransportPanel>(controls, kTransportBox, kTransportNames);
    AddButtons<ToolPanel>(controls, kToolBox, kToolNames);
    AddButtons<FramePanel>(controls, kFrameBox, kFrameNames);
    const QPoint title = kTitleBox.topLeft();
    for (const MainControl& control : {
             MainControl{"音量", kVolumeBox, R::Slider, PanelAction::None, S::Volume},
             MainControl{"バランス", kBalanceBox, R::Slider, PanelAction::None, S::Balance},
             MainControl{"時間", kTimeLine.translated(title), R::Text, PanelAction::None, S::Time},
             MainControl{"タイトル", kTitleLines.translated(title), R::Text, PanelAction::None,
                         S::Title},
             MainControl{"音声の形式", kStreamLine.translated(title), R::Text, PanelAction::None,
                         S::StreamFacts},
             MainControl{"スペクトル", kSpectrumBox, R::Picture},
             MainControl{"スライム", kSlimeBox, R::Picture},
         })
        controls.push_back(control);
    return controls;
}

}  // namespace

const std::vector<MainControl>& MainControls() {
    // Built once and never changed, so pointers into it, such as those ToolTipControlAt returns,
    // stay valid until the program ends.
    static const std::vector<MainControl> controls = Controls();
    return controls;
}

QString TrackText(ControlShows shows, const TrackInfo& track) {
    switch (shows) {
    case S::Time: return TimeText(track.TrackPosition) + " / " + TimeText(track.TrackLength);
    // The separators stay even when the track's texts are empty: a blank title is a lone line
    // break, not an empty string.
    case S::Title: return QString::fromStdString(track.UpperLine + "\n" + track.LowerLine);
    case S::StreamFacts:
        return QString::fromStdString(track.BitRateText + " " + track.SampleRateText + " " +
                                      track.ChannelText);
    default: return {};
    }
}

const MainControl* ToolTipControlAt(QPoint at) {
    // Displays and pictures are passed over, so a point on the title box gives null. Where places
    // overlapped, the earlier entry would win.
    for (const MainControl& control : MainControls())
        if ((control.role == R::Button || control.role == R::Slider) && control.place.contains(at))
            return &control;
    return nullptr;
}

}  // namespace korimba
