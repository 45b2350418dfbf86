/*
 * Opens a file or bytes in memory with libsndfile and delivers the samples as mono or stereo
 * floats. Both public Open calls end in the private one, which refuses streams outside the limits
 * and works out length, bit rate and output channels. Read and Seek then move through the one
 * libsndfile handle, while Describe and Tags report what was found at opening and the texts that
 * the handle holds. The destructor closes the handle.
 */
#include "engine/SndfileDecoder.h"

#include "engine/MemoryFile.h"
#include "engine/TagText.h"

#include <sndfile.h>

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace korimba::engine {
namespace {

constexpr char kPcmText[] = "WAVE_FORMAT_PCM";
// No real recording lies outside these; a header that claims more is lying,
// and believing it would overflow the bit rate or make the resampler work at
// ratios of thousands.
constexpr int kMinRate = 1000;
constexpr int kMaxRate = 768000;
constexpr int kMaxChannels = 64;
constexpr int kMaxBits = 32;
// 768000 * 64 * 32 is 1572864000, below INT32_MAX (2147483647), so the int product in the private
// Open cannot overflow.
static_assert(int64_t(kMaxRate) * kMaxChannels * kMaxBits <= INT32_MAX,
              "the bit rate of every accepted stream fits StreamInfo");

// Gives 0 for sample formats other than whole-number PCM, such as float or ADPCM; Open takes that
// as a reason to refuse a PcmWave.
int BitsPerSample(int format) {
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_PCM_S8: return 8;
    case SF_FORMAT_PCM_16: return 16;
    case SF_FORMAT_PCM_24: return 24;
    case SF_FORMAT_PCM_32: return 32;
    default: return 0;
    }
}

MemoryFile& MemoryOf(void* file) { return *static_cast<MemoryFile*>(file); }

// libsndfile hands each callback the pointer given to sf_open_virtual, here the MemoryFile. The
// lambdas capture nothing, as they must to become plain C function pointers. Files are opened for
// reading only, so write takes no bytes.
SF_VIRTUAL_IO MemoryIo() {
    SF_VIRTUAL_IO io{};
    io.get_filelen = [](void* file) -> sf_count_t { return MemoryOf(file).Size(); };
    io.seek = [](sf_count_t offset, int whence, void* file) -> sf_count_t {
        return MemoryOf(file).Seek(offset, whence);
    };
    io.read = [](void* out, sf_count_t count, void* file) -> sf_count_t {
        return static_cast<sf_count_t>(MemoryOf(file).Read(out, static_cast<size_t>(count)));
    };
    io.write = [](const void*, sf_count_t, void*) -> sf_count_t { return 0; };
    io.tell = [](void* file) -> sf_count_t { return MemoryOf(file).Tell(); };
    return io;
}

}  // namespace

std::unique_ptr<SndfileDecoder> SndfileDecoder::Open(const std::string& path, Kind kind, bool mono,
                                                     int32_t& error) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    struct stat st {};
    // The size serves only the average bit rate of a compressed stream; if stat fails, that rate
    // comes out as 0.
    const long long bytes = ::stat(path.c_str(), &st) == 0 ? st.st_size : 0;
    return Open(file, info, kind, bytes, mono, error);
}

std::unique_ptr<SndfileDecoder> SndfileDecoder::Open(MemoryFile& memory, Kind kind, bool mono,
                                                     int32_t& error) {
    SF_VIRTUAL_IO io = MemoryIo();
    SF_INFO info{};
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &memory);
    return Open(file, info, kind, memory.Size(), mono, error);
}

std::unique_ptr<SndfileDecoder> SndfileDecoder::Open(SNDFILE* file, const SF_INFO& info, Kind kind,
                                                     long long bytes, bool mono, int32_t& error) {
    if (file == nullptr) {
        error = kErrNotAudio;
        return nullptr;
    }
    // The decoder owns the handle before the checks below, so a refusal closes it through the
    // destructor.
    std::unique_ptr<SndfileDecoder> decoder(new SndfileDecoder);
    decoder->m_file = file;
    decoder->m_kind = kind;
    const bool pcmWave = kind == Kind::PcmWave;
    const int type = info.format & SF_FORMAT_TYPEMASK;
    const int bits = BitsPerSample(info.format);
    if ((pcmWave ? bits == 0 : type != SF_FORMAT_FLAC && type != SF_FORMAT_OGG) ||
        info.channels <= 0 || info.channels > kMaxChannels || info.samplerate < kMinRate ||
        info.samplerate > kMaxRate || info.frames < 0) {
        error = kErrUnsupported;
        return nullptr;
    }
    decoder->m_fileChannels = info.channels;
    // An Ogg stream cut short has no last page to tell its length: unknown.
    decoder->m_frames = info.frames == SF_COUNT_MAX ? 0 : info.frames;
    // PCM at 44100 Hz, 2 channels and 16 bits gives 1411200 bit/s. A compressed file of 4000000
    // bytes with 8820000 frames at 44100 Hz lasts 200 s and gives 160000. With an unknown length
    // the rate stays 0.
    if (pcmWave)
        decoder->m_bitsPerSecond = info.samplerate * info.channels * bits;
    else if (decoder->m_frames > 0)
        decoder->m_bitsPerSecond = static_cast<int>(std::min<double>(
            INT32_MAX,
            std::round(double(bytes) * 8 * info.samplerate / double(decoder->m_frames))));
    decoder->m_format = AudioFormat{info.samplerate, mono ? 1 : std::min(info.channels, 2)};
    return decoder;
}

SndfileDecoder::~SndfileDecoder() {
    if (m_file != nullptr) sf_close(m_file);
}

// When the channel counts match, libsndfile writes straight into out; otherwise the frames pass
// through m_scratch. The result counts frames, not samples, and is 0 at the end.
size_t SndfileDecoder::Read(float* out, size_t maxFrames) {
    const size_t in = static_cast<size_t>(m_fileChannels);
    const size_t outChannels = static_cast<size_t>(m_format.channels);
    if (in == outChannels)
        return static_cast<size_t>(sf_readf_float(m_file, out, static_cast<sf_count_t>(maxFrames)));

    m_scratch.resize(maxFrames * in);
    const auto frames = static_cast<size_t>(
        sf_readf_float(m_file, m_scratch.data(), static_cast<sf_count_t>(maxFrames)));
    for (size_t f = 0; f < frames; ++f) {
        const float* src = &m_scratch[f * in];
        // Mono is the mean of all channels, so the sum cannot grow louder than the loudest of
        // them. Two output channels here mean a file with at least three, so src[1] exists.
        if (outChannels == 1) {
            float sum = 0;
            for (size_t c = 0; c < in; ++c) sum += src[c];
            out[f] = sum / static_cast<float>(in);
        } else {
            out[2 * f] = src[0];
            out[2 * f + 1] = src[1];
        }
    }
    return frames;
}

// The position just past the last frame is allowed. A stream of unknown length has m_frames 0, so
// only a return to the start succeeds.
bool SndfileDecoder::Seek(uint64_t frame) {
    return frame <= uint64_t(m_frames) && sf_seek(m_file, sf_count_t(frame), SEEK_SET) >= 0;
}

void SndfileDecoder::Describe(StreamInfo& info) const {
    if (m_kind == Kind::PcmWave) {
        CopyToField(info.title, sizeof info.title, kPcmText);
        CopyToField(info.artist, sizeof info.artist, kPcmText);
        info.bitRate = m_bitsPerSecond;
    } else {
        CopyToField(info.title, sizeof info.title, Text(SF_STR_TITLE));
        CopyToField(info.artist, sizeof info.artist, Text(SF_STR_ARTIST));
        info.bitRate = 0;
    }
    // This is the file's own channel count: a six-channel file reports 6 though Read delivers at
    // most two.
    info.channels = m_fileChannels;
    info.samplingRate = m_format.rate;
    // Rounds to the nearest second, halves to the even one in the default rounding mode: 110250
    // frames at 44100 Hz are 2.5 s and give 2. An unknown length gives 0.
    info.totalSeconds = static_cast<int32_t>(
        std::min<double>(INT32_MAX, std::nearbyint(double(m_frames) / m_format.rate)));
}

TagFields SndfileDecoder::Tags() const {
    TagFields tags;
    if (m_kind == Kind::PcmWave) return tags;
    tags.title = Text(SF_STR_TITLE);
    tags.artist = Text(SF_STR_ARTIST);
    tags.album = Text(SF_STR_ALBUM);
    tags.year = Text(SF_STR_DATE);
    tags.comment = Text(SF_STR_COMMENT);
    tags.genreName = Text(SF_STR_GENRE);
    // "5" or "5/12"; anything else is no number.
    const std::string track = Text(SF_STR_TRACKNUMBER);
    int number = 0;
    const auto [end, failed] = std::from_chars(track.data(), track.data() + track.size(), number);
    // "5/12" stops at the slash and gives 5. "12a" stops at a letter, "-3" is negative and an
    // empty text does not parse, so these leave trackNo at its default.
    if (failed == std::errc() && number >= 0 && (end == track.data() + track.size() || *end == '/'))
        tags.trackNo = number;
    return tags;
}

// A missing string comes back from libsndfile as null and becomes an empty text.
std::string SndfileDecoder::Text(int which) const {
    const char* text = sf_get_string(m_file, which);
    return text == nullptr ? std::string() : std::string(text);
}

}  // namespace korimba::engine
