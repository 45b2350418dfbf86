/*
 * Owns one soxr stream from constructor to destructor; Valid() has to be true before Process is
 * called, since Process hands the handle on unchecked.
 */
#include "engine/Resampler.h"

#include <soxr.h>

namespace korimba::engine {

Resampler::Resampler(int inRate, int outRate, int channels) {
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    soxr_error_t error = nullptr;
    m_soxr = soxr_create(inRate, outRate, static_cast<unsigned>(channels), &error, &io, &quality,
                         nullptr);
    if (error != nullptr) m_soxr = nullptr;
}

Resampler::~Resampler() {
    if (m_soxr != nullptr) soxr_delete(m_soxr);
}

size_t Resampler::Process(const float* in, size_t frames, size_t& used, float* out,
                          size_t maxFrames) {
    size_t produced = 0;
    used = 0;
    // Null input is passed with length 0 whatever frames says, which soxr takes as the end of the
    // stream.
    soxr_process(m_soxr, in, in != nullptr ? frames : 0, &used, out, maxFrames, &produced);
    return produced;
}

}  // namespace korimba::engine
