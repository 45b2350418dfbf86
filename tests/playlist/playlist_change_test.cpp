/*
 * Checks what a playlist tells its observer when it changes: the kind of change, the first
 * position, counted from 1, and the number of entries. The fixture ties a playlist to a recording
 * observer. Tests change the list and then call Taken, which hands over the record and empties it,
 * so an expectation covers just what happened since the call before.
 */
#include "playlist/PlaylistChange.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "playlist/FolderSearch.h"
#include "playlist/Playlist.h"
#include "tests/playlist/RecordingPlaylistObserver.h"
#include "tests/support/TempDir.h"

namespace korimba {
namespace {

using Changes = std::vector<PlaylistChange>;
using Paths = std::vector<std::string>;
namespace fs = std::filesystem;

constexpr PlaylistChange::Kind kInserted = PlaylistChange::kInserted;
constexpr PlaylistChange::Kind kRemoved = PlaylistChange::kRemoved;
constexpr PlaylistChange::Kind kChanged = PlaylistChange::kChanged;
constexpr PlaylistChange::Kind kReset = PlaylistChange::kReset;

TEST(CoalescedTest, AppendsStayOneInsertionAnythingElseIsAReset) {
    // countAfter is the length of the list after both changes, and a reset covers positions 1 to
    // that length. The block {3, 2} fills positions 3 and 4, so a later insertion at 3, 4 or 5
    // touches it and the counts add up: 2 + 4 = 6. One at 6 leaves an old entry between, and so
    // does one at 2, which pushes the old second entry to 3 and the block to 4. Even two equal
    // changes of another kind become a reset.
    const struct {
        PlaylistChange earlier, later;
        int countAfter;
        PlaylistChange coalesced;
    } rows[] = {
        {{kInserted, 3, 2}, {kInserted, 5, 4}, 8, {kInserted, 3, 6}},  // after the block
        {{kInserted, 3, 2}, {kInserted, 3, 1}, 5, {kInserted, 3, 3}},  // before it
        {{kInserted, 3, 2}, {kInserted, 4, 1}, 5, {kInserted, 3, 3}},  // inside it
        {{kInserted, 3, 2}, {kInserted, 6, 1}, 7, {kReset, 1, 7}},     // a gap between
        {{kInserted, 3, 2}, {kInserted, 2, 1}, 5, {kReset, 1, 5}},
        {{kReset, 1, 0}, {kInserted, 1, 5}, 5, {kReset, 1, 5}},  // a clear, then a read
        {{kInserted, 1, 5}, {kReset, 1, 0}, 0, {kReset, 1, 0}},
        {{kInserted, 1, 5}, {kRemoved, 2, 1}, 4, {kReset, 1, 4}},
        {{kChanged, 1, 2}, {kChanged, 1, 2}, 3, {kReset, 1, 3}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Coalesced(row.earlier, row.later, row.countAfter), row.coalesced)
            << ::testing::PrintToString(row.earlier) << ", " << ::testing::PrintToString(row.later);
}

class PlaylistChangeTest : public ::testing::Test {
protected:
    // The members are complete when this body runs, so the observer exists before the playlist can
    // tell it anything.
    PlaylistChangeTest() { playlist.SetObserver(&observer); }
    ~PlaylistChangeTest() override { fs::current_path(startFolder); }

    void Fill(const Paths& paths) {
        for (const std::string& path : paths) playlist.AddEntry(path);
    }
    Paths Stored() const {
        Paths paths;
        for (const PlaylistEntry& entry : playlist.Entries()) paths.push_back(entry.path);
        return paths;
    }
    // Leaves an empty record behind.
    Changes Taken() { return std::exchange(observer.changes, {}); }
    // A folder of a.mp3, b.mp3, C.MP3 and d.wav, and sub/e.mp3.
    std::string MusicFolder() {
        fs::create_directories(dir / "music/sub");
        for (const char* name : {"a.mp3", "b.mp3", "C.MP3", "d.wav", "sub/e.mp3"})
            dir.Write(std::string("music/") + name, "x");
        return dir / "music";
    }

    fs::path startFolder = fs::current_path();
    testing::TempDir dir;
    RandomGenerator random;
    Playlist playlist{random};
    testing::RecordingPlaylistObserver observer;
};

TEST_F(PlaylistChangeTest, EachChangeIsToldWithItsRange) {
    Fill({"/a", "/b", "/b", "/c"});  // the duplicate changes nothing
    EXPECT_EQ(Taken(), (Changes{{kInserted, 1, 1}, {kInserted, 2, 1}, {kInserted, 3, 1}}));
    playlist.SwapWithNext(2);
    playlist.SwapWithNext(3);  // no next entry
    playlist.RemoveEntry(1);
    playlist.RemoveEntry(3);  // no such entry
    playlist.ClearList();
    playlist.ClearList();  // already empty
    // The swap touches positions 2 and 3, hence 2+2. After the removal two entries are left, so
    // removing the third tells nothing. A cleared list is told as a reset with count 0.
    EXPECT_EQ(Taken(), (Changes{{kChanged, 2, 2}, {kRemoved, 1, 1}, {kReset, 1, 0}}));
}

TEST_F(PlaylistChangeTest, NobodyIsToldWithoutAnObserver) {
    EXPECT_TRUE(playlist.Observed());
    playlist.SetObserver(nullptr);
    EXPECT_FALSE(playlist.Observed());
    Fill({"/a"});
    {
        const Playlist::ChangeBatch batch(playlist);
        Fill({"/b"});
        playlist.SetObserver(&observer);  // sees the list as it stands from now on
        Fill({"/c"});
    }
    Fill({"/d"});
    // "/b" went in at position 2 before the observer was set and is not told. "/c" is told when
    // the batch ends, "/d" at once.
    EXPECT_EQ(Taken(), (Changes{{kInserted, 3, 1}, {kInserted, 4, 1}}));
}

TEST_F(PlaylistChangeTest, ABatchIsToldOnceAtTheEndOfTheOutermost) {
    Fill({"/a"});
    Taken();
    {
        const Playlist::ChangeBatch batch(playlist);
        Fill({"/b", "/c"});
        {
            const Playlist::ChangeBatch inner(playlist);
            Fill({"/d"});
        }
        // The inner batch has ended, but the outer one still holds the changes back.
        EXPECT_EQ(Taken(), Changes{});
        Fill({"/a", "/e"});
    }
    // "/b", "/c", "/d" and "/e" take positions 2 to 5, and the repeated "/a" adds nothing, so the
    // appends merge into 2+4.
    EXPECT_EQ(Taken(), (Changes{{kInserted, 2, 4}}));
    {
        const Playlist::ChangeBatch nothingChanges(playlist);
        Fill({"/a"});
    }
    EXPECT_EQ(Taken(), Changes{});
    {
        const Playlist::ChangeBatch batch(playlist);
        playlist.RemoveEntry(1);
        Fill({"/f"});
    }
    // Five entries less one plus one make five. A removal and an insertion do not merge into one
    // range, so the whole list is told as reset.
    EXPECT_EQ(Taken(), (Changes{{kReset, 1, 5}}));
}

// The folder is walked once and what it holds appended as one insertion,
// with the rules of AddEntry: duplicates skipped, the list's capacity kept.
TEST_F(PlaylistChangeTest, AFolderIsAppendedAsOneInsertion) {
    const std::string music = MusicFolder();
    Fill({"/m/first.mp3", music + "/b.mp3"});
    Taken();
    playlist.AddEntry(music);
    // b.mp3 keeps its earlier place, and the other two follow in byte order, "C" before "a". The
    // wav file and the subfolder's track are left out.
    EXPECT_EQ(Stored(),
              (Paths{"/m/first.mp3", music + "/b.mp3", music + "/C.MP3", music + "/a.mp3"}));
    EXPECT_EQ(Taken(), (Changes{{kInserted, 3, 2}}));
    playlist.AddEntry(music);  // all there already
    EXPECT_EQ(Taken(), Changes{});

    playlist.ClearList();
    // Fills all places but one, so the first track of the folder, C.MP3, gets the last place and
    // the others are dropped.
    for (int i = 1; i < Playlist::kCapacity; ++i) playlist.AddEntry("/m/" + std::to_string(i));
    Taken();
    playlist.AddEntry(music);
    EXPECT_EQ(playlist.PathAt(Playlist::kCapacity), music + "/C.MP3");
    EXPECT_EQ(Taken(), (Changes{{kInserted, Playlist::kCapacity, 1}}));
}

TEST_F(PlaylistChangeTest, ASearchIsAppendedAsOneInsertion) {
    const std::string music = MusicFolder();
    Fill({"/m/first.mp3"});
    Taken();
    const FolderSearchResult found = FindSearchedTracks(music, kAllFolderLevels);
    EXPECT_EQ(found.error, "");
    playlist.AddFoundTracks(found.tracks);
    // With all levels searched, sub/e.mp3 joins the three tracks of the folder itself: 1 + 4 = 5.
    EXPECT_EQ(playlist.Count(), 5);
    EXPECT_EQ(Taken(), (Changes{{kInserted, 2, 4}}));
}

// Tracks, a folder and a nested playlist, read as one insertion; what is in
// the list already is skipped.
TEST_F(PlaylistChangeTest, APlaylistFileIsReadAsOneInsertion) {
    const std::string music = MusicFolder();
    dir.Write("nested.m3u", "/m/x.mp3\r\n/m/y.mp3\r\n");
    const std::string list =
        dir.Write("list.m3u", "/m/first.mp3\r\n/m/z.mp3\r\nmusic\r\nnested.m3u\r\n");
    Fill({"/m/first.mp3"});
    Taken();
    playlist.AddEntry(list);
    // first.mp3 is skipped as a duplicate. z.mp3, three tracks from the folder and two from the
    // nested list make six new entries, at positions 2 to 7.
    EXPECT_EQ(playlist.Count(), 7);
    EXPECT_EQ(Taken(), (Changes{{kInserted, 2, 6}}));
}

}  // namespace
}  // namespace korimba
