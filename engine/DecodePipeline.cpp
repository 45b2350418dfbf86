#include "engine/DecodePipeline.h"

#include "engine/ReadAheadDecoder.h"

#include <algorithm>

namespace korimba::engine {
namespace {

constexpr size_t kDecodeFrames = 2304;  // two MPEG layer III frames
// Most frames one block of resampled audio holds (43 ms at 192 kHz), so
// that memory and the time between checks for stop stay small at any ratio.
constexpr size_t kResampledFrames = 8192;

}  // namespace

DecodePipeline::DecodePipeline(std::unique_ptr<Decoder> decoder, int outputRate,
                               size_t endFadeFrames, Decoding decoding)
    : m_decoder(std::move(decoder)),
      m_decoded(m_decoder->Format()),
      m_outputRate(outputRate > 0 ? outputRate : m_decoded.rate),
      m_equalizer(m_outputRate, m_decoded.channels),
      m_limiter(m_outputRate),
      m_endFadeFrames(endFadeFrames) {
    if (m_outputRate != m_decoded.rate) {
        m_resampler = std::make_unique<Resampler>(m_decoded.rate, m_outputRate, m_decoded.channels);
        // Resampling is about as much work as decoding: give decoding a core
        // of its own.
        if (decoding == Decoding::kReadAhead)
            m_decoder = std::make_unique<ReadAheadDecoder>(std::move(m_decoder));
    }
    // Left uninitialised: only what the decoder and the resampler write is read.
    m_decodeBuffer.reset(new float[kDecodeFrames * static_cast<size_t>(m_decoded.channels)]);
    if (m_resampler)
        m_resampled.reset(new float[kResampledFrames * static_cast<size_t>(m_decoded.channels)]);
}

void DecodePipeline::SetEqualizer(
    const std::optional<std::array<int32_t, kEqualizerBands>>& bands) {
    m_equalizer.SetBands(bands ? &*bands : nullptr);
    m_limiter.Loosen();
}

const float* DecodePipeline::Widen(const float* in, size_t frames) {
    if (m_decoded.channels == 2) return in;
    m_widened.resize(frames * 2);
    for (size_t i = 0; i < frames; ++i) m_widened[2 * i] = m_widened[2 * i + 1] = in[i];
    return m_widened.data();
}

size_t DecodePipeline::Produce(float*& audio) {
    audio = m_decodeBuffer.get();
    if (!m_resampler) return m_decoder->Read(audio, kDecodeFrames);
    if (!m_resampler->Valid()) return 0;
    for (;;) {
        if (m_pendingFrames == 0 && !m_decoderDone) {
            m_pendingFrames = m_decoder->Read(m_decodeBuffer.get(), kDecodeFrames);
            m_pendingStart = 0;
            m_decoderDone = m_pendingFrames == 0;
        }
        const float* in =
            m_decoderDone
                ? nullptr
                : m_decodeBuffer.get() + m_pendingStart * static_cast<size_t>(m_decoded.channels);
        size_t used = 0;
        const size_t frames =
            m_resampler->Process(in, m_pendingFrames, used, m_resampled.get(), kResampledFrames);
        m_pendingStart += used;
        m_pendingFrames -= used;
        audio = m_resampled.get();
        if (frames > 0 || m_decoderDone) return frames;
    }
}

// One block of processed stereo frames, possibly empty; false once the
// stream has ended and the limiter has given up what it held.
bool DecodePipeline::DecodeBlock(std::vector<float>& stereo) {
    stereo.clear();
    float* audio = nullptr;
    const size_t frames = Produce(audio);
    if (frames == 0) {
        if (m_limiterFlushed) return false;
        m_limiterFlushed = true;
        m_limiter.Flush(stereo);
        return true;
    }
    // Limiting stays on for the block in which the equalizer settles flat.
    const bool equalized = !m_equalizer.Bypassed();
    m_equalizer.Process(audio, frames);
    m_limiter.Process(Widen(audio, frames), frames, equalized || !m_equalizer.Bypassed(), stereo);
    return true;
}

bool DecodePipeline::Next(std::vector<float>& out) {
    if (m_finished) return false;
    if (m_endFadeFrames == 0) {
        while (DecodeBlock(out)) {
            if (!out.empty()) return true;
        }
        m_finished = true;
        return false;
    }

    const size_t held = m_endFadeFrames * 2;
    while (DecodeBlock(m_block)) {
        // What was released is dropped from the front once there is as much
        // of it as is held, so that moving the rest costs no more than the
        // blocks that passed.
        if (m_tailStart >= held) {
            m_tail.erase(m_tail.begin(), m_tail.begin() + long(m_tailStart));
            m_tailStart = 0;
        }
        m_tail.insert(m_tail.end(), m_block.begin(), m_block.end());
        if (m_tail.size() - m_tailStart > held) {
            const size_t release = m_tail.size() - m_tailStart - held;
            const auto from = m_tail.begin() + long(m_tailStart);
            out.assign(from, from + long(release));
            m_tailStart += release;
            return true;
        }
    }
    // The stream ended: what is held back is its end, ramped down to silence.
    m_finished = true;
    const size_t frames = (m_tail.size() - m_tailStart) / 2;
    out.assign(m_tail.begin() + long(m_tailStart), m_tail.end());
    m_tail.clear();
    m_tailStart = 0;
    for (size_t f = 0; f < frames; ++f) {
        const float gain = float(frames - f) / float(m_endFadeFrames);
        out[2 * f] *= std::min(gain, 1.0f);
        out[2 * f + 1] *= std::min(gain, 1.0f);
    }
    return !out.empty();
}

}  // namespace korimba::engine
