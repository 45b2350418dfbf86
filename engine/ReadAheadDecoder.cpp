/*
 * Decodes ahead of the caller: a worker thread pulls blocks from the wrapped decoder into a short
 * queue, and Read copies them out in order. One mutex guards the queue, spare buffers and flags;
 * one condition variable wakes either side. Emptied buffers go back to the worker for reuse.
 */
#include "engine/ReadAheadDecoder.h"

#include <algorithm>
#include <cstring>

namespace korimba::engine {
namespace {

// Large blocks keep the hand-overs between the threads rare.
constexpr size_t kBlockFrames = 8192;
constexpr size_t kBlocksAhead = 4;

}  // namespace

ReadAheadDecoder::ReadAheadDecoder(std::unique_ptr<Decoder> decoder)
    : m_decoder(std::move(decoder)), m_format(m_decoder->Format()) {
    // Read before the thread starts, which then uses the decoder without the lock.
    m_bitRate = m_decoder->BitRateNow();
    m_thread = std::thread([this] { Run(); });
}

ReadAheadDecoder::~ReadAheadDecoder() {
    {
        std::lock_guard guard(m_mutex);
        m_quit = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void ReadAheadDecoder::Run() {
    const size_t channels = static_cast<size_t>(m_format.channels);
    for (;;) {
        Block block;
        {
            std::lock_guard guard(m_mutex);
            if (!m_spare.empty()) {
                block.samples = std::move(m_spare.back());
                m_spare.pop_back();
            }
        }
        if (!block.samples) block.samples.reset(new float[kBlockFrames * channels]);
        const size_t frames = m_decoder->Read(block.samples.get(), kBlockFrames);
        block.filled = frames * channels;
        block.kbps = m_decoder->BitRateNow();
        std::unique_lock guard(m_mutex);
        if (frames == 0) {
            m_ended = true;
            m_changed.notify_all();
            return;
        }
        // This block is already decoded, so five can be ahead: 40960 frames, about 0.93 s at 44100
        // Hz.
        m_changed.wait(guard, [this] { return m_quit || m_blocks.size() < kBlocksAhead; });
        if (m_quit) return;
        m_blocks.push_back(std::move(block));
        m_changed.notify_all();
    }
}

size_t ReadAheadDecoder::Read(float* out, size_t maxFrames) {
    const size_t channels = static_cast<size_t>(m_format.channels);
    std::unique_lock guard(m_mutex);
    m_changed.wait(guard, [this] { return !m_blocks.empty() || m_ended; });
    // Blocks queued before the end still go out, since m_ended matters only once the queue is
    // empty.
    if (m_blocks.empty()) return 0;
    Block& block = m_blocks.front();
    // Stops at the block's end: in stereo, 16384 filled and 16000 taken leave 192 frames, even if
    // 1000 are wanted.
    const size_t frames = std::min(maxFrames, (block.filled - block.taken) / channels);
    std::memcpy(out, block.samples.get() + block.taken, frames * channels * sizeof(float));
    block.taken += frames * channels;
    m_bitRate = block.kbps;
    if (block.taken == block.filled) {
        m_spare.push_back(std::move(block.samples));
        m_blocks.pop_front();
        m_changed.notify_all();
    }
    return frames;
}

}  // namespace korimba::engine
