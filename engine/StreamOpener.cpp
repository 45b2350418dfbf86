/*
 * Decides from the first bytes of a file or memory block which decoder fits, opens it and fills in
 * the stream's info and tags. Both OpenStream calls run Sniff and pass its answer to OpenSniffed,
 * which serves paths and MemoryFiles alike through overloads of TagsOf and of the decoders' Open.
 * Success shows in a decoder that is not null; otherwise error holds the reason.
 */
#include "engine/StreamOpener.h"

#include "engine/MemoryFile.h"
#include "engine/MpegDecoder.h"
#include "engine/SndfileDecoder.h"
#include "engine/TagText.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>

namespace korimba::engine {
namespace {

enum class Container { Empty, RiffPcm, RiffMpeg, RiffOther, Flac, Ogg, Other };

constexpr uint16_t kWaveFormatPcm = 0x0001;
constexpr uint16_t kWaveFormatMpeg = 0x0050;
constexpr uint16_t kWaveFormatMpegLayer3 = 0x0055;
constexpr uint16_t kWaveFormatExtensible = 0xfffe;
// Chunks before "fmt " are few and small; a longer search means no WAVE.
constexpr int kMaxChunksBeforeFormat = 16;

// The top byte is widened to unsigned first, since shifting a value of 0x80 or more by 24 does not
// fit an int.
uint32_t Le32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}

Container Sniff(std::istream& in) {
    unsigned char header[12];
    // A file of 1 to 11 bytes is Other and left to the MPEG decoder to judge; only one without any
    // bytes is Empty.
    if (!in.read(reinterpret_cast<char*>(header), sizeof header))
        return in.gcount() == 0 ? Container::Empty : Container::Other;
    if (std::memcmp(header, "fLaC", 4) == 0) return Container::Flac;
    if (std::memcmp(header, "OggS", 4) == 0) return Container::Ogg;
    if (std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0)
        return Container::Other;
    for (int i = 0; i < kMaxChunksBeforeFormat; ++i) {
        unsigned char chunk[8];
        if (!in.read(reinterpret_cast<char*>(chunk), sizeof chunk)) return Container::RiffOther;
        const uint32_t size = Le32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) != 0) {
            // RIFF pads chunks to an even length: a chunk of 27 bytes is followed by one pad byte,
            // so 28 are skipped.
            in.seekg(size + (size & 1), std::ios::cur);
            continue;
        }
        unsigned char format[26] = {};
        // 26 bytes reach just past the first two of the sub-format at offset 24. A shorter "fmt "
        // chunk leaves the rest zero, and the size test below keeps those zeros from being taken
        // for a sub-format.
        in.read(reinterpret_cast<char*>(format), std::min<uint32_t>(size, sizeof format));
        uint16_t tag = format[0] | (format[1] << 8);
        if (tag == kWaveFormatExtensible && size >= 26)
            tag = format[24] | (format[25] << 8);  // first bytes of the sub-format GUID
        if (tag == kWaveFormatPcm) return Container::RiffPcm;
        if (tag == kWaveFormatMpeg || tag == kWaveFormatMpegLayer3) return Container::RiffMpeg;
        return Container::RiffOther;
    }
    return Container::RiffOther;
}

TagFields TagsOf(const std::string& path) { return ReadTags(path); }
TagFields TagsOf(MemoryFile& file) { return ReadTags(file.Bytes()); }

// source is a path or a MemoryFile.
template <typename Source>
OpenedStream OpenSniffed(Container container, Source& source, const DecoderOptions& options) {
    OpenedStream opened;
    const bool mono = options.mono == 1;
    switch (container) {
    case Container::Empty: opened.error = kErrNotAudio; break;
    case Container::RiffOther: opened.error = kErrUnsupported; break;
    case Container::RiffPcm:
    case Container::Flac:
    case Container::Ogg: {
        const auto kind = container == Container::RiffPcm ? SndfileDecoder::Kind::PcmWave
                                                          : SndfileDecoder::Kind::Compressed;
        if (auto decoder = SndfileDecoder::Open(source, kind, mono, opened.error)) {
            // Describe and Tags belong to the concrete decoder, so they are called before it moves
            // into the Decoder pointer.
            decoder->Describe(opened.info);
            opened.tags = decoder->Tags();
            opened.decoder = std::move(decoder);
        }
        break;
    }
    case Container::RiffMpeg:
    case Container::Other:
        if (auto mpeg = MpegDecoder::Open(source, options.reduction, mono, opened.error)) {
            mpeg->Describe(opened.info);
            opened.decoder = std::move(mpeg);
            opened.tags = TagsOf(source);
            // Title and artist from the tags replace whatever Describe left in these two fields.
            CopyToField(opened.info.title, sizeof opened.info.title, opened.tags.title);
            CopyToField(opened.info.artist, sizeof opened.info.artist, opened.tags.artist);
        }
        break;
    }
    return opened;
}

}  // namespace

OpenedStream OpenStream(const std::string& path, const DecoderOptions& options) {
    OpenedStream unreadable;
    unreadable.error = kErrUnreadable;
    struct stat st {};
    // Checked before opening, because opening a named pipe could block until someone writes to it.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return unreadable;
    std::ifstream in(path, std::ios::binary);
    if (!in) return unreadable;
    return OpenSniffed(Sniff(in), path, options);
}

OpenedStream OpenStream(MemoryFile& file, const DecoderOptions& options) {
    const auto bytes = file.Bytes();
    // Sniff reads from a copy of the bytes; the decoder gets file itself.
    std::istringstream in(std::string(bytes.begin(), bytes.end()), std::ios::binary);
    return OpenSniffed(Sniff(in), file, options);
}

}  // namespace korimba::engine
