// Everything between a decoder and the ring buffer, run on the decoder thread:
// decode, convert to the output rate, equalize, widen mono to both speakers,
// limit what the equalizer has raised above full scale, and fade out the end
// of the track. Output is always stereo float.
#pragma once

#include "engine/Decoder.h"
#include "engine/Equalizer.h"
#include "engine/Limiter.h"
#include "engine/Resampler.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace korimba::engine {

// Where a pipeline that resamples decodes: a few blocks ahead on a thread of
// its own (ReadAheadDecoder), so that decoding and resampling use two cores;
// or inline, taking turns on the caller's thread, where streams are so short
// that a second thread would only cost its start (the engine's fuzz target).
enum class Decoding { kReadAhead, kInline };

class DecodePipeline {
public:
    // outputRate 0 keeps the decoder's rate. endFadeFrames > 0 ramps the last
    // that many frames of the stream down to silence.
    DecodePipeline(std::unique_ptr<Decoder> decoder, int outputRate, size_t endFadeFrames,
                   Decoding decoding = Decoding::kReadAhead);

    int OutputRate() const { return m_outputRate; }
    // The next block of stereo frames (replacing out's content); false once
    // the stream has ended and everything has been delivered.
    bool Next(std::vector<float>& out);
    int BitRateNow() const { return m_decoder->BitRateNow(); }
    // From any thread: a call of Next under way returns soon, and the
    // stream ends.
    void Interrupt() { m_decoder->Interrupt(); }
    // Frames decoded but held back for the limiter's look-ahead and the end fade.
    size_t HeldFrames() const { return m_limiter.HeldFrames() + (m_tail.size() - m_tailStart) / 2; }
    void SetEqualizer(const std::optional<std::array<int32_t, kEqualizerBands>>& bands);

private:
    bool DecodeBlock(std::vector<float>& stereo);
    // The next frames of the output rate in the decoded channels; 0 at the end.
    size_t Produce(float*& audio);
    // The frames as stereo: in itself when it is, else widened into m_widened.
    const float* Widen(const float* in, size_t frames);

    std::unique_ptr<Decoder> m_decoder;
    AudioFormat m_decoded;
    int m_outputRate;
    std::unique_ptr<Resampler> m_resampler;
    Equalizer m_equalizer;
    Limiter m_limiter;
    bool m_limiterFlushed = false;
    std::vector<float> m_widened;
    std::unique_ptr<float[]> m_decodeBuffer;
    // Decoded frames in m_decodeBuffer the resampler has yet to take.
    size_t m_pendingStart = 0;
    size_t m_pendingFrames = 0;
    std::unique_ptr<float[]> m_resampled;
    // The stream's most recent frames, held back until it is known whether
    // they are its last ones: those of m_tail from m_tailStart on. The
    // buffers are kept from block to block, so that a play allocates nothing
    // once it runs.
    size_t m_endFadeFrames;
    std::vector<float> m_tail;
    size_t m_tailStart = 0;
    std::vector<float> m_block;
    bool m_decoderDone = false;
    bool m_finished = false;
};

}  // namespace korimba::engine
