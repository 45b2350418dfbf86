/*
 * Converts between the fixed-size tag records of the engine interface and TagFields, and reads or
 * changes the tags of files on disk. Reading goes through OpenStream, so only files that a decoder
 * accepts yield a record. Both ways of changing a tag go through RewriteMpegFile, which checks
 * permissions and content before anything is written and takes the actual edit as a function from
 * old bytes to new ones.
 */
#include "engine/TagRecords.h"

#include "common/FileIo.h"
#include "common/TextHelpers.h"
#include "engine/MemoryFile.h"
#include "engine/MpegDecoder.h"
#include "engine/StreamOpener.h"
#include "engine/TagText.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <span>
#include <string_view>

namespace korimba::engine {
namespace {

constexpr mode_t kAnyWriteBit = S_IWUSR | S_IWGRP | S_IWOTH;
constexpr std::string_view kRiff = "RIFF";

template <size_t N>
std::string FieldText(const char (&field)[N]) {
    // The view is bounded by the field's size, so a text that fills the whole field without a zero
    // is not read past its end.
    return CutAtZero(std::string_view(field, N));
}

template <size_t N>
void PutField(char (&field)[N], const std::string& text) {
    CopyToField(field, N, text);
}

template <typename Record>
void FillTagFields(const TagFields& fields, Record& record) {
    PutField(record.title, fields.title);
    PutField(record.artist, fields.artist);
    PutField(record.album, fields.album);
    PutField(record.year, fields.year);
    PutField(record.comment, fields.comment);
    std::memset(record.alignment, 0, sizeof record.alignment);
    record.genre = fields.genre;
    PutField(record.genreName, fields.genreName);
}

// A user who made a file or folder read-only means "do not change it",
// also to root, who could write it all the same.
bool MayWrite(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && (info.st_mode & kAnyWriteBit) != 0 &&
           ::access(path.c_str(), W_OK) == 0;
}

// Replaces the MPEG audio file at path with change(its bytes), keeping its
// mode; on any failure the file stays as it was.
int32_t RewriteMpegFile(const std::string& path,
                        const std::function<std::string(std::string)>& change) {
    std::error_code error;
    // Symbolic links are resolved first, so the checks and the write apply to the real file and to
    // the folder it is in, not to the link's.
    const std::filesystem::path target = std::filesystem::canonical(path, error);
    if (error || !std::filesystem::is_regular_file(target, error)) return kErrUnreadable;
    // The file is tested before its folder, so when both are read-only the file's error is the one
    // returned.
    if (!MayWrite(target)) return kErrReadOnlyFile;
    if (!MayWrite(target.parent_path())) return kErrReadOnlyFolder;
    std::optional<std::string> bytes = ReadWholeFile(target);
    if (!bytes) return kErrUnreadable;
    // A tag before a RIFF header would make the file no RIFF file.
    if (std::string_view(*bytes).substr(0, kRiff.size()) == kRiff) return kErrUnsupported;
    MemoryFile memory(
        std::span(reinterpret_cast<const unsigned char*>(bytes->data()), bytes->size()));
    int32_t notAudio = kErrNone;
    // Opened only to prove that this is MPEG audio; whatever the decoder's own error, the caller
    // gets kErrNotAudio. The decoder is gone once the condition is evaluated, before bytes, which
    // memory looks into, is moved away below.
    if (!MpegDecoder::Open(memory, 0, false, notAudio)) return kErrNotAudio;
    if (!WriteFileAtomically(target, change(std::move(*bytes)))) return kErrWriteFailed;
    return kErrNone;
}

int32_t Clamped(std::uintmax_t value) {
    // Sizes beyond the signed 32-bit range stop at its top instead of turning negative: 3000000000
    // becomes 2147483647.
    return static_cast<int32_t>(std::min<std::uintmax_t>(value, INT32_MAX));
}

}  // namespace

TagFields FieldsOfRecord(const TagRecordEx& record) {
    TagFields fields;
    fields.title = FieldText(record.title);
    fields.artist = FieldText(record.artist);
    fields.album = FieldText(record.album);
    fields.year = FieldText(record.year);
    fields.comment = FieldText(record.comment);
    // Numbers that do not fit the single genre byte of an ID3v1 tag become -1: 255 is kept, 256 is
    // not.
    fields.genre = record.genre >= 0 && record.genre <= 255 ? record.genre : -1;
    fields.genreName = FieldText(record.genreName);
    // Every negative track number becomes -1, while 0 is kept as given.
    fields.trackNo = record.trackNo >= 0 ? record.trackNo : -1;
    return fields;
}

void FillRecord(const TagFields& fields, TagRecord& record) { FillTagFields(fields, record); }

void FillRecord(const TagFields& fields, TagRecordEx& record) {
    FillTagFields(fields, record);
    record.trackNo = fields.trackNo;
}

int32_t ReadTagRecord(const std::string& path, TagRecordEx& record) {
    // Cleared before opening, so a failure leaves an empty record and not the caller's old
    // contents.
    record = TagRecordEx{};
    const OpenedStream opened = OpenStream(path, DecoderOptions{0, 0, 0});
    if (!opened.decoder) return opened.error;
    // A PCM WAV file opens without tags, so it succeeds here with fields that are merely unset,
    // whereas ReadFileInfo refuses it.
    FillRecord(opened.tags, record);
    return kErrNone;
}

int32_t WriteTagRecord(const std::string& path, const TagRecordEx& record, bool writeId3v1,
                       bool writeId3v2) {
    const TagFields fields = FieldsOfRecord(record);
    // Capturing by reference is fine because RewriteMpegFile runs the function before it returns
    // and does not keep it.
    return RewriteMpegFile(path, [&](std::string file) {
        return Retagged(std::move(file), fields, writeId3v1, writeId3v2);
    });
}

int32_t CutId3v2Tag(const std::string& path) {
    return RewriteMpegFile(path, [](std::string file) { return WithoutId3v2(std::move(file)); });
}

// Looks up the name by the number already in record.genre and replaces only genreName.
void FillGenreName(TagRecord& record) { PutField(record.genreName, GenreName(record.genre)); }

int32_t ReadFileInfo(const std::string& path, TagRecord& tag, MpegInfoRecord& info) {
    tag = TagRecord{};
    info = MpegInfoRecord{};
    OpenedStream opened = OpenStream(path, DecoderOptions{0, 0, 0});
    if (!opened.decoder) return opened.error;
    auto* mpeg = dynamic_cast<MpegDecoder*>(opened.decoder.get());
    // The file opened, but with the PCM decoder, which has no MPEG frames to describe; both
    // records stay empty.
    if (mpeg == nullptr) return kErrNotAudio;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // DescribeFrames gets the full size and only the record's field is clamped. If the size cannot
    // be read, both get 0 and the call still succeeds.
    mpeg->DescribeFrames(info, error ? 0 : size);
    info.fileSize = error ? 0 : Clamped(size);
    FillRecord(opened.tags, tag);
    return kErrNone;
}

}  // namespace korimba::engine
