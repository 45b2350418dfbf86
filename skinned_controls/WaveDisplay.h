#pragma once

#include <QImage>
#include <QRect>

#include <array>
#include <cstdint>
#include <optional>

#include "common/RandomGenerator.h"
#include "engine_interface/Engine.h"
#include "playback/PlaybackController.h"
#include "skinned_controls/RasterSurface.h"

namespace korimba {

// Which visible boxes a tick changed, so that the window repaints only those.
struct WaveBoxes {
    bool spectrumBox = false;
    bool slimeBox = false;
};

// The 28-band spectrum with its peak dots, and the slime beside it that
// walks, blinks and bounces while the music is loud. Both are drawn into
// back buffers and copied to the boxes (SpectrumImage(), SlimeImage()) that the
// window paints. Counts loud steps into the controller's LoudCount.
class WaveDisplay {
public:
    static constexpr int kBands = 28;

    // Copied at construction.
    struct Pictures {
        const QImage& spectrumBox;  // 67 x 24 spectrum box background
        const QImage& slimeBox;     // 44 x 23 slime box background
        const QImage& barColours;   // 1 x 19 colour strip of the bars
        const QImage& slimeSheet;   // 92 x 46 slime sheet: images on white, masks below
    };

    WaveDisplay(engine::Engine& engine, PlaybackController& controller, RandomGenerator& random,
                const Pictures& pictures);

    // One step of the display, run by the window's 150 ms spectrum timer and by every
    // repaint of the spectrum box (so a repaint advances the slime too). Does nothing
    // at all while paused. The back buffers are copied to the boxes at the
    // end of the tick, and only where that changes a pixel.
    WaveBoxes SpectrumTick();
    // The state of that step alone (levels, the slime, LoudCount), drawing
    // nothing: for a display that nobody sees. False while paused, when it
    // does nothing.
    bool SpectrumStep();
    // Draws the pictures of the state the steps left into the back buffers
    // and copies them to the boxes, as the end of a tick does, where the
    // state changed since they were last drawn.
    WaveBoxes DrawBoxes();
    // Copies the slime back buffer to the slime box; also what a repaint of
    // that box needs. Returns the rectangle that changed.
    QRect PresentSlime();
    // Play clears the spectrum box to its background; the back buffer keeps
    // what it has.
    QRect ClearWave();

    const QImage& SpectrumImage() const { return m_spectrumBox.Image(); }
    const QImage& SlimeImage() const { return m_slimeBox.Image(); }
    const QImage& SpectrumBackImage() const { return m_spectrumBack.Image(); }
    const QImage& SlimeBackImage() const { return m_slimeBack.Image(); }

    // The falling levels that the bars and the peak dots show.
    std::array<std::int32_t, kBands> BarLevels{};
    std::array<std::int32_t, kBands> PeakLevels{};

    // The slime: 60 starts it outside the box until its first walk step.
    std::int32_t SlimeX = 60;
    std::int32_t SlimeY = 0;
    std::uint8_t SlimeFrame = 0;  // 0 to 11; frames 0-5 show column 0, 6-11 column 1
    std::uint8_t SlimeLook = 0;   // appearance 0 or 1 of the sheet
    // What the slime back buffer shows.
    std::int16_t DrawnX = 0;
    std::int16_t DrawnY = 0;
    std::int16_t DrawnFrame = 0;

private:
    // The height of each band's bar and the offset of its dot, in rows:
    // all that the spectrum picture is drawn from.
    struct BandRows {
        std::array<int, kBands> bars{}, dots{};
        bool operator==(const BandRows&) const = default;
    };

    // All that the slime picture is drawn from.
    struct SlimePose {
        int column = 0, x = 0, y = 0, look = 0;
        bool operator==(const SlimePose&) const = default;
    };

    bool StepSlime(bool loud);
    SlimePose DrawnPose() const;
    void DrawSlime();
    void DrawWave(const BandRows& rows);
    void PresentWave();

    engine::Engine& m_engine;
    PlaybackController& m_controller;
    RandomGenerator& m_random;
    QImage m_barColours;
    QImage m_slimeSheet;
    RasterSurface m_spectrumBox;
    RasterSurface m_spectrumBack;
    RasterSurface m_slimeBox;
    RasterSurface m_slimeBack;
    // What the last step left for the spectrum picture; empty before it.
    std::optional<BandRows> m_rows;
    // A step redrew the slime since the pictures were last drawn.
    bool m_slimeRedrawn = false;
    // What m_spectrumBack shows; empty while it shows only its picture.
    std::optional<BandRows> m_drawnRows;
    // What m_slimeBack shows; empty while it shows only its picture.
    std::optional<SlimePose> m_drawnPose;
    // m_spectrumBox shows its picture, not m_spectrumBack, since the last tick.
    bool m_waveCleared = false;
};

}  // namespace korimba
