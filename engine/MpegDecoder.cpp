#include "engine/MpegDecoder.h"

#include <mpg123.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>

namespace korimba::engine {
namespace {

// How far to look for the first frame when opening.
constexpr long kFirstFrameSearchBytes = 256 * 1024;
// Past the first frame, one search for the next frame goes this far: real
// damage (a scratched rip, a broken download) spoils kilobytes, not megabytes.
// A search that fails counts as one failed read, and the next read goes on
// searching where it stopped.
constexpr long kResyncBytes = 1024 * 1024;
// A stream that has given no audio over this many bytes of input has ended,
// even if the file goes on: what follows is junk (zero bytes, another kind of
// file), not damaged audio.
constexpr off_t kMaxBytesWithoutAudio = 8 * 1024 * 1024;
// A damaged stream gives up only after this many read failures in a row.
constexpr int kFailuresBeforeGivingUp = 16;
// Junk inside a stream can pass for frames of another format; they are not
// decoded. This much of them in a row means the stream has really changed
// format, and decoding ends.
constexpr double kMaxForeignSeconds = 10;

// libmpg123 hands back the pointer given to mpg123_open_handle, so that must be a FileInput and
// nothing else.
ssize_t ReadInput(void* input, void* out, size_t bytes) {
    return static_cast<FileInput*>(input)->Read(out, bytes);
}

off_t SeekInput(void* input, off_t offset, int whence) {
    return static_cast<FileInput*>(input)->Seek(offset, whence);
}

}  // namespace

std::unique_ptr<MpegDecoder> MpegDecoder::Open(const std::string& path, int reduction, bool mono,
                                               int32_t& error) {
    return Open(FileInput::Open(path), reduction, mono, error);
}

std::unique_ptr<MpegDecoder> MpegDecoder::Open(MemoryFile& file, int reduction, bool mono,
                                               int32_t& error) {
    return Open(FileInput::OfMemory(file), reduction, mono, error);
}

std::unique_ptr<MpegDecoder> MpegDecoder::Open(std::unique_ptr<FileInput> input, int reduction,
                                               bool mono, int32_t& error) {
    static std::once_flag initialised;
    std::call_once(initialised, [] { mpg123_init(); });

    if (!input) {
        error = kErrUnreadable;
        return nullptr;
    }
    int err = MPG123_OK;
    mpg123_handle* handle = mpg123_new(nullptr, &err);
    if (handle == nullptr) {
        error = kErrDecoder;
        return nullptr;
    }
    std::unique_ptr<MpegDecoder> decoder(new MpegDecoder(handle, std::move(input)));
    if (mpg123_replace_reader_handle(handle, ReadInput, SeekInput, nullptr) != MPG123_OK) {
        error = kErrDecoder;
        return nullptr;
    }

    // The tags are read by Id3Tags; libmpg123 only steps over an ID3v2 tag.
    long flags = MPG123_QUIET | MPG123_GAPLESS | MPG123_SKIP_ID3V2;
    if (mono) flags |= MPG123_MONO_MIX;
    mpg123_param(handle, MPG123_FLAGS, flags, 0);
    mpg123_param(handle, MPG123_DOWN_SAMPLE, reduction, 0);
    mpg123_param(handle, MPG123_RESYNC_LIMIT, kFirstFrameSearchBytes, 0);
    mpg123_format_none(handle);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);

    if (mpg123_open_handle(handle, decoder->m_input.get()) != MPG123_OK) {
        error = kErrUnreadable;
        return nullptr;
    }
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(handle, &rate, &channels, &encoding) != MPG123_OK || rate <= 0) {
        error = kErrNotAudio;
        return nullptr;
    }
    mpg123_param(handle, MPG123_RESYNC_LIMIT, kResyncBytes, 0);
    unsigned long firstHeader = 0;
    unsigned char* body = nullptr;
    size_t bodyBytes = 0;
    mpg123_framedata(handle, &firstHeader, &body, &bodyBytes);
    decoder->m_firstHeader = static_cast<uint32_t>(firstHeader);
    decoder->m_screen = std::make_unique<FrameScreen>(decoder->m_firstHeader);
    // Large enough for a frame of any format, so that libmpg123 takes it
    // also when the stream changes format.
    decoder->m_spare.reset(new float[mpg123_safe_buffer() / sizeof(float)]);
    mpg123_replace_buffer(handle, decoder->m_spare.get(), mpg123_safe_buffer());
    decoder->m_inputAtLastAudio = decoder->m_input->Position();
    decoder->m_format = AudioFormat{static_cast<int>(rate), channels};
    decoder->UpdateBitRate();
    return decoder;
}

MpegDecoder::~MpegDecoder() {
    // The members are destroyed after this body, so m_input still exists while the handle is being
    // closed.
    mpg123_close(m_handle);
    mpg123_delete(m_handle);
}

void MpegDecoder::UpdateBitRate() {
    mpg123_frameinfo2 frame{};
    if (mpg123_info2(m_handle, &frame) == MPG123_OK) m_bitRate = frame.bitrate;
}

size_t MpegDecoder::Read(float* out, size_t maxFrames) {
    const size_t channels = static_cast<size_t>(m_format.channels);
    size_t frames = 0;
    while (frames < maxFrames) {
        float* to = out + frames * channels;
        if (m_pendingFrames == 0 &&
            !DecodeNextFrame(to, (maxFrames - frames) * channels * sizeof(float)))
            break;
        const size_t count = std::min(m_pendingFrames, maxFrames - frames);
        if (m_pending != to) std::memcpy(to, m_pending, count * channels * sizeof(float));
        m_pending += count * channels;
        m_pendingFrames -= count;
        frames += count;
    }
    return frames;
}

bool MpegDecoder::Seek(uint64_t frame) {
    const off_t length = mpg123_length(m_handle);
    if (frame > uint64_t(std::numeric_limits<off_t>::max()) ||
        (length > 0 && off_t(frame) > length))
        return false;
    if (mpg123_seek(m_handle, off_t(frame), SEEK_SET) < 0) return false;
    // A place within the first frame leaves libmpg123 on it, still to be
    // decoded (and trimmed to the place); elsewhere the next parse reads on
    // from the place, having decoded for itself the frames before it that
    // the place's frame takes data from: the screen starts anew there.
    m_firstFrameParsed = m_firstFrameParsed && mpg123_tellframe(m_handle) == 0;
    m_screen = std::make_unique<FrameScreen>(m_firstHeader);
    m_pending = nullptr;
    m_pendingFrames = 0;
    m_failuresInARow = 0;
    m_foreignSeconds = 0;
    m_inputAtLastAudio = m_input->Position();
    m_ended = false;
    return true;
}

bool MpegDecoder::ParseFrame() {
    // While this is set, the frame already parsed is used once without moving on; asking for the
    // next one would skip it.
    if (m_firstFrameParsed) {
        m_firstFrameParsed = false;
        return true;
    }
    const int result = mpg123_framebyframe_next(m_handle);
    // Checked before the failures are counted, so that an interrupted read does not pass for a
    // damaged stream.
    if (m_input->Interrupted() || result == MPG123_DONE) {
        m_ended = true;
        return false;
    }
    // A change of format is not an error here; whether such a frame belongs to the stream is for
    // JudgeFrame to say.
    if (result == MPG123_OK || result == MPG123_NEW_FORMAT) return true;
    // Reports the first failure of a run and stays quiet about the rest.
    if (m_failuresInARow == 0)
        std::fprintf(stderr, "korimba engine: damaged stream: %s\n", mpg123_strerror(m_handle));
    if (++m_failuresInARow >= kFailuresBeforeGivingUp) m_ended = true;
    return false;
}

FrameVerdict MpegDecoder::JudgeFrame() {
    unsigned long header = 0;
    unsigned char* body = nullptr;
    size_t bodyBytes = 0;
    mpg123_framedata(m_handle, &header, &body, &bodyBytes);
    FrameFacts frame;
    frame.header = static_cast<uint32_t>(header);
    frame.at = mpg123_framepos(m_handle);
    frame.body = body;
    frame.bodyBytes = bodyBytes;
    unsigned char next[4] = {};
    frame.next = next;
    // The next header is expected after this frame's 4 header bytes and its body: a frame at 1000
    // with a body of 413 bytes puts it at 1417.
    frame.nextBytes = m_input->Peek(frame.at + 4 + off_t(bodyBytes), next, sizeof next);
    return m_screen->Judge(frame);
}

bool MpegDecoder::DecodeNextFrame(float* out, size_t outBytes) {
    const size_t frameBytes = sizeof(float) * static_cast<size_t>(m_format.channels);
    while (!m_ended) {
        if (m_input->Position() - m_inputAtLastAudio > kMaxBytesWithoutAudio) m_ended = true;
        if (!ParseFrame()) continue;
        const FrameVerdict verdict = JudgeFrame();
        if (verdict == FrameVerdict::Foreign) {
            mpg123_frameinfo2 frame{};
            mpg123_info2(m_handle, &frame);
            if (frame.rate > 0) m_foreignSeconds += double(mpg123_spf(m_handle)) / frame.rate;
            if (m_foreignSeconds > kMaxForeignSeconds) m_ended = true;
            continue;
        }
        m_foreignSeconds = 0;
        if (verdict == FrameVerdict::Junk) continue;
        // Straight into out where the largest frame fits, else into the
        // buffer libmpg123 holds between frames (the spare, or its own after
        // a change of format): out may be gone by the next one.
        const bool direct = outBytes >= mpg123_outblock(m_handle);
        if (direct) mpg123_replace_buffer(m_handle, out, outBytes);
        off_t number = 0;
        unsigned char* audio = nullptr;
        size_t bytes = 0;
        const int decoded = mpg123_framebyframe_decode(m_handle, &number, &audio, &bytes);
        if (direct) mpg123_replace_buffer(m_handle, m_spare.get(), mpg123_safe_buffer());
        if (decoded != MPG123_OK) continue;
        if (verdict != FrameVerdict::Play || bytes < frameBytes) continue;
        m_pending = reinterpret_cast<const float*>(audio);
        m_pendingFrames = bytes / frameBytes;
        m_failuresInARow = 0;
        m_inputAtLastAudio = m_input->Position();
        UpdateBitRate();
        return true;
    }
    return false;
}

void MpegDecoder::Describe(StreamInfo& info) const {
    mpg123_frameinfo2 frame{};
    mpg123_info2(m_handle, &frame);
    // Taken from the stream itself, so a stereo file counts as 2 even when it is decoded with a
    // mono mix.
    info.channels = frame.mode == MPG123_M_MONO ? 1 : 2;
    info.bitRate = frame.vbr == MPG123_CBR ? frame.bitrate : 0;
    info.samplingRate = static_cast<int32_t>(frame.rate);
    const off_t samples = mpg123_length(m_handle);
    info.totalSeconds =
        samples > 0 ? static_cast<int32_t>(std::nearbyint(double(samples) / m_format.rate)) : 0;
}

void MpegDecoder::DescribeFrames(MpegInfoRecord& info, uintmax_t fileSize) {
    mpg123_frameinfo2 frame{};
    mpg123_info2(m_handle, &frame);
    // The current frame is taken for the first one, so this method belongs before any Read; the
    // average below counts the bytes from here on.
    const off_t firstFrameAt = mpg123_framepos(m_handle);
    info.version = frame.version == MPG123_1_0 ? 1 : frame.version == MPG123_2_0 ? 2 : 3;
    info.layer = frame.layer;
    // As in the frame header, 0 means that a CRC is present.
    info.crcFlag = (frame.flags & MPG123_CRC) != 0 ? 0 : 1;
    info.privateBit = (frame.flags & MPG123_PRIVATE) != 0 ? 1 : 0;
    info.channelMode = frame.mode;
    info.copyrightBit = (frame.flags & MPG123_COPYRIGHT) != 0 ? 1 : 0;
    info.originalBit = (frame.flags & MPG123_ORIGINAL) != 0 ? 1 : 0;
    info.emphasis = frame.emphasis;
    info.modeExtension = frame.mode_ext;
    info.samplingRate = static_cast<int32_t>(frame.rate);

    // Walks the whole stream so that the two lengths below are counted, not estimated.
    mpg123_scan(m_handle);
    const off_t frames = mpg123_framelength(m_handle);
    const off_t samples = mpg123_length(m_handle);
    info.frames = frames > 0 ? static_cast<int32_t>(std::min<off_t>(frames, INT32_MAX)) : 0;
    const double seconds = samples > 0 && frame.rate > 0 ? double(samples) / frame.rate : 0;
    info.totalSeconds = static_cast<int32_t>(std::nearbyint(seconds));
    // libmpg123 takes a variable stream without a Xing header for a constant
    // one; its frames then average well off the first frame's rate.
    const int samplesPerFrame = mpg123_spf(m_handle);
    double average = 0;
    if (frames > 0 && samplesPerFrame > 0 && frame.rate > 0 && firstFrameAt >= 0 &&
        uintmax_t(firstFrameAt) < fileSize) {
        const double frameSeconds = double(frames) * samplesPerFrame / frame.rate;
        // In kbit/s: 3,840,000 bytes over 240 seconds make 128.
        average = double(fileSize - uintmax_t(firstFrameAt)) * 8 / 1000 / frameSeconds;
    }
    const bool constant =
        frame.vbr == MPG123_CBR &&
        (average == 0 || std::abs(average - frame.bitrate) <= frame.bitrate / 10.0);
    // A frame rate of 128 passes as constant with an average from 115.2 to 140.8. An average of 0
    // means that it could not be worked out, and the library's word is taken.
    if (constant) {
        info.bitRate = frame.bitrate;
    } else if (frame.vbr == MPG123_ABR) {
        info.bitRate = frame.abr_rate;
    } else {
        // Variable streams land here, and so do those that were taken for constant but average too
        // far off.
        info.bitRate = static_cast<int32_t>(std::nearbyint(average));
    }
}

}  // namespace korimba::engine
