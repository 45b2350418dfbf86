// ID3v2 tags (versions 2.2, 2.3 and 2.4) frame by frame, our own code: a
// tag is read as a list of frames whose bytes stay as they are stored, and
// written again from that list, so that a write replaces the frames of the
// fields that changed and every other frame keeps its bytes, the tag its
// version, flags and extended header. The libraries at hand rebuild the
// whole tag through a v2.4 model, which drops or converts v2.3 frames.
//
// Layout: a 10-byte header ("ID3", major version, revision, flags, size of
// what follows as four 7-bit bytes), in v2.3 and v2.4 an optional extended
// header (flag 0x40; its size field counts its own four bytes in v2.4 but
// not in v2.3), the frames, zero padding, in v2.4 an optional 10-byte
// footer (flag 0x10). A frame is an id (3 characters in v2.2, else 4), a
// size (3 bytes in v2.2, 4 in v2.3, four 7-bit bytes in v2.4), two flag
// bytes (not in v2.2) and its body. Flag 0x80 of a v2.2 or v2.3 header
// means the whole tag after the header is unsynchronised (a zero after
// every 0xff); in v2.4 each frame says so itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korimba::engine {

inline constexpr size_t kId3v2HeaderSize = 10;

struct Id3v2Header {
    uint8_t major = 4;  // 2, 3 or 4
    uint8_t revision = 0;
    uint8_t flags = 0;
    uint32_t bodySize = 0;  // bytes after the header, the footer not counted

    bool Unsynchronised() const { return major < 4 && (flags & 0x80) != 0; }
    bool HasExtendedHeader() const { return major >= 3 && (flags & 0x40) != 0; }
    bool HasFooter() const { return major == 4 && (flags & 0x10) != 0; }
    uint64_t TagSize() const { return kId3v2HeaderSize + bodySize + (HasFooter() ? 10 : 0); }
};

// The header at the start of bytes; nothing when they open no tag of a
// version this reader knows (a v2.2 tag marked compressed included: that
// scheme was never defined).
std::optional<Id3v2Header> ParseId3v2Header(std::string_view bytes);

// The body of a tag with its tag-wide unsynchronisation undone.
std::string Resynchronised(std::string_view bytes);

// Where a frame stands in a tag's body.
struct Id3v2FrameAt {
    std::string id;
    uint16_t flags = 0;
    uint64_t at = 0;  // of its header, in the body
    size_t headerSize = 0;
    uint32_t bodySize = 0;
};

// Reads count bytes at an offset of the body; fewer at its end.
using Id3v2BodyReader = std::function<std::string(uint64_t at, size_t count)>;

// Calls visit with every frame of a body of bodySize bytes, in order, until
// visit returns false, the padding begins or a frame would reach past the
// body. The frames start after the extended header.
void WalkId3v2Frames(const Id3v2Header& header, uint64_t bodySize, const Id3v2BodyReader& read,
                     const std::function<bool(const Id3v2FrameAt&)>& visit);

// The bytes of the extended header at the start of a body; empty without.
std::string_view ExtendedHeaderOf(const Id3v2Header& header, std::string_view body);

// A frame's content with the frame's own coding undone (v2.4
// unsynchronisation, the group and length bytes, zlib compression).
// Nothing for an encrypted frame, a broken one, or one whose content would
// be longer than maxBytes: a compressed frame is inflated only that far.
std::optional<std::string> Id3v2FrameContent(const Id3v2Header& header, uint16_t flags,
                                             std::string_view body, size_t maxBytes);

// The texts of a text frame's content (its encoding byte, then texts
// separated by zero characters) as UTF-8. Latin-1 text that holds CP932
// double-byte characters is read as CP932. UTF-16 without a byte-order mark,
// and an encoding byte of no encoding, read as big-endian UTF-16.
std::vector<std::string> Id3v2TextValues(std::string_view content);

struct Id3v2Comment {
    std::string language;  // three letters as stored
    std::string description;
    std::string text;
};
// A COMM (COM in v2.2) frame's content; nothing when it is too short.
std::optional<Id3v2Comment> ParseId3v2Comment(std::string_view content);

// New frames, in the encoding each version is best read in: UTF-8 in v2.4,
// UTF-16 with a byte-order mark in v2.2 and v2.3. No flags are set.
std::string RenderId3v2TextFrame(uint8_t major, std::string_view id, std::string_view utf8);
std::string RenderId3v2CommentFrame(uint8_t major, std::string_view language,
                                    std::string_view utf8);

// A tag as it will be written: the old header's version and flags, its
// extended header, the frames in order, and zero padding up to its size.
struct Id3v2Layout {
    Id3v2Header header;
    std::string_view extendedHeader;  // as stored; its padding size and CRC are renewed
    std::vector<std::string_view> frames;

    // The least size of the whole tag: nothing but padding can be added.
    uint64_t MinimumSize() const;
    // Writes the tag of exactly size bytes (size >= MinimumSize()) through
    // write; false when a write failed.
    bool Render(uint64_t size, const std::function<bool(std::string_view)>& write) const;
};

}  // namespace korimba::engine
