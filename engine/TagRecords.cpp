/*
 * Carries tags between audio files, TagFields and the fixed-size records TagRecord and
 * TagRecordEx. Reads go through OpenStream, so a file that no decoder opens yields its error and a
 * cleared result. Writes go through RewriteMpegTags, which checks the file, gives its ID3v2 tag
 * and last bytes to a plan, and applies the TagRewrite that the plan returns. WriteTagRecord,
 * WriteTagChanges and CutId3v2Tag differ only in that plan.
 */
#include "engine/TagRecords.h"

#include "common/FileEnds.h"
#include "common/FileIo.h"
#include "common/TextHelpers.h"
#include "engine/Id3v1Block.h"
#include "engine/MpegDecoder.h"
#include "engine/StreamOpener.h"
#include "engine/TagText.h"

#include <fcntl.h>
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
constexpr std::string_view kFlac = "fLaC";
constexpr std::string_view kOgg = "OggS";

// N comes from the array itself, so a field filled to its last byte without a closing zero is not
// read past its end.
template <size_t N>
std::string FieldText(const char (&field)[N]) {
    return CutAtZero(std::string_view(field, N));
}

template <size_t N>
void PutField(char (&field)[N], const std::string& text) {
    CopyToField(field, N, text);
}

// Serves both record types. The alignment bytes are cleared so that no leftover memory stays in
// the record; trackNo is left to the TagRecordEx overload of FillRecord.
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
    // Both tests count: mode 0444 has no write bit and is refused even where access would let root
    // pass, while another user's 0644 file has one and is refused by access.
    return ::stat(path.c_str(), &info) == 0 && (info.st_mode & kAnyWriteBit) != 0 &&
           ::access(path.c_str(), W_OK) == 0;
}

using RewritePlan =
    std::function<std::unique_ptr<TagRewrite>(std::string tag, std::string_view fileEnd)>;

// Changes the tags of the MPEG audio file at path as plan says, given the
// file's ID3v2 tag and its last bytes; on any failure the file stays as it
// was. Only the tag and the file's end are read.
int32_t RewriteMpegTags(const std::string& path, const RewritePlan& plan) {
    std::error_code error;
    // Links are resolved first, so that the permission checks and the change apply to the real
    // file and its real folder. A path that does not exist ends here with an error.
    const std::filesystem::path target = std::filesystem::canonical(path, error);
    if (error || !std::filesystem::is_regular_file(target, error)) return kErrUnreadable;
    if (!MayWrite(target)) return kErrReadOnlyFile;
    if (!MayWrite(target.parent_path())) return kErrReadOnlyFolder;
    const int fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return kErrUnreadable;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        return kErrUnreadable;
    }
    const uint64_t size = static_cast<uint64_t>(info.st_size);
    const std::string head = BytesAt(fd, 0, kId3v2HeaderSize);
    // A header may claim more than the file holds: 5000 bytes claimed in a file of 3000 count as
    // 3000.
    const uint64_t tagSize = std::min(Id3v2TagSize(head), size);
    std::string tag = BytesAt(fd, 0, tagSize);
    // The last 128 bytes are taken only if they lie wholly behind the ID3v2 tag. With a tag of
    // 1000 bytes, a file of 1100 has no such room and end stays empty.
    const std::string end =
        size >= tagSize + kId3v1Size ? BytesAt(fd, size - kId3v1Size, kId3v1Size) : std::string();
    ::close(fd);
    // A tag before a RIFF, FLAC or Ogg header would make the file none of them.
    for (const std::string_view container : {kRiff, kFlac, kOgg})
        if (std::string_view(head).substr(0, container.size()) == container) return kErrUnsupported;
    int32_t notAudio = kErrNone;
    // Opened only to learn whether it is MPEG audio; the decoder is gone again before the file is
    // changed.
    if (!MpegDecoder::Open(target, 0, false, notAudio)) return kErrNotAudio;
    // The plan runs only after every check has passed. end is declared before rewrite and so
    // outlives it, should the rewrite keep the view.
    const std::unique_ptr<TagRewrite> rewrite = plan(std::move(tag), end);
    if (ChangeFileEnds(target, rewrite->Change()) == FileEndsWrite::kFailed) return kErrWriteFailed;
    return kErrNone;
}

// The fields that a record holds otherwise than a read of the file gives
// them: those the user changed.
uint32_t ChangedFields(const TagFields& record, const TagFields& shown) {
    // Genre number and name share one bit, so a difference in either marks the genre as changed.
    uint32_t changed = 0;
    if (record.title != shown.title) changed |= kTagTitle;
    if (record.artist != shown.artist) changed |= kTagArtist;
    if (record.album != shown.album) changed |= kTagAlbum;
    if (record.year != shown.year) changed |= kTagYear;
    if (record.comment != shown.comment) changed |= kTagComment;
    if (record.genre != shown.genre || record.genreName != shown.genreName) changed |= kTagGenre;
    if (record.trackNo != shown.trackNo) changed |= kTagTrackNo;
    return changed;
}

// A size of 3000000000 bytes becomes 2147483647 instead of turning negative.
int32_t Clamped(std::uintmax_t value) {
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
    // Only 0 to 255 fit the single genre byte of ID3v1; other numbers become -1, as does a
    // negative track number below.
    fields.genre = record.genre >= 0 && record.genre <= 255 ? record.genre : -1;
    fields.genreName = FieldText(record.genreName);
    fields.trackNo = record.trackNo >= 0 ? record.trackNo : -1;
    return fields;
}

void FillRecord(const TagFields& fields, TagRecord& record) { FillTagFields(fields, record); }

void FillRecord(const TagFields& fields, TagRecordEx& record) {
    FillTagFields(fields, record);
    record.trackNo = fields.trackNo;
}

int32_t ReadTagRecord(const std::string& path, TagRecordEx& record) {
    // Cleared first, so a failed open leaves no values from an earlier file.
    record = TagRecordEx{};
    const OpenedStream opened = OpenStream(path, DecoderOptions{0, 0, 0});
    if (!opened.decoder) return opened.error;
    FillRecord(opened.tags, record);
    return kErrNone;
}

// Unlike ReadTagRecord this passes through no fixed-size field, so long texts arrive whole.
int32_t ReadTagFields(const std::string& path, TagFields& fields) {
    fields = TagFields{};
    const OpenedStream opened = OpenStream(path, DecoderOptions{0, 0, 0});
    if (!opened.decoder) return opened.error;
    fields = opened.tags;
    return kErrNone;
}

// A record cannot say which fields the user edited, so they are found by comparing it with the
// record that the file would give now. A title too long for its field was cut on reading; sent
// back untouched, it equals the equally cut title in shown and does not count as changed.
int32_t WriteTagRecord(const std::string& path, const TagRecordEx& record, bool writeId3v1,
                       bool writeId3v2) {
    TagChanges changes;
    changes.values = FieldsOfRecord(record);
    changes.writeId3v1 = writeId3v1;
    changes.writeId3v2 = writeId3v2;
    return RewriteMpegTags(path, [&](std::string tag, std::string_view fileEnd) {
        // What the record would hold for the file as it is now.
        const std::string ends = tag + std::string(fileEnd);
        // Without the audio between them, ends still has the ID3v2 tag at the front and the ID3v1
        // bytes at the back, where those formats place them.
        TagRecordEx shown{};
        FillRecord(
            ReadTags(std::span(reinterpret_cast<const unsigned char*>(ends.data()), ends.size())),
            shown);
        // Both sides have passed through FieldsOfRecord, so cut texts and out-of-range numbers
        // compare alike.
        changes.changed = ChangedFields(changes.values, FieldsOfRecord(shown));
        return TagRewrite::Edit(std::move(tag), fileEnd, changes);
    });
}

// Here the caller has already set which fields changed, so nothing is compared with the file.
int32_t WriteTagChanges(const std::string& path, const TagChanges& changes) {
    return RewriteMpegTags(path, [&](std::string tag, std::string_view fileEnd) {
        return TagRewrite::Edit(std::move(tag), fileEnd, changes);
    });
}

int32_t CutId3v2Tag(const std::string& path) {
    return RewriteMpegTags(
        path, [](std::string tag, std::string_view) { return TagRewrite::Removal(tag.size()); });
}

void FillGenreName(TagRecord& record) { PutField(record.genreName, GenreName(record.genre)); }

int32_t ReadFileInfo(const std::string& path, TagRecord& tag, MpegInfoRecord& info) {
    tag = TagRecord{};
    info = MpegInfoRecord{};
    OpenedStream opened = OpenStream(path, DecoderOptions{0, 0, 0});
    if (!opened.decoder) return opened.error;
    // A WAV, FLAC or Ogg stream may open well, but only MpegDecoder can describe frames, so the
    // others end in kErrNotAudio with both records still cleared.
    auto* mpeg = dynamic_cast<MpegDecoder*>(opened.decoder.get());
    if (mpeg == nullptr) return kErrNotAudio;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // A size that cannot be read is passed on as 0 and does not fail the call.
    mpeg->DescribeFrames(info, error ? 0 : size);
    info.fileSize = error ? 0 : Clamped(size);
    FillRecord(opened.tags, tag);
    return kErrNone;
}

}  // namespace korimba::engine
