/*
 * Turns the bytes of ID3v2.2, 2.3 and 2.4 tags into UTF-8 texts and lays new tags out again. On
 * reading, the tag header comes first, because its version decides id lengths, size encodings and
 * flag positions in the later steps; the walk then reports where frames lie without loading their
 * bodies, and a chosen body has its flags undone before it is split and decoded. On writing,
 * finished frames are gathered in a layout, which first gives the least size it needs and then
 * streams header, extended header, frames, padding and footer to a callback. The functions share
 * no changing state, so the caller carries the parsed header from step to step.
 */
#include "engine/Id3v2Frames.h"

#include "engine/TagText.h"

#include <zlib.h>

#include <algorithm>
#include <array>

namespace korimba::engine {
namespace {

// The first byte of a text or comment frame's content. It decides the decoding and also the
// terminator's width: one zero byte for Latin-1 and UTF-8, two for UTF-16.
constexpr uint8_t kEncodingLatin1 = 0;
constexpr uint8_t kEncodingUtf16 = 1;
constexpr uint8_t kEncodingUtf16Be = 2;
constexpr uint8_t kEncodingUtf8 = 3;

// Frame flags, second byte: v2.3 and v2.4 place them differently.
constexpr uint16_t kV3Compressed = 0x0080;
constexpr uint16_t kV3Encrypted = 0x0040;
constexpr uint16_t kV3Grouped = 0x0020;
constexpr uint16_t kV4Grouped = 0x0040;
constexpr uint16_t kV4Compressed = 0x0008;
constexpr uint16_t kV4Encrypted = 0x0004;
constexpr uint16_t kV4Unsynchronised = 0x0002;
constexpr uint16_t kV4LengthIndicator = 0x0001;

// The v2.3 flag belongs to a two-byte field, the two v2.4 flags to a single byte.
constexpr uint16_t kV3ExtendedCrc = 0x8000;
constexpr uint8_t kV4ExtendedUpdate = 0x40;
constexpr uint8_t kV4ExtendedCrc = 0x20;

uint8_t Byte(std::string_view bytes, size_t at) { return static_cast<uint8_t>(bytes[at]); }

// The caller must supply at least width bytes. With a width above 4 the leading bytes would be
// shifted out of the result.
uint32_t BigEndian(std::string_view bytes, size_t width) {
    uint32_t value = 0;
    for (size_t i = 0; i < width; ++i) value = value << 8 | Byte(bytes, i);
    return value;
}

bool IsSyncsafe(std::string_view bytes) {
    return std::none_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) != 0; });
}

// Seven bits count in each byte, so 00 00 02 01 is 2 * 128 + 1 = 257, where plain big-endian would
// give 513.
uint32_t Syncsafe(std::string_view bytes) {
    uint32_t value = 0;
    for (char c : bytes) value = value << 7 | (static_cast<uint8_t>(c) & 0x7f);
    return value;
}

// Filled from the last byte backwards; bits that do not fit are dropped. Four bytes hold values
// below 2^28, five hold 35 bits and so a whole CRC-32.
std::string SyncsafeBytes(uint64_t value, size_t width) {
    std::string bytes(width, '\0');
    for (size_t i = width; i-- > 0; value >>= 7) bytes[i] = static_cast<char>(value & 0x7f);
    return bytes;
}

std::string BigEndianBytes(uint32_t value, size_t width) {
    std::string bytes(width, '\0');
    for (size_t i = width; i-- > 0; value >>= 8) bytes[i] = static_cast<char>(value & 0xff);
    return bytes;
}

bool IsFrameIdChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Zero padding fails this test, which is how the walk notices the end of the frames.
bool IsFrameId(std::string_view id) {
    return !id.empty() && std::all_of(id.begin(), id.end(), IsFrameIdChar);
}

size_t IdLength(const Id3v2Header& header) { return header.major == 2 ? 3 : 4; }
size_t FrameHeaderSize(const Id3v2Header& header) { return header.major == 2 ? 6 : 10; }

// Where the frames start: past an extended header, which in v2.3 does not
// count its own size field. A flag without an extended header (the size
// field then reads as a frame id) is taken as no flag, as readers do.
uint64_t FramesStart(const Id3v2Header& header, std::string_view firstBytes) {
    if (!header.HasExtendedHeader() || firstBytes.size() < 4) return 0;
    if (IsFrameId(firstBytes.substr(0, IdLength(header)))) return 0;
    // The size is widened before the 4 is added, so a huge stored value cannot wrap to a small
    // offset. A stored 6 puts the frames at 10.
    if (header.major == 3) return uint64_t{4} + BigEndian(firstBytes, 4);
    // In v2.4 the size counts its own four bytes, so nothing is added: a stored 6 puts the frames
    // at 6. A size with a high bit set is not taken as an extended header.
    return IsSyncsafe(firstBytes.substr(0, 4)) ? Syncsafe(firstBytes.substr(0, 4)) : 0;
}

// Puts a zero after a 0xff that could be read as an MPEG sync with its next byte: FF E0 becomes FF
// 00 E0. FF 00 becomes FF 00 00, or undoing it would swallow a real zero. A 0xff at the very end
// gets one too, since what follows it is not known here.
std::string Unsynchronised(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 64);
    for (size_t i = 0; i < bytes.size(); ++i) {
        out += bytes[i];
        if (Byte(bytes, i) == 0xff &&
            (i + 1 == bytes.size() || Byte(bytes, i + 1) == 0 || Byte(bytes, i + 1) >= 0xe0))
            out += '\0';
    }
    return out;
}

// Gives nothing unless the zlib stream reaches its proper end within maxBytes, so a truncated or
// damaged stream yields no partial text.
std::optional<std::string> Inflated(std::string_view compressed, size_t maxBytes) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return std::nullopt;
    std::string out;
    std::array<char, 64 * 1024> chunk{};
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    stream.avail_in = static_cast<uInt>(std::min<size_t>(compressed.size(), UINT32_MAX));
    int result = Z_OK;
    // The limit is tested after each chunk, so at most one chunk of 64 KiB is unpacked beyond it.
    // Output of exactly maxBytes still gets another round, in which the stream can report its end.
    while (result == Z_OK && out.size() <= maxBytes) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
        stream.avail_out = static_cast<uInt>(chunk.size());
        result = inflate(&stream, Z_NO_FLUSH);
        out.append(chunk.data(), chunk.size() - stream.avail_out);
        if (result == Z_BUF_ERROR && stream.avail_in == 0) break;
    }
    inflateEnd(&stream);
    if (result != Z_STREAM_END || out.size() > maxBytes) return std::nullopt;
    return out;
}

// The caller keeps surrogates out. U+00E9, for example, takes the two-byte form: 0xc0 | 3 and 0x80
// | 0x29, that is C3 A9.
void AppendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xc0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3f));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xe0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3f));
        out += static_cast<char>(0x80 | (code & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | code >> 18);
        out += static_cast<char>(0x80 | (code >> 12 & 0x3f));
        out += static_cast<char>(0x80 | (code >> 6 & 0x3f));
        out += static_cast<char>(0x80 | (code & 0x3f));
    }
}

constexpr uint32_t kReplacement = 0xfffd;

// UTF-16 (a byte-order mark decides, else bigEndian) as UTF-8.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    if (bytes.size() >= 2 && Byte(bytes, 0) == 0xff && Byte(bytes, 1) == 0xfe) {
        bigEndian = false;
        bytes.remove_prefix(2);
    } else if (bytes.size() >= 2 && Byte(bytes, 0) == 0xfe && Byte(bytes, 1) == 0xff) {
        bigEndian = true;
        bytes.remove_prefix(2);
    }
    // Reads the bytes at i and i + 1; the bounds are checked where it is called.
    const auto unit = [&](size_t i) -> uint32_t {
        return bigEndian ? Byte(bytes, i) << 8 | Byte(bytes, i + 1)
                         : Byte(bytes, i + 1) << 8 | Byte(bytes, i);
    };
    std::string out;
    // An odd byte at the end is no whole unit and is dropped.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const uint32_t first = unit(i);
        if (first >= 0xd800 && first < 0xdc00 && i + 3 < bytes.size()) {
            const uint32_t second = unit(i + 2);
            if (second >= 0xdc00 && second < 0xe000) {
                // Each half of a pair carries ten bits: D83D DE00 gives 0x10000 + (0x3d << 10) +
                // 0x200 = 0x1f600. The extra step below passes the second half, which would
                // otherwise be read again as a lone surrogate.
                AppendUtf8(out, 0x10000 + ((first - 0xd800) << 10) + (second - 0xdc00));
                i += 2;
                continue;
            }
        }
        // A surrogate without its partner has no valid UTF-8 form.
        AppendUtf8(out, first >= 0xd800 && first < 0xe000 ? kReplacement : first);
    }
    return out;
}

// The next code point of UTF-8 text at i, moving i past it; a byte that
// starts no valid sequence is U+FFFD.
uint32_t NextCodePoint(std::string_view text, size_t& i) {
    const uint8_t lead = Byte(text, i);
    const size_t length = lead < 0x80    ? 1
                          : lead >= 0xf0 ? 4
                          : lead >= 0xe0 ? 3
                          : lead >= 0xc0 ? 2
                                         : 0;
    // Also keeps the reads below inside the text when a sequence is cut off at its end.
    if (length == 0 || i + length > text.size()) {
        ++i;
        return kReplacement;
    }
    // The mask strips the length marker from the lead byte. For E3 81 82 the length is 3 and the
    // mask 0x0f, leaving 3; the next two bytes add six bits each, which gives 0x3042.
    uint32_t code = length == 1 ? lead : lead & (0x7f >> length);
    for (size_t k = 1; k < length; ++k) {
        if ((Byte(text, i + k) & 0xc0) != 0x80) {
            // Only the lead byte is passed, so the byte that broke the sequence is read afresh and
            // a valid character there is not lost.
            ++i;
            return kReplacement;
        }
        code = code << 6 | (Byte(text, i + k) & 0x3f);
    }
    i += length;
    return code;
}

// Little-endian UTF-16 with its byte-order mark.
std::string Utf8ToUtf16(std::string_view text) {
    std::string out("\xff\xfe", 2);
    const auto put = [&](uint32_t unit) {
        out += static_cast<char>(unit & 0xff);
        out += static_cast<char>(unit >> 8);
    };
    for (size_t i = 0; i < text.size();) {
        const uint32_t code = NextCodePoint(text, i);
        if (code >= 0x10000) {
            // The reverse of the pairing in Utf16ToUtf8: 0x1f600 less 0x10000 is 0xf600, whose
            // upper ten bits give D83D and lower ten DE00.
            put(0xd800 + ((code - 0x10000) >> 10));
            put(0xdc00 + ((code - 0x10000) & 0x3ff));
        } else {
            put(code);
        }
    }
    return out;
}

// An encoding byte outside the four known values counts as UTF-16, in step with the default case
// of Decoded. The two must agree, or a text would be split at one width and decoded at another.
bool IsUtf16(uint8_t encoding) { return encoding != kEncodingLatin1 && encoding != kEncodingUtf8; }

// Splits texts at their terminators: one zero byte, or two on a two-byte
// boundary in UTF-16.
std::vector<std::string_view> SplitTexts(std::string_view bytes, uint8_t encoding) {
    // The views point into bytes, which must outlive them; ParseId3v2Comment also relies on this
    // to compute an offset.
    std::vector<std::string_view> texts;
    const size_t step = IsUtf16(encoding) ? 2 : 1;
    size_t start = 0;
    // Moving by whole units keeps zeros of neighbouring characters apart: in 41 00 00 30 the two
    // middle zeros belong to different units and end nothing.
    for (size_t i = 0; i + step <= bytes.size(); i += step) {
        if (bytes[i] != '\0' || (step == 2 && bytes[i + 1] != '\0')) continue;
        texts.push_back(bytes.substr(start, i - start));
        start = i + step;
    }
    // A last text needs no terminator. One that has it adds no empty text after it, while two
    // terminators in a row do give an empty text between them.
    if (start < bytes.size()) texts.push_back(bytes.substr(start));
    return texts;
}

std::string Decoded(std::string_view bytes, uint8_t encoding) {
    switch (encoding) {
    case kEncodingLatin1: return TextFromLatin1Field(bytes);
    case kEncodingUtf8: return std::string(bytes);
    // Big-endian is only the fallback here and in the default case; a byte-order mark in the text
    // overrides it.
    case kEncodingUtf16Be: return Utf16ToUtf8(bytes, true);
    default: return Utf16ToUtf8(bytes, true);
    }
}

// UTF-8 is a valid frame encoding only from v2.4 on, so older tags get UTF-16. No terminator is
// added.
std::string Encoded(uint8_t major, std::string_view utf8) {
    return major == 4 ? std::string(1, static_cast<char>(kEncodingUtf8)) + std::string(utf8)
                      : std::string(1, static_cast<char>(kEncodingUtf16)) + Utf8ToUtf16(utf8);
}

// A body of 200 bytes is written as 00 00 00 C8 in v2.3 but as 00 00 01 48 in v2.4. The body must
// stay below 2^24 bytes in v2.2 and 2^28 in v2.4 for its size to fit. The two zero flag bytes
// declare it uncompressed, unencrypted and ungrouped.
std::string FrameHeaderBytes(uint8_t major, std::string_view id, size_t bodySize) {
    if (major == 2) return std::string(id) + BigEndianBytes(static_cast<uint32_t>(bodySize), 3);
    const std::string size = major == 4 ? SyncsafeBytes(bodySize, 4)
                                        : BigEndianBytes(static_cast<uint32_t>(bodySize), 4);
    return std::string(id) + size + std::string(2, '\0');
}

// The checksum of the pieces as if they lay end to end, followed by the given number of zero
// bytes, so padding need not exist in memory. The inner loop is there because zlib takes lengths
// of 32 bits.
uint32_t Crc32Of(const std::vector<std::string_view>& pieces, uint64_t zeros) {
    uLong crc = crc32(0, nullptr, 0);
    for (std::string_view piece : pieces) {
        for (size_t at = 0; at < piece.size(); at += UINT32_MAX) {
            const size_t count = std::min<size_t>(piece.size() - at, UINT32_MAX);
            crc = crc32(crc, reinterpret_cast<const Bytef*>(piece.data() + at),
                        static_cast<uInt>(count));
        }
    }
    static const std::array<Bytef, 4096> kZeros{};
    for (; zeros > 0; zeros -= std::min<uint64_t>(zeros, kZeros.size()))
        crc =
            crc32(crc, kZeros.data(), static_cast<uInt>(std::min<uint64_t>(zeros, kZeros.size())));
    return static_cast<uint32_t>(crc);
}

// The extended header with its padding size (v2.3) and CRC brought up to
// date; one this code cannot lay out stays as it was.
std::string RenewedExtendedHeader(const Id3v2Header& header, std::string_view stored,
                                  const std::vector<std::string_view>& frames, uint64_t padding) {
    // The replacements below swap fields for others of equal width, so the length stays as stored.
    // MinimumSize counts on that when it measures the old extended header.
    std::string renewed(stored);
    if (header.major == 3 && renewed.size() >= 10) {
        const uint32_t size = BigEndian(renewed, 4);
        const bool crc = (BigEndian(renewed.substr(4, 2), 2) & kV3ExtendedCrc) != 0;
        // Four size bytes, two of flags and four of padding size make 10 bytes, and the CRC makes
        // 14; only these two shapes are rewritten.
        if (size + 4 != renewed.size() || (size != (crc ? 10u : 6u))) return renewed;
        renewed.replace(6, 4, BigEndianBytes(static_cast<uint32_t>(padding), 4));
        // In v2.3 the CRC covers the frames without the padding, hence the zero; in v2.4 the
        // padding is included.
        if (crc) renewed.replace(10, 4, BigEndianBytes(Crc32Of(frames, 0), 4));
    } else if (header.major == 4 && renewed.size() >= 6 && Byte(renewed, 4) == 1) {
        const uint8_t flags = Byte(renewed, 5);
        size_t at = 6;
        // The update flag has a single length byte as its data, which moves the CRC entry from
        // offset 6 to 7. That entry is a length byte of 5 and then five syncsafe bytes.
        if ((flags & kV4ExtendedUpdate) != 0) at += 1;
        if ((flags & kV4ExtendedCrc) != 0 && at + 6 <= renewed.size() && Byte(renewed, at) == 5)
            renewed.replace(at + 1, 5, SyncsafeBytes(Crc32Of(frames, padding), 5));
    }
    return renewed;
}

}  // namespace

std::optional<Id3v2Header> ParseId3v2Header(std::string_view bytes) {
    if (bytes.size() < kId3v2HeaderSize || bytes.substr(0, 3) != "ID3") return std::nullopt;
    Id3v2Header header;
    header.major = Byte(bytes, 3);
    header.revision = Byte(bytes, 4);
    header.flags = Byte(bytes, 5);
    const std::string_view size = bytes.substr(6, 4);
    // These bytes cannot occur in a valid header, so data that merely begins with "ID3" is mostly
    // turned away here.
    if (header.major < 2 || header.major > 4 || header.revision == 0xff || !IsSyncsafe(size))
        return std::nullopt;
    // In v2.2 this bit means that the whole tag is compressed, not that an extended header
    // follows.
    if (header.major == 2 && (header.flags & 0x40) != 0) return std::nullopt;
    header.bodySize = Syncsafe(size);
    return header;
}

// Removes just one zero after each 0xff, so FF 00 00 gives FF 00 and undoes Unsynchronised
// exactly.
std::string Resynchronised(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        out += bytes[i];
        if (Byte(bytes, i) == 0xff && i + 1 < bytes.size() && bytes[i + 1] == '\0') ++i;
    }
    return out;
}

// Offsets given to read and stored in frame.at count from the end of the tag header. Only frame
// headers are fetched; visit decides whether a body is worth reading and returns false to end the
// walk.
void WalkId3v2Frames(const Id3v2Header& header, uint64_t bodySize, const Id3v2BodyReader& read,
                     const std::function<bool(const Id3v2FrameAt&)>& visit) {
    const size_t headerSize = FrameHeaderSize(header);
    const size_t idLength = IdLength(header);
    for (uint64_t at = FramesStart(header, read(0, 4)); at + headerSize <= bodySize;) {
        const std::string bytes = read(at, headerSize);
        if (bytes.size() < headerSize) return;
        Id3v2FrameAt frame;
        frame.id = bytes.substr(0, idLength);
        if (!IsFrameId(frame.id)) return;  // padding, or junk where it should be
        const std::string_view size =
            std::string_view(bytes).substr(idLength, headerSize == 6 ? 3 : 4);
        // Some writers put plain big-endian sizes into v2.4 frames.
        frame.bodySize =
            header.major == 4 && IsSyncsafe(size) ? Syncsafe(size) : BigEndian(size, size.size());
        // A v2.2 frame header ends after its size and has no flags to read.
        if (header.major != 2)
            frame.flags = static_cast<uint16_t>(BigEndian(bytes.substr(8, 2), 2));
        frame.at = at;
        frame.headerSize = headerSize;
        // Written as a subtraction so that a huge size cannot overflow a sum; the loop condition
        // guarantees that the right side is not negative. A frame reaching past the body ends the
        // walk, since no later position could be relied on.
        if (frame.bodySize > bodySize - at - headerSize) return;
        if (!visit(frame)) return;
        // The header's size is always added, so an empty frame cannot stall the loop.
        at += headerSize + frame.bodySize;
    }
}

// A view into body, empty without an extended header. It is cut to the body because the stored
// size may claim more than is there.
std::string_view ExtendedHeaderOf(const Id3v2Header& header, std::string_view body) {
    return body.substr(0, std::min<uint64_t>(FramesStart(header, body.substr(0, 4)), body.size()));
}

// Undoes a frame's flags in the reverse of the order in which they were applied: extra fields off,
// then resynchronised, then inflated. An encrypted frame, one too short for its extra fields or
// one over maxBytes gives nothing. A v2.2 body has no flags and passes through as it is.
std::optional<std::string> Id3v2FrameContent(const Id3v2Header& header, uint16_t flags,
                                             std::string_view body, size_t maxBytes) {
    bool compressed = false;
    std::string data;
    if (header.major == 3) {
        compressed = (flags & kV3Compressed) != 0;
        if ((flags & kV3Encrypted) != 0) return std::nullopt;
        // In v2.3 compression itself implies a four-byte unpacked size, so a compressed and
        // grouped frame loses 5 bytes. The stored size is skipped, not used: Inflated counts the
        // real output.
        const size_t extra = (compressed ? 4 : 0) + ((flags & kV3Grouped) != 0 ? 1 : 0);
        if (body.size() < extra) return std::nullopt;
        body.remove_prefix(extra);
    } else if (header.major == 4) {
        compressed = (flags & kV4Compressed) != 0;
        if ((flags & kV4Encrypted) != 0) return std::nullopt;
        // In v2.4 the length field has a flag of its own, apart from compression. Flags 0x0041,
        // grouped with a length, drop 5 bytes.
        const size_t extra =
            ((flags & kV4Grouped) != 0 ? 1 : 0) + ((flags & kV4LengthIndicator) != 0 ? 4 : 0);
        if (body.size() < extra) return std::nullopt;
        body.remove_prefix(extra);
        // A v2.4 header's flag says that every frame is unsynchronised.
        if ((flags & kV4Unsynchronised) != 0 || (header.flags & 0x80) != 0) {
            // body views data from here on, so data is declared outside this block. This must come
            // before inflating, because the added zeros would corrupt the zlib stream.
            data = Resynchronised(body);
            body = data;
        }
    }
    if (compressed) return Inflated(body, maxBytes);
    if (body.size() > maxBytes) return std::nullopt;
    return std::string(body);
}

std::vector<std::string> Id3v2TextValues(std::string_view content) {
    // Content that is only an encoding byte gives no values either, as there is no text after it
    // to split.
    if (content.empty()) return {};
    const uint8_t encoding = Byte(content, 0);
    std::vector<std::string> values;
    for (std::string_view text : SplitTexts(content.substr(1), encoding))
        values.push_back(Decoded(text, encoding));
    return values;
}

std::optional<Id3v2Comment> ParseId3v2Comment(std::string_view content) {
    // An encoding byte and three letters of language are the least a comment can have. With
    // nothing after them, description and text are returned empty.
    if (content.size() < 4) return std::nullopt;
    const uint8_t encoding = Byte(content, 0);
    Id3v2Comment comment;
    comment.language = std::string(content.substr(1, 3));
    const std::string_view rest = content.substr(4);
    const std::vector<std::string_view> texts = SplitTexts(rest, encoding);
    if (texts.empty()) return comment;
    comment.description = Decoded(texts.front(), encoding);
    // The text is everything after the description's terminator.
    const size_t terminator = IsUtf16(encoding) ? 2 : 1;
    // Where the text begins is found from the description's place in rest. An empty UTF-16
    // description stored as FF FE 00 00 has size 2, so the text starts at 0 + 2 + 2 = 4. Without a
    // terminator the result lies past the end and the text stays empty.
    const size_t textAt =
        static_cast<size_t>(texts.front().data() - rest.data()) + texts.front().size() + terminator;
    if (textAt < rest.size()) {
        const std::vector<std::string_view> text = SplitTexts(rest.substr(textAt), encoding);
        if (!text.empty()) comment.text = Decoded(text.front(), encoding);
    }
    return comment;
}

std::string RenderId3v2TextFrame(uint8_t major, std::string_view id, std::string_view utf8) {
    const std::string body = Encoded(major, utf8);
    return FrameHeaderBytes(major, id, body.size()) + body;
}

std::string RenderId3v2CommentFrame(uint8_t major, std::string_view language,
                                    std::string_view utf8) {
    std::string lang(language.substr(0, 3));
    // The language field has a fixed width and no terminator, so a shorter one is filled up: "de"
    // becomes "de ". Otherwise the description would be read from the wrong place.
    lang.resize(3, ' ');
    std::string body;
    if (major == 4) {
        // The zero after the language is the terminator of an empty description, which marks the
        // comment as the plain one.
        body = std::string(1, static_cast<char>(kEncodingUtf8)) + lang + '\0' + std::string(utf8);
    } else {
        // The empty description is a byte-order mark and a two-byte terminator. The explicit
        // length of 4 is needed because the literal contains zeros; the text then brings its own
        // mark.
        body = std::string(1, static_cast<char>(kEncodingUtf16)) + lang +
               std::string("\xff\xfe\0\0", 4) + Utf8ToUtf16(utf8);
    }
    const std::string_view id = major == 2 ? "COM" : "COMM";
    return FrameHeaderBytes(major, id, body.size()) + body;
}

uint64_t Id3v2Layout::MinimumSize() const {
    uint64_t body = extendedHeader.size();
    for (std::string_view frame : frames) body += frame.size();
    if (header.Unsynchronised()) {
        // The growth depends on the bytes themselves, also across the joints between frames, so
        // the whole body is joined and converted just to be measured.
        std::string all(extendedHeader);
        for (std::string_view frame : frames) all += frame;
        const std::string unsynchronised = Unsynchronised(all);
        body = unsynchronised.size();
    }
    return kId3v2HeaderSize + body + (header.HasFooter() ? 10 : 0);
}

// On success exactly size bytes have gone to write, so a caller can fill an old tag's space by
// passing its size. A false result can come after some pieces were already written.
bool Id3v2Layout::Render(uint64_t size, const std::function<bool(std::string_view)>& write) const {
    const uint64_t minimum = MinimumSize();
    if (size < minimum) return false;
    const uint64_t footer = header.HasFooter() ? 10 : 0;
    // The size field leaves out header and footer: a tag of 5000 bytes without a footer stores
    // 4990.
    const uint64_t bodySize = size - kId3v2HeaderSize - footer;
    std::string head("ID3", 3);
    head += static_cast<char>(header.major);
    head += static_cast<char>(header.revision);
    head += static_cast<char>(header.flags);
    head += SyncsafeBytes(bodySize, 4);
    if (!write(head)) return false;

    uint64_t padding = size - minimum;
    if (header.Unsynchronised()) {
        // The tag is unsynchronised as a whole; its padding of zero bytes
        // needs no change, but a 0xff before it takes a zero with it.
        std::string all;
        for (std::string_view frame : frames) all += frame;
        std::string unsynchronised =
            Unsynchronised(RenewedExtendedHeader(header, extendedHeader, frames, padding) + all);
        // A renewed CRC or padding size can contain a 0xff that the stored one lacked and so need
        // more zeros than MinimumSize counted. The length is therefore checked and the padding
        // worked out again.
        if (unsynchronised.size() > bodySize) return false;
        padding = bodySize - unsynchronised.size();
        if (!write(unsynchronised)) return false;
    } else {
        if (!write(RenewedExtendedHeader(header, extendedHeader, frames, padding))) return false;
        for (std::string_view frame : frames)
            if (!write(frame)) return false;
    }
    static const std::string kZeros(64 * 1024, '\0');
    for (uint64_t left = padding; left > 0;) {
        const uint64_t count = std::min<uint64_t>(left, kZeros.size());
        if (!write(std::string_view(kZeros).substr(0, count))) return false;
        left -= count;
    }
    if (footer == 0) return true;
    // The footer repeats the header with its id reversed, so the tag can be found from its end.
    std::string closing = head;
    closing.replace(0, 3, "3DI");
    return write(closing);
}

}  // namespace korimba::engine
