/*
 * Converts between the engine's tag fields and the editor's form values without touching widgets.
 * FormValuesOf fills the form; TagChangesOf compares two states of it and builds a write from the
 * fields loaded earlier plus what differs. TrackNumberOf and ParseTrackNumber reduce the track box
 * to one integer, so comparison and write agree on it. GenreList sorts with GenreBefore, which the
 * window also uses to insert a single name.
 */
#include "tag_editor/TagForm.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>
#include <tuple>
#include <utility>

#include "common/TextHelpers.h"

namespace korimba {

namespace {

constexpr int32_t kGenreCount = 256;

constexpr const char* kFileMissing = "ファイルが見つからないため、タグを書き換えられません。";
constexpr const char* kNotMp3 = "MP3ファイルではないため、タグを書き換えられません。";
constexpr const char* kRiffFile = "RIFF (WAVE) 形式のファイルのため、タグを書き換えられません。";
constexpr const char* kReadOnlyFile = "ファイルが読み取り専用のため、タグを書き換えられません。";
constexpr const char* kReadOnlyFolder =
    "ファイルのあるフォルダに書き込めないため、タグを書き換えられません。";
constexpr const char* kWriteFailed =
    "タグを書き込めませんでした (ディスクの空きが足りない可能性があります)。";
constexpr const char* kFileKept = "ファイルは元のままです。";

// Passes the array's full size along, so a name that fills the field with no closing zero is not
// read past its end.
template <size_t N>
std::string FieldText(const char (&field)[N]) {
    return CutAtZero(std::string_view(field, N));
}

}  // namespace

TagFormValues FormValuesOf(const engine::TagFields& fields) {
    TagFormValues values;
    values.title = CutAtZero(fields.title);
    values.artist = CutAtZero(fields.artist);
    values.album = CutAtZero(fields.album);
    values.year = CutAtZero(fields.year);
    values.comment = CutAtZero(fields.comment);
    values.genreName = CutAtZero(fields.genreName);
    values.genre = fields.genre;
    // Track number 0 still counts as present and shows as "v1.1" with "0"; -1 alone means none.
    values.version11 = fields.trackNo != -1;
    if (values.version11) values.trackText = std::to_string(fields.trackNo);
    return values;
}

// With "v1.1" marked, a box of blanks gives -1, but "abc" gives 0, because ParseTrackNumber finds
// no number in it.
int32_t TrackNumberOf(const TagFormValues& values) {
    const bool hasTrack = values.version11 && !CutAtZero(values.trackText).empty();
    return hasTrack ? ParseTrackNumber(values.trackText) : -1;
}

engine::TagChanges TagChangesOf(const engine::TagFields& loaded, const TagFormValues& shown,
                                const TagFormValues& now) {
    engine::TagChanges changes;
    changes.values = loaded;
    engine::TagFields& values = changes.values;
    // Pairs each text box with its engine field and change flag through member pointers, so one
    // loop handles them alike; a new text field needs a row here.
    struct Text {
        engine::TagField field;
        std::string TagFormValues::*box;
        std::string engine::TagFields::*value;
    };
    for (const Text& text : {
             Text{engine::kTagTitle, &TagFormValues::title, &engine::TagFields::title},
             Text{engine::kTagArtist, &TagFormValues::artist, &engine::TagFields::artist},
             Text{engine::kTagAlbum, &TagFormValues::album, &engine::TagFields::album},
             Text{engine::kTagYear, &TagFormValues::year, &engine::TagFields::year},
             Text{engine::kTagComment, &TagFormValues::comment, &engine::TagFields::comment},
         }) {
        if (shown.*text.box == now.*text.box) continue;
        values.*text.value = now.*text.box;
        changes.changed |= text.field;
    }
    // Name and number are compared together, so entries sharing a number still differ by name. An
    // empty name forces -1, which makes ("", 12) and ("", -1) equal.
    const auto genreOf = [](const TagFormValues& form) {
        return std::pair(form.genreName, form.genreName.empty() ? -1 : form.genre);
    };
    if (genreOf(shown) != genreOf(now)) {
        std::tie(values.genreName, values.genre) = genreOf(now);
        changes.changed |= engine::kTagGenre;
    }
    // Compares numbers, not typed text: "5" changed to "05" is no change, while switching from
    // "v1.1" with 5 to "v1.0" gives -1 and is one.
    if (TrackNumberOf(shown) != TrackNumberOf(now)) {
        values.trackNo = TrackNumberOf(now);
        changes.changed |= engine::kTagTrackNo;
    }
    changes.writeId3v1 = true;
    changes.writeId3v2 = true;
    return changes;
}

// Copies sign, digits and fraction into number and stops at the first character that does not fit:
// " -2.5x" becomes "-2.5" and rounds to -2, while "3.5" gives 4. A lone sign or point has no digit
// and gives 0.
int32_t ParseTrackNumber(std::string_view text) {
    // Only a plain decimal number: strtod alone would also take "inf", "nan"
    // and hexadecimal forms.
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    size_t at = text.find_first_not_of(' ');
    if (at == std::string_view::npos) return 0;
    std::string number;
    if (text[at] == '+' || text[at] == '-') number += text[at++];
    bool hasDigit = false;
    for (; at < text.size() && isDigit(text[at]); ++at, hasDigit = true) number += text[at];
    if (at < text.size() && text[at] == '.') {
        number += text[at++];
        for (; at < text.size() && isDigit(text[at]); ++at, hasDigit = true) number += text[at];
    }
    if (!hasDigit) return 0;
    const double value = std::strtod(number.c_str(), nullptr);
    const double rounded = std::nearbyint(value);  // the default mode: halves to even
    // Clamped while still a double, since converting an out-of-range double to an integer is
    // undefined: 99999999999 becomes 2147483647.
    return static_cast<int32_t>(std::clamp(rounded, double(INT32_MIN), double(INT32_MAX)));
}

std::string TagWriteFailureText(int32_t errorNo) {
    // Stands for error numbers the switch does not list.
    const char* reason = kWriteFailed;
    switch (errorNo) {
    case kErrUnreadable: reason = kFileMissing; break;
    case kErrNotAudio: reason = kNotMp3; break;
    case kErrUnsupported: reason = kRiffFile; break;
    case kErrReadOnlyFile: reason = kReadOnlyFile; break;
    case kErrReadOnlyFolder: reason = kReadOnlyFolder; break;
    default: break;
    }
    return std::string(reason) + "\n" + kFileKept;
}

std::vector<GenreEntry> GenreList(engine::Engine& engine) {
    std::vector<GenreEntry> genres;
    for (int32_t number = 0; number < kGenreCount; ++number) {
        // A fresh zeroed record for each number, so no name can linger from the previous one.
        TagRecord record{};
        record.genre = number;
        engine.GetGenre(&record);
        std::string name = FieldText(record.genreName);
        if (!name.empty()) genres.push_back({std::move(name), number});
    }
    // Stable, so names that differ only in case stay in order of their numbers.
    std::stable_sort(genres.begin(), genres.end(), [](const GenreEntry& a, const GenreEntry& b) {
        return GenreBefore(a.name, b.name);
    });
    return genres;
}

// SelectGenre relies on this being the order GenreList sorted by; changing one without the other
// would insert names in the wrong place.
bool GenreBefore(const std::string& a, const std::string& b) { return LowerCase(a) < LowerCase(b); }

}  // namespace korimba
