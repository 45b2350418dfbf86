// What a tag write keeps: the frames of the fields not changed, byte for
// byte, the tag's version, flags, extended header and size, texts longer
// than the editor's boxes, other players' described comments; and what a
// tag read refuses to spend. mutagen, through read_tags.py, is the judge of
// what the files hold.
#include "EngineTestSupport.h"
#include "engine_interface/Vbmp3.h"
#include "tests/engine/Id3Bytes.h"
#include "tests/engine/MutagenReader.h"
#include "tests/support/AddressSpaceLimit.h"
#include "tests/support/Repeated.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace korimba::engine {
namespace {

using testing::Repeated;

using korimba::testing::ReadFile;
using korimba::testing::TempDir;
using test::Be32;
using test::Comment;
using test::Fixture;
using test::Frame23;
using test::Frame24;
using test::Latin1Text;
using test::ReadByMutagen;
using test::Tag23;
using test::Tag24;
using test::Utf8Text;

// Builds small tagged MP3 files from literal bytes, lets the engine change one field or so, and
// compares the result with what went in. The helpers make frames and tags; the fixture's Track
// puts a tag before the audio of one_second.mp3 in a temporary folder, and vbmp3_* calls then read
// or write that file. Results are checked two ways, by searching the raw bytes and by the fields
// mutagen finds. The engine runs from SetUp to TearDown, so its calls belong inside a test.
constexpr size_t kPadding = 512;

// Thirteen bytes of encoding, MIME type, picture type and empty description come first; their
// length is given because a plain literal would end at its first zero. The 3000 bytes after them
// are the top bytes of a product that wraps at 32 bits: 0, 158, 60 and so on, the same in each
// run.
std::string Picture() {
    std::string picture = std::string("\0image/png\0\x03\0", 13);
    for (int i = 0; i < 3000; ++i) picture += char((i * 2654435761u) >> 24);
    return picture;
}

std::string Lyrics() { return std::string("\0eng\0", 5) + "La la la, la la la"; }

// Encoding byte 1, the little-endian byte order mark, then two bytes a character with the high one
// zero, which holds for ASCII only. "Hi" becomes 01 FF FE 48 00 69 00.
std::string Utf16Text(const std::string& ascii) {
    std::string text("\x01\xff\xfe", 3);
    for (char c : ascii) text += std::string{c, '\0'};
    return text;
}

// Version 2.2 frames have a three-letter name, a three-byte big-endian size and no flags. A body
// of 300 bytes gets the size 0, 1, 44.
std::string Frame22(const std::string& id, const std::string& body) {
    const auto n = uint32_t(body.size());
    return id + std::string{char(n >> 16), char(n >> 8), char(n)} + body;
}

// A tag of size bytes after its header: frames, then padding.
std::string Padded23(const std::string& frames, size_t size) {
    // frames must not be longer than size: the subtraction is unsigned and would wrap to a length
    // std::string refuses with an exception.
    return Tag23(frames + std::string(size - frames.size(), '\0'));
}
std::string Padded24(const std::string& frames, size_t size) {
    const std::string body = frames + std::string(size - frames.size(), '\0');
    return Tag24(body, uint32_t(body.size()));
}

// 64 Japanese characters: what the artist box accepts, 192 bytes of UTF-8.
const std::string kLongJapanese = Repeated("日本語の歌手名", 9) + "歌";

class TagKeeping : public ::testing::Test {
protected:
    void SetUp() override { vbmp3_init(); }
    void TearDown() override { vbmp3_free(); }

    std::string Track(const std::string& name, const std::string& tag) {
        return dir.Write(name, tag + ReadFile(Fixture("one_second.mp3")));
    }

    static TagRecordEx ReadRecord(const std::string& path) {
        TagRecordEx record{};
        EXPECT_EQ(vbmp3_getFileTagInfoEX(path.c_str(), &record), 1);
        return record;
    }

    // What the editor sends when only the title was changed.
    static void WriteTitle(const std::string& path, const std::string& title) {
        // The other boxes go back just as they were read, cut texts included, and the engine has
        // to treat those fields as unchanged.
        TagRecordEx record = ReadRecord(path);
        // Cleared first so that a shorter title leaves no tail of the old one. The copy below has
        // no bound, so the title must fit the box in UTF-8 bytes.
        std::memset(record.title, 0, sizeof record.title);
        std::memcpy(record.title, title.data(), title.size());
        ASSERT_EQ(vbmp3_setTagInfoEX(path.c_str(), &record, 1, 1), 1);
    }

    // Looks for the bytes as one unbroken run anywhere in the file. Frames may move, but when
    // several are passed joined together, their order and closeness are checked too.
    static void ExpectKept(const std::string& path, const std::string& bytes) {
        EXPECT_NE(ReadFile(path).find(bytes), std::string::npos)
            << "a frame of " << bytes.size() << " bytes lost its bytes";
    }

    TempDir dir;
};

// The extended header's size field counts its own four bytes in v2.4, not
// in v2.3; readers that take the v2.4 rule for both see no frames at all.
TEST_F(TagKeeping, ExtendedHeadersAreReadAndKeptInBothVersions) {
    struct Case {
        const char* name;
        std::string tag;
        std::string kept;  // frames that must keep their bytes
        const char* version;
    };
    // The genre is written (17) here and as a bare 17 in v2.4, the way each version spells it;
    // both have to read as Rock.
    const std::string frames23 =
        Frame23("TALB", Latin1Text("Album")) + Frame23("TCON", Latin1Text("(17)")) +
        Frame23("TRCK", Latin1Text("4/9")) + Frame23("COMM", Comment("", "Words")) +
        Frame23("USLT", Lyrics()) + Frame23("APIC", Picture());
    const std::string frames24 =
        Frame24("TALB", Latin1Text("Album")) + Frame24("TCON", Latin1Text("17")) +
        Frame24("TRCK", Latin1Text("4/9")) + Frame24("COMM", Comment("", "Words")) +
        Frame24("USLT", Lyrics()) + Frame24("APIC", Picture());
    // Ten bytes, of which the size field counts six: two of flags and four for the length of the
    // padding.
    const std::string extended23 = Be32(6) + std::string(2, '\0') + Be32(kPadding);
    // Six bytes, and the size says six: four of its own, the count of flag bytes and one flag byte
    // left zero.
    const std::string extended24 = test::Syncsafe(6) + std::string("\x01\x00", 2);
    const std::string body23 =
        extended23 + Frame23("TIT2", Latin1Text("Old")) + frames23 + std::string(kPadding, '\0');
    const std::string body24 =
        extended24 + Frame24("TIT2", Latin1Text("Old")) + frames24 + std::string(kPadding, '\0');
    for (const Case& c :
         {Case{"v2.3", Tag23(body23, uint32_t(body23.size()), 0x40), frames23, "2.3"},
          Case{"v2.4", Tag24(body24, uint32_t(body24.size()), 0x40), frames24, "2.4"}}) {
        SCOPED_TRACE(c.name);
        const std::string path = Track(std::string(c.name) + ".mp3", c.tag);
        const TagRecordEx record = ReadRecord(path);
        EXPECT_STREQ(record.title, "Old");
        EXPECT_STREQ(record.album, "Album");
        EXPECT_STREQ(record.comment, "Words");
        EXPECT_STREQ(record.genreName, "Rock");
        EXPECT_EQ(record.trackNo, 4);
        const auto before = ReadByMutagen(path);
        const std::string old = ReadFile(path);

        WriteTitle(path, "New");
        const auto after = ReadByMutagen(path);
        EXPECT_EQ(after.at("id3v2"), c.version);
        EXPECT_EQ(after.at("TIT2"), "New");
        EXPECT_EQ(after.at("TALB"), "Album");
        // trackNo went back as 4, so the 9 survives only if an unchanged track leaves the TRCK
        // frame alone.
        EXPECT_EQ(after.at("TRCK"), "4/9");
        EXPECT_EQ(after.at("COMM[]"), "Words");
        EXPECT_EQ(after.at("USLT[]"), before.at("USLT[]"));
        EXPECT_EQ(after.at("APIC.sha1"), before.at("APIC.sha1"));
        const std::string written = ReadFile(path);
        ExpectKept(path, c.kept);
        // Written in the padding's room: header flags, extended header, size.
        EXPECT_EQ(written.substr(0, 10), old.substr(0, 10));
        EXPECT_EQ(written.size(), old.size() + 128);  // and an ID3v1 tag at the end
    }
}

TEST_F(TagKeeping, DescribedCommentsAreNeitherShownNorChanged) {
    const std::string norm = Frame23("COMM", Comment("iTunNORM", " 000001A2 000001B3 00000C4D"));
    const std::string smpb = Frame23("COMM", Comment("iTunSMPB", " 00000000 00000210 000007C0"));
    const std::string path = Track("itunes.mp3", Padded23(norm + smpb, 4096));
    EXPECT_STREQ(ReadRecord(path).comment, "");

    TagRecordEx record = ReadRecord(path);
    std::memcpy(record.comment, "Mine", 4);
    ASSERT_EQ(vbmp3_setTagInfoEX(path.c_str(), &record, 1, 1), 1);
    const auto tags = ReadByMutagen(path);
    EXPECT_EQ(tags.at("COMM[]"), "Mine");
    EXPECT_EQ(tags.at("COMM[iTunNORM]"), " 000001A2 000001B3 00000C4D");
    ExpectKept(path, norm + smpb);
    EXPECT_STREQ(ReadRecord(path).comment, "Mine");

    // The comment without description may be in any language, and keeps it.
    const std::string japanese = Frame23("COMM", Comment("", "Old words", "jpn"));
    // The described comment comes first, so a reader that simply took the first COMM frame would
    // show the wrong text.
    const std::string other = Track("jpn.mp3", Padded23(norm + japanese, 4096));
    EXPECT_STREQ(ReadRecord(other).comment, "Old words");
    record = ReadRecord(other);
    std::memset(record.comment, 0, sizeof record.comment);
    std::memcpy(record.comment, "新しい", std::strlen("新しい"));
    ASSERT_EQ(vbmp3_setTagInfoEX(other.c_str(), &record, 1, 1), 1);
    EXPECT_EQ(ReadByMutagen(other).at("COMM[]"), "新しい");
    EXPECT_NE(ReadFile(other).find("jpn"), std::string::npos);
    ExpectKept(other, norm);
}

TEST_F(TagKeeping, Version23FramesOfOtherFieldsKeepTheirBytes) {
    const std::string rvad = Frame23("RVAD", std::string("\x03\x10\x12\x34\x12\x34\0\0\0\0", 10));
    // Version 2.4 replaced or dropped the date, size, volume and people frames, so moving the tag
    // to 2.4 would lose or rename them. The artist is in UTF-16 although Latin-1 would do, which
    // shows whether an unchanged text is encoded anew.
    const std::string others =
        Frame23("TYER", Latin1Text("2001")) + Frame23("TDAT", Latin1Text("1205")) +
        Frame23("TIME", Latin1Text("1230")) + Frame23("TSIZ", Latin1Text("16718")) + rvad +
        Frame23("IPLS", std::string("\0producer\0Someone\0", 18)) +
        Frame23("TPE1", Utf16Text("Artist"));
    const std::string tag = Padded23(Frame23("TIT2", Latin1Text("Old")) + others, 1024);
    const std::string path = Track("old.mp3", tag);
    WriteTitle(path, "新しいタイトル");

    const auto tags = ReadByMutagen(path);
    EXPECT_EQ(tags.at("id3v2"), "2.3");
    EXPECT_EQ(tags.at("frames"), "IPLS,RVAD,TDAT,TIME,TIT2,TPE1,TSIZ,TYER");
    EXPECT_EQ(tags.at("TIT2"), "新しいタイトル");
    ExpectKept(path, others);
    const std::string written = ReadFile(path);
    EXPECT_EQ(written.substr(0, 10), tag.substr(0, 10));  // version, flags, size
    // The audio must still start at 10 + 1024 and be followed by 128 bytes and no more. Those last
    // bytes are taken from the file itself, so their content is not checked here.
    EXPECT_EQ(written.substr(10 + 1024),
              ReadFile(Fixture("one_second.mp3")) + written.substr(written.size() - 128));
}

// The editor's boxes hold 30 characters (4 of the year): a field the user
// did not change keeps its whole text in ID3v2, ID3v1 gets what fits.
TEST_F(TagKeeping, UnchangedFieldsKeepTextsLongerThanTheirBoxes) {
    const std::string album = Repeated("Fifty chars ", 4) + "album!";  // 50
    const std::string title = Repeated("Title", 8);                    // 40
    const std::string tag =
        Padded24(Frame24("TIT2", Utf8Text(title)) + Frame24("TALB", Utf8Text(album)) +
                     Frame24("TDRC", Utf8Text("2001-05-12")) +
                     Frame24("COMM", std::string("\3eng\0", 5) + album),
                 2048);
    const std::string path = Track("long.mp3", tag);
    // The boxes now hold cut texts. Sending them back must not count as an edit, or the title's 40
    // letters would shrink to what the box held.
    TagRecordEx record = ReadRecord(path);
    EXPECT_STREQ(record.year, "2001");
    std::memcpy(record.artist, "Someone", 7);
    ASSERT_EQ(vbmp3_setTagInfoEX(path.c_str(), &record, 1, 1), 1);

    const auto tags = ReadByMutagen(path);
    EXPECT_EQ(tags.at("TPE1"), "Someone");
    EXPECT_EQ(tags.at("TALB"), album);
    EXPECT_EQ(tags.at("TIT2"), title);
    EXPECT_EQ(tags.at("TDRC"), "2001-05-12");
    EXPECT_EQ(tags.at("COMM[]"), album);
    EXPECT_EQ(tags.at("v1.album"), album.substr(0, 29));  // 30, less the space read_tags trims
    EXPECT_EQ(tags.at("v1.year"), "2001");
}

TEST_F(TagKeeping, WholeTextsReachTheTagAndComeBack) {
    // Starts from v2.3, v2.4, v2.2 and no tag at all. The v2.2 tag is a v2.3 one with byte 3, the
    // version after "ID3", overwritten; the ten-byte header has the same layout in both.
    for (const std::string& tag :
         {Padded23(Frame23("TIT2", Latin1Text("Old")), 256),
          Padded24(Frame24("TIT2", Latin1Text("Old")), 256),
          Tag23(Frame22("TT2", Latin1Text("Old")) + std::string(256, '\0')).replace(3, 1, "\x02"),
          std::string()}) {
        const std::string path = Track("whole.mp3", tag);
        TagChanges changes;
        changes.values.artist = kLongJapanese;
        // changed names the fields to write. values.title is empty but its bit is not set, so the
        // title in the file has to stay.
        changes.changed = kTagArtist;
        ASSERT_EQ(vbmp3_setTagFields(path.c_str(), &changes), 1);
        EXPECT_EQ(ReadByMutagen(path).at("TPE1"), kLongJapanese);
        TagFields fields;
        ASSERT_EQ(vbmp3_getFileTagFields(path.c_str(), &fields), 1);
        EXPECT_EQ(fields.artist, kLongJapanese);
        EXPECT_EQ(fields.title, tag.empty() ? "" : "Old");
        std::filesystem::remove(path);
    }
    TagFields fields;
    EXPECT_EQ(vbmp3_getFileTagFields(Fixture("random.mp3").c_str(), &fields), 0);
    EXPECT_EQ(vbmp3_getLastErrorNo(), kErrNotAudio);
}

// zlib data that inflates to inflatedBytes zero bytes.
std::string Deflated(size_t inflatedBytes) {
    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    const std::string zeros(1 << 16, '\0');
    std::string out;
    char chunk[1 << 16];
    // Feeds the same 64 KiB of zeros over and over, so the input needs little memory: 300 MiB take
    // 4800 rounds. The test for the end stands at the bottom, so a count of zero still makes one
    // round and yields a complete, empty stream.
    for (size_t left = inflatedBytes;;) {
        const size_t count = std::min(left, zeros.size());
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
        stream.avail_in = static_cast<uInt>(count);
        left -= count;
        // left is already reduced, so the last block itself carries Z_FINISH; without it the
        // stream would lack its end and checksum.
        const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        // A full chunk may mean that zlib holds more output, so deflate is called again until it
        // leaves room.
        do {
            stream.next_out = reinterpret_cast<Bytef*>(chunk);
            stream.avail_out = sizeof chunk;
            deflate(&stream, flush);
            out.append(chunk, sizeof chunk - stream.avail_out);
        } while (stream.avail_out == 0);
        if (left == 0) break;
    }
    deflateEnd(&stream);
    return out;
}

// A title frame compressed to hold 300 MiB: neither a read nor a write
// inflates it, and a write keeps it as it is.
TEST_F(TagKeeping, AFrameThatInflatesBeyondAFieldIsNotRead) {
    constexpr size_t kInflated = size_t(300) << 20;
    const std::string compressed = Deflated(kInflated);
    // The frame size counts the four bytes that state the inflated length as well as the
    // compressed data, and 0x80 in the second flag byte marks a v2.3 frame as compressed.
    const std::string bomb = "TIT2" + Be32(uint32_t(compressed.size() + 4)) +
                             std::string("\x00\x80", 2) + Be32(uint32_t(kInflated)) + compressed;
    const std::string path =
        Track("bomb.mp3", Padded23(bomb + Frame23("TPE1", Latin1Text("Artist")), 1 << 20));
    // This style runs the test binary anew for the child, which repeats the test up to the check
    // below, instead of forking a process that may have engine threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The limit is set in the child, so the rest of the test run is not bound by it. Its 256 MiB
    // are less than the 300 MiB the title would need; exit code 0 means the title came back empty
    // and the artist behind it was still read.
    EXPECT_EXIT(
        {
            korimba::testing::LimitAddressSpace(size_t(256) << 20);
            TagRecordEx record{};
            const bool read = vbmp3_getFileTagInfoEX(path.c_str(), &record) == 1 &&
                              std::strcmp(record.title, "") == 0 &&
                              std::strcmp(record.artist, "Artist") == 0;
            std::exit(read ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");

    TagRecordEx record = ReadRecord(path);
    std::memcpy(record.album, "Album", 5);
    ASSERT_EQ(vbmp3_setTagInfoEX(path.c_str(), &record, 1, 1), 1);
    ExpectKept(path, bomb);
    // Not asked of mutagen, which would inflate the frame.
    EXPECT_STREQ(ReadRecord(path).album, "Album");
}

TEST_F(TagKeeping, AWriteKeepsTheFileAndItsOtherNames) {
    const std::string path = Track("linked.mp3", Padded23(Frame23("TIT2", Latin1Text("Old")), 64));
    const std::string other = dir / "other name.mp3";
    // A hard link: a write that made a new file and renamed it over path would leave this name on
    // the old contents.
    ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);

    WriteTitle(path, "Fits");  // into the padding
    TagChanges changes;
    // 115 characters cannot fit in the tag's 64 bytes, so the audio has to move; the title's last
    // space must survive too.
    changes.values.title = Repeated("Grows past the padding ", 5);
    changes.changed = kTagTitle;
    ASSERT_EQ(vbmp3_setTagFields(path.c_str(), &changes), 1);
    for (const std::string& name : {path, other}) {
        struct stat after {};
        ASSERT_EQ(::stat(name.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << name;
        EXPECT_EQ(after.st_nlink, 2u) << name;
        EXPECT_EQ(ReadByMutagen(name).at("TIT2"), changes.values.title) << name;
    }
}

}  // namespace
}  // namespace korimba::engine
