/*
 * Converts between the engine's fixed-width tag records and the values the editor's widgets show,
 * and supplies the genre list and the failure texts. Reading passes through FormValuesOf, writing
 * through PackTagRecord, and both use -1 for a missing track number. Nothing here keeps state
 * between calls.
 */
#include "tageditor/TagForm.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/TextHelpers.h"
#include "common/Utf8.h"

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

template <size_t N>
std::string FieldText(const char (&field)[N]) {
    // A field filled to its last byte has no zero, so the view is bounded by N.
    return CutAtZero(std::string_view(field, N));
}

// text cut to the field's width at a character boundary, then spaces.
template <size_t N>
void PutPadded(char (&field)[N], std::string_view text) {
    // With N = 4, "あい" (6 bytes) leaves "あ" and one space, never half a character.
    const std::string_view whole = FirstBytesWhole(text, N);
    std::memset(field, ' ', N);
    std::memcpy(field, whole.data(), whole.size());
}

}  // namespace

TagFormValues FormValuesOf(const TagRecordEx& record) {
    TagFormValues values;
    values.title = FieldText(record.title);
    values.artist = FieldText(record.artist);
    values.album = FieldText(record.album);
    values.year = FieldText(record.year);
    values.comment = FieldText(record.comment);
    values.genreName = FieldText(record.genreName);
    values.genre = record.genre;
    // Track 0 is still a track number: it selects v1.1 and shows "0".
    values.version11 = record.trackNo != -1;
    if (values.version11) values.trackText = std::to_string(record.trackNo);
    return values;
}

TagRecordEx PackTagRecord(const TagFormValues& values) {
    TagRecordEx record{};
    PutPadded(record.title, values.title);
    PutPadded(record.artist, values.artist);
    PutPadded(record.album, values.album);
    PutPadded(record.year, values.year);
    PutPadded(record.comment, values.comment);
    PutPadded(record.genreName, values.genreName);
    // A genre number without a name is dropped.
    record.genre = values.genreName.empty() ? -1 : values.genre;
    // With v1.1 marked, a text such as "abc" isn't empty and so becomes track 0, not -1.
    const bool hasTrack = values.version11 && !CutAtZero(values.trackText).empty();
    record.trackNo = hasTrack ? ParseTrackNumber(values.trackText) : -1;
    return record;
}

int32_t ParseTrackNumber(std::string_view text) {
    // Only a plain decimal number: strtod alone would also take "inf", "nan"
    // and hexadecimal forms.
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    size_t at = text.find_first_not_of(' ');
    if (at == std::string_view::npos) return 0;
    std::string number;
    if (text[at] == '+' || text[at] == '-') number += text[at++];
    bool hasDigit = false;
    // Either loop may set hasDigit, so "5." and ".5" are numbers while "-" and "." give 0. Reading
    // stops at the first other character: "12/15" gives 12.
    for (; at < text.size() && isDigit(text[at]); ++at, hasDigit = true) number += text[at];
    if (at < text.size() && text[at] == '.') {
        number += text[at++];
        for (; at < text.size() && isDigit(text[at]); ++at, hasDigit = true) number += text[at];
    }
    if (!hasDigit) return 0;
    const double value = std::strtod(number.c_str(), nullptr);
    // "2.5" gives 2 and "3.5" gives 4.
    const double rounded = std::nearbyint(value);  // the default mode: halves to even
    // Clamped while still a double, because converting a value outside the int32_t range is
    // undefined. "99999999999" gives 2147483647.
    return static_cast<int32_t>(std::clamp(rounded, double(INT32_MIN), double(INT32_MAX)));
}

std::string TagWriteFailureText(int32_t errorNo) {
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
        // A fresh zeroed record for each number, so that no name carries over from the one before.
        TagRecord record{};
        record.genre = number;
        engine.GetGenre(&record);
        std::string name = FieldText(record.genreName);
        if (!name.empty()) genres.push_back({std::move(name), number});
    }
    // Names that differ only in case count as equal here; the stable sort leaves them in the order
    // of their numbers.
    std::stable_sort(genres.begin(), genres.end(), [](const GenreEntry& a, const GenreEntry& b) {
        return GenreBefore(a.name, b.name);
    });
    return genres;
}

// SelectGenre uses this order too, so an inserted genre lands where the sort would have put it.
bool GenreBefore(const std::string& a, const std::string& b) { return LowerCase(a) < LowerCase(b); }

}  // namespace korimba
