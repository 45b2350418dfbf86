// Stereo float frames from one producer (the decoder thread) to one consumer
// (the audio callback), without locks. Reset() is only called while neither
// side runs.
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

    // Consumer side.
    size_t AvailableFrames() const;
    size_t Read(float* stereo, size_t frames);
    // True once the producer has finished and everything has been read.
    bool Drained() const;

private:
    std::vector<float> m_data;
    size_t m_capacity = 0;
    std::atomic<uint64_t> m_written{0};
    std::atomic<uint64_t> m_read{0};
    std::atomic<bool> m_finished{false};
};

}  // namespace korimba::engine
