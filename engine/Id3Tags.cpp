/*
 * Reads a song's text fields from its ID3v2 and ID3v1 tags, and plans how the two ends of a file
 * change when they are edited. For reading, ReadFrom finds the tag, collects the wanted frames and
 * lets ID3v1 fill what ID3v2 left empty. For writing, TagRewrite::Edit gathers the same fields,
 * PlanId3v2 arranges old and new frames, and the result is a FileEndsChange, which Applied carries
 * out on bytes in memory. That change and its layout point into strings the TagRewrite owns, so
 * the TagRewrite has to outlive their use.
 */
#include "engine/Id3Tags.h"

#include "common/FileEnds.h"
#include "common/FileIo.h"
#include "engine/Id3v1Block.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <taglib/id3v1genres.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

namespace korimba::engine {
namespace {

// ID3v1 stores the genre in one byte, which gives 256 possible numbers.
constexpr int32_t kGenres = 256;
// For a new comment frame when the tag holds no plain comment whose language could be kept.
constexpr const char* kCommentLanguage = "eng";
// A tag this small is read whole; a larger one frame by frame.
constexpr uint64_t kWholeTagReadBytes = uint64_t(1) << 20;
// Of a tag unsynchronised as a whole (old v2.2 and v2.3 writers) this much
// is read: its frames can only be found in the resynchronised bytes.
constexpr uint64_t kMaxUnsynchronisedReadBytes = uint64_t(16) << 20;
// Bounds the walk in TagStart through a file whose chunks lead nowhere.
constexpr int kMaxChunksBeforeData = 16;

// Reads count bytes at an offset of the file; fewer at its end.
using ByteReader = std::function<std::string(uint64_t at, size_t count)>;

// A field's frame id in v2.2, v2.3 and v2.4.
struct FrameIds {
    const char* v2;
    const char* v3;
    const char* v4;
    const char* Of(uint8_t major) const { return major == 2 ? v2 : major == 3 ? v3 : v4; }
};
constexpr FrameIds kTitleIds{"TT2", "TIT2", "TIT2"};
constexpr FrameIds kArtistIds{"TP1", "TPE1", "TPE1"};
constexpr FrameIds kAlbumIds{"TAL", "TALB", "TALB"};
constexpr FrameIds kYearIds{"TYE", "TYER", "TDRC"};
// Written by some taggers in the other version.
constexpr FrameIds kOtherYearIds{"TYE", "TDRC", "TYER"};
constexpr FrameIds kGenreIds{"TCO", "TCON", "TCON"};
constexpr FrameIds kTrackIds{"TRK", "TRCK", "TRCK"};
constexpr FrameIds kCommentIds{"COM", "COMM", "COMM"};

uint32_t Le32(std::string_view p) {
    // The cast to unsigned char comes first, as a negative char would spread its sign over the
    // higher bytes.
    const auto b = [&](size_t i) { return uint32_t(static_cast<unsigned char>(p[i])); };
    return b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24;
}

// The number at the start of text, or -1.
int32_t LeadingNumber(const std::string& text) {
    // strtol stops at the first character that does not belong to the number, so a track of "5/12"
    // gives 5. Without digits, end stays at the start of the text, which tells "x" from "0".
    char* end = nullptr;
    const long number = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || number < 0 || number > INT32_MAX) return -1;
    return static_cast<int32_t>(number);
}

// TagLib builds its list anew at every look-up.
const std::array<std::string, kGenres>& GenreTable() {
    // Built once, on first use; other threads that arrive meanwhile wait for it. Entries past the
    // end of TagLib's list stay empty.
    static const std::array<std::string, kGenres> table = [] {
        std::array<std::string, kGenres> names;
        const TagLib::StringList list = TagLib::ID3v1::genreList();
        for (size_t genre = 0; genre < names.size() && genre < list.size(); ++genre)
            names[genre] = list[static_cast<unsigned>(genre)].to8Bit(true);
        return names;
    }();
    return table;
}

int32_t GenreNumberOf(const std::string& name) {
    // Has to come before the search: unused entries of the table are empty too and would match.
    if (name.empty()) return -1;
    const auto& table = GenreTable();
    for (int32_t genre = 0; genre < kGenres; ++genre)
        if (table[genre] == name) return genre;
    return -1;
}

// The values of a genre frame with the v2.2 and v2.3 references opened:
// "(13)" is "13", "(13)Pop-Folk" is "13" and "Pop-Folk", "((x" is "(x".
std::vector<std::string> GenreValues(const std::vector<std::string>& texts) {
    std::vector<std::string> values;
    for (std::string_view text : texts) {
        // Only the view is shortened; texts stays as it is. "(13)(17)Rock" passes twice for "13"
        // and "17" and leaves "Rock" for below. "(Live" has no closing bracket and is kept whole.
        while (text.size() > 1 && text.front() == '(' && text[1] != '(') {
            const size_t close = text.find(')');
            if (close == std::string_view::npos) break;
            values.emplace_back(text.substr(1, close - 1));
            text.remove_prefix(close + 1);
        }
        if (text.substr(0, 2) == "((") text.remove_prefix(1);
        if (!text.empty()) values.emplace_back(text);
    }
    return values;
}

// Numbers of the ID3v1 list and names, where a name (such as the
// refinement of "(13)Pop-Folk") says more than a number.
void ReadGenre(const std::vector<std::string>& values, TagFields& fields) {
    for (const std::string& value : values) {
        // "()" in the frame comes out of GenreValues as an empty value.
        if (value.empty()) continue;
        // The first value that is not all digits settles the genre, even over a number taken
        // before. With "(13)Pop-Folk" the 13 is set first, then both number and name are replaced
        // here, the number by -1 if the list has no such name.
        if (value.find_first_not_of("0123456789") != std::string::npos) {
            fields.genreName = value;
            fields.genre = GenreNumberOf(value);
            return;
        }
        const int32_t number = LeadingNumber(value);
        // The first number that has a name is kept. A -1 from LeadingNumber needs no test of its
        // own, as GenreName gives an empty name for it.
        if (fields.genre < 0 && number < kGenres && !GenreName(number).empty()) {
            fields.genre = number;
            fields.genreName = GenreName(number);
        }
    }
}

// The texts of the frames the fields are read from, each the first of its
// id (for the comment: the first without description).
struct FieldFrames {
    std::optional<std::vector<std::string>> title, artist, album, year, otherYear, genre, track;
    std::optional<std::string> comment;
};

FieldFrames ReadFieldFrames(const Id3v2Header& header, uint64_t bodySize,
                            const Id3v2BodyReader& read) {
    FieldFrames found;
    const uint8_t major = header.major;
    const std::array<std::pair<const char*, std::optional<std::vector<std::string>>*>, 7> texts{{
        {kTitleIds.Of(major), &found.title},
        {kArtistIds.Of(major), &found.artist},
        {kAlbumIds.Of(major), &found.album},
        {kYearIds.Of(major), &found.year},
        {kOtherYearIds.Of(major), &found.otherYear},
        {kGenreIds.Of(major), &found.genre},
        {kTrackIds.Of(major), &found.track},
    }};
    // Called only for a frame whose id is wanted, so pictures and the like are passed over without
    // this function reading their bodies.
    const auto content = [&](const Id3v2FrameAt& frame) -> std::optional<std::string> {
        // A frame too large to be a field's text is not read at all.
        if (frame.bodySize > kMaxFieldFrameBytes + 16) return std::nullopt;
        return Id3v2FrameContent(header, frame.flags,
                                 read(frame.at + frame.headerSize, frame.bodySize),
                                 kMaxFieldFrameBytes);
    };
    WalkId3v2Frames(header, bodySize, read, [&](const Id3v2FrameAt& frame) {
        for (const auto& [id, slot] : texts) {
            // A slot is filled once, but stays free for the next frame of the same id when the
            // content could not be had. In v2.2 both year ids are TYE, so one frame fills both
            // slots.
            if (frame.id != id || slot->has_value()) continue;
            if (const auto bytes = content(frame)) *slot = Id3v2TextValues(*bytes);
        }
        if (frame.id == kCommentIds.Of(major) && !found.comment) {
            if (const auto bytes = content(frame)) {
                const auto comment = ParseId3v2Comment(*bytes);
                // A comment with a description leaves found.comment unset, so a plain one further
                // on is still taken.
                if (comment && comment->description.empty()) found.comment = comment->text;
            }
        }
        return true;
    });
    return found;
}

std::string First(const std::optional<std::vector<std::string>>& values) {
    return values && !values->empty() ? values->front() : std::string();
}

void FillFromId3v2(const FieldFrames& frames, TagFields& fields) {
    fields.title = First(frames.title);
    fields.artist = First(frames.artist);
    fields.album = First(frames.album);
    fields.year = First(frames.year);
    // For a v2.3 tag that holds TDRC, or a v2.4 tag that holds TYER.
    if (fields.year.empty()) fields.year = First(frames.otherYear);
    if (frames.comment) fields.comment = *frames.comment;
    if (frames.genre) ReadGenre(GenreValues(*frames.genre), fields);
    const std::string track = First(frames.track);
    if (!track.empty()) fields.trackNo = LeadingNumber(track);
}

// Has to run after FillFromId3v2: ID3v1 cuts its texts short, so its values may only fill gaps.
void FillFromId3v1(const Id3v1Fields& v1, TagFields& fields) {
    const auto fill = [](std::string& field, const std::string& value) {
        if (field.empty()) field = value;
    };
    fill(fields.title, v1.title);
    fill(fields.artist, v1.artist);
    fill(fields.album, v1.album);
    fill(fields.year, v1.year);
    fill(fields.comment, v1.comment);
    // Both are tested because a genre name outside the list leaves the number at -1, and the
    // number from ID3v1 must not displace that name.
    if (fields.genre < 0 && fields.genreName.empty() && v1.genre >= 0) {
        fields.genre = v1.genre;
        fields.genreName = GenreName(v1.genre);
    }
    if (fields.trackNo < 0) fields.trackNo = v1.trackNo;
}

// Captures the view and not the bytes, so the string behind it has to outlive the reader.
Id3v2BodyReader MemoryReader(std::string_view bytes) {
    return [bytes](uint64_t at, size_t count) {
        // substr would throw for a start past the end; the caller gets an empty string instead.
        if (at >= bytes.size()) return std::string();
        return std::string(bytes.substr(at, count));
    };
}

// Where the ID3v2 tag of a stream starts: at the start of the file, or at
// the start of a RIFF WAVE's data.
uint64_t TagStart(const ByteReader& read) {
    const std::string riff = read(0, 12);
    if (riff.size() < 12 || riff.compare(0, 4, "RIFF") != 0 || riff.compare(8, 4, "WAVE") != 0)
        return 0;
    uint64_t at = 12;
    for (int i = 0; i < kMaxChunksBeforeData; ++i) {
        const std::string chunk = read(at, 8);
        if (chunk.size() < 8) return 0;
        if (chunk.compare(0, 4, "data") == 0) return at + 8;
        const uint32_t size = Le32(std::string_view(chunk).substr(4));
        // RIFF pads a chunk of odd size with one byte. After a 16-byte chunk at 12 the next one
        // starts at 12 + 8 + 16 = 36; if that is the data chunk, the tag is looked for at 44. The
        // sum has 64 bits so that a size near 4 GiB does not wrap.
        at += 8 + uint64_t{size} + (size & 1);
    }
    return 0;
}

TagFields ReadFrom(const ByteReader& read, uint64_t fileSize) {
    TagFields fields;
    const uint64_t start = TagStart(read);
    uint64_t tagEnd = 0;
    if (const auto header = ParseId3v2Header(read(start, kId3v2HeaderSize))) {
        const uint64_t bodyAt = start + kId3v2HeaderSize;
        // A tag cut off by the end of the file counts only as far as its bytes go. The inner min
        // keeps the unsigned subtraction from wrapping.
        const uint64_t present =
            std::min<uint64_t>(header->bodySize, fileSize - std::min(fileSize, bodyAt));
        tagEnd = bodyAt + present;
        if (header->Unsynchronised() || present <= kWholeTagReadBytes) {
            // The limit can cut a large unsynchronised tag short. Frames past it are not seen, and
            // their fields can then still come from ID3v1.
            std::string body = read(bodyAt, std::min(present, kMaxUnsynchronisedReadBytes));
            if (header->Unsynchronised()) body = Resynchronised(body);
            FillFromId3v2(ReadFieldFrames(*header, body.size(), MemoryReader(body)), fields);
        } else {
            // Turns offsets in the tag's body into offsets in the file, and cuts count at the
            // tag's end so that audio is not taken for part of a frame.
            const Id3v2BodyReader body = [&](uint64_t at, size_t count) {
                return at >= present ? std::string()
                                     : read(bodyAt + at, std::min<uint64_t>(count, present - at));
            };
            FillFromId3v2(ReadFieldFrames(*header, present, body), fields);
        }
    }
    // The last bytes are tried as ID3v1 only when they lie wholly after the ID3v2 tag, so that
    // part of a picture cannot pass for one.
    if (fileSize >= tagEnd + kId3v1Size) {
        if (const auto v1 = ParseId3v1(read(fileSize - kId3v1Size, kId3v1Size)))
            FillFromId3v1(*v1, fields);
    }
    return fields;
}

// The name goes first because it may be one that the ID3v1 list does not have.
std::string GenreText(const TagFields& fields) {
    if (!fields.genreName.empty()) return fields.genreName;
    return fields.genre >= 0 ? GenreName(fields.genre) : std::string();
}

Id3v1Fields Id3v1Of(const TagFields& fields) {
    Id3v1Fields v1;
    v1.title = fields.title;
    v1.artist = fields.artist;
    v1.album = fields.album;
    v1.year = fields.year;
    v1.comment = fields.comment;
    // With a name alone, the number is looked up by its exact spelling; a name outside the list
    // gives -1.
    v1.genre = fields.genre >= 0 ? fields.genre : GenreNumberOf(fields.genreName);
    v1.trackNo = fields.trackNo;
    return v1;
}

// The bits in changed decide, not the values: an empty title with its bit set clears the title,
// without it the old one stays.
TagFields Merged(TagFields current, const TagChanges& changes) {
    const TagFields& v = changes.values;
    const auto take = [&](TagField field) { return (changes.changed & field) != 0; };
    if (take(kTagTitle)) current.title = v.title;
    if (take(kTagArtist)) current.artist = v.artist;
    if (take(kTagAlbum)) current.album = v.album;
    if (take(kTagYear)) current.year = v.year;
    if (take(kTagComment)) current.comment = v.comment;
    // Number and name are taken together, so that they cannot describe two different genres.
    if (take(kTagGenre)) {
        current.genre = v.genre;
        current.genreName = v.genreName;
    }
    if (take(kTagTrackNo)) current.trackNo = v.trackNo;
    return current;
}

// What a file's bytes become under change, as ChangeFileEnds writes it.
std::string Applied(const std::string& file, const FileEndsChange& change) {
    // The tail is limited to what the head leaves over, so the two cannot overlap in a short file.
    const uint64_t head = std::min<uint64_t>(change.oldHeadSize, file.size());
    const uint64_t tail = std::min<uint64_t>(change.oldTailSize, file.size() - head);
    std::string out;
    // Without renderHead the old head is dropped and nothing takes its place, which is what
    // TagRewrite::Removal relies on.
    if (change.renderHead) {
        // A new tag that fits takes exactly the old room, so the audio stays where it is. With an
        // old head of 4096 bytes, a tag needing 3000 is rendered to 4096, while one needing 5000
        // gets 5000 plus headRoomWhenMoved.
        const bool fits = change.newHeadMinSize <= head && (head > 0 || change.newHeadMinSize == 0);
        const uint64_t size = fits ? head : change.newHeadMinSize + change.headRoomWhenMoved;
        change.renderHead(size, [&out](std::string_view piece) {
            out += piece;
            return true;
        });
    }
    out.append(file, head, file.size() - head - tail);
    // An unset newTail keeps the old bytes, whereas an empty one would remove them.
    out += change.newTail ? *change.newTail : file.substr(file.size() - tail);
    return out;
}

}  // namespace

TagFields ReadTags(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    struct stat info {};
    TagFields fields;
    // Anything but a regular file, such as a directory or a pipe, leaves the fields as they start
    // out.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        const ByteReader read = [fd](uint64_t at, size_t count) { return BytesAt(fd, at, count); };
        fields = ReadFrom(read, static_cast<uint64_t>(info.st_size));
    }
    ::close(fd);
    return fields;
}

TagFields ReadTags(std::span<const unsigned char> bytes) {
    const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const Id3v2BodyReader read = MemoryReader(view);
    return ReadFrom(read, view.size());
}

TagRewrite::TagRewrite() : m_change(std::make_unique<FileEndsChange>()) {}
// Defined here, where FileEndsChange is a complete type, as unique_ptr needs that to delete it.
TagRewrite::~TagRewrite() = default;

// Works out the new ends of a file from the bytes of its ID3v2 tag and from fileEnd, whose last
// bytes may be an ID3v1 tag; nothing is written here. The object is handed out by pointer because
// m_body, the layout's frames and renderHead refer to its members, which must not move.
std::unique_ptr<TagRewrite> TagRewrite::Edit(std::string tag, std::string_view fileEnd,
                                             const TagChanges& changes) {
    std::unique_ptr<TagRewrite> rewrite(new TagRewrite);
    const auto header = ParseId3v2Header(tag);
    TagFields current;
    if (header) {
        // The tag is kept whole and its body seen in place: a tag holding a
        // large picture is not copied.
        rewrite->m_tag = std::move(tag);
        rewrite->m_body =
            std::string_view(rewrite->m_tag).substr(kId3v2HeaderSize, header->bodySize);
        if (header->Unsynchronised()) {
            // The copy gets a string of its own: m_tag must keep its length, which is the old
            // head's size below.
            rewrite->m_resynchronised = Resynchronised(rewrite->m_body);
            rewrite->m_body = rewrite->m_resynchronised;
        }
        const std::string_view body = rewrite->m_body;
        FillFromId3v2(ReadFieldFrames(*header, body.size(), MemoryReader(body)), current);
        rewrite->m_layout.header = *header;
    }
    const auto v1 = fileEnd.size() >= kId3v1Size
                        ? ParseId3v1(fileEnd.substr(fileEnd.size() - kId3v1Size))
                        : std::nullopt;
    if (v1) FillFromId3v1(*v1, current);

    FileEndsChange& change = *rewrite->m_change;
    // PlanId3v2 returns false when no frame had to be touched, and the old tag then stays just as
    // it does when ID3v2 is not to be written.
    if (changes.writeId3v2 && changes.changed != 0 && rewrite->PlanId3v2(changes, current)) {
        // Zero when there was no tag: the new one then goes in front of the file's first byte.
        change.oldHeadSize = header ? rewrite->m_tag.size() : 0;
        change.newHeadMinSize = rewrite->m_layout.MinimumSize();
        change.headRoomWhenMoved = kTagRoomWhenMoved;
        const Id3v2Layout* layout = &rewrite->m_layout;
        change.renderHead = [layout](uint64_t size,
                                     const std::function<bool(std::string_view)>& write) {
            return layout->Render(size, write);
        };
    } else {
        // The tag stays; a head of nothing at the start leaves it there.
        change.renderHead = [](uint64_t, const std::function<bool(std::string_view)>&) {
            return true;
        };
    }
    // Set even when ID3v1 is not to be written; newTail is then unset and the old tag is kept.
    if (v1) change.oldTailSize = kId3v1Size;
    // current holds the values of both tags, so a new ID3v1 tag also carries fields that only
    // ID3v2 had.
    if (changes.writeId3v1) change.newTail = RenderId3v1(Id3v1Of(Merged(current, changes)));
    return rewrite;
}

// Lists the tag's frames, swaps those that are edited and hands the list to the layout. Untouched
// frames are carried over byte for byte with their headers, so kinds this code knows nothing about
// survive an edit.
bool TagRewrite::PlanId3v2(const TagChanges& changes, const TagFields& current) {
    Id3v2Header& header = m_layout.header;
    const uint8_t major = header.major;
    struct Frame {
        std::string id;
        uint16_t flags = 0;
        std::string_view bytes;
    };
    std::vector<Frame> frames;
    if (!m_body.empty()) {
        const std::string_view body = m_body;
        WalkId3v2Frames(header, body.size(), MemoryReader(body), [&](const Id3v2FrameAt& at) {
            frames.push_back({at.id, at.flags, body.substr(at.at, at.headerSize + at.bodySize)});
            return true;
        });
        m_layout.extendedHeader = ExtendedHeaderOf(header, body);
    }
    // A v2.2 frame opens with a 3-letter id and a 3-byte size, a later one with a 4-letter id, a
    // 4-byte size and 2 bytes of flags.
    const size_t frameHeaderSize = major == 2 ? 6 : 10;
    const auto has = [&](const char* id) {
        return std::any_of(frames.begin(), frames.end(),
                           [&](const Frame& f) { return f.id == id; });
    };
    const auto commentOf = [&](const Frame& frame) -> std::optional<Id3v2Comment> {
        if (frame.id != kCommentIds.Of(major)) return std::nullopt;
        const auto content = Id3v2FrameContent(
            header, frame.flags, frame.bytes.substr(frameHeaderSize), kMaxFieldFrameBytes);
        return content ? ParseId3v2Comment(*content) : std::nullopt;
    };
    const auto isComment = [&](const Frame& frame) {
        const auto comment = commentOf(frame);
        return comment && comment->description.empty();
    };
    const TagFields merged = Merged(current, changes);
    bool edited = false;
    // Whether field is written: changed, or unchanged with a value that only
    // ID3v1 held.
    const auto writes = [&](TagField field, bool present, bool hasValue) {
        // Say only the artist is changed, the tag has no title frame and ID3v1 holds a title:
        // present is false and hasValue true, so the title is written to ID3v2 as well.
        return (changes.changed & field) != 0 || (!present && hasValue);
    };
    // Puts a new frame (none: no frame) where the first frame that match
    // finds stood, removing every such frame; appended when there was none.
    const auto replace = [&](const std::function<bool(const Frame&)>& match,
                             std::optional<std::string> bytes, bool firstOnly) {
        std::optional<size_t> place;
        for (size_t i = 0; i < frames.size();) {
            // With firstOnly, matches after the first are left in the list.
            if (!match(frames[i]) || (firstOnly && place)) {
                ++i;
                continue;
            }
            // The next frame now stands at i, so i must not advance here.
            frames.erase(frames.begin() + static_cast<std::ptrdiff_t>(i));
            // Later erasures lie at or after place, so the index stays right. In TIT2, TYER, TDRC,
            // APIC a new year erases index 1 twice and is then inserted at 1, before APIC.
            if (!place) place = i;
        }
        if (bytes) {
            // Frame holds only a view of the bytes, so m_newFrames owns them, and they must stay
            // in place until the tag has been rendered.
            const std::string& stored = m_newFrames.emplace_back(std::move(*bytes));
            frames.insert(
                frames.begin() + static_cast<std::ptrdiff_t>(place.value_or(frames.size())),
                Frame{stored.substr(0, major == 2 ? 3 : 4), 0, stored});
        }
        edited = true;
    };
    // An empty value passes no bytes to replace, which removes the field's frame.
    const auto text = [&](const FrameIds& ids, TagField field, const std::string& value) {
        const char* id = ids.Of(major);
        // A year the other version's way is read when the own is missing, so
        // a new year replaces it too.
        const char* otherId = field == kTagYear ? kOtherYearIds.Of(major) : id;
        if (!writes(field, has(id) || has(otherId), !value.empty())) return;
        std::optional<std::string> bytes;
        if (!value.empty()) bytes = RenderId3v2TextFrame(major, id, value);
        replace([&](const Frame& f) { return f.id == id || f.id == otherId; }, std::move(bytes),
                false);
    };
    text(kTitleIds, kTagTitle, merged.title);
    text(kArtistIds, kTagArtist, merged.artist);
    text(kAlbumIds, kTagAlbum, merged.album);
    text(kYearIds, kTagYear, merged.year);

    // Points into frames, which replace changes, so the language has to be read from it before
    // that call.
    const auto comment = std::find_if(frames.begin(), frames.end(), isComment);
    if (writes(kTagComment, comment != frames.end(), !merged.comment.empty())) {
        const std::string language =
            comment != frames.end() ? commentOf(*comment)->language : kCommentLanguage;
        std::optional<std::string> bytes;
        if (!merged.comment.empty())
            bytes = RenderId3v2CommentFrame(major, language, merged.comment);
        // Only the first plain comment is exchanged; further ones, for example in another
        // language, stay.
        replace(isComment, std::move(bytes), true);
    }

    text(kGenreIds, kTagGenre, GenreText(merged));

    const char* trackId = kTrackIds.Of(major);
    if (writes(kTagTrackNo, has(trackId), merged.trackNo >= 0)) {
        // "5/12" stays as it is while the number is still 5.
        const bool same = merged.trackNo >= 0 && current.trackNo == merged.trackNo && has(trackId);
        if (!same)
            text(kTrackIds, kTagTrackNo, merged.trackNo < 0 ? "" : std::to_string(merged.trackNo));
    }
    if (!edited) return false;
    m_layout.frames.clear();
    // These views lead into m_body or m_newFrames and not into the local list, which ends with
    // this call.
    for (const Frame& frame : frames) m_layout.frames.push_back(frame.bytes);
    return true;
}

// Sets neither renderHead nor a tail, so the ID3v2 tag goes and an ID3v1 tag at the end stays.
std::unique_ptr<TagRewrite> TagRewrite::Removal(uint64_t tagSize) {
    std::unique_ptr<TagRewrite> rewrite(new TagRewrite);
    rewrite->m_change->oldHeadSize = tagSize;
    return rewrite;
}

uint64_t Id3v2TagSize(std::string_view firstBytes) {
    const auto header = ParseId3v2Header(firstBytes);
    return header ? header->TagSize() : 0;
}

std::string Retagged(const std::string& file, const TagChanges& changes) {
    // The header may give a size larger than the file, hence the min.
    const uint64_t tagSize = std::min<uint64_t>(Id3v2TagSize(file), file.size());
    // The same rule as in ReadFrom: bytes that belong to the ID3v2 tag are not offered as ID3v1,
    // and Edit takes the empty view as no such tag.
    const std::string_view end = file.size() >= tagSize + kId3v1Size
                                     ? std::string_view(file).substr(file.size() - kId3v1Size)
                                     : std::string_view();
    const auto rewrite = TagRewrite::Edit(file.substr(0, tagSize), end, changes);
    return Applied(file, rewrite->Change());
}

std::string WithoutId3v2(const std::string& file) {
    const uint64_t tagSize = std::min<uint64_t>(Id3v2TagSize(file), file.size());
    if (tagSize == 0) return file;
    // The temporary TagRewrite lives until Applied has returned; keeping its Change() for later
    // would leave it dangling.
    return Applied(file, TagRewrite::Removal(tagSize)->Change());
}

std::string GenreName(int32_t genre) {
    // Also catches the -1 that stands for no genre before it is used as an index.
    if (genre < 0 || genre >= kGenres) return {};
    return GenreTable()[genre];
}

}  // namespace korimba::engine
