// The one reader and writer of ID3 tags: the open path takes its title and
// artist from here, the tag editor's fields are read and written here, so
// the two never disagree. ID3v2 frame by frame (Id3v2Frames), ID3v1 by
// Id3v1Block, the genre names from TagLib's list. Texts are UTF-8.
//
// A read takes in only the frames of the fields it shows, each of at most
// kMaxFieldFrameBytes (a compressed frame is inflated no further), so a
// large picture or a frame that inflates to gigabytes costs nothing. A write
// replaces the frames of the changed fields and keeps every other byte of
// the tag: its version, flags, extended header, the other frames and, where
// the new frames fit, its size.
#pragma once

#include "engine/Id3v2Frames.h"
#include "engine_interface/TagFields.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace korimba {
struct FileEndsChange;
}

namespace korimba::engine {

inline constexpr size_t kMaxFieldFrameBytes = size_t(1) << 20;
// The padding a tag gets when it has to move to grow: room for the next
// edits of its fields in place.
inline constexpr uint64_t kTagRoomWhenMoved = 4096;

// The tags of an MPEG audio stream (a plain file, or the data of a RIFF
// WAVE): every field from ID3v2 when it holds one, else from ID3v1. Latin-1
// text that holds CP932 double-byte characters is read as CP932. A genre is
// named from the list when given as a number; genre is the list's number of
// the name, or -1 for a name not in the list. The comment is the one
// without description, in any language: described comments are other
// players' data (loudness, gapless playback).
TagFields ReadTags(const std::string& path);
TagFields ReadTags(std::span<const unsigned char> bytes);

// A change of a file's tags, made from the file's ID3v2 tag (the whole tag
// at its start, or nothing) and its last bytes (where an ID3v1 tag would
// be). The change holds what it refers to; keep it while ChangeFileEnds
// writes it.
class TagRewrite {
public:
    // changes.values are written for the fields named changed; with
    // writeId3v2 an unchanged field that ID3v2 lacks gets the value ID3v1
    // gives it, and nothing is rewritten when no field changed; with
    // writeId3v1 the ID3v1 tag is rewritten from every field, changed or not,
    // each cut to what fits.
    static std::unique_ptr<TagRewrite> Edit(std::string tag, std::string_view fileEnd,
                                            const TagChanges& changes);
    // The ID3v2 tag goes; everything after it stays.
    static std::unique_ptr<TagRewrite> Removal(uint64_t tagSize);

    ~TagRewrite();
    const FileEndsChange& Change() const { return *m_change; }

private:
    TagRewrite();
    // Lays out the new ID3v2 tag; false when nothing of it changes.
    bool PlanId3v2(const TagChanges& changes, const TagFields& current);
    void SetHead();

    std::string m_tag;             // the old tag
    std::string m_resynchronised;  // its body, where a tag-wide unsynchronisation is undone
    std::string_view m_body;       // the body as the frames are read from it
    std::deque<std::string> m_newFrames;
    Id3v2Layout m_layout;
    std::unique_ptr<FileEndsChange> m_change;
};

// The tag as it stands at the start of file: its whole size, 0 without.
uint64_t Id3v2TagSize(std::string_view firstBytes);

// file with changes written into it, or without its ID3v2 tag, in memory:
// what ChangeFileEnds makes of a file (the fuzz targets write so).
std::string Retagged(const std::string& file, const TagChanges& changes);
std::string WithoutId3v2(const std::string& file);

// The ID3v1 list's name of genre (0..255); empty where the list ends.
std::string GenreName(int32_t genre);

}  // namespace korimba::engine
