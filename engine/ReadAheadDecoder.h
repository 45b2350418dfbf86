// Runs another decoder on a thread of its own, a few blocks ahead of the
// reader, so that decoding and the resampling and equalizing after it use two
// cores instead of taking turns on one.
#pragma once

#include "engine/Decoder.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace korimba::engine {

class ReadAheadDecoder final : public Decoder {
public:
    explicit ReadAheadDecoder(std::unique_ptr<Decoder> decoder);
    // Stops and joins the thread; returns within one block's decoding time.
    ~ReadAheadDecoder() override;

    AudioFormat Format() const override { return m_format; }
    // Waits for the next block if none is ready yet.
    size_t Read(float* out, size_t maxFrames) override;
    int BitRateNow() const override { return m_bitRate; }
    void Interrupt() override { m_decoder->Interrupt(); }

private:
    struct Block {
        std::unique_ptr<float[]> samples;  // room for a whole block, uninitialised
        size_t filled = 0;                 // samples decoded into it
        size_t taken = 0;                  // samples already handed out
        int kbps = 0;
    };
    void Run();

    std::unique_ptr<Decoder> m_decoder;
    AudioFormat m_format;
    int m_bitRate = 0;  // of the block last read from
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Block> m_blocks;
    // The buffers of blocks read to their end, for the next ones to decode into.
    std::vector<std::unique_ptr<float[]>> m_spare;
    bool m_ended = false;
    bool m_quit = false;
    std::thread m_thread;
};

}  // namespace korimba::engine
