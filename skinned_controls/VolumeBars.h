#pragma once

#include <QImage>

#include <cstdint>

#include "engine_interface/Engine.h"
#include "playback/PlaybackController.h"
#include "skinned_controls/RasterSurface.h"

namespace korimba {

// The volume bar and the balance bar: dragging or clicking
// either sets its value and sends both to the engine as two channel
// volumes. The window paints VolumeImage() and BalanceImage(); every mouse handler
// returns true when the bar was redrawn.
class VolumeBars {
public:
    // Copied at construction.
    struct Pictures {
        const QImage& volumeTrack;     // 11 x 76 volume track
        const QImage& volumePointer;   // 8 x 10: image rows 0-4 on white, mask rows 5-9
        const QImage& balanceTrack;    // 50 x 13 balance track; the box shows 50 x 11
        const QImage& balancePointer;  // 10 x 8: image columns 0-4 on white, mask columns 5-9
    };

    VolumeBars(engine::Engine& engine, const PlaybackController& controller,
               const Pictures& pictures);

    // The start values from the engine's two channels, drawn but not sent.
    // Run by the window set-up while SetupGuard is raised.
    void ReadStartValues();

    void VolumeMouseDown() { VolumeDragging = true; }
    bool VolumeMouseMove(int x, int y);
    bool VolumeMouseUp(int x, int y);
    void BalanceMouseDown() { BalanceDragging = true; }
    bool BalanceMouseMove(int x, int y);
    bool BalanceMouseUp(int x, int y);

    // A value set without the mouse (a key, a screen reader): clamped to its
    // range, drawn and sent as a drag to it would. No snap to the centre: the
    // value asked for is the one wanted.
    void SetVolume(int volume);
    void SetBalance(int balance);

    // Sends Volume and Balance to the engine, unless SetupGuard is raised.
    void ApplyVolume();
    void DrawVolumePointer();
    void DrawBalancePointer();

    const QImage& VolumeImage() const { return m_volumeBox.Image(); }
    const QImage& BalanceImage() const { return m_balanceBox.Image(); }

    std::int16_t Volume = 100;   // 0 to 100
    std::int16_t Balance = 100;  // 0 to 200, 100 both channels at Volume
    bool VolumeDragging = false;
    bool BalanceDragging = false;

private:
    bool SetVolumeAt(int x, int y);
    bool SetBalanceAt(int x, int y);

    engine::Engine& m_engine;
    const PlaybackController& m_controller;
    QImage m_volumePointer;
    QImage m_balancePointer;
    RasterSurface m_volumeBox;
    RasterSurface m_balanceBox;
};

}  // namespace korimba
