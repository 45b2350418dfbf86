/*
 * Checks reading and writing of INI files, one key of one section at a time. Reading is tested
 * with a hand-written sample full of irregular spacing, repeated names and mixed case, then with
 * input that is no INI file at all. Writing is tested by comparing the complete file afterwards,
 * so lines that should stay alone are covered too. Failed or refused writes must return false and
 * leave the bytes as they were.
 */
#include "settings/Profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/support/TempDir.h"

namespace korimba {
namespace {

using namespace std::string_literals;

// Left appears twice and the first, 1500, wins. The blanks around "top" and its value are dropped,
// while those inside the quotes are kept and the quotes removed. A key before the first section
// belongs to none.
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

struct ReadCase {
    const char* section;
    const char* key;
    // The limit counts characters and not bytes: 4 keeps four Japanese letters, which take twelve
    // bytes in UTF-8. It cuts the default as well, so "dflt" with a limit of 2 gives "df".
    std::size_t maxChars;
    const char* expected;
};

void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.section << "/" << c.key << "/" << c.maxChars;
}

class ReadProfileTest : public ::testing::TestWithParam<ReadCase> {
protected:
    testing::TempDir dir;
};

TEST_P(ReadProfileTest, FindsTheValueOrGivesTheDefault) {
    const std::string file = dir.Write("dor3_setting.ini", kSample);
    const ReadCase& c = GetParam();
    EXPECT_EQ(ReadProfileString(file, c.section, c.key, "dflt", c.maxChars), c.expected)
        << c.section << "/" << c.key;
}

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
    // The s suffix makes a std::string of the full length; as a plain C string this text would end
    // at its first byte, a NUL.
    const std::string junk = dir.Write("junk", "\x00\xFF\xFE[\x01=\x02\n\x80\x81"s);
    // A line of 10 MiB without an equals sign must be passed over and the key after it still
    // found.
    const std::string hugeLine =
        dir.Write("huge", "[Main]\n" + std::string(10 << 20, 'x') + "\nLeft=7\n");
    // The literal is split because a 2 directly after \0 would be read as part of the octal
    // escape.
    const std::string nulInside = dir.Write("nul",
                                            "[Main]\nLeft=1\0"
                                            "2\n"s);
    for (const std::string& file :
         {dir / "missing", dir / "folder", junk, std::string("/dev/null")})
        EXPECT_EQ(ReadProfileString(file, "Main", "Left", "d", 5), "d") << file;
    EXPECT_EQ(ReadProfileString(hugeLine, "Main", "Left", "d", 5), "7");
    EXPECT_EQ(ReadProfileString(nulInside, "Main", "Left", "d", 5),
              "1\0"
              "2"s);
}

TEST(WriteProfile, ReplacesAddsAndLeavesOtherLinesAlone) {
    testing::TempDir dir;
    const std::string file = dir.Write(
        "s.ini", "; comment\r\n[main]\r\nleft = 1\r\nOther=x\r\n\r\n[Option]\r\nreduction=0\r\n");

    // The existing line keeps its own spelling, left, and loses the blanks around the equals sign.
    ASSERT_TRUE(WriteProfileString(file, "Main", "Left", "1500"));
    // MAIN matches [main], so no second section is made. The new key goes after Other, ahead of
    // the blank line that sets off the next section.
    ASSERT_TRUE(WriteProfileString(file, "MAIN", "Top", "300"));
    ASSERT_TRUE(WriteProfileString(file, "Option", "Channels", "mono"));
    // An unknown section is added at the end after a blank line, with the CRLF line ends the file
    // already uses.
    ASSERT_TRUE(WriteProfileString(file, "New", "Key", "v"));
    EXPECT_EQ(testing::ReadFile(file),
              "; comment\r\n[main]\r\nleft=1500\r\nOther=x\r\nTop=300\r\n\r\n"
              "[Option]\r\nreduction=0\r\nChannels=mono\r\n\r\n[New]\r\nKey=v\r\n");
}

TEST(WriteProfile, CreatesTheFileAndCopesWithAMissingLastLineEnd) {
    testing::TempDir dir;
    // A file made from nothing gets plain line feeds and no blank line before its first section.
    ASSERT_TRUE(WriteProfileString(dir / "new.ini", "Main", "PlayMode", "1"));
    EXPECT_EQ(testing::ReadFile(dir / "new.ini"), "[Main]\nPlayMode=1\n");

    const std::string file = dir.Write("open.ini", "[Main]\nLeft=1");
    // The last line has no line end, so one must be supplied first; otherwise the new key would
    // run on as "Left=1Top=2".
    ASSERT_TRUE(WriteProfileString(file, "Main", "Top", "2"));
    ASSERT_TRUE(WriteProfileString(file, "Main", "Left", "3"));
    EXPECT_EQ(testing::ReadFile(file), "[Main]\nLeft=3\nTop=2\n");
}

// Editors put a UTF-8 byte-order mark before the first section.
TEST(Profile, ReadsPastAByteOrderMarkAndKeepsIt) {
    testing::TempDir dir;
    const std::string bom = "\xEF\xBB\xBF";
    const std::string file =
        dir.Write("s.ini", bom + "[Main]\r\nLeft=1\r\n[Option]\r\nBitRate=48000\r\n");
    EXPECT_EQ(ReadProfileString(file, "Main", "Left", "d", 5), "1");
    EXPECT_EQ(ReadProfileString(file, "Option", "BitRate", "d", 7), "48000");
    // If the mark were taken as part of the first line, [Main] would not be recognised and a
    // second one would be added at the end.
    ASSERT_TRUE(WriteProfileString(file, "Main", "Left", "2"));
    ASSERT_TRUE(WriteProfileString(file, "Main", "Top", "3"));
    EXPECT_EQ(testing::ReadFile(file),
              bom + "[Main]\r\nLeft=2\r\nTop=3\r\n[Option]\r\nBitRate=48000\r\n");

    // A file holding just the mark counts as empty, so no blank line comes between the mark and
    // the section.
    const std::string onlyMark = dir.Write("empty.ini", bom);
    ASSERT_TRUE(WriteProfileString(onlyMark, "Main", "PlayMode", "1"));
    EXPECT_EQ(testing::ReadFile(onlyMark), bom + "[Main]\nPlayMode=1\n");
}

TEST(WriteProfile, FailedWritesLeaveTheOldFile) {
    testing::TempDir dir;
    const std::string readOnly = dir.Write("ro.ini", "[Main]\nLeft=1\n");
    ::chmod(readOnly.c_str(), 0444);
    // The folder itself is still writable, so it is the file's own mode that has to stop the
    // write.
    EXPECT_FALSE(WriteProfileString(readOnly, "Main", "Left", "2"));
    EXPECT_EQ(testing::ReadFile(readOnly), "[Main]\nLeft=1\n");

    // A missing parent folder is a failure; it is not created on the way.
    EXPECT_FALSE(WriteProfileString(dir / "missing/s.ini", "Main", "Left", "2"));
    std::filesystem::create_directory(dir / "folder.ini");
    EXPECT_FALSE(WriteProfileString(dir / "folder.ini", "Main", "Left", "2"));

    // Texts that would add or break lines are refused.
    const std::string file = dir.Write("s.ini", "[Main]\nLeft=1\n");
    // A line break in the value would open a section [Evil], an equals sign in the key would move
    // the split between key and value, and a blank key could not be found again. The last value
    // holds a NUL between 2 and 3.
    for (const auto& [section, key, value] : {std::tuple{"Main"s, "Left"s, "2\n[Evil]\nx=1"s},
                                              {"Main"s, "Le\rft"s, "2"s},
                                              {"Ma\nin"s, "Left"s, "2"s},
                                              {"Main"s, "a=b"s, "2"s},
                                              {"Main"s, " "s, "2"s},
                                              {"Main"s, "Left"s,
                                               "2\0"
                                               "3"s}})
        EXPECT_FALSE(WriteProfileString(file, section, key, value));
    // Checked once after all six refusals, since any one of them writing would have changed the
    // text.
    EXPECT_EQ(testing::ReadFile(file), "[Main]\nLeft=1\n");
}

}  // namespace
}  // namespace korimba
