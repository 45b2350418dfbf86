#include "skinned_controls/WaveDisplay.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace korimba {

namespace {

// Levels.
constexpr int kValuesPerBand = 8;    // of each of the engine's two arrays
constexpr std::int32_t kQuiet = 40;  // inputs up to this are level 0
constexpr std::int32_t kLevelNumerator = 375;
constexpr std::int32_t kLevelDenominator = 60;
constexpr std::int32_t kFullLevel = 300;
constexpr std::int32_t kLevelPerRow = 15;
constexpr double kBarDecayPlaying = 0.8;
constexpr double kBarDecayStopped = 0.7;
constexpr double kPeakDecayPlaying = 0.95;
constexpr double kPeakDecayStopped = 0.8;

// The high bands jolt when they fall far below their left neighbour.
constexpr int kFirstJoltBand = 13;
constexpr std::int32_t kJoltGap = 45;
constexpr double kJoltNeighbour = 1.25;
constexpr double kJoltChoices = 2.99;  // floor gives 0, 1 or 2
constexpr std::int32_t kJoltStep = 15;

// More rising bands than this make a loud step.
constexpr int kLoudBands = 14;

// Spectrum box geometry.
constexpr QRect kWaveBox{0, 0, 67, 24};
constexpr int kFirstBarX = 7;
constexpr int kBarPitch = 2;
constexpr int kBarBase = 22;    // a bar of height h starts at row 22 - h ...
constexpr int kBarTrim = 2;     // ... and is h - 2 rows tall, ending at row 19
constexpr int kStripBase = 21;  // its pixel in row y is the strip's row y - 1
const QColor kPeakDot(164, 177, 219);

// Slime box geometry and movement.
constexpr QRect kSlimeBox{0, 0, 44, 23};
constexpr int kCell = 23;        // square cells of the sheet
constexpr int kLookOffset = 46;  // the second appearance's two columns
constexpr int kMaskRow = 23;
constexpr std::int32_t kSlimeLeftmost = 2;
constexpr std::int32_t kSlimeRightmost = 18;
constexpr std::int32_t kSlimeQuietY = -2;
constexpr std::int32_t kSlimeLoudY = 1;
constexpr int kFrames = 12;
constexpr int kFramesPerColumn = 6;
constexpr int kWalkChance = 95;        // of 100: a step when the draw is above it
constexpr double kStepChoices = 2.95;  // floor gives 0, 1 or 2, less 1

std::int32_t RoundHalfEven(double value) {
    return static_cast<std::int32_t>(std::nearbyint(value));
}

// A level that has not risen falls by factor, but never below the new level.
std::int32_t Decay(std::int32_t level, double factor, std::int32_t floor) {
    return std::max({RoundHalfEven(level * factor), std::int32_t{0}, floor});
}

std::int32_t RawValue(const std::int32_t* left, const std::int32_t* right) {
    std::int32_t largest = std::numeric_limits<std::int16_t>::min();
    for (int i = 0; i < kValuesPerBand; ++i) largest = std::max({largest, left[i], right[i]});
    // Held in 16 bits; values outside are clamped rather than wrapped.
    return std::min<std::int32_t>(largest, std::numeric_limits<std::int16_t>::max());
}

}  // namespace

WaveDisplay::WaveDisplay(engine::Engine& engine, PlaybackController& controller,
                         RandomGenerator& random, const Pictures& pictures)
    : m_engine(engine),
      m_controller(controller),
      m_random(random),
      m_barColours(pictures.barColours.convertToFormat(QImage::Format_RGB32)),
      m_slimeSheet(pictures.slimeSheet.convertToFormat(QImage::Format_RGB32)),
      m_spectrumBox(kWaveBox.size(), Qt::black, pictures.spectrumBox),
      m_spectrumBack(kWaveBox.size(), Qt::black, pictures.spectrumBox),
      m_slimeBox(kSlimeBox.size(), Qt::black, pictures.slimeBox),
      m_slimeBack(kSlimeBox.size(), Qt::black, pictures.slimeBox) {}

WaveBoxes WaveDisplay::SpectrumTick() {
    if (!SpectrumStep()) return {};
    return DrawBoxes();
}

bool WaveDisplay::SpectrumStep() {
    if (m_controller.IsPaused()) return false;

    std::array<std::int32_t, kSpectrumSize> left, right;
    m_engine.GetSpectrum(left.data(), right.data());

    const bool stopped = m_controller.IsStopped();
    BandRows rows;
    int risingBands = 0;
    std::int32_t previous = 0;
    for (int k = 0; k < kBands; ++k) {
        const int i = k * kValuesPerBand;
        std::int32_t v = std::clamp(
            (RawValue(&left[i], &right[i]) - kQuiet) * kLevelNumerator / kLevelDenominator, 0,
            kFullLevel);

        std::int32_t& bar = BarLevels[k];
        if (bar < v) {
            bar = v;
            ++risingBands;
        } else {
            bar = Decay(bar, stopped ? kBarDecayStopped : kBarDecayPlaying, v);
            v = bar;
        }

        if (k >= kFirstJoltBand && previous - v > kJoltGap) {
            const std::int32_t q = RoundHalfEven(previous * kJoltNeighbour + v);
            const auto choice =
                static_cast<std::int32_t>(std::floor(m_random.NextUnit() * kJoltChoices));
            v = (choice - 1) * kJoltStep + q / 2;
        }

        std::int32_t& peak = PeakLevels[k];
        if (peak < v) {
            peak = v;
        } else {
            peak = Decay(peak, stopped ? kPeakDecayStopped : kPeakDecayPlaying, v);
        }
        previous = v;

        // The slime steps once per band, not once per tick.
        if (StepSlime(risingBands > kLoudBands)) m_slimeRedrawn = true;

        rows.bars[k] = v / kLevelPerRow;
        rows.dots[k] = PeakLevels[k] / kLevelPerRow;
    }
    m_rows = rows;
    return true;
}

WaveBoxes WaveDisplay::DrawBoxes() {
    // The bars and dots are drawn from their rows alone, so rows that did
    // not change would draw the same picture again: a resting spectrum
    // costs no drawing. A box whose pixels stayed the same is not presented
    // again either: a slime that blinks back within the tick costs nothing.
    WaveBoxes changed;
    const bool waveRedrawn = m_rows && m_rows != m_drawnRows;
    if (waveRedrawn) DrawWave(*m_rows);
    if (waveRedrawn || m_waveCleared) {
        changed.spectrumBox = m_spectrumBox.Image() != m_spectrumBack.Image();
        if (changed.spectrumBox) PresentWave();
        m_waveCleared = false;
    }
    // A slime that walked or blinked since but stands as the back buffer
    // already shows it needs no drawing either.
    if (m_slimeRedrawn && DrawnPose() != m_drawnPose) {
        DrawSlime();
        changed.slimeBox = m_slimeBox.Image() != m_slimeBack.Image();
        if (changed.slimeBox) PresentSlime();
    }
    m_slimeRedrawn = false;
    return changed;
}

bool WaveDisplay::StepSlime(bool loud) {
    SlimeY = loud ? kSlimeLoudY : kSlimeQuietY;
    if (loud) m_controller.CountLoudStep();

    const auto draw = static_cast<int>(std::floor(m_random.NextUnit() * 100));
    if (draw > kWalkChance) {
        const auto step =
            static_cast<std::int32_t>(std::floor(m_random.NextUnit() * kStepChoices)) - 1;
        SlimeX = std::clamp(SlimeX + step, kSlimeLeftmost, kSlimeRightmost);
    }

    SlimeFrame = SlimeFrame < kFrames - 1 ? SlimeFrame + 1 : 0;

    if (SlimeFrame / kFramesPerColumn == DrawnFrame / kFramesPerColumn && SlimeX == DrawnX &&
        SlimeY == DrawnY)
        return false;
    // Only the last redraw of a tick can be seen, so the picture itself is
    // drawn once at its end (DrawSlime); here the slime notes what it shows.
    DrawnX = static_cast<std::int16_t>(SlimeX);
    DrawnY = static_cast<std::int16_t>(SlimeY);
    DrawnFrame = SlimeFrame;
    return true;
}

WaveDisplay::SlimePose WaveDisplay::DrawnPose() const {
    return {DrawnFrame / kFramesPerColumn, DrawnX, DrawnY, SlimeLook};
}

// The mask and then the image, both erased onto the background: white in
// both keeps the background, black in the mask shows the image.
void WaveDisplay::DrawSlime() {
    const SlimePose pose = DrawnPose();
    m_drawnPose = pose;
    m_slimeBack.Clear();
    const int sx = pose.column * kCell + pose.look * kLookOffset;
    m_slimeBack.BitBlt(pose.x, pose.y, kCell, kCell, m_slimeSheet, sx, kMaskRow,
                       RasterOp::SRCERASE);
    m_slimeBack.BitBlt(pose.x, pose.y, kCell, kCell, m_slimeSheet, sx, 0, RasterOp::SRCERASE);
}

void WaveDisplay::DrawWave(const BandRows& rows) {
    m_drawnRows = rows;
    m_spectrumBack.Clear();
    for (int k = 0; k < kBands; ++k) {
        const int x = kFirstBarX + kBarPitch * k;
        const int h = rows.bars[k];
        // No bar below height 3: the surface draws nothing for no rows.
        m_spectrumBack.BitBlt(x, kBarBase - h, 1, h - kBarTrim, m_barColours, 0, kStripBase - h,
                              RasterOp::SRCCOPY);
        const int d = rows.dots[k] + 1;
        m_spectrumBack.SetPixel(x, kBarBase - d, kPeakDot);
    }
}

void WaveDisplay::PresentWave() {
    m_spectrumBox.BitBlt(kWaveBox.x(), kWaveBox.y(), kWaveBox.width(), kWaveBox.height(),
                         m_spectrumBack, kWaveBox.x(), kWaveBox.y(), RasterOp::SRCCOPY);
}

QRect WaveDisplay::PresentSlime() {
    return m_slimeBox.BitBlt(kSlimeBox.x(), kSlimeBox.y(), kSlimeBox.width(), kSlimeBox.height(),
                             m_slimeBack, kSlimeBox.x(), kSlimeBox.y(), RasterOp::SRCCOPY);
}

QRect WaveDisplay::ClearWave() {
    m_spectrumBox.Clear();
    m_waveCleared = true;
    return kWaveBox;
}

}  // namespace korimba
