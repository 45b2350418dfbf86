// Sample-rate conversion of interleaved float frames with libsoxr (high
// quality).
#pragma once

#include <cstddef>
#include <vector>

struct soxr;

namespace korimba::engine {

class Resampler {
public:
    Resampler(int inRate, int outRate, int channels);
    ~Resampler();
    Resampler(const Resampler&) = delete;
    Resampler& operator=(const Resampler&) = delete;

    bool valid() const { return m_soxr != nullptr; }
    // Converts frames of input into out (grown when too small) and returns
    // the frames made. With null input, flushes what the filter still holds.
    size_t process(const float* in, size_t frames, std::vector<float>& out);

private:
    soxr* m_soxr = nullptr;
    int m_channels;
    double m_ratio;
};

}  // namespace korimba::engine
