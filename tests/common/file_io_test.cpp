#include "common/FileIo.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace korimba {
namespace {

TEST(ReadWholeFile, ReadsRegularFilesOnly) {
    testing::TempDir dir;
    const std::string bytes("a\0b\r\nc", 6);
    EXPECT_EQ(ReadWholeFile(dir.Write("f", bytes)), bytes);
    EXPECT_EQ(ReadWholeFile(dir.Write("empty", "")), "");
    EXPECT_FALSE(ReadWholeFile(dir / "missing"));
    EXPECT_FALSE(ReadWholeFile(dir.Path()));
    EXPECT_FALSE(ReadWholeFile("/dev/null"));
    EXPECT_FALSE(ReadWholeFile(""));
}

TEST(ReadWholeFile, RefusesAPipeWithoutWaitingForAWriter) {
    testing::TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    EXPECT_FALSE(ReadWholeFile(dir / "fifo"));
}

TEST(ForEachLineOfFile, SplitsAtEveryLineEndUpToTheLimit) {
    struct Row {
        std::string content;
        std::size_t maxBytes;
        std::vector<std::string> lines;
    };
    const std::string longLine(65535, 'x');  // its CR ends the first block read
    const Row rows[] = {
        {"a\r\nb\rc\n\nd", 100, {"a", "b", "c", "", "d"}},
        {"a\nbc", 4, {"a", "bc"}},
        {"a\nbc", 3, {"a"}},  // the limit cuts "bc" off
        {"a\r\nb", 2, {"a"}},
        {longLine + "\r\ny", 100000, {longLine, "y"}},
        {"", 10, {}},
    };
    testing::TempDir dir;
    for (const Row& row : rows) {
        std::vector<std::string> lines;
        const std::optional<std::size_t> read =
            ForEachLineOfFile(dir.Write("f", row.content), row.maxBytes,
                              [&lines](std::string_view line) { lines.emplace_back(line); });
        EXPECT_EQ(read, std::min(row.content.size(), row.maxBytes));
        EXPECT_EQ(lines, row.lines) << row.content.substr(0, 20);
    }
}

TEST(ForEachLineOfFile, VisitsNothingOfWhatIsNoRegularFile) {
    testing::TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    for (const std::string& path :
         {dir / "fifo", dir.Path(), dir / "missing", std::string("/dev/zero")}) {
        bool visited = false;
        EXPECT_FALSE(ForEachLineOfFile(path, 100, [&visited](std::string_view) { visited = true; }))
            << path;
        EXPECT_FALSE(visited);
    }
}

// A reader that looks at a file twice (the playlist reader decides the
// encoding first) sees the same file both times, opened once.
TEST(LineFile, EveryPassReadsTheFileItOpened) {
    testing::TempDir dir;
    const std::string path = dir.Write("list.m3u", "a\nb\n");
    LineFile file(path);
    ASSERT_TRUE(WriteFileAtomically(path, "other\n"));  // the name now belongs to another file
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<std::string> lines;
        EXPECT_EQ(
            file.ForEachLine(100, [&lines](std::string_view line) { lines.emplace_back(line); }),
            4u);
        EXPECT_EQ(lines, (std::vector<std::string>{"a", "b"})) << pass;
    }
    EXPECT_FALSE(LineFile(dir / "missing").ForEachLine(100, [](std::string_view) {}));
}

TEST(WriteFileAtomically, ReplacesContentAndKeepsMode) {
    testing::TempDir dir;
    const std::string file = dir.Write("state", "old content that is longer");
    ::chmod(file.c_str(), 0640);
    ASSERT_TRUE(WriteFileAtomically(file, "new"));
    EXPECT_EQ(testing::ReadFile(file), "new");
    struct stat info {};
    ::stat(file.c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(WriteFileAtomically, CreatesMissingFileAndWritesThroughLinks) {
    testing::TempDir dir;
    ASSERT_TRUE(WriteFileAtomically(dir / "new", "x"));
    EXPECT_EQ(testing::ReadFile(dir / "new"), "x");

    ::symlink((dir / "new").c_str(), (dir / "link").c_str());
    ASSERT_TRUE(WriteFileAtomically(dir / "link", "through"));
    EXPECT_EQ(testing::ReadFile(dir / "new"), "through");
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link"));
}

TEST(WriteFileAtomically, FailureLeavesOldFileIntact) {
    testing::TempDir dir;
    const std::string readOnly = dir.Write("read-only", "keep");
    ::chmod(readOnly.c_str(), 0444);
    std::filesystem::create_directory(dir / "folder");

    EXPECT_FALSE(WriteFileAtomically(readOnly, "lost"));
    EXPECT_EQ(testing::ReadFile(readOnly), "keep");
    EXPECT_FALSE(WriteFileAtomically(dir / "folder", "x"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder"));
    EXPECT_FALSE(WriteFileAtomically(dir / "no-such-folder/file", "x"));
    EXPECT_FALSE(WriteFileAtomically("", "x"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2);
}

}  // namespace
}  // namespace korimba
