/*
 * Reads song tags into TagFields and writes them back into a file held as a string. Reading takes
 * the ID3v2 tag through TagLib first, then fills the fields still unset from the ID3v1 block in
 * the last bytes. Writing edits the ID3v2 tag inside a memory stream and then replaces or appends
 * the ID3v1 block, which has to stay at the very end. Throughout, an empty string or a negative
 * number means that a field is not set, and setting such a field removes its ID3v2 frame.
 */
#include "engine/Id3Tags.h"

#include "engine/Id3v1Block.h"
#include "engine/TagText.h"

#include <taglib/commentsframe.h>
#include <taglib/id3v1genres.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2header.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tbytevectorstream.h>
#include <taglib/textidentificationframe.h>
#include <taglib/tfilestream.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <vector>

namespace korimba::engine {
namespace {

using TagLib::ByteVector;
using TagLib::String;
using TagLib::ID3v2::CommentsFrame;
using TagLib::ID3v2::TextIdentificationFrame;

constexpr int32_t kGenres = 256;
constexpr const char* kCommentLanguage = "eng";

// A frame's encoding as a number: TagLib keeps the byte of the file, which
// need not be a value of String::Type.
template <typename Frame>
__attribute__((no_sanitize("enum"))) int EncodingOf(const Frame& frame) {
    return static_cast<int>(frame.textEncoding());
}

// Text of a frame as UTF-8; a frame declared Latin-1 may hold CP932.
std::string Decoded(const String& text, int encoding) {
    // For Latin-1, to8Bit(false) gives back one byte per character, so TextFromLatin1Field sees
    // the bytes as the file holds them and can choose the charset.
    if (encoding == String::Latin1) return TextFromLatin1Field(text.to8Bit(false));
    return text.to8Bit(true);
}

// Every value of the first frame id.
std::vector<std::string> TextFrameValues(const TagLib::ID3v2::Tag& tag, const char* id) {
    const auto& frames = tag.frameList(id);
    if (frames.isEmpty()) return {};
    // TagLib may hold a frame with this id as another class; the cast then gives null and the
    // frame counts as absent.
    const auto* frame = dynamic_cast<const TextIdentificationFrame*>(frames.front());
    if (frame == nullptr) return {};
    std::vector<std::string> values;
    for (const String& value : frame->fieldList())
        values.push_back(Decoded(value, EncodingOf(*frame)));
    return values;
}

std::string TextFrame(const TagLib::ID3v2::Tag& tag, const char* id) {
    std::vector<std::string> values = TextFrameValues(tag, id);
    return values.empty() ? std::string() : values.front();
}

// The comment the record carries: the one without description, else the
// first.
CommentsFrame* CommentFrame(const TagLib::ID3v2::Tag& tag) {
    // The frame returned still belongs to the tag. SetComment edits or removes the same one that
    // reading shows, so both must go on choosing through this function.
    CommentsFrame* first = nullptr;
    for (auto* frame : tag.frameList("COMM")) {
        auto* comment = dynamic_cast<CommentsFrame*>(frame);
        if (comment == nullptr) continue;
        if (comment->description().isEmpty()) return comment;
        if (first == nullptr) first = comment;
    }
    return first;
}

// The number at the start of text, or -1.
int32_t LeadingNumber(const std::string& text) {
    // "5/12" gives 5. Text without leading digits, such as "abc" or an empty string, leaves end at
    // the start and gives -1.
    char* end = nullptr;
    const long number = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || number < 0 || number > INT32_MAX) return -1;
    return static_cast<int32_t>(number);
}

// TagLib builds its list anew at every look-up.
const std::array<std::string, kGenres>& GenreTable() {
    static const std::array<std::string, kGenres> table = [] {
        std::array<std::string, kGenres> names;
        const TagLib::StringList list = TagLib::ID3v1::genreList();
        // Slots past the end of TagLib's list keep empty names.
        for (size_t genre = 0; genre < names.size() && genre < list.size(); ++genre)
            names[genre] = list[static_cast<unsigned>(genre)].to8Bit(true);
        return names;
    }();
    return table;
}

int32_t GenreNumberOf(const std::string& name) {
    // An empty name would otherwise match the first unnamed slot of the table. The comparison is
    // exact, so a different case finds nothing.
    if (name.empty()) return -1;
    const auto& table = GenreTable();
    for (int32_t genre = 0; genre < kGenres; ++genre)
        if (table[genre] == name) return genre;
    return -1;
}

// TCON values as TagLib gives them: numbers of the ID3v1 list (TagLib has
// turned the ID3v2.3 form "(13)" into "13") and names, where a name (such as
// the refinement of "(13)Pop-Folk") says more than a number.
void ReadGenre(const std::vector<std::string>& values, TagFields& fields) {
    for (const std::string& value : values) {
        if (value.empty()) continue;
        // Anything but digits is a name, which ends the search and replaces a number found
        // earlier: "13" followed by "Sea Shanty" ends as that name with genre -1, since the list
        // has no such entry.
        if (value.find_first_not_of("0123456789") != std::string::npos) {
            fields.genreName = value;
            fields.genre = GenreNumberOf(value);
            return;
        }
        const int32_t number = LeadingNumber(value);
        // The first usable number wins, and the loop goes on because a name may still follow.
        // Numbers of 256 and above are passed over.
        if (fields.genre < 0 && number < kGenres) {
            fields.genre = number;
            fields.genreName = GenreName(number);
        }
    }
}

void ReadId3v2(const TagLib::ID3v2::Tag& tag, TagFields& fields) {
    fields.title = TextFrame(tag, "TIT2");
    fields.artist = TextFrame(tag, "TPE1");
    fields.album = TextFrame(tag, "TALB");
    // TagLib turns the TYER frame of an ID3v2.3 tag into TDRC when it reads the tag, so one id
    // covers both versions.
    fields.year = TextFrame(tag, "TDRC");
    if (const CommentsFrame* comment = CommentFrame(tag))
        fields.comment = Decoded(comment->text(), EncodingOf(*comment));
    ReadGenre(TextFrameValues(tag, "TCON"), fields);
    const std::string track = TextFrame(tag, "TRCK");
    if (!track.empty()) fields.trackNo = LeadingNumber(track);
}

void FillFromId3v1(const Id3v1Fields& v1, TagFields& fields) {
    // ID3v2 values take precedence, since the ID3v1 fields have a small fixed length and may hold
    // cut text.
    const auto fill = [](std::string& field, const std::string& value) {
        if (field.empty()) field = value;
    };
    fill(fields.title, v1.title);
    fill(fields.artist, v1.artist);
    fill(fields.album, v1.album);
    fill(fields.year, v1.year);
    fill(fields.comment, v1.comment);
    // Number and name are taken as a pair, and only when both are unset; a genre known by name
    // alone would otherwise get the number of a different one.
    if (fields.genre < 0 && fields.genreName.empty() && v1.genre >= 0) {
        fields.genre = v1.genre;
        fields.genreName = GenreName(v1.genre);
    }
    if (fields.trackNo < 0) fields.trackNo = v1.trackNo;
}

std::optional<Id3v1Fields> ReadId3v1(TagLib::IOStream& stream) {
    // A shorter stream has no room for the block, and the seek would land before its start.
    if (stream.length() < static_cast<long>(kId3v1Size)) return std::nullopt;
    stream.seek(-static_cast<long>(kId3v1Size), TagLib::IOStream::End);
    const ByteVector block = stream.readBlock(kId3v1Size);
    return ParseId3v1(std::string_view(block.data(), block.size()));
}

TagFields ReadFrom(TagLib::IOStream& stream) {
    TagFields fields;
    {
        // The last argument turns off reading of the audio properties, which the tags don't need.
        // The stream stays the caller's, so it can be used again after file is gone.
        TagLib::MPEG::File file(&stream, TagLib::ID3v2::FrameFactory::instance(), false);
        if (!file.isValid()) return fields;
        if (file.hasID3v2Tag()) ReadId3v2(*file.ID3v2Tag(), fields);
    }
    if (const auto v1 = ReadId3v1(stream)) FillFromId3v1(*v1, fields);
    return fields;
}

// TagLib's stream in memory moves bytes from beyond its end when a block to
// replace or remove reaches past it, as the old tag does whose size runs
// past the end of the file; here such a block ends at the end.
class BoundedByteVectorStream final : public TagLib::ByteVectorStream {
public:
    using ByteVectorStream::ByteVectorStream;

    void insert(const ByteVector& data, unsigned long start, unsigned long replace) override {
        const unsigned long size = Size();
        // Limiting start first keeps the unsigned size - start from wrapping. With 100 bytes,
        // start 40 and replace 500, the block becomes 60 bytes long.
        start = std::min(start, size);
        ByteVectorStream::insert(data, start, std::min(replace, size - start));
    }
    void removeBlock(unsigned long start, unsigned long length) override {
        const unsigned long size = Size();
        start = std::min(start, size);
        ByteVectorStream::removeBlock(start, std::min(length, size - start));
    }

private:
    unsigned long Size() { return static_cast<unsigned long>(length()); }
};

String Utf8(const std::string& text) { return String(text, String::UTF8); }

// Replaces the frames id with one holding text; removes them for no text.
void SetTextFrame(TagLib::ID3v2::Tag& tag, const char* id, const std::string& text,
                  String::Type encoding) {
    // All frames with the id go, so a field that held several values or frames ends up with just
    // this one text.
    tag.removeFrames(id);
    if (text.empty()) return;
    auto* frame = new TextIdentificationFrame(id, encoding);
    frame->setText(Utf8(text));
    // The tag owns the frame from here on and deletes it.
    tag.addFrame(frame);
}

void SetComment(TagLib::ID3v2::Tag& tag, const std::string& text, String::Type encoding) {
    CommentsFrame* comment = CommentFrame(tag);
    if (text.empty()) {
        // Removes only the comment that CommentFrame chose; others, told apart by their
        // descriptions, stay.
        if (comment != nullptr) tag.removeFrame(comment);
        return;
    }
    if (comment == nullptr) {
        comment = new CommentsFrame(encoding);
        comment->setLanguage(kCommentLanguage);
        tag.addFrame(comment);
    }
    // An existing frame keeps its language and description; only the encoding and the text change.
    comment->setTextEncoding(encoding);
    comment->setText(Utf8(text));
}

std::string GenreText(const TagFields& fields) {
    // The name goes first because it may say something the number can't. A number without a name
    // in the table gives empty text, and so no TCON frame.
    if (!fields.genreName.empty()) return fields.genreName;
    return fields.genre >= 0 ? GenreName(fields.genre) : std::string();
}

void WriteId3v2(TagLib::IOStream& stream, const TagFields& fields) {
    TagLib::MPEG::File file(&stream, TagLib::ID3v2::FrameFactory::instance(), false);
    if (!file.isValid()) return;
    // An ID3v2.3 tag stays 2.3 and everything else is written as 2.4. The encoding depends on it:
    // UTF-8 text exists only from 2.4 on, so 2.3 gets UTF-16.
    const bool keepsV3 = file.hasID3v2Tag() && file.ID3v2Tag()->header()->majorVersion() == 3;
    const auto version = keepsV3 ? TagLib::ID3v2::v3 : TagLib::ID3v2::v4;
    const auto encoding = keepsV3 ? String::UTF16 : String::UTF8;
    // Creates the tag if the file has none, so the reference has something to refer to.
    TagLib::ID3v2::Tag& tag = *file.ID3v2Tag(true);

    SetTextFrame(tag, "TIT2", fields.title, encoding);
    SetTextFrame(tag, "TPE1", fields.artist, encoding);
    SetTextFrame(tag, "TALB", fields.album, encoding);
    SetTextFrame(tag, "TDRC", fields.year, encoding);
    SetComment(tag, fields.comment, encoding);
    SetTextFrame(tag, "TCON", GenreText(fields), encoding);
    // "5/12" stays as it is when the number is still 5.
    if (fields.trackNo < 0 || LeadingNumber(TextFrame(tag, "TRCK")) != fields.trackNo)
        SetTextFrame(tag, "TRCK", fields.trackNo < 0 ? "" : std::to_string(fields.trackNo),
                     encoding);
    // Saves the ID3v2 tag alone: StripNone leaves the other tags in place, and DoNotDuplicate
    // keeps TagLib from copying fields between ID3v1 and ID3v2.
    file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone, version,
              TagLib::File::DoNotDuplicate);
}

Id3v1Fields Id3v1Of(const TagFields& fields) {
    Id3v1Fields v1;
    v1.title = fields.title;
    v1.artist = fields.artist;
    v1.album = fields.album;
    v1.year = fields.year;
    v1.comment = fields.comment;
    // ID3v1 stores a number only, so a genre known by name is looked up; a name not on the list
    // leaves -1.
    v1.genre = fields.genre >= 0 ? fields.genre : GenreNumberOf(fields.genreName);
    v1.trackNo = fields.trackNo;
    return v1;
}

bool EndsInId3v1(const std::string& file) {
    // The size test must come first: for a shorter file the subtraction would wrap and substr
    // would throw.
    return file.size() >= kId3v1Size &&
           ParseId3v1(std::string_view(file).substr(file.size() - kId3v1Size)) != std::nullopt;
}

std::string BytesOf(BoundedByteVectorStream& stream) {
    const ByteVector& data = *stream.data();
    return std::string(data.data(), data.size());
}

}  // namespace

TagFields ReadTags(const std::string& path) {
    TagLib::FileStream stream(path.c_str(), true);
    // A file that can't be opened gives the same empty fields as one without tags.
    if (!stream.isOpen()) return {};
    return ReadFrom(stream);
}

TagFields ReadTags(std::span<const unsigned char> bytes) {
    TagLib::ByteVectorStream stream(
        ByteVector(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return ReadFrom(stream);
}

std::string Retagged(std::string file, const TagFields& fields, bool id3v1, bool id3v2) {
    if (id3v2) {
        BoundedByteVectorStream stream(ByteVector(file.data(), file.size()));
        // The stream works on its own copy, so the string can be emptied before the result
        // replaces it.
        file.clear();
        WriteId3v2(stream, fields);
        file = BytesOf(stream);
    }
    if (id3v1) {
        // An old block is cut off first, so the file never ends in two. Without id3v1 set, an
        // existing block stays as it is.
        if (EndsInId3v1(file)) file.resize(file.size() - kId3v1Size);
        file += RenderId3v1(Id3v1Of(fields));
    }
    return file;
}

std::string WithoutId3v2(std::string file) {
    BoundedByteVectorStream stream(ByteVector(file.data(), file.size()));
    {
        TagLib::MPEG::File mpeg(&stream, TagLib::ID3v2::FrameFactory::instance(), false);
        // With no ID3v2 tag to remove, the input goes back unchanged.
        if (!mpeg.isValid() || !mpeg.hasID3v2Tag()) return file;
        // strip edits the stream directly without a save, and the limits in removeBlock hold for
        // it too.
        mpeg.strip(TagLib::MPEG::File::ID3v2);
    }
    return BytesOf(stream);
}

std::string GenreName(int32_t genre) {
    // The range test guards the array index. Numbers inside the range but past TagLib's list also
    // give an empty name.
    if (genre < 0 || genre >= kGenres) return {};
    return GenreTable()[genre];
}

}  // namespace korimba::engine
