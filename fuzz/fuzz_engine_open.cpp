// The engine's open and decode path on arbitrary bytes: the file is opened as
// the player opens one (content sniffing, libmpg123 for MPEG and .rmp,
// libsndfile for WAV) and decoded to its end through the decoder thread's
// whole pipeline, without a sound device. The bytes are read from memory,
// not from a file, which spares a system call per read. The first byte picks
// the options: output rate, reduction, mono, end fade and equalizer.
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/DecodePipeline.h"
#include "engine/MemoryFile.h"
#include "engine/StreamOpener.h"

using namespace korimba::engine;

namespace {

// 0 keeps the stream's own rate.
constexpr std::array<int32_t, 8> kOutputRates = {0,     8000,  11025, 22050,
                                                 44100, 48000, 96000, 192000};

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

    const int rate = options.outputRate > 0 ? options.outputRate : opened.decoder->Format().rate;
    const size_t endFadeFrames = (choice >> 6) & 1 ? size_t(rate) : 0;  // one second
    DecodePipeline pipeline(std::move(opened.decoder), rate, endFadeFrames);
    if (choice >> 7) pipeline.SetEqualizer(ExtremeBands());
    std::vector<float> block;
    while (pipeline.Next(block)) {
        for (const float sample : block)
            if (!std::isfinite(sample)) std::abort();
    }
    return 0;
}
