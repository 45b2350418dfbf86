// The 128-byte ID3v1 tag at the end of a file, read and written here instead
// of by TagLib, whose ID3v1 handling cannot hold Japanese text: it writes
// text that is not Latin-1 as empty fields, cuts a double-byte character in
// half at a field's end, and reads the comment of a tag without track number
// outside its string handler. Texts are CP932 in the file, UTF-8 here.
//
// Layout (ID3v1.1): "TAG", title 30, artist 30, album 30, year 4, comment 30
// of which the last two bytes are a zero and the track number when that
// number is not zero, genre 1 (255: none). Fields are padded with zero bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korimba::engine {

inline constexpr size_t kId3v1Size = 128;

struct Id3v1Fields {
    std::string title;
    std::string artist;
    std::string album;
    std::string year;
    std::string comment;
    int32_t genre = -1;    // 0..254, -1 none
    int32_t trackNo = -1;  // 1..255, -1 none (an ID3v1.0 tag)
};

// The fields of a 128-byte block, nothing when it is no ID3v1 tag. Texts end
// at their first zero byte and lose their leading and trailing spaces.
std::optional<Id3v1Fields> ParseId3v1(std::string_view block);

// The 128-byte block of fields: each text in CP932, cut at a character
// boundary to its width (a character CP932 lacks becomes "?"); ID3v1.1 when
// trackNo is 1..255, ID3v1.0 otherwise; genre 255 unless 0..254.
std::string RenderId3v1(const Id3v1Fields& fields);

}  // namespace korimba::engine
