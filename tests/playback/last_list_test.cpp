// The list kept between runs: what the exit writes and what a start without
// names reads back of it.
#include "playback/LastList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace korimba {
namespace {

namespace fs = std::filesystem;

class LastListTest : public ::testing::Test {
protected:
    std::vector<std::string> Paths(const Playlist& list) const {
        std::vector<std::string> paths;
        for (const PlaylistEntry& entry : list.Entries()) paths.push_back(entry.path);
        return paths;
    }
    // The tracks named, as a run had them in its list.
    void Fill(const std::vector<std::string>& names) {
        for (const std::string& name : names) written.AddTrack(name.empty() ? "" : dir / name);
    }

    testing::TempDir dir;
    const std::string path = dir / "last.m3u";
    RandomGenerator random;
    Playlist written{random};
    Playlist read{random};
};

TEST_F(LastListTest, TheListAndItsPlaceComeBackAsTheyWere) {
    Fill({"一曲目.mp3", "二曲目 ソ.mp3", "3.mp3"});
    ASSERT_TRUE(WriteLastList(written, dir / "二曲目 ソ.mp3", 83400, path));
    EXPECT_EQ(testing::ReadFile(path), "#LastEntry=2\r\n#LastPosition=83400\r\n" +
                                           dir / "一曲目.mp3\r\n" + dir / "二曲目 ソ.mp3\r\n" +
                                           dir / "3.mp3\r\n");
    const std::optional<LastPlace> place = ReadLastList(read, path);
    ASSERT_TRUE(place);
    EXPECT_EQ(place->entry, 2);
    EXPECT_EQ(place->milliseconds, 83400);
    EXPECT_EQ(Paths(read), Paths(written));
}

// A blank entry is an empty line, which a read passes over: the place counts
// the entries as they come back.
TEST_F(LastListTest, ThePlaceIsTheEntryAsTheListReadsBack) {
    written.AddEntry("");
    Fill({"a.mp3", "b.mp3"});
    ASSERT_TRUE(WriteLastList(written, dir / "b.mp3", 5, path));
    const std::optional<LastPlace> place = ReadLastList(read, path);
    ASSERT_TRUE(place);
    EXPECT_EQ(read.PathAt(place->entry), dir / "b.mp3");
}

TEST_F(LastListTest, ATrackNotInTheListKeepsTheListWithoutAPlace) {
    Fill({"a.mp3"});
    for (const std::string current : {std::string(), dir / "elsewhere.mp3"}) {
        Playlist back{random};
        ASSERT_TRUE(WriteLastList(written, current, 40, path));
        EXPECT_FALSE(ReadLastList(back, path));
        EXPECT_EQ(Paths(back), Paths(written));
    }
}

// Files the exit did not write as they stand: nothing of them is taken.
TEST_F(LastListTest, AMissingOrDamagedFileGivesAnEmptyList) {
    const std::string entry = dir / "a.mp3";
    const struct {
        const char* what;
        std::string bytes;
    } damaged[] = {
        {"a playlist of another's", entry + "\r\n"},
        {"junk", std::string("\x89PNG\r\n\x1a\n\0\0", 10) + entry + "\r\n"},
        {"a zero byte", "#LastEntry=1\r\n#LastPosition=3\r\n" + entry + std::string("\0", 1)},
        {"no position", "#LastEntry=1\r\n" + entry + "\r\n"},
        {"a place that is no number", "#LastEntry=x\r\n#LastPosition=3\r\n" + entry + "\r\n"},
        {"a negative place", "#LastEntry=1\r\n#LastPosition=-3\r\n" + entry + "\r\n"},
        {"an entry beyond the numbers", "#LastEntry=99999\r\n#LastPosition=3\r\n" + entry + "\r\n"},
    };
    EXPECT_FALSE(ReadLastList(read, path));  // missing
    EXPECT_EQ(read.Count(), 0);
    for (const auto& file : damaged) {
        dir.Write("last.m3u", file.bytes);
        EXPECT_FALSE(ReadLastList(read, path)) << file.what;
        EXPECT_EQ(read.Count(), 0) << file.what;
    }
}

TEST_F(LastListTest, AnEntryBeyondTheListKeepsTheListWithoutAPlace) {
    const std::string entry = dir / "a.mp3";
    for (const char* place : {"2", "0"}) {
        Playlist back{random};
        dir.Write("last.m3u",
                  "#LastEntry=" + std::string(place) + "\r\n#LastPosition=3\r\n" + entry + "\r\n");
        EXPECT_FALSE(ReadLastList(back, path)) << place;
        EXPECT_EQ(Paths(back), std::vector<std::string>{entry}) << place;
    }
}

// A write that fails leaves the last list that was kept.
TEST_F(LastListTest, AFailedWriteKeepsTheOldFile) {
    Fill({"a.mp3"});
    ASSERT_TRUE(WriteLastList(written, dir / "a.mp3", 7, path));
    const std::string kept = testing::ReadFile(path);
    Fill({"b.mp3"});
    fs::permissions(path, fs::perms::owner_read);
    EXPECT_FALSE(WriteLastList(written, dir / "b.mp3", 9, path));
    EXPECT_EQ(testing::ReadFile(path), kept);
    EXPECT_FALSE(WriteLastList(written, dir / "b.mp3", 9, ""));  // a run without state
}

}  // namespace
}  // namespace korimba
