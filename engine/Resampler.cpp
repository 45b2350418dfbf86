#include "engine/Resampler.h"

#include <soxr.h>

namespace korimba::engine {

Resampler::Resampler(int inRate, int outRate, int channels)
    : m_channels(channels), m_ratio(double(outRate) / inRate)
{
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    soxr_error_t error = nullptr;
    m_soxr = soxr_create(inRate, outRate, static_cast<unsigned>(channels), &error, &io, &quality,
                         nullptr);
    if (error != nullptr)
        m_soxr = nullptr;
}

Resampler::~Resampler()
{
    if (m_soxr != nullptr)
        soxr_delete(m_soxr);
}

size_t Resampler::process(const float* in, size_t frames, std::vector<float>& out)
{
    const size_t channels = static_cast<size_t>(m_channels);
    // Room for the block plus what the filter may still release.
    const size_t room = static_cast<size_t>(double(frames) * m_ratio) + 1024;
    size_t made = 0;
    for (;;) {
        if (out.size() < (made + room) * channels)
            out.resize((made + room) * channels);
        size_t used = 0;
        size_t produced = 0;
        soxr_process(m_soxr, in, frames, &used, out.data() + made * channels, room, &produced);
        made += produced;
        if (in != nullptr) {
            in += used * channels;
            frames -= used;
            if (frames == 0)
                return made;
        } else if (produced == 0) {
            return made;
        }
    }
}

}  // namespace korimba::engine
