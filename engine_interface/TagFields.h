// The fields of a file's tags whole, beside the fixed-width records: the tag
// editor shows and writes its boxes through these, so that a text longer
// than a record's field (64 Japanese characters are 192 bytes of UTF-8) is
// neither cut nor lost, and a write names the fields the user changed.
#pragma once

#include <cstdint>
#include <string>

namespace korimba::engine {

struct TagFields {
    std::string title;  // UTF-8, whole
    std::string artist;
    std::string album;
    std::string year;
    std::string comment;    // the comment without description
    int32_t genre = -1;     // 0..255 of the ID3v1 list, -1 none
    std::string genreName;  // empty: none
    int32_t trackNo = -1;   // -1: none
};

// Which fields a write changes; the others keep every byte of their frames.
enum TagField : uint32_t {
    kTagTitle = 1u << 0,
    kTagArtist = 1u << 1,
    kTagAlbum = 1u << 2,
    kTagYear = 1u << 3,
    kTagComment = 1u << 4,
    kTagGenre = 1u << 5,  // genre and genreName together
    kTagTrackNo = 1u << 6,
    kAllTagFields = (1u << 7) - 1,
};

struct TagChanges {
    TagFields values;        // the new values of the changed fields
    uint32_t changed = 0;    // TagField bits
    bool writeId3v1 = true;  // the ID3v1 tag is rewritten from all fields
    bool writeId3v2 = true;  // the changed fields' ID3v2 frames are written
};

}  // namespace korimba::engine
