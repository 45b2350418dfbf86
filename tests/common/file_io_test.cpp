#include "common/FileIo.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/AnotherUser.h"
#include "tests/support/LeftoverFiles.h"
#include "tests/support/TempDir.h"

namespace korimba {
namespace {

TEST(ReadWholeFile, ReadsRegularFilesOnly) {
    testing::TempDir dir;
    // The explicit length keeps the embedded NUL; built from the literal alone, the string would
    // end after "a". It also shows that CR LF passes through unchanged.
    const std::string bytes("a\0b\r\nc", 6);
    EXPECT_EQ(ReadWholeFile(dir.Write("f", bytes)), bytes);
    // An empty file yields an engaged, empty result, which callers can tell apart from the
    // failures below.
    EXPECT_EQ(ReadWholeFile(dir.Write("empty", "")), "");
    EXPECT_FALSE(ReadWholeFile(dir / "missing"));
    EXPECT_FALSE(ReadWholeFile(dir.Path()));
    EXPECT_FALSE(ReadWholeFile("/dev/null"));
    EXPECT_FALSE(ReadWholeFile(""));
}

TEST(ReadWholeFile, RefusesAPipeWithoutWaitingForAWriter) {
    testing::TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    // A plain blocking open of a pipe for reading waits until a writer appears, so a regression
    // here shows up as a hanging test, not as a failed check.
    EXPECT_FALSE(ReadWholeFile(dir / "fifo"));
}

TEST(ForEachLineOfFile, SplitsAtEveryLineEndUpToTheLimit) {
    struct Row {
        std::string content;
        // Counts bytes of the file, line ends included, not characters or lines.
        std::size_t maxBytes;
        std::vector<std::string> lines;
    };
    const std::string longLine(65535, 'x');  // its CR ends the first block read
    // With "a\nbc" a limit of 4 is the exact size, so the unterminated "bc" still counts as a
    // line; at 3 it is cut and withheld. In "a\r\nb" a limit of 2 falls between CR and LF, yet "a"
    // is complete at its CR. In the long row the LF follows in the next block and must not produce
    // an extra empty line.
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
        // The result is the number of bytes read: 3 for "a\nbc" with limit 3, although only "a"
        // was delivered. An empty file gives 0, not an empty optional.
        EXPECT_EQ(read, std::min(row.content.size(), row.maxBytes));
        EXPECT_EQ(lines, row.lines) << row.content.substr(0, 20);
    }
}

TEST(ForEachLineOfFile, VisitsNothingOfWhatIsNoRegularFile) {
    testing::TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    // Each kind fails differently if let through: the pipe would block, and /dev/zero delivers
    // bytes without end and never a line end.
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
    // The second pass has to start from the beginning again. Each pass reads the 4 bytes of
    // "a\nb\n", while the path now leads to the 6 bytes of "other\n".
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<std::string> lines;
        EXPECT_EQ(
            file.ForEachLine(100, [&lines](std::string_view line) { lines.emplace_back(line); }),
            4u);
        EXPECT_EQ(lines, (std::vector<std::string>{"a", "b"})) << pass;
    }
    // Constructing on a missing file is allowed; the failure is reported by the pass.
    EXPECT_FALSE(LineFile(dir / "missing").ForEachLine(100, [](std::string_view) {}));
}

TEST(WriteFileAtomically, ReplacesContentAndKeepsMode) {
    testing::TempDir dir;
    // The old text is longer than the new one, so any tail left from overwriting in place would
    // show.
    const std::string file = dir.Write("state", "old content that is longer");
    ::chmod(file.c_str(), 0640);
    ASSERT_TRUE(WriteFileAtomically(file, "new"));
    EXPECT_EQ(testing::ReadFile(file), "new");
    struct stat info {};
    ::stat(file.c_str(), &info);
    // The replacement is a new file, so the old permissions have to be carried over to it. The
    // mask drops the file type bits from st_mode.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(WriteFileAtomically, CreatesMissingFileAndWritesThroughLinks) {
    testing::TempDir dir;
    ASSERT_TRUE(WriteFileAtomically(dir / "new", "x"));
    EXPECT_EQ(testing::ReadFile(dir / "new"), "x");

    ::symlink((dir / "new").c_str(), (dir / "link").c_str());
    // Renaming onto the link itself would replace the link with a regular file, so the save has to
    // resolve it and replace what it points to.
    ASSERT_TRUE(WriteFileAtomically(dir / "link", "through"));
    EXPECT_EQ(testing::ReadFile(dir / "new"), "through");
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link"));
}

// A link is written through only when no one else could have put it there:
// this user made it, in a folder where nobody else may change the names (a
// folder of theirs, or one with the sticky bit). Any other link is refused:
// neither it nor what it points to changes.
TEST(WriteFileAtomically, FollowsOnlyLinksThatThisUserMadeInAFolderOfTheirs) {
    testing::TempDir dir;
    const auto folder = [&](const std::string& name, mode_t mode) {
        std::filesystem::create_directory(dir / name);
        ::chmod((dir / name).c_str(), mode);
        return dir / name + "/";
    };
    const auto link = [](const std::string& to, const std::string& at) {
        EXPECT_EQ(::symlink(to.c_str(), at.c_str()), 0) << at;
        return at;
    };
    const std::string kept = dir / "kept";
    struct Row {
        const char* name;
        std::function<std::string()> written;  // the path written to
        bool followed;
    };
    const Row rows[] = {
        {"OwnLinkInOwnFolder", [&] { return link(kept, dir / "own"); }, true},
        {"ChainOfOwnLinks",
         [&] {
             link(kept, dir / "one");
             return link("one", dir / "two");  // relative to its folder
         },
         true},
        {"OwnLinkInAFolderWithTheStickyBit",
         [&] { return link(kept, folder("sticky", 01777) + "link"); }, true},
        {"OwnLinkInAFolderOthersMayWrite",
         [&] { return link(kept, folder("shared", 0777) + "link"); }, false},
        {"OwnLinkInAFolderTheGroupMayWrite",
         [&] { return link(kept, folder("grouped", 0770) + "link"); }, false},
        {"OwnLinkToALinkInAFolderOthersMayWrite",
         [&] { return link(link(kept, folder("open", 0777) + "link"), dir / "first"); }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        dir.Write("kept", "the user's own text");
        const std::string written = row.written();
        EXPECT_EQ(WriteFileAtomically(written, "new"), row.followed);
        EXPECT_EQ(testing::ReadFile(kept), row.followed ? "new" : "the user's own text");
        EXPECT_TRUE(std::filesystem::is_symlink(written));
    }

    // A link to a file not made yet: the file is made where it points.
    const std::string pending = link(dir / "later", dir / "pending");
    ASSERT_TRUE(WriteFileAtomically(pending, "first"));
    EXPECT_EQ(testing::ReadFile(dir / "later"), "first");
    EXPECT_TRUE(std::filesystem::is_symlink(pending));
}

TEST(WriteFileAtomically, NeverFollowsALinkOfAnotherUser) {
    if (!testing::CanActAsAnotherUser()) GTEST_SKIP() << "only root can act as another user";
    testing::TempDir dir;
    ::chmod(dir.Path().c_str(), 0711);  // the other user may pass through
    const std::string kept = dir / "kept";
    struct Row {
        const char* name;
        std::function<std::string()> written;
    };
    const Row rows[] = {
        {"TheirLinkInOurFolder",
         [&] {
             const std::string at = dir / "theirs";
             EXPECT_EQ(::symlink(kept.c_str(), at.c_str()), 0);
             EXPECT_EQ(::lchown(at.c_str(), testing::kOtherUser, testing::kOtherGroup), 0);
             return at;
         }},
        // Such as /tmp: nobody may rename what is ours there, but anybody may
        // put a link of their own under a name we are about to use.
        {"PlantedInASharedFolderWithTheStickyBit",
         [&] {
             std::filesystem::create_directory(dir / "shared");
             ::chmod((dir / "shared").c_str(), 01777);
             const std::string at = dir / "shared/planted";
             EXPECT_TRUE(
                 testing::AsAnotherUser([&] { return ::symlink(kept.c_str(), at.c_str()) == 0; }));
             return at;
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        dir.Write("kept", "the user's own text");
        const std::string written = row.written();
        EXPECT_FALSE(WriteFileAtomically(written, "new"));
        EXPECT_EQ(testing::ReadFile(kept), "the user's own text");
        EXPECT_TRUE(std::filesystem::is_symlink(written));
    }
}

TEST(WriteFileAtomically, FailureLeavesOldFileIntact) {
    testing::TempDir dir;
    const std::string readOnly = dir.Write("read-only", "keep");
    ::chmod(readOnly.c_str(), 0444);
    std::filesystem::create_directory(dir / "folder");

    // A rename needs write permission on the folder, not on the file it replaces, so the refusal
    // has to come from looking at the file's own mode.
    EXPECT_FALSE(WriteFileAtomically(readOnly, "lost"));
    EXPECT_EQ(testing::ReadFile(readOnly), "keep");
    EXPECT_FALSE(WriteFileAtomically(dir / "folder", "x"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder"));
    EXPECT_FALSE(WriteFileAtomically(dir / "no-such-folder/file", "x"));
    EXPECT_FALSE(WriteFileAtomically("", "x"));
    // Just "read-only" and "folder" remain, so none of the failed saves left a temporary file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2);
}

// What a writer killed before its rename leaves, beside what is not ours.
TEST(RemoveLeftoverTemporaryFiles, RemovesOnlyOurOwnUnheldTemporaryFiles) {
    testing::TempDir dir;
    const std::string target = dir.Write("state", "kept");
    testing::LeftoverFiles files(dir);
    const auto write = [&](const std::string& name) { files.Write(name); };
    std::vector<testing::LeftoverRow> rows = {
        {"state.korimba-Ab12Cd", write, true},
        {"state.korimba-000000", [&](const std::string& name) { dir.Write(name, ""); }, true},
        {"state.korimba-HeLd01", [&](const std::string& name) { files.Hold(name); },
         false},  // a live writer's
        {"state.backup", write, false},
        {"state.korimba-Ab12C", write, false},
        {"state.korimba-Ab12Cde", write, false},
        {"state.korimba-Ab_2Cd", write, false},
        {"other.korimba-Ab12Cd", write, false},
    };
    for (testing::LeftoverRow& row : files.NotOurs("state.korimba-")) rows.push_back(row);
    files.Make(rows);

    RemoveLeftoverTemporaryFiles(target);

    files.ExpectCleared(rows);
    EXPECT_EQ(testing::ReadFile(target), "kept");
}

// A second player cleaning up while the first one saves must not take the
// file being written for a leftover.
TEST(RemoveLeftoverTemporaryFiles, NeverTakesTheFileOfALiveWriter) {
    testing::TempDir dir;
    const std::string target = dir / "state";
    std::atomic<bool> writing = true;
    std::thread cleaner([&] {
        while (writing) RemoveLeftoverTemporaryFiles(target);
    });
    int failed = 0;
    // Each round writes its number, so after 300 rounds the file must hold "299".
    for (int i = 0; i < 300; ++i) failed += WriteFileAtomically(target, std::to_string(i)) ? 0 : 1;
    // The flag has to be cleared before the join, or the cleaner would loop forever.
    writing = false;
    cleaner.join();
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(testing::ReadFile(target), "299");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

}  // namespace
}  // namespace korimba
