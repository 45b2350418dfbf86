// MPEG audio (MP3, and MP3 inside a RIFF WAVE container) through libmpg123.
#pragma once

#include "engine/Decoder.h"
#include "engine/FileInput.h"
#include "engine/FrameScreen.h"
#include "engine_interface/Vbmp3.h"

#include <cstdint>
#include <memory>
#include <string>

struct mpg123_handle_struct;

namespace korimba::engine {

class MemoryFile;

class MpegDecoder final : public Decoder {
public:
    // Opens path and reads its first frame. reduction 0..2 halves the rate
    // that many times inside the decoder; mono mixes to one channel. On
    // failure returns null and sets error.
    static std::unique_ptr<MpegDecoder> Open(const std::string& path, int reduction, bool mono,
                                             int32_t& error);
    // The same for bytes in memory, which must outlive the decoder.
    static std::unique_ptr<MpegDecoder> Open(MemoryFile& file, int reduction, bool mono,
                                             int32_t& error);
    ~MpegDecoder() override;

    AudioFormat Format() const override { return m_format; }
    size_t Read(float* out, size_t maxFrames) override;
    // Sample-accurate, as libmpg123 seeks with its gapless trimming.
    bool Seek(uint64_t frame) override;
    int BitRateNow() const override { return m_bitRate; }
    void Interrupt() override { m_input->Interrupt(); }

    // Stream facts for StreamInfo: channels, bit rate (0 when variable) and
    // rate of the stream itself, seconds (exact with a Xing/LAME header,
    // estimated from the size otherwise). The tags are read by Id3Tags.
    void Describe(StreamInfo& info) const;
    // Stream facts of the first frame's header, and the frames and seconds of
    // a scan of the whole stream. Call before the first Read; it reads the
    // stream to its end. fileSize gives the average of a variable bit rate.
    void DescribeFrames(MpegInfoRecord& info, uintmax_t fileSize);

private:
    // Opens the stream of input, set up for decoding; null input is unreadable.
    static std::unique_ptr<MpegDecoder> Open(std::unique_ptr<FileInput> input, int reduction,
                                             bool mono, int32_t& error);
    MpegDecoder(mpg123_handle_struct* handle, std::unique_ptr<FileInput> input)
        : m_handle(handle), m_input(std::move(input)) {}
    void UpdateBitRate();
    // Parses frames until one is heard, and points m_pending at its audio:
    // out, which has room for outBytes, when the frame fits there, else
    // libmpg123's buffer. False once the stream has ended.
    bool DecodeNextFrame(float* out, size_t outBytes);
    // Parses the next frame (the first one was parsed by the open); false
    // when there was none.
    bool ParseFrame();
    FrameVerdict JudgeFrame();

    mpg123_handle_struct* m_handle;
    std::unique_ptr<FileInput> m_input;  // read by m_handle until it is closed
    AudioFormat m_format;
    uint32_t m_firstHeader = 0;
    std::unique_ptr<FrameScreen> m_screen;
    bool m_firstFrameParsed = true;  // by the open, and not yet decoded
    // Where libmpg123 decodes a frame that does not fit where it is read to;
    // as large as a frame of any format.
    std::unique_ptr<float[]> m_spare;
    // Audio of the last frame decoded, not yet returned.
    const float* m_pending = nullptr;
    size_t m_pendingFrames = 0;
    int m_bitRate = 0;
    int m_failuresInARow = 0;
    double m_foreignSeconds = 0;   // of frames in a row that are of another format
    off_t m_inputAtLastAudio = 0;  // how far the input was read when audio last came out
    bool m_ended = false;
};

}  // namespace korimba::engine
