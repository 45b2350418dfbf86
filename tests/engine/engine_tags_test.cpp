// Tags of real files through the vbmp3_* interface, checked against an
// independent reader (mutagen, through read_tags.py), and the stream facts.
#include "EngineTestSupport.h"
#include "engine_interface/Vbmp3.h"
#include "tests/engine/Id3Bytes.h"
#include "tests/engine/MutagenReader.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

namespace korimba::engine {
namespace {

using korimba::testing::ReadFile;
using korimba::testing::TempDir;
using test::Fixture;
using test::ReadByMutagen;

// Runs the vbmp3_* calls on fixture files and checks tags and stream facts. Tests that write use a
// copy or a new file in a temporary folder, and Record builds the space-padded record they send.
// After a write the file is read by mutagen and in places again by the engine, while AudioOf cuts
// off both tags so that the sound itself can be compared. Classes derived from EngineTags run one
// test body over a table of files, damaged tags, refusals or stream facts.
uint32_t Id3v2Size(const std::string& file) {
    if (file.compare(0, 3, "ID3") != 0) return 0;
    const auto b = [&](int i) { return uint32_t(static_cast<unsigned char>(file[i])); };
    // Each byte carries seven bits, and the stored size leaves out the ten-byte header: bytes 0,
    // 0, 2, 1 give 2 * 128 + 1 = 257, so the tag takes 267.
    return (b(6) << 21 | b(7) << 14 | b(8) << 7 | b(9)) + 10;
}

// What lies between the ID3v2 tag and the ID3v1 tag.
std::string AudioOf(const std::string& file) {
    const size_t end = file.size() >= 128 && file.compare(file.size() - 128, 3, "TAG") == 0
                           ? file.size() - 128
                           : file.size();
    // Needs an ID3v2 tag that ends within the file: a stated size beyond the end makes substr
    // throw.
    return file.substr(Id3v2Size(file), end - Id3v2Size(file));
}

// Spaces fill what the text leaves, and a text as long as the box gets no terminator. Longer ones
// are cut by bytes, which may split a UTF-8 character.
void Put(char* field, size_t size, const std::string& text) {
    std::memset(field, ' ', size);
    std::memcpy(field, text.data(), std::min(size, text.size()));
}

// Album, year and comment are fixed, so tests can expect them by their literal text. A genre or
// track of -1 means none.
TagRecordEx Record(const std::string& title, const std::string& artist, int32_t genre,
                   const std::string& genreName, int32_t trackNo) {
    TagRecordEx record{};
    Put(record.title, sizeof record.title, title);
    Put(record.artist, sizeof record.artist, artist);
    Put(record.album, sizeof record.album, "アルバム");
    Put(record.year, sizeof record.year, "2024");
    Put(record.comment, sizeof record.comment, "コメント");
    record.genre = genre;
    Put(record.genreName, sizeof record.genreName, genreName);
    record.trackNo = trackNo;
    return record;
}

class EngineTags : public ::testing::Test {
protected:
    void SetUp() override { vbmp3_init(); }
    void TearDown() override { vbmp3_free(); }

    std::string Copy(const std::string& fixture, const std::string& name = "track.mp3") {
        const std::string path = dir / name;
        // The write tests change their file, so the shared fixture is copied. copy_file throws if
        // the name is already taken, so two copies in one test need two names.
        std::filesystem::copy_file(Fixture(fixture), path);
        return path;
    }

    TempDir dir;
};

struct ReadCase {
    const char* file;
    const char* title;
    const char* artist;
    const char* album;
    const char* year;
    const char* comment;
    int32_t genre;
    const char* genreName;
    int32_t trackNo;
};

class EngineTagRead : public EngineTags, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(EngineTagRead, EditorAndOpenReadTheSameTag) {
    const ReadCase& c = GetParam();
    TagRecordEx record;
    // Filled with letters so that a field the engine leaves unwritten shows up as text instead of
    // passing for empty.
    std::memset(&record, 'x', sizeof record);
    // Success is judged by the low 16 bits, so whatever the engine puts above them does not matter
    // here.
    ASSERT_NE(vbmp3_getFileTagInfoEX(Fixture(c.file).c_str(), &record) & 0xffff, 0);
    EXPECT_STREQ(record.title, c.title);
    EXPECT_STREQ(record.artist, c.artist);
    EXPECT_STREQ(record.album, c.album);
    EXPECT_STREQ(record.year, c.year);
    EXPECT_STREQ(record.comment, c.comment);
    EXPECT_EQ(record.genre, c.genre);
    EXPECT_STREQ(record.genreName, c.genreName);
    EXPECT_EQ(record.trackNo, c.trackNo);
    StreamInfo info{};
    ASSERT_NE(vbmp3_open(Fixture(c.file).c_str(), &info) & 0xffff, 0);
    EXPECT_STREQ(info.title, c.title);
    EXPECT_STREQ(info.artist, c.artist);
}

// one_second.mp3 has no tag and still succeeds, with empty texts and -1 for the numbers, unlike a
// file that is no audio. wrapped.rmp must give the same values as cbr128.mp3.
INSTANTIATE_TEST_SUITE_P(
    Files, EngineTagRead,
    ::testing::Values(ReadCase{"cbr128.mp3", "Test Tone", "KORIMBA Lab", "", "", "", -1, "", -1},
                      ReadCase{"wrapped.rmp", "Test Tone", "KORIMBA Lab", "", "", "", -1, "", -1},
                      ReadCase{"v23_picture.mp3", "Old Title", "Old Artist", "", "", "Old comment",
                               -1, "", -1},
                      ReadCase{"sjis_v23.mp3", "日本語のタイトル", "歌手", "", "", "", -1, "", -1},
                      ReadCase{"cp932_v1.mp3", "日本語のタイトル", "歌手", "アルバム", "2001",
                               "コメント", 17, "Rock", 7},
                      ReadCase{"one_second.mp3", "", "", "", "", "", -1, "", -1}),
    [](const auto& info) {
        std::string name = info.param.file;
        // gtest allows letters, digits and underscores in these names, so the part from the dot on
        // goes: cbr128.mp3 becomes cbr128.
        return name.substr(0, name.find('.'));
    });

TEST_F(EngineTags, WhatIsNoAudioGivesNoRecord) {
    for (const std::string& path :
         {Fixture("empty.mp3"), Fixture("random.mp3"), Fixture("id3only.mp3"), Fixture(""),
          Fixture("no-such-file.mp3")}) {
        TagRecordEx record;
        std::memset(&record, 'x', sizeof record);
        EXPECT_EQ(vbmp3_getFileTagInfoEX(path.c_str(), &record) & 0xffff, 0) << path;
        // On failure the whole record has to be zeroed, so genre and track are 0 here, not the -1
        // that stands for none after a good read.
        EXPECT_EQ(std::string(reinterpret_cast<char*>(&record), sizeof record),
                  std::string(sizeof record, '\0'))
            << path;
        TagRecord tag;
        MpegInfoRecord info;
        // tag and info come in uninitialised, so fileSize is reliably 0 only if the engine sets it
        // on failure too.
        EXPECT_EQ(vbmp3_getFileInfo(path.c_str(), &tag, &info) & 0xffff, 0) << path;
        EXPECT_EQ(info.fileSize, 0) << path;
    }
}

class EngineDamagedTag : public EngineTags,
                         public ::testing::WithParamInterface<test::DamagedTag> {};

// Alone in a file the tag is no audio; before audio it is read as far as it
// goes, the stream facts come from the audio it leaves, and a write replaces
// it with a sound tag.
TEST_P(EngineDamagedTag, IsNoAudioAloneAndHarmlessBeforeAudio) {
    const std::string alone = dir.Write("alone.mp3", GetParam().bytes);
    TagRecordEx record{};
    TagRecord tag{};
    MpegInfoRecord info{};
    EXPECT_EQ(vbmp3_getFileTagInfoEX(alone.c_str(), &record) & 0xffff, 0);
    EXPECT_EQ(vbmp3_getFileInfo(alone.c_str(), &tag, &info) & 0xffff, 0);

    const std::string audio = ReadFile(Fixture("one_second.mp3"));
    const std::string path = dir.Write("track.mp3", GetParam().bytes + audio);
    const int32_t read = vbmp3_getFileTagInfoEX(path.c_str(), &record) & 0xffff;
    // The two calls must agree on whether there is audio behind the tag, so that a file one of
    // them accepts is not refused by the other.
    EXPECT_EQ(vbmp3_getFileInfo(path.c_str(), &tag, &info) & 0xffff, read);
    if (read == 0) return;  // the tag claims the audio too
    EXPECT_STREQ(record.title, GetParam().title.c_str());
    EXPECT_EQ(info.samplingRate, 44100);
    const TagRecordEx written = Record("New", "", -1, "", -1);
    ASSERT_EQ(vbmp3_setTagInfoEX(path.c_str(), &written, 1, 1), 1);
    const auto tags = ReadByMutagen(path);
    EXPECT_EQ(tags.at("TIT2"), "New");
    EXPECT_EQ(tags.at("v1.title"), "New");
    ASSERT_EQ(vbmp3_getFileTagInfoEX(path.c_str(), &record), 1);
    EXPECT_STREQ(record.title, "New");
}

INSTANTIATE_TEST_SUITE_P(Tags, EngineDamagedTag, ::testing::ValuesIn(test::DamagedTags()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineTags, WriteKeepsVersion23ItsPictureAndTheAudio) {
    const std::string path = Copy("v23_picture.mp3");
    const std::string before = ReadFile(path);
    const auto old = ReadByMutagen(path);
    const TagRecordEx record = Record("新しいタイトル", "歌手", 17, "Rock", 5);
    ASSERT_EQ(vbmp3_setTagInfoEX(path.c_str(), &record, 1, 1), 1);

    const auto tags = ReadByMutagen(path);
    EXPECT_EQ(tags.at("id3v2"), "2.3");
    EXPECT_EQ(tags.at("TIT2"), "新しいタイトル");
    // Version 2.3 knows no UTF-8, so a text outside Latin-1 has to be written as UTF-16.
    EXPECT_EQ(tags.at("TIT2.encoding"), "1");  // UTF-16
    EXPECT_EQ(tags.at("TPE1"), "歌手");
    EXPECT_EQ(tags.at("TALB"), "アルバム");
    EXPECT_EQ(tags.at("TYER"), "2024");
    EXPECT_EQ(tags.at("COMM[]"), "コメント");
    EXPECT_EQ(tags.at("TCON"), "Rock");
    EXPECT_EQ(tags.at("TRCK"), "5");
    EXPECT_EQ(tags.at("APIC.sha1"), old.at("APIC.sha1"));
    EXPECT_EQ(tags.at("USLT[]"), old.at("USLT[]"));
    EXPECT_EQ(tags.at("frames"), "APIC,COMM,TALB,TCON,TIT2,TPE1,TRCK,TYER,USLT");
    // The track number makes it 1.1, which takes the last two of the 30 comment bytes for a zero
    // and the number.
    EXPECT_EQ(tags.at("id3v1"), "1.1");
    EXPECT_EQ(tags.at("v1.title"), "新しいタイトル");
    EXPECT_EQ(tags.at("v1.artist"), "歌手");
    EXPECT_EQ(tags.at("v1.comment"), "コメント");
    EXPECT_EQ(tags.at("v1.track"), "5");
    EXPECT_EQ(tags.at("v1.genre"), "17");
    EXPECT_EQ(AudioOf(ReadFile(path)), AudioOf(before));

    // Read back by the engine as written, also by the open path.
    TagRecordEx read{};
    ASSERT_EQ(vbmp3_getFileTagInfoEX(path.c_str(), &read), 1);
    EXPECT_STREQ(read.title, "新しいタイトル");
    EXPECT_EQ(read.trackNo, 5);
    EXPECT_EQ(read.genre, 17);
    StreamInfo info{};
    ASSERT_NE(vbmp3_open(path.c_str(), &info) & 0xffff, 0);
    EXPECT_STREQ(info.title, "新しいタイトル");
}

TEST_F(EngineTags, FileWithoutTagsGetsVersion24AndId3v10) {
    const std::string path = Copy("one_second.mp3");
    const std::string before = ReadFile(path);
    const TagRecordEx record = Record("Title", "Artist", -1, "", -1);
    ASSERT_EQ(vbmp3_setTagInfoEX(path.c_str(), &record, 1, 1), 1);
    const auto tags = ReadByMutagen(path);
    EXPECT_EQ(tags.at("id3v2"), "2.4");
    EXPECT_EQ(tags.at("TIT2.encoding"), "3");  // UTF-8
    // The -1 values write no genre or track frame, and ID3v1 without a track stays 1.0. Its genre
    // byte cannot be left out, so it becomes 255, for none.
    EXPECT_EQ(tags.count("TCON"), 0u);
    EXPECT_EQ(tags.count("TRCK"), 0u);
    EXPECT_EQ(tags.at("id3v1"), "1.0");
    EXPECT_EQ(tags.at("v1.genre"), "255");
    // The untouched fixture has no tags, so before is audio from end to end and needs no cutting.
    EXPECT_EQ(AudioOf(ReadFile(path)), before);
}

TEST_F(EngineTags, Cp932Id3v1IsRewrittenInCp932) {
    const std::string path = Copy("cp932_v1.mp3");
    TagRecordEx record{};
    ASSERT_EQ(vbmp3_getFileTagInfoEX(path.c_str(), &record), 1);
    Put(record.comment, sizeof record.comment, "長いコメントは三十バイトで切れる");
    // With a track number ID3v1 would leave 28 bytes for the comment, room for 14 of these
    // characters at two CP932 bytes each. Without one there are 30, so 15 of the 16 fit. In UTF-8
    // the text takes 48 bytes, so the cut has to be counted after conversion.
    record.trackNo = -1;
    ASSERT_EQ(vbmp3_setTagInfoEX(path.c_str(), &record, 1, 1), 1);
    const auto tags = ReadByMutagen(path);
    EXPECT_EQ(tags.at("id3v1"), "1.0");
    EXPECT_EQ(tags.at("v1.title"), "日本語のタイトル");
    EXPECT_EQ(tags.at("v1.album"), "アルバム");
    EXPECT_EQ(tags.at("v1.comment"), "長いコメントは三十バイトで切れ");  // 15 of 16 characters
    EXPECT_EQ(tags.at("v1.genre"), "17");
    EXPECT_EQ(tags.at("TIT2"), "日本語のタイトル");
    EXPECT_EQ(tags.at("COMM[]"), "長いコメントは三十バイトで切れる");
    // The ID3v1 tag was there before and is overwritten, so the file grows by the new ID3v2 tag
    // and nothing else.
    EXPECT_EQ(ReadFile(path).size(),
              ReadFile(Fixture("cp932_v1.mp3")).size() + Id3v2Size(ReadFile(path)));
}

TEST_F(EngineTags, TheTwoFlagsChooseTheTags) {
    const TagRecordEx record = Record("New", "Artist", -1, "", 3);
    const std::string onlyV1 = Copy("cbr128.mp3", "v1.mp3");
    const std::string before = ReadFile(onlyV1);
    ASSERT_EQ(vbmp3_setTagInfoEX(onlyV1.c_str(), &record, 1, 0), 1);
    EXPECT_EQ(ReadFile(onlyV1).substr(0, before.size() - 128),
              before.substr(0, before.size() - 128));
    EXPECT_EQ(ReadByMutagen(onlyV1).at("v1.title"), "New");

    const std::string onlyV2 = Copy("one_second.mp3", "v2.mp3");
    // The flags are ID3v1 first, then ID3v2. This file had neither tag, so no ID3v1 tag may appear
    // at its end.
    ASSERT_EQ(vbmp3_setTagInfoEX(onlyV2.c_str(), &record, 0, 1), 1);
    const auto tags = ReadByMutagen(onlyV2);
    EXPECT_EQ(tags.at("TIT2"), "New");
    EXPECT_EQ(tags.at("id3v1"), "none");
}

TEST_F(EngineTags, EmptyFieldsRemoveTheirFramesOnly) {
    const std::string path = Copy("v23_picture.mp3");
    TagRecordEx record{};
    std::memset(&record, ' ', sizeof record);
    // Filling the whole record with spaces also turns the numbers into 0x20202020, so they are set
    // to none afterwards.
    record.genre = -1;
    record.trackNo = -1;
    ASSERT_EQ(vbmp3_setTagInfoEX(path.c_str(), &record, 1, 1), 1);
    const auto tags = ReadByMutagen(path);
    EXPECT_EQ(tags.at("id3v2"), "2.3");
    EXPECT_EQ(tags.at("frames"), "APIC,USLT");
}

TEST_F(EngineTags, CutId3v2KeepsId3v1AndTheAudio) {
    const std::string path = Copy("cbr128.mp3");
    const std::string before = ReadFile(path);
    ASSERT_EQ(vbmp3_cutID3v2(path.c_str()), 1);
    const std::string after = ReadFile(path);
    EXPECT_EQ(after, before.substr(Id3v2Size(before)));
    const auto tags = ReadByMutagen(path);
    EXPECT_EQ(tags.at("id3v2"), "none");
    EXPECT_EQ(tags.at("v1.title"), "Test Tone");
}

TEST_F(EngineTags, WriteKeepsTheFilesMode) {
    const std::string path = Copy("cbr128.mp3");
    ::chmod(path.c_str(), 0640);
    // 0640 differs from the mode a new file usually gets, so a write that replaced the file
    // without carrying over its mode would show.
    const TagRecordEx record = Record("New", "", -1, "", -1);
    ASSERT_EQ(vbmp3_setTagInfoEX(path.c_str(), &record, 1, 1), 1);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// prepare sets up the failure, on the file, its folder or the whole process, and errorNo is what
// must then be reported. Where prepare does nothing, the fixture's own contents are the reason for
// the refusal.
struct RefusedWrite {
    const char* name;
    const char* fixture;
    int32_t errorNo;
    std::function<void(const std::string& path, const std::string& folder)> prepare;
};

class EngineTagRefusal : public EngineTags, public ::testing::WithParamInterface<RefusedWrite> {};

TEST_P(EngineTagRefusal, LeavesTheFileAsItWas) {
    const RefusedWrite& c = GetParam();
    // A folder of its own lets a case take away its write permission, and lets the test count what
    // is left in it.
    const std::string folder = dir / "music";
    std::filesystem::create_directory(folder);
    const std::string path = folder + "/track.mp3";
    std::filesystem::copy_file(Fixture(c.fixture), path);
    const std::string before = ReadFile(path);
    c.prepare(path, folder);

    const TagRecordEx record = Record("New", "", -1, "", -1);
    EXPECT_EQ(vbmp3_setTagInfoEX(path.c_str(), &record, 1, 1), 0);
    EXPECT_EQ(vbmp3_getLastErrorNo(), c.errorNo);
    // Cutting the tag must be refused for the same reason. The size limit and folder mode are put
    // back after it, before the file is read and the folder counted.
    EXPECT_EQ(vbmp3_cutID3v2(path.c_str()), 0);
    EXPECT_EQ(vbmp3_getLastErrorNo(), c.errorNo);

    ::rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &unlimited);
    ::chmod(folder.c_str(), 0755);
    // A vanished file is the one case with nothing to compare; its folder must then be empty, so
    // the refused write may not have created the file again.
    if (c.errorNo != kErrUnreadable) {
        EXPECT_EQ(ReadFile(path), before);
    }
    // Nothing is left beside it.
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++entries;
    EXPECT_EQ(entries, c.errorNo == kErrUnreadable ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, EngineTagRefusal,
    ::testing::Values(RefusedWrite{"ReadOnlyFile", "cbr128.mp3", kErrReadOnlyFile,
                                   [](const std::string& path, const std::string&) {
                                       ::chmod(path.c_str(), 0444);
                                   }},
                      RefusedWrite{"ReadOnlyFolder", "cbr128.mp3", kErrReadOnlyFolder,
                                   [](const std::string&, const std::string& folder) {
                                       ::chmod(folder.c_str(), 0555);
                                   }},
                      RefusedWrite{"Vanished", "cbr128.mp3", kErrUnreadable,
                                   [](const std::string& path, const std::string&) {
                                       std::filesystem::remove(path);
                                   }},
                      // Writing stops at the size limit as it would on a full disk.
                      RefusedWrite{"DiskFull", "cbr128.mp3", kErrWriteFailed,
                                   [](const std::string&, const std::string&) {
                                       // Without this, crossing the limit would kill the process;
                                       // with the signal ignored, the write fails with an error
                                       // instead.
                                       std::signal(SIGXFSZ, SIG_IGN);
                                       // The hard limit stays unlimited, so the test can raise the
                                       // soft one again without privileges. The file is well over
                                       // 4096 bytes: three seconds at 128 kbit/s are some 48000.
                                       const ::rlimit small{4096, RLIM_INFINITY};
                                       ::setrlimit(RLIMIT_FSIZE, &small);
                                   }},
                      RefusedWrite{"RiffContainer", "wrapped.rmp", kErrUnsupported,
                                   [](const std::string&, const std::string&) {}},
                      RefusedWrite{"NotAudio", "random.mp3", kErrNotAudio,
                                   [](const std::string&, const std::string&) {}},
                      RefusedWrite{"OnlyATag", "id3only.mp3", kErrNotAudio,
                                   [](const std::string&, const std::string&) {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineTags, WritingThePlayingTrackDoesNotDisturbIt) {
    // Three seconds, so that a slow machine is still playing it after the write.
    const std::string path = Copy("cbr128.mp3");
    ASSERT_NE(vbmp3_open(path.c_str(), nullptr) & 0xffff, 0);
    vbmp3_play();
    // The write has to fall while the track plays, so the test waits for that state first.
    ASSERT_TRUE(test::WaitForState(kStatePlaying, std::chrono::seconds(2)));
    const TagRecordEx record = Record("New", "", -1, "", -1);
    ASSERT_EQ(vbmp3_setTagInfoEX(path.c_str(), &record, 1, 1), 1);
    int32_t seconds = 0;
    EXPECT_EQ(vbmp3_getState(&seconds), kStatePlaying);
    // Played to its end by itself.
    EXPECT_TRUE(test::WaitForState(kStateStopped, std::chrono::seconds(8)));
    EXPECT_EQ(vbmp3_getLastErrorNo(), kErrNone);
}

struct FactsCase {
    const char* file;
    // The flags are as in the MPEG frame header: crcFlag 1 means that no checksum follows, and
    // channelMode 1 is joint stereo, 3 mono. version is 1, 2 or 3 for MPEG 1, 2 and 2.5, in line
    // with the table's sampling rates.
    int32_t version, layer, crcFlag, copyrightBit, originalBit, channelMode;
    int32_t bitRate, samplingRate, totalSeconds;
};

class EngineFileInfo : public EngineTags, public ::testing::WithParamInterface<FactsCase> {};

TEST_P(EngineFileInfo, DescribesTheStream) {
    const FactsCase& c = GetParam();
    TagRecord tag{};
    MpegInfoRecord info;
    // A pattern other than zero, so privateBit and emphasis have to be written to pass as 0.
    std::memset(&info, 0x55, sizeof info);
    ASSERT_NE(vbmp3_getFileInfo(Fixture(c.file).c_str(), &tag, &info) & 0xffff, 0);
    EXPECT_EQ(info.version, c.version);
    EXPECT_EQ(info.layer, c.layer);
    EXPECT_EQ(info.crcFlag, c.crcFlag);
    EXPECT_EQ(info.privateBit, 0);
    EXPECT_EQ(info.channelMode, c.channelMode);
    EXPECT_EQ(info.copyrightBit, c.copyrightBit);
    EXPECT_EQ(info.originalBit, c.originalBit);
    EXPECT_EQ(info.emphasis, 0);
    EXPECT_EQ(info.bitRate, c.bitRate);
    EXPECT_EQ(info.samplingRate, c.samplingRate);
    EXPECT_EQ(info.totalSeconds, c.totalSeconds);
    EXPECT_EQ(info.fileSize, int32_t(std::filesystem::file_size(Fixture(c.file))));
    // Every frame counted: frames of 1152 samples (576 below 32 kHz) make the
    // length, give or take its rounding and the encoder's delay and padding.
    const double frameSeconds = (c.samplingRate >= 32000 ? 1152.0 : 576.0) / c.samplingRate;
    // Half a second allows for the rounding of totalSeconds, two frames for delay and padding. A
    // frame lasts 26 ms at 44100 Hz and 72 ms at 8000 Hz, so the margin is about 0.55 and 0.64
    // seconds.
    EXPECT_NEAR(info.frames * frameSeconds, c.totalSeconds, 0.5 + 2 * frameSeconds);
}

INSTANTIATE_TEST_SUITE_P(
    Files, EngineFileInfo,
    ::testing::Values(FactsCase{"cbr128.mp3", 1, 3, 1, 0, 1, 1, 128, 44100, 3},
                      FactsCase{"crc_copyright.mp3", 1, 3, 0, 1, 0, 1, 128, 44100, 1},
                      FactsCase{"mono22.mp3", 2, 3, 1, 0, 1, 3, 64, 22050, 2},
                      FactsCase{"mpeg25.mp3", 3, 3, 1, 0, 1, 3, 8, 8000, 1},
                      FactsCase{"wrapped.rmp", 1, 3, 1, 0, 1, 1, 128, 44100, 3}),
    [](const auto& info) {
        std::string name = info.param.file;
        return name.substr(0, name.find('.'));
    });

TEST_F(EngineTags, VariableBitRateIsTheAverage) {
    for (const char* file : {"vbr.mp3", "vbr_noxing.mp3"}) {
        TagRecord tag{};
        MpegInfoRecord info{};
        ASSERT_EQ(vbmp3_getFileInfo(Fixture(file).c_str(), &tag, &info), 1) << file;
        EXPECT_EQ(info.totalSeconds, 4) << file;
        // Bytes times 8, over 1000 and over the four seconds, give kbit/s; 64000 bytes would be
        // 128. The 5 percent leave room for tags and the rounded length.
        const double average = info.fileSize * 8.0 / 1000 / 4;
        EXPECT_NEAR(info.bitRate, average, average * 0.05) << file;
    }
}

TEST_F(EngineTags, WaveHasAnEmptyRecordAndNoStreamFacts) {
    TagRecordEx record;
    std::memset(&record, 'x', sizeof record);
    ASSERT_EQ(vbmp3_getFileTagInfoEX(Fixture("pcm.wav").c_str(), &record), 1);
    EXPECT_STREQ(record.title, "");
    EXPECT_EQ(record.genre, -1);
    EXPECT_EQ(record.trackNo, -1);
    TagRecord tag;
    MpegInfoRecord info;
    // A wave file yields a good, empty record above, with -1 for none, but it has no MPEG stream
    // to describe, so this call refuses it.
    EXPECT_EQ(vbmp3_getFileInfo(Fixture("pcm.wav").c_str(), &tag, &info), 0);
    EXPECT_EQ(vbmp3_getLastErrorNo(), kErrNotAudio);
}

}  // namespace
}  // namespace korimba::engine
