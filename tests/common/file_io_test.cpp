#include "common/FileIo.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/TempDir.h"

namespace korimba {
namespace {

TEST(ReadWholeFile, ReadsRegularFilesOnly) {
    testing::TempDir dir;
    const std::string bytes("a\0b\r\nc", 6);
    EXPECT_EQ(ReadWholeFile(dir.Write("f", bytes)), bytes);
    EXPECT_EQ(ReadWholeFile(dir.Write("empty", "")), "");
    EXPECT_FALSE(ReadWholeFile(dir / "missing"));
    EXPECT_FALSE(ReadWholeFile(dir.path()));
    EXPECT_FALSE(ReadWholeFile("/dev/null"));
    EXPECT_FALSE(ReadWholeFile(""));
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
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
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
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

}  // namespace
}  // namespace korimba
