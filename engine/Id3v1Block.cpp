/*
 * Converts between the raw 128-byte tag and Id3v1Fields at the fixed offsets below, which parsing
 * and rendering share. Both directions first settle whether there is a track number, because that
 * decides whether the comment has 28 or 30 bytes.
 */
#include "engine/Id3v1Block.h"

#include "common/Cp932.h"
#include "common/TextHelpers.h"
#include "engine/TagText.h"

namespace korimba::engine {
namespace {

constexpr std::string_view kMarker = "TAG";
constexpr size_t kTitleAt = 3;
constexpr size_t kArtistAt = 33;
constexpr size_t kAlbumAt = 63;
constexpr size_t kYearAt = 93;
constexpr size_t kCommentAt = 97;
// 97 + 28, the first byte after a short comment; a 30-byte comment runs over this byte and the
// track number.
constexpr size_t kZeroBeforeTrackAt = 125;
constexpr size_t kTrackAt = 126;
constexpr size_t kGenreAt = 127;
constexpr size_t kTextWidth = 30;
constexpr size_t kYearWidth = 4;
constexpr size_t kShortCommentWidth = 28;
constexpr int32_t kNoGenre = 255;
constexpr int32_t kLastTrack = 255;

std::string TextAt(std::string_view block, size_t at, size_t width) {
    return CutAtZero(TextFromLatin1Field(block.substr(at, width)));
}

// Writes text as CP932 into width bytes at block[at], never half a character.
void PutText(std::string& block, size_t at, size_t width, std::string_view text) {
    const std::string bytes = Utf8ToCp932(text);
    size_t length = 0;
    while (length < bytes.size()) {
        // Steps over whole characters: with 29 of 30 bytes taken, a double-byte character would
        // end at 31, so the text stops at 29. A lead byte with nothing after it is dropped as
        // well.
        const size_t next =
            length + (IsCp932LeadByte(static_cast<unsigned char>(bytes[length])) ? 2 : 1);
        if (next > width || next > bytes.size()) break;
        length = next;
    }
    // Swaps length bytes for as many, so the block keeps its size and the later offsets hold.
    block.replace(at, length, bytes, 0, length);
}

}  // namespace

std::optional<Id3v1Fields> ParseId3v1(std::string_view block) {
    if (block.size() != kId3v1Size || block.substr(0, kMarker.size()) != kMarker)
        return std::nullopt;
    Id3v1Fields fields;
    fields.title = TextAt(block, kTitleAt, kTextWidth);
    fields.artist = TextAt(block, kArtistAt, kTextWidth);
    fields.album = TextAt(block, kAlbumAt, kTextWidth);
    fields.year = TextAt(block, kYearAt, kYearWidth);
    const auto track = static_cast<unsigned char>(block[kTrackAt]);
    // With anything but zero at 125 the comment reaches through 126, and that byte is text, not a
    // number.
    const bool hasTrack = block[kZeroBeforeTrackAt] == '\0' && track != 0;
    fields.comment = TextAt(block, kCommentAt, hasTrack ? kShortCommentWidth : kTextWidth);
    fields.trackNo = hasTrack ? track : -1;
    const auto genre = static_cast<unsigned char>(block[kGenreAt]);
    fields.genre = genre == kNoGenre ? -1 : genre;
    return fields;
}

std::string RenderId3v1(const Id3v1Fields& fields) {
    std::string block(kId3v1Size, '\0');
    block.replace(0, kMarker.size(), kMarker);
    PutText(block, kTitleAt, kTextWidth, fields.title);
    PutText(block, kArtistAt, kTextWidth, fields.artist);
    PutText(block, kAlbumAt, kTextWidth, fields.album);
    PutText(block, kYearAt, kYearWidth, fields.year);
    const bool hasTrack = fields.trackNo >= 1 && fields.trackNo <= kLastTrack;
    PutText(block, kCommentAt, hasTrack ? kShortCommentWidth : kTextWidth, fields.comment);
    // The zero at 125 that marks the number is still there from the initial fill, since a short
    // comment ends at 124.
    if (hasTrack) block[kTrackAt] = static_cast<char>(fields.trackNo);
    const bool hasGenre = fields.genre >= 0 && fields.genre < kNoGenre;
    block[kGenreAt] = static_cast<char>(hasGenre ? fields.genre : kNoGenre);
    return block;
}

}  // namespace korimba::engine
