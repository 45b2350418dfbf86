// The one reader and writer of ID3 tags, on TagLib for ID3v2 and on
// Id3v1Block for ID3v1: the open path takes its title and artist from here,
// the tag editor's records are read and written here, so the two never
// disagree. Texts are UTF-8. Works on bytes in memory; the callers read and
// replace the files.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace korimba::engine {

struct TagFields {
    std::string title;
    std::string artist;
    std::string album;
    std::string year;
    std::string comment;
    int32_t genre = -1;     // 0..255 of the ID3v1 list, -1 none
    std::string genreName;  // empty: none
    int32_t trackNo = -1;   // -1: none
};

// The tags of an MPEG audio stream (a plain file, or the data of a RIFF
// WAVE): every field from ID3v2 when it holds one, else from ID3v1. Latin-1
// text that holds CP932 double-byte characters is read as CP932. A genre is
// named from the list when given as a number; genre is the list's number of
// the name, or -1 for a name not in the list.
TagFields ReadTags(const std::string& path);
TagFields ReadTags(std::span<const unsigned char> bytes);

// file with fields written into its ID3v1 tag (id3v1; replaced, or appended
// when there is none) and its ID3v2 tag (id3v2; the version it has, v2.3
// with UTF-16 text, else v2.4 with UTF-8). An empty text, genre -1 with an
// empty name, or trackNo -1 removes that frame. Other frames, the audio and
// whatever else the file holds stay as they are.
std::string Retagged(std::string file, const TagFields& fields, bool id3v1, bool id3v2);

// file without its ID3v2 tag; file itself when it has none.
std::string WithoutId3v2(std::string file);

// The ID3v1 list's name of genre (0..255); empty where the list ends.
std::string GenreName(int32_t genre);

}  // namespace korimba::engine
