#include "playlist/PlaylistFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "common/TextHelpers.h"
#include "playlist/Playlist.h"
#include "tests/support/AddressSpaceLimit.h"
#include "tests/support/TempDir.h"

namespace korimba {
namespace {

using namespace std::string_literals;
using Paths = std::vector<std::string>;

class PlaylistFileTest : public ::testing::Test {
protected:
    Paths Stored() const {
        Paths paths;
        for (const PlaylistEntry& entry : playlist.Entries()) paths.push_back(entry.path);
        return paths;
    }
    std::string In(const std::string& name) const { return dir / name; }
    // The start path an earlier batch left, with the list empty again.
    void StartFrom(const std::string& path) {
        playlist.AddBatch({path});
        playlist.ClearList();
    }
    // Reads list in a child whose address space is limited, which must end
    // normally holding expected (any entries when there is none).
    void ExpectReadInLimitedMemory(const std::string& list, const std::optional<Paths>& expected) {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        const auto read = [&] {
            testing::LimitAddressSpace();
            ReadPlaylistFile(playlist, list);
            for (const std::string& path : Stored()) std::fprintf(stderr, "%s\n", path.c_str());
            std::exit(!expected || Stored() == *expected ? 0 : 1);
        };
        EXPECT_EXIT(read(), ::testing::ExitedWithCode(0), "") << list;
    }

    testing::TempDir dir;
    RandomGenerator random;
    Playlist playlist{random};
};

TEST_F(PlaylistFileTest, CommentsAndBlankLinesAreSkipped) {
    const std::string list = dir.Write(
        "p.m3u",
        "#EXTM3U\r\n#EXTINF:123,Title\r\n/music/a.mp3\r\n   \r\n\r\n  # indented comment\r\n");
    playlist.AddEntry(list);
    EXPECT_EQ(Stored(), (Paths{"/music/a.mp3"}));
    EXPECT_EQ(playlist.StartPath(), "/music/a.mp3");
}

TEST_F(PlaylistFileTest, PathsAreCompletedFromThePlaylistsFolder) {
    std::filesystem::create_directory(In("lists"));
    // Backslashes count as "/", which makes the first line absolute and the second relative.
    // "../up.mp3" must come out with the ".." resolved, since In("up.mp3") holds none.
    const std::string list = dir.Write(
        "lists/p.m3u",
        "\\music\\b.mp3\nmusic\\b.mp3\n../up.mp3\n./here.mp3\n/abs/x.mp3\n  sub/y.mp3  \n");
    ReadPlaylistFile(playlist, list);
    EXPECT_EQ(Stored(), (Paths{"/music/b.mp3", In("lists/music/b.mp3"), In("up.mp3"),
                               In("lists/here.mp3"), "/abs/x.mp3", In("lists/sub/y.mp3")}));
}

// After a "[playlist]" header the entries are the values of the FileN keys in
// the order of N; every other line is no entry.
TEST_F(PlaylistFileTest, PlsFilesGiveTheirFileValuesInTheOrderOfN) {
    struct Row {
        const char* text;
        Paths expected;
    };
    const Row rows[] = {
        {"[playlist]\r\nFile1=/m/a.mp3\r\nTitle1=A\r\nLength1=123\r\nFile2=sub\\b.mp3\r\n"
         "Title2=B\r\nLength2=-1\r\nNumberOfEntries=2\r\nVersion=2\r\n",
         {"/m/a.mp3", In("sub/b.mp3")}},
        {"[playlist]\nFile10=/m/ten\nFile2=/m/two\nFile03=/m/three\nNumberOfEntries=9\n",
         {"/m/two", "/m/three", "/m/ten"}},
        {"#note\n\n  [PlayList]\nfile1 = /m/a b \nFILE2=\t/m/c\n", {"/m/a b", "/m/c"}},
        {"[playlist]\nFile1=/m/first\nFile1=/m/second\n", {"/m/first"}},
        {"[playlist]\nFile=/m/x\nFileA=/m/x\nFile-1=/m/x\nFile 1=/m/x\nFile1\nFile2=\n=/m/x\n"
         "File99999999999999999999999=/m/x\nFile4=/m/ok\n",
         {"/m/ok"}},
        {"[playlist]\nNumberOfEntries=0\n", {}},
        {"/m/plain.mp3\nFile1=x.mp3\n", {"/m/plain.mp3", In("File1=x.mp3")}},
    };
    int n = 0;
    for (const Row& row : rows) {
        playlist.ClearList();
        ReadPlaylistFile(playlist, dir.Write("p" + std::to_string(++n) + ".pls", row.text));
        EXPECT_EQ(Stored(), row.expected) << row.text;
        EXPECT_EQ(playlist.StartPath(), row.expected.empty() ? "" : row.expected.front())
            << row.text;
    }
}

TEST_F(PlaylistFileTest, EveryKindOfLineEnd) {
    // The "\n\r" before /e ends two lines, the second of them empty and therefore skipped.
    ReadPlaylistFile(playlist, dir.Write("p.m3u", "/a\r\n/b\r/c\n/d\n\r/e"));
    EXPECT_EQ(Stored(), (Paths{"/a", "/b", "/c", "/d", "/e"}));
}

TEST_F(PlaylistFileTest, Utf8WithOrWithoutBomElseCp932) {
    // The byte order mark has to be removed before lines are judged; left in place it would hide
    // the "#" of the first line and turn that line into an entry.
    ReadPlaylistFile(playlist, dir.Write("utf8.m3u", "\xEF\xBB\xBF#EXTM3U\n/曲/ｶﾀｶﾅ.mp3\n"));
    ReadPlaylistFile(playlist,
                     dir.Write("sjis.m3u", "/\x8B\xC8/\xB6\xC0\xB6\xC5.mp3\r\n/\x82\xA0.mp3\r\n"));
    EXPECT_EQ(Stored(), (Paths{"/曲/ｶﾀｶﾅ.mp3", "/あ.mp3"}));  // the CP932 曲 is a duplicate
}

// Each line is read on its own, so a CP932 line leaves the UTF-8 lines
// beside it as they are; a BOM opens a file of either.
TEST_F(PlaylistFileTest, Utf8AndCp932LinesMixInOneFile) {
    struct Row {
        std::string text;
        Paths expected;
    };
    const Row rows[] = {
        {"/曲/あ.mp3\r\n/\x82\xA0.mp3\r\n/曲/ｶﾀｶﾅ.mp3\r\n",
         {"/曲/あ.mp3", "/あ.mp3", "/曲/ｶﾀｶﾅ.mp3"}},
        {"\xEF\xBB\xBF/曲.mp3\n/\x8B\xC8/\xB6\xC0.mp3\n", {"/曲.mp3", "/曲/ｶﾀ.mp3"}},
        {"[playlist]\nFile1=/曲.mp3\nFile2=/\x82\xA0.mp3\n", {"/曲.mp3", "/あ.mp3"}},
    };
    int n = 0;
    for (const Row& row : rows) {
        playlist.ClearList();
        ReadPlaylistFile(playlist, dir.Write("mixed" + std::to_string(++n) + ".m3u", row.text));
        EXPECT_EQ(Stored(), row.expected) << row.text;
    }
}

// Names of no file on this machine are text: UTF-8 when valid, else CP932,
// which also makes the "\" that ends a CP932 character such as "ソ" part of
// the character and not a separator.
TEST_F(PlaylistFileTest, LinesOfMissingFilesAreDecodedAsCp932) {
    struct Row {
        std::string line;
        std::string expected;
    };
    const Row rows[] = {
        {"/missing/\x83\x65\x83\x58\x83\x67.mp3", "/missing/テスト.mp3"},
        {"/missing/\x83\x5C.mp3", "/missing/ソ.mp3"},
        {"missing\\\x83\x65.mp3", In("missing/テ.mp3")},
        {"/missing/caf\xE9.mp3", "/missing/caf\xEF\xBF\xBD.mp3"},
    };
    int n = 0;
    for (const Row& row : rows) {
        playlist.ClearList();
        ReadPlaylistFile(playlist, dir.Write("old" + std::to_string(++n) + ".m3u", row.line));
        EXPECT_EQ(Stored(), Paths{row.expected}) << row.line;
    }
}

// Linux names are bytes: a line whose bytes name something that exists, as
// the line would be taken (relative to the playlist's folder, "\" as "/" or
// as it stands), is that file or folder, whatever the encoding.
TEST_F(PlaylistFileTest, LinesNamingExistingFilesByTheirBytesAreThoseFiles) {
    std::filesystem::create_directories(In("sub/caf\xE9"));
    for (const char* name :
         {"caf\xE9.mp3", "sub/caf\xE9.mp3", "sub/caf\xE9/in.mp3", "\x83\x5C.mp3", "a\\b.mp3"})
        dir.Write(name, "");
    dir.Write("n\xE9.m3u", "/nested.mp3\n");
    struct Row {
        std::string text;
        Paths expected;
    };
    const Row rows[] = {
        {"caf\xE9.mp3\n", {In("caf\xE9.mp3")}},
        {"sub\\caf\xE9.mp3\n./sub/../caf\xE9.mp3\n", {In("sub/caf\xE9.mp3"), In("caf\xE9.mp3")}},
        {In("\x83\x5C.mp3") + "\n\x83\x5C.mp3\n", {In("\x83\x5C.mp3")}},
        {"a\\b.mp3\n", {In("a\\b.mp3")}},
        {"sub\\caf\xE9\n", {In("sub/caf\xE9/in.mp3")}},
        {"n\xE9.m3u\n", {"/nested.mp3"}},
        {"[playlist]\nFile1=caf\xE9.mp3\nFile2=/missing/\x83\x65.mp3\n",
         {In("caf\xE9.mp3"), "/missing/テ.mp3"}},
    };
    int n = 0;
    for (const Row& row : rows) {
        playlist.ClearList();
        ReadPlaylistFile(playlist, dir.Write("raw" + std::to_string(++n) + ".m3u", row.text));
        EXPECT_EQ(Stored(), row.expected) << row.text;
    }
}

// A line stands for a folder's tracks wherever it names a folder, even one
// called like a track; lines in folders that are gone are tracks.
TEST_F(PlaylistFileTest, LinesNamingFoldersStandForTheirTracks) {
    std::filesystem::create_directories(In("album.mp3"));
    dir.Write("album.mp3/t.mp3", "");
    dir.Write("file.mp3", "");
    ReadPlaylistFile(playlist, dir.Write("p.m3u",
                                         "gone/a.mp3\ngone/b.mp3\nalbum.mp3\nfile.mp3/x.mp3\n"
                                         "gone/../album.mp3/\n/gone/c.mp3\n"));
    EXPECT_EQ(Stored(), (Paths{In("gone/a.mp3"), In("gone/b.mp3"), In("album.mp3/t.mp3"),
                               In("file.mp3/x.mp3"), "/gone/c.mp3"}));
}

// However often its lines repeat, a file adds what a line by line read would.
TEST_F(PlaylistFileTest, RepeatedLinesBeyondAnyListLeaveTheOthersIn) {
    std::string text;
    for (int i = 0; i < 3 * Playlist::kCapacity; ++i) text += "/same\n";
    text += "/after\n";
    for (int i = 0; i < Playlist::kCapacity; ++i) text += "/t" + std::to_string(i) + "\n/same\n";
    playlist.AddEntry("/before");
    ReadPlaylistFile(playlist, dir.Write("p.m3u", text));
    ASSERT_EQ(playlist.Count(), Playlist::kCapacity);
    EXPECT_EQ(playlist.PathAt(2), "/same");
    EXPECT_EQ(playlist.PathAt(3), "/after");
    EXPECT_EQ(playlist.PathAt(Playlist::kCapacity), "/t" + std::to_string(Playlist::kCapacity - 4));
}

TEST_F(PlaylistFileTest, DuplicatesAreNotAddedButCanStartPlayback) {
    playlist.AddEntry("/m/b.mp3");
    ReadPlaylistFile(playlist, dir.Write("p.m3u", "/m/b.mp3\n/m/c.mp3\n"));
    EXPECT_EQ(Stored(), (Paths{"/m/b.mp3", "/m/c.mp3"}));
    EXPECT_EQ(playlist.StartPath(), "/m/b.mp3");
}

TEST_F(PlaylistFileTest, StartPathByPlayMode) {
    const std::string list = dir.Write("p.m3u", "#c\n/1\n/2\n/3\n");
    struct Row {
        std::int16_t mode;
        Paths allowed;
    };
    for (const Row& row :
         {Row{0, {"/1"}}, Row{2, {"/1"}}, Row{1, {"/1", "/2", "/3"}}, Row{7, {"before"}}}) {
        playlist.ClearList();
        playlist.SetPlayMode(row.mode);
        StartFrom("before");
        ReadPlaylistFile(playlist, list);
        EXPECT_NE(std::find(row.allowed.begin(), row.allowed.end(), playlist.StartPath()),
                  row.allowed.end())
            << "mode " << row.mode << " gave " << playlist.StartPath();
    }
}

// The lines are decided apart from the playlist, yet the random draws are
// those of a read line by line: one as each nested file and each folder
// with tracks ends, one for the file itself, in that order.
TEST_F(PlaylistFileTest, RandomDrawsComeInTheOrderOfTheLines) {
    std::filesystem::create_directory(In("music"));
    for (const char* name : {"music/x.mp3", "music/y.mp3"}) dir.Write(name, "");
    dir.Write("sub.m3u", "/s1\n/s2\n");
    const std::string list = dir.Write("main.m3u", "/1\nsub.m3u\nmusic\n/2\n");
    const Paths accepted{"/1", In("sub.m3u"), In("music"), "/2"};
    playlist.SetPlayMode(Playlist::kRandom);
    RandomGenerator twinRandom;
    Playlist twin(twinRandom);
    twin.SetPlayMode(Playlist::kRandom);
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        random.Seed(seed);
        twinRandom.Seed(seed);
        playlist.ClearList();
        ReadPlaylistFile(playlist, list);
        twin.ChooseStartPath({"sub"});
        twin.ChooseStartPath({"x", "y"});
        twin.ChooseStartPath(accepted);
        EXPECT_EQ(playlist.StartPath(), twin.StartPath()) << "seed " << seed;
        EXPECT_EQ(Stored(),
                  (Paths{"/1", "/s1", "/s2", In("music/x.mp3"), In("music/y.mp3"), "/2"}));
    }
}

TEST_F(PlaylistFileTest, EmptyOrMissingFiles) {
    StartFrom("before");
    ReadPlaylistFile(playlist, In("missing.m3u"));
    std::filesystem::create_directory(In("folder.m3u"));
    ReadPlaylistFile(playlist, In("folder.m3u"));
    EXPECT_EQ(playlist.StartPath(), "before");

    ReadPlaylistFile(playlist, dir.Write("empty.m3u", ""));
    EXPECT_EQ(playlist.StartPath(), "");
    EXPECT_EQ(playlist.Count(), 0);
}

TEST_F(PlaylistFileTest, NestedPlaylistsAreFollowedAndCyclesEnd) {
    dir.Write("a.m3u", "/a1\nb.m3u\na.m3u\n/a2\n");
    dir.Write("b.m3u", "/b1\n" + In("a.m3u") + "\nc.M3U\nc.M3U\n");
    dir.Write("c.M3U", "/c1\n");
    playlist.AddEntry(In("a.m3u"));
    EXPECT_EQ(Stored(), (Paths{"/a1", "/b1", "/c1", "/a2"}));
    // The nested file is an accepted line of its own, so it can start.
    EXPECT_EQ(playlist.StartPath(), "/a1");

    // A second outer read reads the files again.
    playlist.ClearList();
    playlist.AddEntry(In("b.m3u"));
    EXPECT_EQ(Stored(), (Paths{"/b1", "/a1", "/a2", "/c1"}));
}

TEST_F(PlaylistFileTest, NestingEndsAtItsDepthLimit) {
    // Each file names a track and the next file: far deeper than a stack
    // could follow.
    for (int i = 0; i < 10000; ++i) {
        dir.Write("p" + std::to_string(i) + ".m3u",
                  "/t" + std::to_string(i) + "\np" + std::to_string(i + 1) + ".m3u\n");
    }
    playlist.AddEntry(In("p0.m3u"));
    // Every file that is read adds one track, so the count equals the number of levels followed.
    // p0.m3u is the first level, hence the last track is numbered one below the limit.
    ASSERT_EQ(playlist.Count(), kMaxPlaylistNesting);
    EXPECT_EQ(Stored().back(), "/t" + std::to_string(kMaxPlaylistNesting - 1));
}

// What only looks like a playlist is read in bounded memory: a link to a
// file of the kernel with no end, a pipe, and a huge sparse file, whose lines
// before the size limit still count.
TEST_F(PlaylistFileTest, FilesThatOnlyLookLikePlaylistsAreReadUpToTheLimit) {
    ::symlink("/proc/self/pagemap", In("pagemap.m3u").c_str());
    ::mkfifo(In("fifo.m3u").c_str(), 0600);
    const std::string sparse = In("sparse.m3u");
    {
        std::ofstream out(sparse, std::ios::binary);
        out << "/first.mp3\n";
        const std::string whole = "\n/whole.mp3\n";
        // Places the text so that the final line end of /whole.mp3 is the last byte within the
        // limit and /cut.mp3 starts just past it. The leading "\n" ends the run of zero bytes that
        // the hole reads as, which gives /whole.mp3 a line of its own.
        out.seekp(std::streamoff(kMaxPlaylistReadBytes - whole.size()));
        out << whole << "/cut.mp3\n";
        out.seekp(std::streamoff(1) << 30);
        out << "/beyond.mp3\n";
    }
    std::filesystem::resize_file(sparse, std::uintmax_t(2) << 30);

    // The content of pagemap depends on the kernel, so any entries are accepted and only a normal
    // exit counts.
    ExpectReadInLimitedMemory(In("pagemap.m3u"), std::nullopt);
    // Nothing ever writes to this pipe, so a reader that waited for a writer would hang the test.
    ExpectReadInLimitedMemory(In("fifo.m3u"), Paths{});
    ExpectReadInLimitedMemory(sparse, Paths{"/first.mp3", "/whole.mp3"});
}

TEST_F(PlaylistFileTest, BeyondAThousandLinesEverythingIsStillAdded) {
    std::string text;
    for (int i = 1; i <= 1500; ++i) text += "/t" + std::to_string(i) + "\n";
    const std::string list = dir.Write("big.m3u", text);
    random.Seed(3);
    playlist.SetPlayMode(Playlist::kRandom);
    for (int round = 0; round < 50; ++round) {
        playlist.ClearList();
        ReadPlaylistFile(playlist, list);
        ASSERT_EQ(playlist.Count(), 1500);
        const int drawn = std::stoi(playlist.StartPath().substr(2));
        EXPECT_GE(drawn, 1);
        EXPECT_LE(drawn, 1000);  // only the remembered lines can start
    }
}

TEST_F(PlaylistFileTest, JunkNeverCrashes) {
    std::string junk;
    // The factor is odd, so each stretch of 256 steps holds every byte value once, NUL and both
    // line-end characters included.
    for (int i = 0; i < 4096; ++i) junk += char((i * 7919) % 256);
    ReadPlaylistFile(playlist, dir.Write("junk.m3u", junk));
    ReadPlaylistFile(playlist, dir.Write("junk.pls", "[playlist]\n" + junk + "\nFile" + junk));
    // The s suffix keeps the NULs, where a plain literal would end at the first. Leading NULs are
    // dropped and a later one ends the path, which leaves "/nul-led" without its tail.
    ReadPlaylistFile(playlist, dir.Write("nul.m3u", "\0\0/nul-led\0tail\n/x\0\r\n"s));
    // A single line of 10 MiB must not keep the next one from being read; a read limit below that
    // size would lose /after.
    ReadPlaylistFile(playlist,
                     dir.Write("long.m3u", "/" + std::string(10 << 20, 'y') + "\n/after\n"));
    EXPECT_GT(playlist.FindEntry("/nul-led"), 0);
    EXPECT_GT(playlist.FindEntry("/x"), 0);
    EXPECT_GT(playlist.FindEntry("/after"), 0);
    EXPECT_LE(playlist.Count(), Playlist::kCapacity);
}

TEST_F(PlaylistFileTest, WriterGivesCrLfLinesAndRoundTrips) {
    for (const char* path : {"/m/a b.mp3", "", "/曲/ｶﾀｶﾅ.mp3", "/m/c.mp3"}) playlist.AddEntry(path);
    const std::string list = In("out.m3u");
    // The exact comparison below fails if any of this older text survives the save.
    dir.Write("out.m3u", "stale line that must go\r\nand another\r\n");
    ASSERT_TRUE(WritePlaylistFile(playlist, list));
    EXPECT_EQ(testing::ReadFile(list), "/m/a b.mp3\r\n\r\n/曲/ｶﾀｶﾅ.mp3\r\n/m/c.mp3\r\n");

    RandomGenerator otherRandom;
    Playlist loaded(otherRandom);
    ReadPlaylistFile(loaded, list);
    Paths back;
    for (const PlaylistEntry& entry : loaded.Entries()) back.push_back(entry.path);
    EXPECT_EQ(back,
              (Paths{"/m/a b.mp3", "/曲/ｶﾀｶﾅ.mp3", "/m/c.mp3"}));  // the empty line is a comment
}

// What the list held comes back byte for byte for any name the file system
// holds: Latin-1, CP932 (from archives unpacked as they came from Japanese
// Windows, "ソ" ending in the byte of "\"), UTF-8, a "\" of a Linux name.
TEST_F(PlaylistFileTest, SaveThenLoadGivesBackEveryNameByteForByte) {
    const Paths names = {"caf\xE9.mp3", "\x83\x65\x83\x58\x83\x67.mp3", "\x83\x5C.mp3",
                         "曲/ｶﾀｶﾅ.mp3", "caf\xE9/\x83\x65.mp3",         "a\\b.mp3"};
    Paths saved;
    for (const std::string& name : names) {
        std::filesystem::create_directories(std::filesystem::path(In(name)).parent_path());
        saved.push_back(dir.Write(name, ""));
        playlist.AddEntry(saved.back());
    }
    const std::string list = In("all.m3u");
    ASSERT_TRUE(WritePlaylistFile(playlist, list));

    RandomGenerator otherRandom;
    Playlist loaded(otherRandom);
    ReadPlaylistFile(loaded, list);
    Paths back;
    for (const PlaylistEntry& entry : loaded.Entries()) back.push_back(entry.path);
    EXPECT_EQ(back, saved);
    for (const std::string& path : back) EXPECT_TRUE(FileExists(path)) << path;

    ASSERT_TRUE(WritePlaylistFile(loaded, list));  // a second save writes the same bytes
    std::string expected;
    for (const std::string& path : saved) expected += path + "\r\n";
    EXPECT_EQ(testing::ReadFile(list), expected);
}

TEST_F(PlaylistFileTest, EmptyListWritesAnEmptyFileThatLoadsAsNothing) {
    const std::string list = In("empty.m3u");
    ASSERT_TRUE(WritePlaylistFile(playlist, list));
    EXPECT_EQ(testing::ReadFile(list), "");
    playlist.AddBatch({"/x"});
    playlist.ClearList();
    ReadPlaylistFile(playlist, list);
    EXPECT_EQ(playlist.Count(), 0);
    EXPECT_EQ(playlist.StartPath(), "");
}

// A playlist lies where the user saved it, where no start-up looks for the
// temporary file of a save that was killed.
TEST_F(PlaylistFileTest, ASaveRemovesWhatAKilledSaveOfTheSameFileLeft) {
    playlist.AddEntry("/m/new.mp3");
    const std::string list = dir.Write("saved.m3u", "/m/old.mp3\r\n");
    // The name is the playlist's own name followed by the infix and six characters. Only leftovers
    // that begin with the name of the saved file are removed, so the one belonging to other.m3u
    // has to stay.
    dir.Write("saved.m3u.korimba-Ab12Cd", "/m/ha");
    dir.Write("other.m3u.korimba-Ab12Cd", "/m/ha");  // for the next save of other.m3u
    ASSERT_TRUE(WritePlaylistFile(playlist, list));
    EXPECT_EQ(testing::ReadFile(list), "/m/new.mp3\r\n");
    EXPECT_FALSE(std::filesystem::exists(In("saved.m3u.korimba-Ab12Cd")));
    EXPECT_TRUE(std::filesystem::exists(In("other.m3u.korimba-Ab12Cd")));
}

TEST_F(PlaylistFileTest, WriterFailureIsReported) {
    EXPECT_FALSE(WritePlaylistFile(playlist, In("missing/out.m3u")));
    // A folder already stands where the file should go; the writer has to return false, as it does
    // when the parent folder is missing.
    std::filesystem::create_directory(In("folder.m3u"));
    EXPECT_FALSE(WritePlaylistFile(playlist, In("folder.m3u")));
}

}  // namespace
}  // namespace korimba
