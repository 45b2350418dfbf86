/*
 * Checks the helpers that clean texts holding NULs and the ones that look up paths. The cleaning
 * cases follow both the returned text and the change made to the caller's string. The path tests
 * share a fixture with a folder, a regular file, a hidden file, a good link, a dangling link and a
 * pipe, and compare what each lookup accepts.
 */
#include "common/TextHelpers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/TempDir.h"

namespace korimba {
namespace {

using namespace std::string_literals;

struct CleanCase {
    std::string input;
    std::string afterFirstStep;  // what the caller's text holds afterwards
    std::string result;
};

void PrintTo(const CleanCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.input); }

class CleanTextTest : public ::testing::TestWithParam<CleanCase> {};

TEST_P(CleanTextTest, CleansAndUpdatesTheCallersText) {
    // A named copy is needed because CleanText modifies its argument, and the second check reads
    // that change.
    std::string text = GetParam().input;
    EXPECT_EQ(CleanText(text), GetParam().result);
    EXPECT_EQ(text, GetParam().afterFirstStep);
}

// A NUL anywhere in the text turns on the stripping of leading NUL, CR and LF. For "\0\r\n\0 a b
// \0junk" the first step leaves " a b \0junk" in the caller's string; cutting at the next NUL and
// trimming blanks then returns "a b". In "\r\nx\0" the NUL at the end is enough for the leading CR
// LF to go.
INSTANTIATE_TEST_SUITE_P(
    Cases, CleanTextTest,
    ::testing::Values(CleanCase{"  word  ", "  word  ", "word"},
                      // Without a NUL nothing is stripped but blanks: a leading LF stays.
                      CleanCase{"\nword ", "\nword ", "\nword"},
                      CleanCase{"\ttab\t", "\ttab\t", "\ttab\t"}, CleanCase{"", "", ""},
                      CleanCase{"   ", "   ", ""},
                      // A fixed-size engine field: the title, then zero bytes.
                      CleanCase{"Title" + std::string(123, '\0'), "Title" + std::string(123, '\0'),
                                "Title"},
                      CleanCase{std::string(128, '\0'), "", ""},
                      CleanCase{"\0\r\n\0 a b \0junk"s, " a b \0junk"s, "a b"},
                      CleanCase{"\r\nx\0"s, "x\0"s, "x"}));

// Unlike CleanText, a leading NUL is not skipped here: the text ends there and the result is
// empty. Tabs survive even next to trimmed blanks.
TEST(CutAtZero, CutsAtFirstNulThenTrimsSpacesOnly) {
    EXPECT_EQ(CutAtZero("  ab c \0 tail"s), "ab c");
    EXPECT_EQ(CutAtZero("\0abc"s), "");
    EXPECT_EQ(CutAtZero(" \tx\t "), "\tx\t");
}

// Every test gets its own folder, filled anew by SetUp. The dangling link points at "missing",
// which is never created.
class PathTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir / "Music/Sub Folder");
        file = dir.Write("Music/Sub Folder/Long Name.mp3", "x");
        dir.Write(".hidden.mp3", "x");
        ::symlink(file.c_str(), (dir / "link.mp3").c_str());
        ::symlink((dir / "missing").c_str(), (dir / "dangling.mp3").c_str());
        ::mkfifo((dir / "pipe").c_str(), 0600);
    }
    testing::TempDir dir;
    std::string file;
};

TEST_F(PathTest, LongPathOfNormalisesExistingEntries) {
    const std::string folder = dir / "Music/Sub Folder";
    EXPECT_EQ(LongPathOf(file), file);
    // Doubled separators, "." and ".." are resolved, so different spellings of a path compare
    // equal.
    EXPECT_EQ(LongPathOf(dir / "Music//./Sub Folder/../Sub Folder/Long Name.mp3"), file);
    EXPECT_EQ(LongPathOf(folder + "/"), folder);  // trailing separator dropped
    EXPECT_EQ(LongPathOf(folder), folder);
    EXPECT_EQ(LongPathOf(dir / "link.mp3"), dir / "link.mp3");  // links kept as given
    EXPECT_EQ(LongPathOf(dir / ".hidden.mp3"), dir / ".hidden.mp3");
    // The root is the exception to dropping the trailing separator; without it nothing would be
    // left.
    EXPECT_EQ(LongPathOf("/"), "/");
}

TEST_F(PathTest, LongPathOfResolvesRelativeNamesAgainstCurrentFolder) {
    // The current folder belongs to the whole process, so it is put back for the tests that
    // follow. The checks in between are EXPECTs, which let the test go on to that step after a
    // mismatch.
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir / "Music");
    EXPECT_EQ(LongPathOf("Sub Folder/Long Name.mp3"), file);
    EXPECT_EQ(LongPathOf("./Sub Folder/../Sub Folder/"), dir / "Music/Sub Folder");
    std::filesystem::current_path(previous);
}

TEST_F(PathTest, LongPathOfIsEmptyForWhatDoesNotExist) {
    // The pipe does exist, but is neither a file nor a folder. The name with a NUL must be refused
    // whole, since a system call would see just "a".
    for (const std::string& path : {dir / "Music/none.mp3", dir / "none/Long Name.mp3",
                                    dir / "dangling.mp3", dir / "pipe", std::string(), "a\0b"s})
        EXPECT_EQ(LongPathOf(path), "") << path;
}

TEST_F(PathTest, FileExistsOnlyForRegularFiles) {
    EXPECT_TRUE(FileExists(file));
    EXPECT_TRUE(FileExists(dir / "link.mp3"));
    EXPECT_TRUE(FileExists(dir / ".hidden.mp3"));
    // The last name is the existing file plus a NUL. Passed on as a C string it would be found, so
    // the length has to be considered before the system is asked.
    for (const std::string& path : {dir / "Music", dir / "pipe", dir / "dangling.mp3",
                                    dir / "none.mp3", std::string(), (file + "\0"s)})
        EXPECT_FALSE(FileExists(path)) << path;
    EXPECT_FALSE(FileExists("/dev/null"));
}

}  // namespace
}  // namespace korimba
