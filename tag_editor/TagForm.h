#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine_interface/Engine.h"

namespace korimba {

// What the tag editor's fields hold, apart from the widgets. Texts UTF-8.
struct TagFormValues {
    std::string title;
    std::string artist;
    std::string album;
    std::string year;
    std::string comment;
    std::string genreName;   // the selected entry's text; empty: none selected
    int32_t genre = -1;      // the number attached to the selected entry
    bool version11 = false;  // "v1.1" marked
    std::string trackText;
};

// One entry of the genre list: the engine's name and its number.
struct GenreEntry {
    std::string name;
    int32_t number;
};

// The fields as the editor fills them from what the engine read: texts
// whole up to a zero, without outer spaces (a box then shows what its length
// holds); "v1.0" with an empty track
// box for trackNo -1, else "v1.1" with the number.
TagFormValues FormValuesOf(const engine::TagFields& fields);

// The track number a write sends: with "v1.1" and a track box holding more
// than spaces the number in it, else -1.
int32_t TrackNumberOf(const TagFormValues& values);

// What a write sends, both tags: the fields whose box, genre or track number
// differs between shown (the editor just after filling) and now are marked
// changed and carry now's values whole; the others keep loaded's, as the
// engine read them, so no box's length cuts a text the user left alone. No
// genre selected is -1 with an empty name.
engine::TagChanges TagChangesOf(const engine::TagFields& loaded, const TagFormValues& shown,
                                const TagFormValues& now);

// The number at the start of text (after spaces; a sign and a fraction
// allowed), rounded to the nearest integer with halves to even, held within
// the signed 32-bit range; 0 when there is no number.
int32_t ParseTrackNumber(std::string_view text);

// The names the engine gives genre numbers 0..255, without the empty or
// blank ones, in alphabetical order (case ignored), each with its number.
std::vector<GenreEntry> GenreList(engine::Engine& engine);
// The order of the genre list: by name, without regard to ASCII case.
bool GenreBefore(const std::string& a, const std::string& b);

// What the user is told when the engine refused to write or erase a tag
// (its failure number); the file is as it was.
std::string TagWriteFailureText(int32_t errorNo);

}  // namespace korimba
