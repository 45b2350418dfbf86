// Stereo float frames from one producer (the decoder thread) to one consumer
// (the audio callback), without locks. Reset() is only called while neither
// side runs. The producer may mark one boundary at a time, where one stream
// ends and the next begins: the consumer reads up to it, then passes it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace korimba::engine {

class RingBuffer {
public:
    explicit RingBuffer(size_t maxFrames);

    // Empties the buffer and sets how many frames it may hold (<= maxFrames).
    void Reset(size_t capacityFrames);

    // Producer side.
    size_t FreeFrames() const;
    // Writes up to frames frames; returns how many fitted.
    size_t Write(const float* stereo, size_t frames);
    // Nothing more will be written until the next reset.
    void MarkFinished() { m_finished.store(true, std::memory_order_release); }
    // What is written from now on follows a boundary.
    void MarkBoundary();

    // Consumer side: frames up to the boundary, when one is marked.
    size_t AvailableFrames() const;
    size_t Read(float* stereo, size_t frames);
    // Everything before the boundary has been read.
    bool AtBoundary() const;
    void PassBoundary() { m_boundary.store(kNoBoundary, std::memory_order_relaxed); }
    // True once the producer has finished and everything has been read.
    bool Drained() const;

private:
    std::vector<float> m_data;
    size_t m_capacity = 0;
    std::atomic<uint64_t> m_written{0};
    std::atomic<uint64_t> m_read{0};
    std::atomic<bool> m_finished{false};
    static constexpr uint64_t kNoBoundary = UINT64_MAX;
    std::atomic<uint64_t> m_boundary{kNoBoundary};  // in frames written
};

}  // namespace korimba::engine
