// What libsndfile decodes: PCM WAV, FLAC, Ogg Vorbis and Ogg Opus. Files with
// more than two channels play their first two. Headers claiming a rate
// outside 1000..768000 Hz or more than 64 channels are refused as
// unsupported: no real file has them.
#pragma once

#include "engine/Decoder.h"
#include "engine_interface/TagFields.h"
#include "engine_interface/Vbmp3.h"

#include <memory>
#include <string>
#include <vector>

struct sf_private_tag;
struct SF_INFO;

namespace korimba::engine {

class MemoryFile;

class SndfileDecoder final : public Decoder {
public:
    // What the caller found the file to be; libsndfile must agree.
    enum class Kind { PcmWave, Compressed };

    // mono mixes all channels to one. On failure returns null and sets error.
    static std::unique_ptr<SndfileDecoder> Open(const std::string& path, Kind kind, bool mono,
                                                int32_t& error);
    // The same for bytes in memory, which must outlive the decoder.
    static std::unique_ptr<SndfileDecoder> Open(MemoryFile& file, Kind kind, bool mono,
                                                int32_t& error);
    ~SndfileDecoder() override;

    AudioFormat Format() const override { return m_format; }
    size_t Read(float* out, size_t maxFrames) override;
    bool Seek(uint64_t frame) override;
    // A compressed stream's average over the whole file.
    int BitRateNow() const override { return m_bitsPerSecond / 1000; }

    // PCM WAV: both texts "WAVE_FORMAT_PCM", the bit rate in bit/s. A
    // compressed stream: its title and artist, bit rate 0 (variable).
    void Describe(StreamInfo& info) const;
    // The comments of a compressed stream (FLAC and Vorbis comments); PCM
    // WAV has none.
    TagFields Tags() const;

private:
    // Takes over file as libsndfile opened it with info (null: not audio);
    // bytes is the size of the file.
    static std::unique_ptr<SndfileDecoder> Open(sf_private_tag* file, const SF_INFO& info,
                                                Kind kind, long long bytes, bool mono,
                                                int32_t& error);
    SndfileDecoder() = default;
    std::string Text(int which) const;

    sf_private_tag* m_file = nullptr;
    Kind m_kind = Kind::PcmWave;
    int m_fileChannels = 0;
    long long m_frames = 0;
    int m_bitsPerSecond = 0;
    AudioFormat m_format;
    std::vector<float> m_scratch;
};

}  // namespace korimba::engine
