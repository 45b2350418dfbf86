/*
 * Moves frames through a circular array by two running counts, m_written and m_read, which grow
 * from zero after a Reset and are taken modulo the capacity only to find a place in m_data. Their
 * difference is the fill, so full and empty differ without a spare slot. Each side stores its own
 * count with release after copying, and the other side's acquire load makes that copying visible.
 */
#include "engine/RingBuffer.h"

#include <algorithm>
#include <cstring>

namespace korimba::engine {

RingBuffer::RingBuffer(size_t maxFrames) : m_data(maxFrames * 2), m_capacity(maxFrames) {}

void RingBuffer::Reset(size_t capacityFrames) {
    m_capacity = std::min(capacityFrames, m_data.size() / 2);
    m_written.store(0, std::memory_order_relaxed);
    m_read.store(0, std::memory_order_relaxed);
    m_boundary.store(kNoBoundary, std::memory_order_relaxed);
    m_finished.store(false, std::memory_order_release);
}

size_t RingBuffer::FreeFrames() const {
    // The consumer may already be further on than the count loaded here, which can only make the
    // free space look too small.
    const uint64_t used =
        m_written.load(std::memory_order_relaxed) - m_read.load(std::memory_order_acquire);
    return m_capacity - static_cast<size_t>(used);
}

void RingBuffer::MarkBoundary() {
    m_boundary.store(m_written.load(std::memory_order_relaxed), std::memory_order_release);
}

// The boundary is loaded after what is written: frames that follow it were
// written after it was marked, so seeing them means seeing it.
size_t RingBuffer::AvailableFrames() const {
    const uint64_t written = m_written.load(std::memory_order_acquire);
    const uint64_t end = std::min(written, m_boundary.load(std::memory_order_acquire));
    return static_cast<size_t>(end - m_read.load(std::memory_order_relaxed));
}

bool RingBuffer::AtBoundary() const {
    return m_boundary.load(std::memory_order_acquire) == m_read.load(std::memory_order_relaxed);
}

size_t RingBuffer::Write(const float* stereo, size_t frames) {
    frames = std::min(frames, FreeFrames());
    const uint64_t at = m_written.load(std::memory_order_relaxed);
    // Two passes at most: with capacity 8, at 6 and 5 frames, 2 go to index 6 and 3 to index 0.
    // With 0 frames the modulo is not reached, so capacity 0 does not divide by zero.
    for (size_t done = 0; done < frames;) {
        const size_t index = static_cast<size_t>((at + done) % m_capacity);
        const size_t run = std::min(frames - done, m_capacity - index);
        std::memcpy(&m_data[index * 2], stereo + done * 2, run * 2 * sizeof(float));
        done += run;
    }
    m_written.store(at + frames, std::memory_order_release);
    return frames;
}

size_t RingBuffer::Read(float* stereo, size_t frames) {
    frames = std::min(frames, AvailableFrames());
    const uint64_t at = m_read.load(std::memory_order_relaxed);
    for (size_t done = 0; done < frames;) {
        const size_t index = static_cast<size_t>((at + done) % m_capacity);
        const size_t run = std::min(frames - done, m_capacity - index);
        std::memcpy(stereo + done * 2, &m_data[index * 2], run * 2 * sizeof(float));
        done += run;
    }
    m_read.store(at + frames, std::memory_order_release);
    return frames;
}

// The flag is tested first: once it is seen, m_written is final, so equal counts mean the end and
// not a gap in the writing.
bool RingBuffer::Drained() const {
    return m_finished.load(std::memory_order_acquire) &&
           m_written.load(std::memory_order_acquire) == m_read.load(std::memory_order_relaxed);
}

}  // namespace korimba::engine
