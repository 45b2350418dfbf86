/*
 * Drives a Playlist through its public calls and compares the stored paths, positions and choices
 * with expected values. The first tests cover how paths get in, how they are found again, and what
 * removal, swapping and clearing leave behind. The later ones ask for the next or previous track
 * and turn the answer into the calls a controller would make, mostly from one table of scenarios.
 * Positions count from 1 throughout, and 0 stands for no entry.
 */
#include "playlist/Playlist.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace korimba {
namespace {

using namespace std::string_literals;
using Paths = std::vector<std::string>;

// GoogleTest builds a new fixture for each test, so no list, position or start path carries over
// from one to another.
class PlaylistTest : public ::testing::Test {
protected:
    // Goes through AddEntry and not AddBatch, because AddEntry stores an empty path where AddBatch
    // leaves it out, and several cases need empty entries.
    void Fill(const Paths& paths) {
        for (const std::string& path : paths) playlist.AddEntry(path);
    }
    Paths Stored() const {
        Paths paths;
        for (const PlaylistEntry& entry : playlist.Entries()) paths.push_back(entry.path);
        return paths;
    }

    // What the playback controller does with a choice: the calls it makes,
    // as "open PATH" or "restart".
    Paths Follow(const PlayChoice& choice) {
        // The index is read for kOpen only. It is a position in the list as it stands now, so the
        // list must not change between the choice and this call.
        switch (choice.kind) {
        case PlayChoice::kNothing: return {};
        case PlayChoice::kOpen: return {"open " + playlist.PathAt(choice.index)};
        case PlayChoice::kRestart: return {"restart"};
        }
        return {};
    }

    // Must stay declared before playlist, which is constructed from it: members are initialised in
    // declaration order. Tests seed it directly to make the playlist's draws repeatable.
    RandomGenerator random;
    Playlist playlist{random};
};

TEST_F(PlaylistTest, AddEntrySkipsDuplicatesOfTheCleanedPath) {
    // Duplicates are judged on the path as it will be stored, whichever form
    // came first.
    Fill({"/m/a.mp3", "/m/a.mp3", "/m/A.mp3", "  /m/b.mp3  ", "/m/b.mp3", "/m/c.mp3", " /m/c.mp3",
          "/m/c.mp3\0junk"s, "\0\r\n/m/c.mp3 "s, "", "", "   "});
    // Twelve inputs leave five entries. The text from an inner NUL on is dropped, leading NUL and
    // line-end characters are stripped, and three blanks clean to the empty path, which is already
    // there. Case still tells two paths apart.
    EXPECT_EQ(Stored(), (Paths{"/m/a.mp3", "/m/A.mp3", "/m/b.mp3", "/m/c.mp3", ""}));
    EXPECT_EQ(playlist.FindEntry("/m/A.mp3"), 2);
    EXPECT_EQ(playlist.FindEntry("/m/c.mp3"), 4);
    EXPECT_EQ(playlist.FindEntry(""), 5);
    // FindEntry compares its argument as given. The padded form is not found although AddEntry
    // would treat it as a duplicate, so callers have to pass the cleaned path.
    EXPECT_EQ(playlist.FindEntry(" /m/c.mp3"), 0);
    EXPECT_EQ(playlist.FindEntry("/m/none.mp3"), 0);
}

TEST_F(PlaylistTest, PlaylistFileNamesAreNeverStored) {
    // Checked by the last three letters of the cleaned path only, in any
    // case; missing files read as nothing.
    Fill({"/m/list.m3u", "/m/LIST.PLS", "/m/x.Pls", "/m/plainm3u", " /m/y.m3u  ", "/m/a.mp3"});
    // "/m/plainm3u" is left out as well, since no dot is needed before the three letters.
    EXPECT_EQ(Stored(), (Paths{"/m/a.mp3"}));
}

TEST_F(PlaylistTest, AFullListRefusesFurtherPaths) {
    for (int i = 0; i < Playlist::kCapacity; ++i) playlist.AddEntry("/m/" + std::to_string(i));
    playlist.AddEntry("/m/one-too-many");
    EXPECT_EQ(playlist.Count(), Playlist::kCapacity);
    EXPECT_EQ(playlist.FindEntry("/m/one-too-many"), 0);
    // Numbering began at 0, so the entry at position 30000 is "/m/29999"; one position further
    // reads as an empty path.
    EXPECT_EQ(playlist.PathAt(Playlist::kCapacity), "/m/29999");
    EXPECT_EQ(playlist.PathAt(Playlist::kCapacity + 1), "");
}

TEST_F(PlaylistTest, RemoveAndClearKeepPositionAndStartPath) {
    Fill({"/a", "/b", "/c"});
    playlist.MarkPlaying("/c");
    playlist.AddBatch({"/b"});
    // AddBatch leaves the position on "/c". Its only path is a duplicate and adds nothing, yet it
    // becomes the start path checked at the end.
    EXPECT_EQ(playlist.Position(), 3);
    playlist.RemoveEntry(1);
    EXPECT_EQ(Stored(), (Paths{"/b", "/c"}));
    EXPECT_EQ(playlist.FindEntry("/c"), 2);
    // "/c" is now at 2 while the position still says 3, one past the end. Code using Position must
    // expect it to exceed Count after a removal.
    EXPECT_EQ(playlist.Position(), 3);
    playlist.ClearList();
    EXPECT_EQ(playlist.Count(), 0);
    EXPECT_EQ(playlist.FindEntry("/b"), 0);
    EXPECT_EQ(playlist.Position(), 3);
    EXPECT_EQ(playlist.StartPath(), "/b");
}

TEST_F(PlaylistTest, ABatchStartsAtItsFirstPathAndLeavesOutEmptyOnes) {
    playlist.AddBatch({"/x", "", "/y"});
    EXPECT_EQ(Stored(), (Paths{"/x", "/y"}));
    EXPECT_EQ(playlist.StartPath(), "/x");
    playlist.AddBatch({"", "/z"});
    EXPECT_EQ(Stored(), (Paths{"/x", "/y", "/z"}));
    // The start path is the batch's first element as given, not the first one stored: "/z" is
    // added, but the empty string before it decides.
    EXPECT_EQ(playlist.StartPath(), "");
    playlist.AddBatch({});
    EXPECT_EQ(playlist.StartPath(), "");
}

// The index behind FindEntry must give exactly what a scan gives: the first
// match, duplicates included, through every change of the list.
TEST_F(PlaylistTest, FindEntryMatchesALinearScanThroughEveryChange) {
    random.Seed(7);
    auto scan = [&](const std::string& text) {
        for (int i = 1; i <= playlist.Count(); ++i)
            if (playlist.PathAt(i) == text) return i;
        return 0;
    };
    // Nine spellings clean to six distinct paths, so adds often meet a duplicate and the list
    // stays short.
    const Paths pool{"/a", "/b", "/c", "/d", "", " ", " /a", "/a ", "/e"};
    for (int step = 0; step < 4000; ++step) {
        const int action = int(random.NextUnit() * 10);
        const int pick = int(random.NextUnit() * pool.size());
        // Draws 0 to 4 add, 5 to 7 swap, 8 removes, and 9 clears only on steps divisible by 50, so
        // that the list has time to grow. A draw whose size check fails falls to the next branch:
        // a swap with one entry left removes it instead.
        if (action < 5)
            playlist.AddEntry(pool[pick]);
        else if (action < 8 && playlist.Count() > 1)
            playlist.SwapWithNext(1 + int(random.NextUnit() * (playlist.Count() - 1)));
        else if (action < 9 && playlist.Count() > 0)
            playlist.RemoveEntry(1 + int(random.NextUnit() * playlist.Count()));
        else if (step % 50 == 0)
            playlist.ClearList();
        for (const std::string& text : {"/a"s, "/b"s, "/c"s, "/d"s, "/e"s, ""s})
            ASSERT_EQ(playlist.FindEntry(text), scan(text)) << "step " << step << " text " << text;
    }
}

TEST_F(PlaylistTest, SwapWithNextMovesEntries) {
    Fill({"/a", "/b", "/c"});
    playlist.SwapWithNext(2);
    EXPECT_EQ(Stored(), (Paths{"/a", "/c", "/b"}));
    playlist.SwapWithNext(3);  // no next entry: nothing happens
    playlist.SwapWithNext(0);
    EXPECT_EQ(Stored(), (Paths{"/a", "/c", "/b"}));
    EXPECT_EQ(playlist.FindEntry("/b"), 3);
}

TEST_F(PlaylistTest, NextAndPreviousPathWrap) {
    EXPECT_EQ(playlist.NextPath(0), "");
    EXPECT_EQ(playlist.PreviousPath(1), "");
    playlist.AddEntry("/only");
    EXPECT_EQ(playlist.NextPath(1), "/only");
    EXPECT_EQ(playlist.PreviousPath(1), "/only");
    Fill({"/b", "/c"});
    // Positions 0 and 4 lie outside the three entries. From either, next gives the first entry and
    // previous the last.
    const struct {
        int index;
        const char* next;
        const char* previous;
    } rows[] = {{0, "/only", "/c"},
                {1, "/b", "/c"},
                {2, "/c", "/only"},
                {3, "/only", "/b"},
                {4, "/only", "/c"}};
    for (const auto& row : rows) {
        EXPECT_EQ(playlist.NextPath(row.index), row.next) << row.index;
        EXPECT_EQ(playlist.PreviousPath(row.index), row.previous) << row.index;
    }
}

TEST_F(PlaylistTest, RandomIndexStaysInRangeAndReachesEveryEntry) {
    random.Seed(1);
    // The upper bound is the argument and not the list's count; the playlist is empty here.
    for (int i = 0; i < 100; ++i) EXPECT_EQ(playlist.RandomIndex(1), 1);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int index = playlist.RandomIndex(7);
        ASSERT_GE(index, 1);
        ASSERT_LE(index, 7);
        seen.insert(index);
    }
    EXPECT_EQ(seen.size(), 7u);
}

// One play-order scenario: the list, the entry marked playing (none before
// the first play), what changed in the list since, the current track, the
// command, and what the controller is asked to do.
struct OrderCase {
    // Also becomes the generated test's name, so it must be unique and hold only characters
    // GoogleTest accepts.
    const char* name;
    Paths list;
    // 0 follows the list, 1 draws at random, 2 repeats the current track; the table uses 7 and -1
    // as unknown modes.
    std::int16_t playMode;
    const char* marked;
    std::function<void(Playlist&)> changed;
    std::string current;
    bool next;  // ChooseNext, else ChoosePrevious
    Paths calls;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in OrderCase's namespace;
// otherwise failures print the raw bytes of the struct.
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class PlayOrderTest : public PlaylistTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(PlayOrderTest, ChoosesTheRightTrack) {
    const OrderCase& c = GetParam();
    Fill(c.list);
    playlist.SetPlayMode(c.playMode);
    // Marking comes before the change, while the path is still in the list; the change then makes
    // the position stale.
    if (c.marked) playlist.MarkPlaying(c.marked);
    if (c.changed) c.changed(playlist);
    const PlayChoice choice =
        c.next ? playlist.ChooseNext(c.current) : playlist.ChoosePrevious(c.current);
    EXPECT_EQ(Follow(choice), c.calls);
}

const Paths kFive{"/1", "/2", "/3", "/4", "/5"};
// Puts "/4" in third place with the position still 3. Next then opens "/4", and previous opens
// "/1", not "/2".
void RemoveThird(Playlist& playlist) { playlist.RemoveEntry(3); }
// Leaves the one entry without a path, the position past the list's end.
void KeepTheEmptyEntry(Playlist& playlist) {
    while (playlist.Count() > 1) playlist.RemoveEntry(playlist.Count());
}
void ClearAll(Playlist& playlist) { playlist.ClearList(); }

// Cases that draw at random use a one-entry list, which leaves a single possible result. In
// StalePositionFollowsTheMovedTrack the swap gives /1, /3, /2: counting from "/2" at its new place
// 3 wraps to "/1", while the old position 2 would lead to "/2" again. In SkipsEmptyEntriesWrapping
// the search from 2 passes the empty places 3 and 1 and comes back to "/2" itself. Previous does
// not search on, so an empty neighbour opens nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayOrderTest,
    ::testing::Values(
        OrderCase{"ListNext", kFive, 0, "/2", {}, "/2", true, {"open /3"}},
        OrderCase{"ListNextWrapsToFirst", kFive, 0, "/5", {}, "/5", true, {"open /1"}},
        OrderCase{"ListPreviousWrapsToLast", kFive, 0, "/1", {}, "/1", false, {"open /5"}},
        OrderCase{"NothingPlayedYetNextIsFirst", kFive, 0, nullptr, {}, "", true, {"open /1"}},
        OrderCase{"NothingPlayedYetPreviousIsLast", kFive, 0, nullptr, {}, "", false, {"open /5"}},
        OrderCase{"PlayingTrackRemovedNextTakesItsPlace",
                  kFive,
                  0,
                  "/3",
                  RemoveThird,
                  "/3",
                  true,
                  {"open /4"}},
        OrderCase{
            "PlayingTrackRemovedPrevious", kFive, 0, "/3", RemoveThird, "/3", false, {"open /1"}},
        OrderCase{"StalePositionFollowsTheMovedTrack",
                  {"/1", "/2", "/3"},
                  0,
                  "/2",
                  [](Playlist& playlist) { playlist.SwapWithNext(2); },
                  "/2",
                  true,
                  {"open /1"}},
        OrderCase{"SkipsEmptyEntriesAfterThePlayingTrack",
                  {"/1", "", "", "/4"},
                  0,
                  "/1",
                  {},
                  "/1",
                  true,
                  {"open /4"}},
        OrderCase{
            "SkipsEmptyEntriesWrapping", {"", "/2", ""}, 0, "/2", {}, "/2", true, {"open /2"}},
        OrderCase{"PreviousDoesNotSkip", {"/1", "", "/3"}, 0, "/3", {}, "/3", false, {}},
        OrderCase{"OnlyAnEmptyEntryOpensNothing", {""}, 0, nullptr, {}, "", true, {}},
        OrderCase{"OnlyEmptyEntriesOpenNothing",
                  {"", "/gone"},
                  0,
                  "/gone",
                  KeepTheEmptyEntry,
                  "/gone",
                  true,
                  {}},
        OrderCase{"EmptyListOpensNothing", {"/a", "/b", "/x"}, 0, "/x", ClearAll, "/x", true, {}},
        OrderCase{"RepeatRestartsTheCurrentTrack", kFive, 2, "/2", {}, "/2", true, {"restart"}},
        OrderCase{"RepeatPreviousRestartsToo", kFive, 2, "/2", {}, "/2", false, {"restart"}},
        OrderCase{
            "RepeatWithoutTrackPlaysRandom", {"/only"}, 2, nullptr, {}, "", true, {"open /only"}},
        OrderCase{
            "RandomPicksFromTheList", {"/only"}, 1, "/only", {}, "/only", false, {"open /only"}},
        OrderCase{"RandomOnEmptyListDoesNothing", {}, 1, nullptr, {}, "", true, {}},
        OrderCase{"UnknownModeDoesNothing", kFive, 7, "/1", {}, "/1", true, {}},
        OrderCase{"UnknownModePreviousDoesNothing", kFive, -1, "/1", {}, "/1", false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlaylistTest, SkippingKeepsPositionInsideTheList) {
    Fill({"", "/x", "/gone"});
    playlist.MarkPlaying("/gone");
    KeepTheEmptyEntry(playlist);
    // Confirms the starting point: one entry is left and the position is 3, outside the list.
    ASSERT_EQ(playlist.Position(), 3);
    EXPECT_EQ(playlist.ChooseNext("/gone").kind, PlayChoice::kNothing);
    // Even a choice of nothing has to bring the position back into range, here to 1.
    EXPECT_GE(playlist.Position(), 1);
    EXPECT_LE(playlist.Position(), playlist.Count());
}

// The controller marks each track it opens; the list goes round and round.
TEST_F(PlaylistTest, ListModeWrapsForEver) {
    Fill({"/a", "/b"});
    // Empty until the first choice, which therefore opens "/a", the first entry.
    std::string current;
    Paths calls;
    for (int i = 0; i < 5; ++i) {
        const PlayChoice choice = playlist.ChooseNext(current);
        ASSERT_EQ(choice.kind, PlayChoice::kOpen);
        calls.push_back("open " + playlist.PathAt(choice.index));
        current = playlist.PathAt(choice.index);
        playlist.MarkPlaying(current);
    }
    EXPECT_EQ(calls, (Paths{"open /a", "open /b", "open /a", "open /b", "open /a"}));
}

}  // namespace
}  // namespace korimba
