#include "engine/Limiter.h"

#include <algorithm>
#include <cmath>

namespace korimba::engine {
namespace {

// -0.1 dBFS: the highest level a limited sample reaches.
constexpr float kCeiling = 0.98855f;
constexpr size_t kChunkFrames = 32;
constexpr int kLookAheadMs = 5;
// Longer than half a period of the lowest tones, so that the gain does not
// rise between their peaks.
constexpr int kHoldMs = 50;
// Time constant of the rise back to full gain.
constexpr int kReleaseMs = 400;
// After a change of the equalizer the reduction it needed may be needed no
// more: for a while the gain rises back this much faster, so that switching a
// boost off does not leave the track quieter for seconds.
constexpr int kLoosenedReleaseMs = 40;
constexpr int kLoosenedMs = 300;

// What is left of a reduction after one chunk of release with that time
// constant.
float ReleaseFactor(int rate, int ms) {
    return float(std::exp(-double(kChunkFrames) * 1000 / (double(rate) * ms)));
}

// Whole chunks in ms at rate, at least one.
size_t ChunksOf(int rate, int ms) {
    const size_t frames = static_cast<size_t>(rate) * static_cast<size_t>(ms) / 1000;
    return std::max<size_t>(1, (frames + kChunkFrames - 1) / kChunkFrames);
}

}  // namespace

Limiter::Limiter(int rate)
    : m_lookAhead(ChunksOf(rate, kLookAheadMs)),
      m_holdChunks(ChunksOf(rate, kHoldMs)),
      m_releaseFactor(ReleaseFactor(rate, kReleaseMs)),
      m_loosenedFactor(ReleaseFactor(rate, kLoosenedReleaseMs)),
      m_loosenedChunks(ChunksOf(rate, kLoosenedMs)),
      m_filling(kChunkFrames * 2),
      m_delay(m_lookAhead * kChunkFrames * 2),
      m_minima(m_lookAhead + 2),
      m_box(m_lookAhead, 1.0f),
      m_boxSum(double(m_lookAhead)) {}

void Limiter::Loosen() {
    m_loosenedLeft = m_loosenedChunks;
    m_holdLeft = 0;
}

size_t Limiter::HeldFrames() const { return m_held * kChunkFrames + m_filled; }

void Limiter::Process(const float* stereo, size_t frames, bool engaged, std::vector<float>& out) {
    if (!engaged && Resting() && frames >= (m_lookAhead + 1) * kChunkFrames) {
        PassThrough(stereo, frames, out);
        return;
    }
    m_realFrames += frames;
    while (frames > 0) {
        const size_t count = std::min(frames, kChunkFrames - m_filled);
        std::copy_n(stereo, 2 * count, m_filling.data() + 2 * m_filled);
        m_filled += count;
        m_fillingEngaged = m_fillingEngaged || engaged;
        stereo += 2 * count;
        frames -= count;
        if (m_filled == kChunkFrames) EndChunk(out);
    }
}

// Every gain within reach is 1, and no frame waiting to be judged needs
// limiting: until an engaged frame comes, frames only pass through the
// look-ahead.
bool Limiter::Resting() const {
    return !m_fillingEngaged && m_reduction == 0 && m_lastGain == 1 && m_boxBelowOne == 0 &&
           (m_minimaCount == 0 || m_minima[m_minimaFront].value == 1);
}

// What EndChunk does for every chunk the frames end while resting, without
// looking at a sample: the held frames leave, then all but the newest of the
// new ones, which stay held. There are more new frames than are held, so the
// delay is refilled from them alone.
void Limiter::PassThrough(const float* stereo, size_t frames, std::vector<float>& out) {
    const size_t chunks = (m_filled + frames) / kChunkFrames;
    const size_t filled = (m_filled + frames) % kChunkFrames;
    const size_t delayFrames = m_lookAhead * kChunkFrames;
    const size_t kept = delayFrames + filled;
    const size_t leaving = HeldFrames() + frames - kept;
    out.reserve(out.size() + 2 * leaving);
    size_t slot = (m_nextSlot + m_lookAhead - m_held) % m_lookAhead;
    for (size_t i = 0; i < m_held; ++i) {
        const float* from = m_delay.data() + 2 * kChunkFrames * slot;
        out.insert(out.end(), from, from + 2 * kChunkFrames);
        if (++slot == m_lookAhead) slot = 0;
    }
    out.insert(out.end(), m_filling.data(), m_filling.data() + 2 * m_filled);
    out.insert(out.end(), stereo, stereo + 2 * (frames - kept));
    std::copy_n(stereo + 2 * (frames - kept), 2 * delayFrames, m_delay.data());
    std::copy_n(stereo + 2 * (frames - filled), 2 * filled, m_filling.data());
    m_framesOut += leaving;
    m_realFrames += frames;
    m_held = m_lookAhead;
    m_nextSlot = 0;
    m_filled = filled;
    // Each chunk's envelope, minimum and gain were 1: only the counters move
    // on. The minima and the box hold nothing but 1s, which stay so wherever
    // their rings stand, and the next envelope replaces the minima.
    m_chunkIndex += chunks;
    m_loosenedLeft -= std::min(m_loosenedLeft, chunks);
}

void Limiter::Flush(std::vector<float>& out) {
    // Silence pushes the held frames out; it is not itself handed on.
    while (m_framesOut < m_realFrames) {
        std::fill(m_filling.begin() + long(2 * m_filled), m_filling.end(), 0.0f);
        m_filled = kChunkFrames;
        EndChunk(out);
    }
}

// The gain needed at once: the envelope drops to it, stays there for the hold
// time and then rises back towards 1, never above what is needed. Kept as the
// reduction below 1, which shrinks towards 0 without losing precision.
float Limiter::NextEnvelope(float required) {
    const float needed = 1 - required;
    if (needed > m_reduction) {
        m_reduction = needed;
        m_holdLeft = m_holdChunks;
    } else if (m_holdLeft > 0) {
        --m_holdLeft;
    } else if (m_reduction > 0) {
        m_reduction *= m_loosenedLeft > 0 ? m_loosenedFactor : m_releaseFactor;
        // A millionth below full gain is full gain, so that release ends.
        if (m_reduction < 1e-6f) m_reduction = 0;
        m_reduction = std::max(m_reduction, needed);
    }
    return 1 - m_reduction;
}

// The lowest envelope within reach of the chunk that leaves now.
float Limiter::SlidingMinimum(float envelope) {
    const size_t capacity = m_minima.size();
    const auto at = [&](size_t offset) {
        const size_t slot = m_minimaFront + offset;
        return slot < capacity ? slot : slot - capacity;
    };
    // Out of reach first, so that the new entry always finds room.
    while (m_minimaCount > 0 && m_minima[m_minimaFront].chunk + capacity <= m_chunkIndex) {
        m_minimaFront = at(1);
        --m_minimaCount;
    }
    while (m_minimaCount > 0 && m_minima[at(m_minimaCount - 1)].value >= envelope) --m_minimaCount;
    m_minima[at(m_minimaCount)] = {m_chunkIndex, envelope};
    ++m_minimaCount;
    return m_minima[m_minimaFront].value;
}

// The minima averaged over the look-ahead: the gain comes down over it
// instead of jumping. Exactly 1 while nothing in reach needs limiting.
float Limiter::SmoothedGain(float minimum) {
    float& oldest = m_box[m_boxNext];
    if (oldest < 1) --m_boxBelowOne;
    if (minimum < 1) ++m_boxBelowOne;
    m_boxSum += double(minimum) - double(oldest);
    oldest = minimum;
    if (++m_boxNext == m_box.size()) m_boxNext = 0;
    if (m_boxBelowOne == 0) {
        m_boxSum = double(m_box.size());
        return 1;
    }
    return float(m_boxSum / double(m_box.size()));
}

// With chunk c ended, chunk c - lookAhead leaves, its gain gliding from the
// last gain to this one. Both are averages of minima that each cover it, so
// no frame of it goes beyond the ceiling.
void Limiter::EndChunk(std::vector<float>& out) {
    float required = 1;
    if (m_fillingEngaged) {
        float peak = 0;
        for (float sample : m_filling) peak = std::max(peak, std::fabs(sample));
        if (peak > kCeiling) required = kCeiling / peak;
    }
    const float gain = SmoothedGain(SlidingMinimum(NextEnvelope(required)));
    ++m_chunkIndex;
    if (m_loosenedLeft > 0) --m_loosenedLeft;
    m_fillingEngaged = false;
    m_filled = 0;

    float* slot = m_delay.data() + 2 * kChunkFrames * m_nextSlot;
    if (m_held == m_lookAhead) {
        const size_t frames = size_t(std::min<uint64_t>(kChunkFrames, m_realFrames - m_framesOut));
        const size_t base = out.size();
        out.insert(out.end(), slot, slot + 2 * frames);
        if (gain != 1 || m_lastGain != 1) {
            float* to = out.data() + base;
            const float step = (gain - m_lastGain) / float(kChunkFrames);
            for (size_t f = 0; f < frames; ++f) {
                const float g = m_lastGain + step * float(f + 1);
                to[2 * f] *= g;
                to[2 * f + 1] *= g;
            }
        }
        m_framesOut += frames;
        --m_held;
    }
    m_lastGain = gain;
    std::copy(m_filling.begin(), m_filling.end(), slot);
    ++m_held;
    if (++m_nextSlot == m_lookAhead) m_nextSlot = 0;
}

}  // namespace korimba::engine
