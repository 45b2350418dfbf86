// The engine's open and decode path on arbitrary bytes: the file is opened as
// the player opens one (content sniffing, libmpg123 for MPEG and .rmp,
// libsndfile for WAV) and decoded through the decoder thread's whole
// pipeline, without a sound device. The bytes are read from memory, not from
// a file, which spares a system call per read, and decoded inline: the
// read-ahead thread hands the same samples on (engine_read_ahead_test), and
// starting one per input cost more than many an input's decoding. A stream
// is cut off where it would pass kMostOutputFrames. The first byte picks the
// options: output rate, reduction, mono, end fade and equalizer.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/DecodePipeline.h"
#include "engine/MemoryFile.h"
#include "engine/StreamOpener.h"

using namespace korimba::engine;

namespace {

// 0 keeps the stream's own rate.
constexpr std::array<int32_t, 8> kOutputRates = {0,     8000,  11025, 22050,
                                                 44100, 48000, 96000, 192000};

// Most frames one input makes at the output rate: more than libFuzzer's
// inputs of up to 4 kB hold at their own rate but for odd streams, while at
// a higher rate more of the same only costs time (4 kB of 8-bit PCM at 1 kHz
// are 768,000 frames at 192 kHz, forty times the work of a usual input).
constexpr size_t kMostOutputFrames = size_t(1) << 16;

// The decoder, its stream ending after a number of frames as any stream
// ends, so that a cut stream still goes through the end of the pipeline
// (the resampler's last frames, the limiter's flush, the end fade).
class CutDecoder final : public Decoder {
public:
    CutDecoder(std::unique_ptr<Decoder> decoder, size_t frames)
        : m_decoder(std::move(decoder)), m_framesLeft(frames) {}

    AudioFormat Format() const override { return m_decoder->Format(); }
    size_t Read(float* out, size_t maxFrames) override {
        if (m_framesLeft == 0) return 0;
        const size_t frames = m_decoder->Read(out, std::min(maxFrames, m_framesLeft));
        m_framesLeft -= frames;
        return frames;
    }
    int BitRateNow() const override { return m_decoder->BitRateNow(); }
    void Interrupt() override { m_decoder->Interrupt(); }

private:
    std::unique_ptr<Decoder> m_decoder;
    size_t m_framesLeft;
};

std::array<int32_t, kEqualizerBands> ExtremeBands() {
    std::array<int32_t, kEqualizerBands> bands{};
    for (size_t i = 0; i < bands.size(); ++i) bands[i] = i % 2 ? -128 : 128;
    return bands;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t choice = data[0];
    MemoryFile file(std::span(data + 1, size - 1));

    DecoderOptions options{};
    options.outputRate = kOutputRates[choice % kOutputRates.size()];
    options.reduction = (choice >> 3) % 3;
    options.mono = (choice >> 5) & 1;
    OpenedStream opened = OpenStream(file, options);
    if (!opened.decoder) return 0;

    const int streamRate = opened.decoder->Format().rate;
    const int rate = options.outputRate > 0 ? options.outputRate : streamRate;
    // Rounded up, so that a stream kept at its own rate gets every one.
    const size_t streamFrames =
        (kMostOutputFrames * size_t(streamRate) + size_t(rate) - 1) / size_t(rate);
    const size_t endFadeFrames = (choice >> 6) & 1 ? size_t(rate) : 0;  // one second
    DecodePipeline pipeline(std::make_unique<CutDecoder>(std::move(opened.decoder), streamFrames),
                            rate, endFadeFrames, Decoding::kInline);
    if (choice >> 7) pipeline.SetEqualizer(ExtremeBands());
    std::vector<float> block;
    while (pipeline.Next(block)) {
        for (const float sample : block)
            if (!std::isfinite(sample)) std::abort();
    }
    return 0;
}
