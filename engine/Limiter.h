// Keeps the equalizer's boosts from clipping: a look-ahead peak limiter on
// stereo frames, both channels at one gain. It holds back the newest frames
// for a few milliseconds so that the gain is already down when a peak
// arrives, holds the gain through the troughs of low tones and lets it rise
// again slowly, so a steady loud passage keeps a steady gain (no pumping, no
// distortion). Frames that need no limiting pass unchanged, bit for bit.
// The gain is worked out per chunk of 32 frames and glides linearly across
// each chunk. Runs on the decoder thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace korimba::engine {

class Limiter {
public:
    explicit Limiter(int rate);

    // Takes frames of interleaved stereo and appends to out those that leave
    // the look-ahead, in order. Engaged: the new frames are kept under the
    // ceiling; otherwise only a reduction still under way goes on releasing.
    void Process(const float* stereo, size_t frames, bool engaged, std::vector<float>& out);
    // The equalizer has changed: a reduction under way is released quickly
    // for a while, as far as the frames allow.
    void Loosen();
    // At the end of the stream: appends the frames still held.
    void Flush(std::vector<float>& out);
    size_t HeldFrames() const;

private:
    bool Resting() const;
    void PassThrough(const float* stereo, size_t frames, std::vector<float>& out);
    void EndChunk(std::vector<float>& out);
    float NextEnvelope(float required);
    float SlidingMinimum(float envelope);
    float SmoothedGain(float minimum);

    size_t m_lookAhead;  // in chunks
    size_t m_holdChunks;
    float m_releaseFactor;  // what is left of a reduction after one chunk of release
    float m_loosenedFactor;
    size_t m_loosenedChunks;
    size_t m_loosenedLeft = 0;
    // The chunk being filled, and whether a frame of it is to be limited.
    std::vector<float> m_filling;
    size_t m_filled = 0;
    bool m_fillingEngaged = false;
    // Whole chunks held back, a ring of m_lookAhead chunks; once it is full
    // the next slot holds the oldest chunk.
    std::vector<float> m_delay;
    size_t m_held = 0;
    size_t m_nextSlot = 0;
    uint64_t m_chunkIndex = 0;  // chunks ended so far
    uint64_t m_realFrames = 0;  // frames taken from the stream
    uint64_t m_framesOut = 0;
    float m_reduction = 0;  // 1 - envelope
    size_t m_holdLeft = 0;
    float m_lastGain = 1;
    // Minimum of the envelope over the last m_lookAhead + 2 chunks: a queue of
    // (chunk, value) whose values rise from front to back.
    struct Entry {
        uint64_t chunk;
        float value;
    };
    std::vector<Entry> m_minima;
    size_t m_minimaFront = 0;
    size_t m_minimaCount = 0;
    // Moving average of the last m_lookAhead minima.
    std::vector<float> m_box;
    size_t m_boxNext = 0;
    double m_boxSum = 0;
    size_t m_boxBelowOne = 0;
};

}  // namespace korimba::engine
