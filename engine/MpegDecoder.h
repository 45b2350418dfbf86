// MPEG audio (MP3, and MP3 inside a RIFF WAVE container) through libmpg123.
#pragma once

#include "engine/Decoder.h"
#include "engine/Vbmp3.h"

#include <memory>
#include <string>

struct mpg123_handle_struct;

namespace korimba::engine {

class MpegDecoder final : public Decoder {
public:
    // Opens path and reads its first frame. reduction 0..2 halves the rate
    // that many times inside the decoder; mono mixes to one channel. On
    // failure returns null and sets error.
    static std::unique_ptr<MpegDecoder> Open(const std::string& path, int reduction, bool mono,
                                             int32_t& error);
    ~MpegDecoder() override;

    AudioFormat Format() const override { return m_format; }
    size_t Read(float* out, size_t maxFrames) override;
    int BitRateNow() const override { return m_bitRate; }

    // Stream facts for StreamInfo: channels, bit rate (0 when variable) and
    // rate of the stream itself, seconds (exact with a Xing/LAME header,
    // estimated from the size otherwise), title and artist in UTF-8.
    void Describe(StreamInfo& info) const;

private:
    explicit MpegDecoder(mpg123_handle_struct* handle) : m_handle(handle) {}
    void UpdateBitRate();

    mpg123_handle_struct* m_handle;
    AudioFormat m_format;
    int m_bitRate = 0;
    int m_failuresInARow = 0;
    bool m_inForeignFormat = false;  // decoding junk that looks like other frames
    size_t m_foreignBytes = 0;
    bool m_ended = false;
};

}  // namespace korimba::engine
