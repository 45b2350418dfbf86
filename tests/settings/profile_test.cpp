/*
 * Checks reading and writing of single values in INI files, including files that are damaged, very
 * long or not writable. Most tests write exact bytes to a temporary folder, call the read or write
 * function, and compare the value or the whole file afterwards. Reads answer with a given default
 * when nothing fits, and writes report Written, NotWritten or BeyondLimit. The limit tests build
 * their contents from kProfileReadLimit, so they move with it.
 */
#include "settings/Profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <vector>

#include "tests/support/TempDir.h"

namespace korimba {
namespace {

using namespace std::string_literals;

// Each odd line sets a trap for the reader: an entry before the first section, blanks around names
// and values, a quoted value, an empty one, a repeated key, and a second Main section spelled in
// lower case.
constexpr const char* kSample =
    "; written by hand\r\n"
    "TopLevel=ignored\r\n"
    "[Main]\r\n"
    "Left=1500\r\n"
    "  top  =  -300  \r\n"
    "Quoted=\"  spaced  \"\r\n"
    "NoValue=\r\n"
    "Left=second\r\n"
    "[ option ]\r\n"
    "Channels=MONO\r\n"
    "Long=abcdefghij\r\n"
    "Japanese=秘密結社ぽるかどん\r\n"
    "[main]\r\n"
    "Late=in a second Main section\r\n";

// maxChars counts characters, not bytes: the Japanese value cut to 4 keeps four characters, which
// take twelve bytes in UTF-8.
struct ReadCase {
    const char* section;
    const char* key;
    std::size_t maxChars;
    const char* expected;
};

// GoogleTest finds this by the type's namespace and uses it to name the case in a failure, where
// it would otherwise dump the struct's bytes.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.section << "/" << c.key << "/" << c.maxChars;
}

class ReadProfileTest : public ::testing::TestWithParam<ReadCase> {
protected:
    testing::TempDir dir;
};

// Names are matched without regard to case, and the first of two equal keys wins: Left gives 1500,
// not "second".
TEST_P(ReadProfileTest, FindsTheValueOrGivesTheDefault) {
    const std::string file = dir.Write("dor3_setting.ini", kSample);
    const ReadCase& c = GetParam();
    EXPECT_EQ(ReadProfileString(file, c.section, c.key, "dflt", c.maxChars), c.expected)
        << c.section << "/" << c.key;
}

// An entry without a value gives an empty string and not the default. The length applies to the
// default too, so "dflt" with room for 2 comes back as "df".
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadProfileTest,
    ::testing::Values(
        ReadCase{"Main", "Left", 5, "1500"}, ReadCase{"MAIN", "left", 5, "1500"},
        ReadCase{"Main", "Top", 5, "-300"}, ReadCase{"Main", "Quoted", 20, "  spaced  "},
        ReadCase{"Main", "NoValue", 5, ""}, ReadCase{"Option", "channels", 7, "MONO"},
        ReadCase{"Option", "Long", 3, "abc"}, ReadCase{"Option", "Japanese", 4, "秘密結社"},
        ReadCase{"Main", "Missing", 5, "dflt"}, ReadCase{"Nowhere", "Left", 5, "dflt"},
        ReadCase{"Main", "Channels", 5, "dflt"}, ReadCase{"Main", "TopLevel", 5, "dflt"},
        ReadCase{"Main", "Late", 30, "dflt"},  // only the first section of a name counts
        ReadCase{"Main", "Missing", 2, "df"}));

TEST(ReadProfile, UnreadableInputGivesTheDefault) {
    testing::TempDir dir;
    std::filesystem::create_directory(dir / "folder");
    // The s suffix keeps the whole literal, which would otherwise end at its leading zero byte.
    const std::string junk = dir.Write("junk", "\x00\xFF\xFE[\x01=\x02\n\x80\x81"s);
    // The long line still lies within the limit: 7 bytes of section, the limit less 20, and 8
    // bytes from its line end on make the limit less 5. Left after it is therefore found.
    const std::string hugeLine =
        dir.Write("huge", "[Main]\n" + std::string(kProfileReadLimit - 20, 'x') + "\nLeft=7\n");
    // The literal is split after the zero byte because "\02" would be read as one octal escape.
    const std::string nulInside = dir.Write("nul",
                                            "[Main]\nLeft=1\0"
                                            "2\n"s);
    for (const std::string& file :
         {dir / "missing", dir / "folder", junk, std::string("/dev/null")})
        EXPECT_EQ(ReadProfileString(file, "Main", "Left", "d", 5), "d") << file;
    EXPECT_EQ(ReadProfileString(hugeLine, "Main", "Left", "d", 5), "7");
    // A zero byte inside a value is handed back as part of it and does not end it.
    EXPECT_EQ(ReadProfileString(nulInside, "Main", "Left", "d", 5),
              "1\0"
              "2"s);
}

// A replaced entry keeps the key's spelling from the file but loses the blanks around "=". A new
// entry goes after the section's last entry, before the blank line that follows, and a new section
// goes to the end. Added lines take the file's CR LF.
TEST(WriteProfile, ReplacesAddsAndLeavesOtherLinesAlone) {
    testing::TempDir dir;
    const std::string file = dir.Write(
        "s.ini", "; comment\r\n[main]\r\nleft = 1\r\nOther=x\r\n\r\n[Option]\r\nreduction=0\r\n");

    ASSERT_EQ(WriteProfileString(file, "Main", "Left", "1500"), ProfileWrite::Written);
    ASSERT_EQ(WriteProfileString(file, "MAIN", "Top", "300"), ProfileWrite::Written);
    ASSERT_EQ(WriteProfileString(file, "Option", "Channels", "mono"), ProfileWrite::Written);
    ASSERT_EQ(WriteProfileString(file, "New", "Key", "v"), ProfileWrite::Written);
    EXPECT_EQ(testing::ReadFile(file),
              "; comment\r\n[main]\r\nleft=1500\r\nOther=x\r\nTop=300\r\n\r\n"
              "[Option]\r\nreduction=0\r\nChannels=mono\r\n\r\n[New]\r\nKey=v\r\n");
}

TEST(WriteProfile, CreatesTheFileAndCopesWithAMissingLastLineEnd) {
    testing::TempDir dir;
    ASSERT_EQ(WriteProfileString(dir / "new.ini", "Main", "PlayMode", "1"), ProfileWrite::Written);
    EXPECT_EQ(testing::ReadFile(dir / "new.ini"), "[Main]\nPlayMode=1\n");

    // Top has to get a line of its own although the line before it has no end. Left is then
    // replaced where it stands, ahead of Top.
    const std::string file = dir.Write("open.ini", "[Main]\nLeft=1");
    ASSERT_EQ(WriteProfileString(file, "Main", "Top", "2"), ProfileWrite::Written);
    ASSERT_EQ(WriteProfileString(file, "Main", "Left", "3"), ProfileWrite::Written);
    EXPECT_EQ(testing::ReadFile(file), "[Main]\nLeft=3\nTop=2\n");
}

// Editors put a UTF-8 byte-order mark before the first section.
TEST(Profile, ReadsPastAByteOrderMarkAndKeepsIt) {
    // Taken as part of the first line, the mark would hide [Main]. It has to stay the first three
    // bytes after each write.
    testing::TempDir dir;
    const std::string bom = "\xEF\xBB\xBF";
    const std::string file =
        dir.Write("s.ini", bom + "[Main]\r\nLeft=1\r\n[Option]\r\nBitRate=48000\r\n");
    EXPECT_EQ(ReadProfileString(file, "Main", "Left", "d", 5), "1");
    EXPECT_EQ(ReadProfileString(file, "Option", "BitRate", "d", 7), "48000");
    ASSERT_EQ(WriteProfileString(file, "Main", "Left", "2"), ProfileWrite::Written);
    ASSERT_EQ(WriteProfileString(file, "Main", "Top", "3"), ProfileWrite::Written);
    EXPECT_EQ(testing::ReadFile(file),
              bom + "[Main]\r\nLeft=2\r\nTop=3\r\n[Option]\r\nBitRate=48000\r\n");

    // A file of nothing but the mark counts as empty, so no blank line is put before the new
    // section.
    const std::string onlyMark = dir.Write("empty.ini", bom);
    ASSERT_EQ(WriteProfileString(onlyMark, "Main", "PlayMode", "1"), ProfileWrite::Written);
    EXPECT_EQ(testing::ReadFile(onlyMark), bom + "[Main]\nPlayMode=1\n");
}

// head, then a comment line that brings the text to size bytes.
std::string PaddedTo(const std::string& head, std::size_t size, const std::string& newline) {
    // size must be at least the length of head, the ";" and the line end, or the unsigned
    // subtraction wraps around. With the 14 bytes of kHead and "\n", size less 16 letters are
    // added.
    return head + ";" + std::string(size - head.size() - 1 - newline.size(), 'x') + newline;
}

// left and top are what a read with the default "d" should give, so "d" marks an entry that lies
// out of reach.
struct LimitCase {
    const char* what;
    std::string content;
    const char* left;
    const char* top;
    bool beyondLimit;
};
void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.what; }

// Defined before the table because both are built at start-up, in the order they stand in the
// file.
const std::string kHead = "[Main]\nLeft=1\n";
// "Top=2" and its line end take 6 bytes. After a padding of the limit less 6 the file ends exactly
// at the limit and Top counts; after the limit less 3 the line is cut behind "Top" and does not.
// Padding of one byte over the limit, ending in CR LF, leaves the CR as the last byte within it.
const LimitCase kLimitCases[] = {
    {"ending at the limit", PaddedTo(kHead, kProfileReadLimit - 6, "\n") + "Top=2\n", "1", "2",
     false},
    {"a line cut by the limit", PaddedTo(kHead, kProfileReadLimit - 3, "\n") + "Top=2\n", "1", "d",
     true},
    {"a line after the limit", PaddedTo(kHead, kProfileReadLimit, "\n") + "Top=2\n", "1", "d",
     true},
    {"CR LF split by the limit",
     PaddedTo("[Main]\r\nLeft=1\r\n", kProfileReadLimit + 1, "\r\n") + "Top=2\r\n", "1", "d", true},
    {"a line of 10 MiB", "[Main]\n" + std::string(10 << 20, 'x') + "\nLeft=7\nTop=2\n", "d", "d",
     true},
    {"no line end within the limit", "[Main]" + std::string(2 << 20, ' ') + "\nLeft=7\n", "d", "d",
     true},
};

class ProfileLimitTest : public ::testing::TestWithParam<LimitCase> {
protected:
    testing::TempDir dir;
};

// Only the lines that end within the limit count; a file that goes on beyond
// it is left byte for byte, with what lies there.
TEST_P(ProfileLimitTest, OnlyLinesWithinTheLimitCountAndALongerFileIsKept) {
    const LimitCase& c = GetParam();
    const std::string file = dir.Write("s.ini", c.content);
    // Starts as the opposite of the expected answer, so the check fails if the read does not set
    // it.
    bool beyondLimit = !c.beyondLimit;
    EXPECT_EQ(ReadProfileString(file, "Main", "Left", "d", 5, &beyondLimit), c.left);
    EXPECT_EQ(beyondLimit, c.beyondLimit);
    EXPECT_EQ(ReadProfileString(file, "Main", "Top", "d", 5), c.top);

    EXPECT_EQ(WriteProfileString(file, "Main", "PlayMode", "1"),
              c.beyondLimit ? ProfileWrite::BeyondLimit : ProfileWrite::Written);
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both texts on a failure, and some
    // run to megabytes.
    if (c.beyondLimit) {
        EXPECT_TRUE(testing::ReadFile(file) == c.content);
    }
}

INSTANTIATE_TEST_SUITE_P(Profile, ProfileLimitTest, ::testing::ValuesIn(kLimitCases));

// The writes one after another and the one replace of them all give the same
// bytes; an entry that a write refuses is left out of both.
TEST(WriteProfile, ManyEntriesGiveTheBytesOfOneWriteAfterAnother) {
    // The last entry hits the same key as the first, so -15 has to win over 1500. The entry "Bad"
    // is refused for the line end in its value.
    const std::vector<ProfileEntry> entries = {
        {"Main", "Left", "1500"},       {"MAIN", "Top", "300"}, {"Main", "Bad", "1\n[Evil]"},
        {"Option", "Channels", "mono"}, {"New", "Key", "v"},    {"Main", "left", "-15"}};
    testing::TempDir dir;
    // The starts cover CR LF, a byte-order mark with bare CR line ends, and an empty file.
    for (const std::string& start :
         {std::string(kSample), std::string("\xEF\xBB\xBF[main]\rleft=1\r"), std::string()}) {
        const std::string oneByOne = dir.Write("one-by-one.ini", start);
        const std::string together = dir.Write("together.ini", start);
        for (const ProfileEntry& entry : entries)
            WriteProfileString(oneByOne, entry.section, entry.key, entry.value);
        // One refused entry does not spoil the rest: the result is still Written.
        EXPECT_EQ(WriteProfileStrings(together, entries), ProfileWrite::Written);
        EXPECT_EQ(testing::ReadFile(together), testing::ReadFile(oneByOne)) << start;
    }

    // When no entry is acceptable, the file is not even created.
    const std::vector<ProfileEntry> refused = {{"Main", "a=b", "1"}, {"Main", "Left", "2\n"}};
    EXPECT_EQ(WriteProfileStrings(dir / "new.ini", refused), ProfileWrite::NotWritten);
    EXPECT_FALSE(std::filesystem::exists(dir / "new.ini"));
}

TEST(WriteProfile, FailedWritesLeaveTheOldFile) {
    testing::TempDir dir;
    const std::string readOnly = dir.Write("ro.ini", "[Main]\nLeft=1\n");
    ::chmod(readOnly.c_str(), 0444);
    // A replace by rename asks for rights on the folder and not on the file, so it would not by
    // itself be stopped by this mode.
    EXPECT_EQ(WriteProfileString(readOnly, "Main", "Left", "2"), ProfileWrite::NotWritten);
    EXPECT_EQ(testing::ReadFile(readOnly), "[Main]\nLeft=1\n");

    // A missing folder is not created for the sake of the file.
    EXPECT_EQ(WriteProfileString(dir / "missing/s.ini", "Main", "Left", "2"),
              ProfileWrite::NotWritten);
    std::filesystem::create_directory(dir / "folder.ini");
    EXPECT_EQ(WriteProfileString(dir / "folder.ini", "Main", "Left", "2"),
              ProfileWrite::NotWritten);

    // Texts that would add or break lines are refused.
    const std::string file = dir.Write("s.ini", "[Main]\nLeft=1\n");
    // One fault in each row: a line end in the value, the key or the section, a "=" in the key, a
    // blank key, and a zero byte in the value.
    for (const auto& [section, key, value] : {std::tuple{"Main"s, "Left"s, "2\n[Evil]\nx=1"s},
                                              {"Main"s, "Le\rft"s, "2"s},
                                              {"Ma\nin"s, "Left"s, "2"s},
                                              {"Main"s, "a=b"s, "2"s},
                                              {"Main"s, " "s, "2"s},
                                              {"Main"s, "Left"s,
                                               "2\0"
                                               "3"s}})
        EXPECT_EQ(WriteProfileString(file, section, key, value), ProfileWrite::NotWritten);
    // Read once after the loop, which is enough to show that none of the refused writes touched
    // the file.
    EXPECT_EQ(testing::ReadFile(file), "[Main]\nLeft=1\n");
}

}  // namespace
}  // namespace korimba
