// PCM WAV through libsndfile. Files with more than two channels play their
// first two. Headers claiming a rate outside 1000..768000 Hz or more than 64
// channels are refused as unsupported: no real file has them.
#pragma once

#include "engine/Decoder.h"
#include "engine_interface/Vbmp3.h"

#include <memory>
#include <string>
#include <vector>

struct sf_private_tag;
struct SF_INFO;

namespace korimba::engine {

class MemoryFile;

class WavDecoder final : public Decoder {
public:
    // mono mixes all channels to one. On failure returns null and sets error.
    static std::unique_ptr<WavDecoder> Open(const std::string& path, bool mono, int32_t& error);
    // The same for bytes in memory, which must outlive the decoder.
    static std::unique_ptr<WavDecoder> Open(MemoryFile& file, bool mono, int32_t& error);
    ~WavDecoder() override;

    AudioFormat Format() const override { return m_format; }
    size_t Read(float* out, size_t maxFrames) override;
    bool Seek(uint64_t frame) override;
    int BitRateNow() const override { return m_bitsPerSecond / 1000; }

    // Both texts "WAVE_FORMAT_PCM", the bit rate in bit/s.
    void Describe(StreamInfo& info) const;

private:
    // Takes over file as libsndfile opened it with info (null: not audio).
    static std::unique_ptr<WavDecoder> Open(sf_private_tag* file, const SF_INFO& info, bool mono,
                                            int32_t& error);
    WavDecoder() = default;

    sf_private_tag* m_file = nullptr;
    int m_fileChannels = 0;
    long long m_frames = 0;
    int m_bitsPerSecond = 0;
    AudioFormat m_format;
    std::vector<float> m_scratch;
};

}  // namespace korimba::engine
