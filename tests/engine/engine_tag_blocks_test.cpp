// The tag module on bytes: the ID3v1 block, genre names, the records'
// fields, and ID3v2 tags that are damaged or odd.
#include "engine/Id3Tags.h"
#include "engine/Id3v1Block.h"
#include "engine/TagRecords.h"
#include "tests/engine/Id3Bytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <string>

namespace korimba::engine {
namespace {

using test::Frame23;
using test::Latin1Text;
using test::Tag23;

// "日本語のタイトル", "歌手" and "日" in CP932.
const std::string kTitleCp932 = "\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x83\x5e\x83\x43\x83\x67\x83\x8b";
const std::string kSingerCp932 = "\x89\xcc\x8e\xe8";
const std::string kDayCp932 = "\x93\xfa";
constexpr const char* kTitle = "日本語のタイトル";

// The resize also cuts text longer than the width, so each field of a block keeps its place
// whatever is passed in.
std::string Padded(std::string text, size_t width) {
    text.resize(width, '\0');
    return text;
}

// An ID3v1 block from its raw fields.
std::string Block(const std::string& title, const std::string& comment30, unsigned char genre) {
    // The widths add up to the 128 bytes of a block: 3 + 30 + 30 + 30 + 4 + 30 + 1. Artist, album
    // and year are the same in all blocks made here.
    return "TAG" + Padded(title, 30) + Padded(kSingerCp932, 30) + Padded("Album", 30) + "1999" +
           Padded(comment30, 30) + std::string(1, char(genre));
}

TEST(Id3v1Block, ReadsTheFieldsInCp932) {
    std::string comment = Padded("  note  ", 28);
    // A zero at byte 28 of the comment field marks the byte after it as the track number, here 7.
    // The comment itself then has 28 bytes, and loses its outer spaces and zeros.
    comment += '\0';
    comment += '\x07';
    const auto fields = ParseId3v1(Block(kTitleCp932, comment, 17));
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->title, kTitle);
    EXPECT_EQ(fields->artist, "歌手");
    EXPECT_EQ(fields->album, "Album");
    EXPECT_EQ(fields->year, "1999");
    EXPECT_EQ(fields->comment, "note");
    EXPECT_EQ(fields->trackNo, 7);
    EXPECT_EQ(fields->genre, 17);
}

// A missing track or genre reads as -1. Genre 255 means none, but 254 is returned as it stands
// although no name belongs to it.
TEST(Id3v1Block, WithoutTrackTheCommentHasThirtyBytes) {
    struct Case {
        const char* name;
        std::string comment30;
        unsigned char genre;
        std::string comment;
        int32_t trackNo;
        int32_t genreNumber;
    };
    for (const Case& c : {
             Case{"v1.0", std::string(29, 'c') + "d", 255, std::string(29, 'c') + "d", -1, -1},
             // A zero at 28 followed by a zero: no track number either.
             Case{"zero track", Padded("short", 30), 0, "short", -1, 0},
             // Without the zero before it the last byte is text.
             Case{"no zero", std::string(28, 'c') + "x\x05", 254, std::string(28, 'c') + "x\x05",
                  -1, 254},
         }) {
        const auto fields = ParseId3v1(Block("T", c.comment30, c.genre));
        ASSERT_TRUE(fields) << c.name;
        EXPECT_EQ(fields->comment, c.comment) << c.name;
        EXPECT_EQ(fields->trackNo, c.trackNo) << c.name;
        EXPECT_EQ(fields->genre, c.genreNumber) << c.name;
    }
}

TEST(Id3v1Block, AnythingElseIsNoTag) {
    // Both the size and the letters must match: "tag" in small letters has the right 128 bytes,
    // and the last string has the right letters but 129 bytes.
    for (const std::string& bytes : {std::string(), std::string("TAG"),
                                     "tag" + std::string(125, 'x'), "TAG" + std::string(126, 'x')})
        EXPECT_FALSE(ParseId3v1(bytes)) << bytes.size();
}

TEST(Id3v1Block, WritesCp932CutAtACharacterBoundary) {
    Id3v1Fields fields;
    fields.title = "日日日日日日日日日日日日日日日日";  // 32 bytes in CP932
    fields.artist = "歌手";
    fields.album = "Ω≠ok";  // ≠ exists in CP932, Ω too
    fields.year = "20245";
    fields.comment = std::string(30, 'c');
    fields.genre = 17;
    fields.trackNo = 12;
    const std::string block = RenderId3v1(fields);
    ASSERT_EQ(block.size(), kId3v1Size);
    // Each character takes two bytes, so fifteen of the sixteen fill the 30 bytes of the title
    // field.
    std::string fifteenDays;
    for (int i = 0; i < 15; ++i) fifteenDays += kDayCp932;
    EXPECT_EQ(block.substr(0, 3), "TAG");
    EXPECT_EQ(block.substr(3, 30), Padded(fifteenDays, 30));
    EXPECT_EQ(block.substr(33, 30), Padded(kSingerCp932, 30));
    EXPECT_EQ(block.substr(63, 30), Padded("\x83\xb6\x81\x82ok", 30));
    EXPECT_EQ(block.substr(93, 4), "2024");
    // The track number takes the last two bytes of the comment field, so 28 of the 30 characters
    // are left. The block then ends in a zero, the track 12 (0x0c) and the genre 17 (0x11).
    EXPECT_EQ(block.substr(97, 28), std::string(28, 'c'));
    EXPECT_EQ(block.substr(125, 3), std::string("\0\x0c\x11", 3));
}

TEST(Id3v1Block, TrackOutsideOneTo255WritesVersion10) {
    // The track is one byte and a zero there reads as no track, so neither 0 nor 256 can be
    // written. The comment then keeps all its 30 bytes, and the genre, which is not set here, is
    // written as 255.
    for (const int32_t track : {-1, 0, 256}) {
        Id3v1Fields fields;
        fields.comment = std::string(30, 'c');
        fields.trackNo = track;
        const std::string block = RenderId3v1(fields);
        EXPECT_EQ(block.substr(97, 30), std::string(30, 'c')) << track;
        EXPECT_EQ(static_cast<unsigned char>(block[127]), 255) << track;
        EXPECT_EQ(ParseId3v1(block)->trackNo, -1) << track;
    }
}

TEST(Id3v1Block, WhatIsWrittenReadsBack) {
    // The texts are short enough in CP932 not to be cut; the title, the longest, takes 16 bytes.
    // 255 is the highest track the byte can hold.
    Id3v1Fields fields{kTitle, "歌手", "アルバム", "2001", "コメント", 80, 255};
    const auto read = ParseId3v1(RenderId3v1(fields));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->title, fields.title);
    EXPECT_EQ(read->artist, fields.artist);
    EXPECT_EQ(read->album, fields.album);
    EXPECT_EQ(read->year, fields.year);
    EXPECT_EQ(read->comment, fields.comment);
    EXPECT_EQ(read->genre, 80);
    EXPECT_EQ(read->trackNo, 255);
}

TEST(Genres, NamesFromTheId3v1List) {
    struct Case {
        int32_t genre;
        const char* name;
    };
    // The names end at 191. Numbers above that and negative ones give an empty name, not an error.
    for (const Case& c :
         {Case{0, "Blues"}, Case{17, "Rock"}, Case{79, "Hard Rock"}, Case{191, "Psybient"},
          Case{192, ""}, Case{255, ""}, Case{-1, ""}, Case{256, ""}}) {
        EXPECT_EQ(GenreName(c.genre), c.name) << c.genre;
        TagRecord record{};
        // The field is filled with text without a zero first, so FillGenreName has to end the name
        // itself, also when the name is empty.
        std::memset(record.genreName, 'x', sizeof record.genreName);
        record.genre = c.genre;
        FillGenreName(record);
        EXPECT_STREQ(record.genreName, c.name) << c.genre;
    }
}

TEST(TagRecordFields, ReadUpToZeroWithoutOuterSpaces) {
    TagRecordEx record{};
    // Spaces everywhere leave the album without a closing zero, so reading has to stop at the
    // field's width. The fill also overwrites the numbers, which is why genre and trackNo are set
    // again below.
    std::memset(&record, ' ', sizeof record);
    std::memcpy(record.title, "  A title", 9);
    std::memcpy(record.artist, "Who\0ignored", 11);
    std::memcpy(record.year, "2024 ", 5);
    record.genre = -1;
    record.trackNo = -1;
    const TagFields fields = FieldsOfRecord(record);
    EXPECT_EQ(fields.title, "A title");
    EXPECT_EQ(fields.artist, "Who");
    EXPECT_EQ(fields.album, "");
    EXPECT_EQ(fields.year, "2024");
    EXPECT_EQ(fields.genreName, "");
    EXPECT_EQ(fields.genre, -1);
    EXPECT_EQ(fields.trackNo, -1);
}

TEST(TagRecordFields, FilledWithZerosAndCutAtACharacterBoundary) {
    TagFields fields;
    for (int i = 0; i < 50; ++i) fields.title += "日";  // 150 bytes
    fields.year = "2024";
    fields.genre = 17;
    fields.genreName = "Rock";
    fields.trackNo = 3;
    TagRecordEx record;
    // The record starts full of x, so a byte that FillRecord leaves untouched shows up in the
    // checks of the empty artist and the alignment bytes.
    std::memset(&record, 'x', sizeof record);
    FillRecord(fields, record);
    // 42 characters of three bytes make 126. The next one would end at byte 129, so it is left out
    // whole and no broken UTF-8 is stored.
    EXPECT_EQ(std::strlen(record.title), 126u);  // 42 characters
    EXPECT_EQ(std::string(record.title, 3), "日");
    EXPECT_EQ(std::string(record.year, 5), std::string("2024\0", 5));
    EXPECT_EQ(std::string(record.artist, 128), std::string(128, '\0'));
    EXPECT_EQ(std::string(record.alignment, 3), std::string(3, '\0'));
    EXPECT_EQ(record.genre, 17);
    EXPECT_STREQ(record.genreName, "Rock");
    EXPECT_EQ(record.trackNo, 3);
}

TagFields TagsOf(const std::string& bytes) {
    // The span only views the string's bytes. A temporary passed in is fine, since it lives until
    // the call has returned.
    return ReadTags(std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
}

class Id3v2Damage : public testing::TestWithParam<test::DamagedTag> {};

TEST_P(Id3v2Damage, IsReadAsFarAsItGoesWithoutHarm) {
    // The fields read from the damaged tag are written back over it below, so each case goes
    // through both the reader and the writer.
    const TagFields fields = TagsOf(GetParam().bytes);
    EXPECT_EQ(fields.title, GetParam().title);
    // Writing over it stays bounded and keeps what follows the tag.
    const std::string written =
        Retagged(GetParam().bytes, TagChanges{fields, kAllTagFields, true, true});
    // The limit catches a writer that believes a damaged size field and makes room for it.
    EXPECT_LT(written.size(), GetParam().bytes.size() + 64 * 1024);
    // An ID3v1 block is asked for, so the result must end in one: its "TAG" stands 128 bytes
    // before the end.
    EXPECT_EQ(written.substr(written.size() - kId3v1Size, 3), "TAG");
}

std::vector<test::DamagedTag> DamagedTagsAndMore() {
    std::vector<test::DamagedTag> tags = test::DamagedTags();
    // These two hold no tag at all, one without a single byte and one with 5000 bytes of something
    // else. Both must give an empty title and still take a new tag.
    tags.push_back({"Nothing", std::string(), ""});
    tags.push_back({"NotMpeg", std::string(5000, '\x55'), ""});
    return tags;
}

INSTANTIATE_TEST_SUITE_P(Tags, Id3v2Damage, testing::ValuesIn(DamagedTagsAndMore()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Id3v2Text, Latin1FramesHoldingCp932AreReadAsJapanese) {
    // All three frames are marked Latin-1. The title's bytes are read as CP932, while "Caf\xe9"
    // stays Latin-1: a \xe9 at the end would be the first half of a CP932 character without its
    // second.
    const std::string frames = Frame23("TIT2", Latin1Text(kTitleCp932)) +
                               Frame23("TPE1", Latin1Text("Caf\xe9")) +
                               Frame23("TCON", Latin1Text("(17)"));
    const TagFields fields = TagsOf(Tag23(frames, uint32_t(frames.size())));
    EXPECT_EQ(fields.title, kTitle);
    EXPECT_EQ(fields.artist, "Caf\xc3\xa9");
    EXPECT_EQ(fields.genre, 17);
    EXPECT_EQ(fields.genreName, "Rock");
}

TEST(Id3v2Text, GenresAsNumbersAndNames) {
    struct Case {
        const char* tcon;
        int32_t genre;
        const char* name;
    };
    // A name after the number wins over it: "(13)Pop-Folk" gives 53, the number of that name. A
    // name without a number is kept with genre -1, and a number beyond the list gives neither.
    for (const Case& c : {Case{"(17)", 17, "Rock"}, Case{"17", 17, "Rock"},
                          Case{"Rock", 17, "Rock"}, Case{"(13)Pop-Folk", 53, "Pop-Folk"},
                          Case{"J-Pop", -1, "J-Pop"}, Case{"(250)", -1, ""}}) {
        const std::string frames = Frame23("TCON", Latin1Text(c.tcon));
        const TagFields fields = TagsOf(Tag23(frames, uint32_t(frames.size())));
        EXPECT_EQ(fields.genre, c.genre) << c.tcon;
        EXPECT_EQ(fields.genreName, c.name) << c.tcon;
    }
}

// A year written the other version's way is read, and a new year replaces
// it with the version's own frame.
TEST(Id3v2Text, AYearInTheOtherVersionsFrameIsReadAndReplaced) {
    // TDRC is the v2.4 frame for the date, put here into a v2.3 tag, whose own frame is TYER. The
    // 64 zeros are padding that the rewrite can use.
    const std::string tag = Tag23(Frame23("TDRC", Latin1Text("1999")) + std::string(64, '\0'));
    EXPECT_EQ(TagsOf(tag).year, "1999");
    TagChanges changes;
    changes.values.year = "2024";
    changes.changed = kTagYear;
    // An ID3v1 block would add 128 bytes at the end, and the sizes compared below could not be
    // equal.
    changes.writeId3v1 = false;
    const std::string written = Retagged(tag, changes);
    EXPECT_EQ(TagsOf(written).year, "2024");
    EXPECT_EQ(written.find("TDRC"), std::string::npos);
    EXPECT_NE(written.find("TYER"), std::string::npos);
    EXPECT_EQ(written.size(), tag.size());  // in the padding's room
}

}  // namespace
}  // namespace korimba::engine
