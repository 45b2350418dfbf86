// Sample-rate conversion of interleaved float frames with libsoxr (high
// quality).
#pragma once

#include <cstddef>

struct soxr;

namespace korimba::engine {

class Resampler {
public:
    Resampler(int inRate, int outRate, int channels);
    ~Resampler();
    Resampler(const Resampler&) = delete;
    Resampler& operator=(const Resampler&) = delete;

    bool Valid() const { return m_soxr != nullptr; }
    // Converts input into at most maxFrames frames at out and returns the
    // frames made; used tells how many input frames it took, and the rest is
    // to be offered again. Bounding the output keeps every block small
    // whatever the ratio. With null input, flushes what the filter still
    // holds; 0 once nothing is left.
    size_t Process(const float* in, size_t frames, size_t& used, float* out, size_t maxFrames);

private:
    soxr* m_soxr = nullptr;
};

}  // namespace korimba::engine
