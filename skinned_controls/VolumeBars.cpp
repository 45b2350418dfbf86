/*
 * Turns mouse positions on two bars into Volume and Balance, redraws the pointer on its track and
 * passes the result to the engine as two channel volumes. Mouse handlers and direct setters both
 * end in the same sequence: clamp the value, draw the pointer, then ApplyVolume. ReadStartValues
 * goes the other way, from the engine's channels to the two values, and sends nothing back.
 */
#include "skinned_controls/VolumeBars.h"

#include <algorithm>
#include <cmath>

namespace korimba {

namespace {

constexpr std::int16_t kMaxVolume = 100;
constexpr std::int16_t kCentre = 100;
constexpr std::int16_t kMaxBalance = 200;
constexpr std::int16_t kSnapLow = 80;    // balances from here ...
constexpr std::int16_t kSnapHigh = 120;  // ... to here snap to the centre

// Volume bar: where the mouse counts, the track it maps and the pointer.
constexpr QRect kVolumeReach{0, -1, 12, 79};  // x 0..11, y -1..77
constexpr int kVolumeTop = 3;                 // y of volume 100
constexpr int kVolumeSpan = 68;               // rows from 100 down to 0
// At volume 0 the pointer covers rows 68 to 72, still inside the 76-row box.
constexpr int kVolumePointerTravel = 65;
constexpr QRect kVolumePointer{0, 0, 8, 5};  // image; the mask lies below it
constexpr int kVolumeMaskRow = 5;
constexpr int kVolumePointerX = 1;
const QSize kVolumeBox{11, 76};

// Balance bar.
constexpr QRect kBalanceReach{-5, 0, 61, 12};  // x -5..55, y 0..11
constexpr int kBalanceSpan = 45;               // columns from 0 to 200
constexpr QRect kBalancePointer{0, 0, 5, 8};   // image; the mask lies beside it
constexpr int kBalanceMaskColumn = 5;
constexpr int kBalancePointerY = 2;
const QSize kBalanceBox{50, 11};

// Under the default rounding mode ties go to the even number: 12.5 gives 12, 13.5 gives 14.
std::int32_t RoundHalfEven(double value) {
    return static_cast<std::int32_t>(std::nearbyint(value));
}

// Clamping comes before the cast, so a large value cannot wrap in 16 bits.
std::int16_t Clamped(std::int32_t value, std::int16_t highest) {
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(value, 0, highest));
}

}  // namespace

// The boxes show only their tracks at first; a pointer appears with the first draw call, such as
// those in ReadStartValues.
VolumeBars::VolumeBars(engine::Engine& engine, const PlaybackController& controller,
                       const Pictures& pictures)
    : m_engine(engine),
      m_controller(controller),
      m_volumePointer(pictures.volumePointer.convertToFormat(QImage::Format_RGB32)),
      m_balancePointer(pictures.balancePointer.convertToFormat(QImage::Format_RGB32)),
      m_volumeBox(kVolumeBox, Qt::black, pictures.volumeTrack),
      m_balanceBox(kBalanceBox, Qt::black, pictures.balanceTrack) {}

// Equal channels give balance 100, and a silent second channel gives 200. The louder channel
// becomes Volume, because ApplyVolume leaves at least one side at the full volume.
void VolumeBars::ReadStartValues() {
    std::int32_t first = 0, second = 0;
    m_engine.GetVolume(&first, &second);
    // Two silent channels say nothing about the balance: take the centre.
    Balance = first + second > 0
                  ? Clamped(2 * RoundHalfEven(first * 100.0 / (first + second)), kMaxBalance)
                  : kCentre;
    DrawBalancePointer();
    Volume = Clamped(std::max(first, second), kMaxVolume);
    DrawVolumePointer();
}

bool VolumeBars::VolumeMouseMove(int x, int y) { return VolumeDragging && SetVolumeAt(x, y); }

// The press only raises the flag, so a plain click takes its value here. A release outside the
// reach keeps the last value but still ends the drag.
bool VolumeBars::VolumeMouseUp(int x, int y) {
    const bool redrawn = VolumeDragging && SetVolumeAt(x, y);
    VolumeDragging = false;
    return redrawn;
}

bool VolumeBars::BalanceMouseMove(int x, int y) { return BalanceDragging && SetBalanceAt(x, y); }

bool VolumeBars::BalanceMouseUp(int x, int y) {
    const bool redrawn = BalanceDragging && SetBalanceAt(x, y);
    BalanceDragging = false;
    return redrawn;
}

bool VolumeBars::SetVolumeAt(int x, int y) {
    if (!kVolumeReach.contains(x, y)) return false;
    // Row 37 gives 100 - 34 * 100 / 68 = 50. The reach extends past the track, so row -1 computes
    // 106 and is clamped to 100.
    Volume = Clamped(RoundHalfEven(100 - (y - kVolumeTop) * 100.0 / kVolumeSpan), kMaxVolume);
    DrawVolumePointer();
    ApplyVolume();
    return true;
}

bool VolumeBars::SetBalanceAt(int x, int y) {
    if (!kBalanceReach.contains(x, y)) return false;
    Balance = Clamped(RoundHalfEven(x * 200.0 / kBalanceSpan), kMaxBalance);
    // Columns 18 to 27 map to 80 to 120 and land on the centre; column 17 gives 76 and stays.
    if (Balance >= kSnapLow && Balance <= kSnapHigh) Balance = kCentre;
    DrawBalancePointer();
    ApplyVolume();
    return true;
}

void VolumeBars::SetVolume(int volume) {
    Volume = Clamped(volume, kMaxVolume);
    DrawVolumePointer();
    ApplyVolume();
}

void VolumeBars::SetBalance(int balance) {
    Balance = Clamped(balance, kMaxBalance);
    DrawBalancePointer();
    ApplyVolume();
}

void VolumeBars::ApplyVolume() {
    // While the guard is raised the values are kept and drawn, but the engine is not told.
    if (m_controller.SetupGuard()) return;
    // Each side is a percentage capped at 100, so moving off the centre only lowers the other
    // side. Volume 80 with balance 150 sends 80 and 40.
    const int first = std::min<int>(Balance, kCentre);
    const int second = std::min<int>(kMaxBalance - Balance, kCentre);
    m_engine.SetVolume(RoundHalfEven(Volume * first / 100.0),
                       RoundHalfEven(Volume * second / 100.0));
}

void VolumeBars::DrawVolumePointer() {
    Volume = Clamped(Volume, kMaxVolume);
    // SRCERASE combines with what is already there, so the old pointer must be gone before the new
    // one is laid.
    m_volumeBox.Clear();
    const int p = (kMaxVolume - Volume) * kVolumePointerTravel / 100 + kVolumeTop;
    const QRect& ptr = kVolumePointer;
    // The mask has to go first: its black area clears the pointer's shape for the image, and its
    // white area inverts the track, which the white of the image pass then turns back.
    m_volumeBox.BitBlt(kVolumePointerX, p, ptr.width(), ptr.height(), m_volumePointer, ptr.x(),
                       ptr.y() + kVolumeMaskRow, RasterOp::SRCERASE);
    m_volumeBox.BitBlt(kVolumePointerX, p, ptr.width(), ptr.height(), m_volumePointer, ptr.x(),
                       ptr.y(), RasterOp::SRCERASE);
}

void VolumeBars::DrawBalancePointer() {
    Balance = Clamped(Balance, kMaxBalance);
    m_balanceBox.Clear();
    // Balance 100 puts the pointer at column 22. At 200 it stands at 45 and fills columns 45 to
    // 49, the last of the box.
    const int p = Balance * kBalanceSpan / kMaxBalance;
    const QRect& ptr = kBalancePointer;
    // The same two passes as for the volume pointer, mask before image.
    m_balanceBox.BitBlt(p, kBalancePointerY, ptr.width(), ptr.height(), m_balancePointer,
                        ptr.x() + kBalanceMaskColumn, ptr.y(), RasterOp::SRCERASE);
    m_balanceBox.BitBlt(p, kBalancePointerY, ptr.width(), ptr.height(), m_balancePointer, ptr.x(),
                        ptr.y(), RasterOp::SRCERASE);
}

}  // namespace korimba
