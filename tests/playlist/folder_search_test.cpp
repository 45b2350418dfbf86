/*
 * Checks how folders are searched for tracks and how the finds reach a playlist. The fixture
 * builds a small tree, which tests walk directly, search in two steps (enter the folder, then find
 * its tracks) or add to the playlist as an entry. Entering a folder changes the working folder of
 * the whole process, so the fixture notes it first and restores it afterwards.
 */
#include "playlist/FolderSearch.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "playlist/Playlist.h"
#include "tests/support/TempDir.h"

namespace korimba {
namespace {

using Names = std::vector<std::string>;
namespace fs = std::filesystem;

// a.mp3, B.MP3, c.wav, xmp3 and sub/d.mp3: what the folder search is about.
class FolderSearchTest : public ::testing::Test {
protected:
    FolderSearchTest() {
        for (const char* name : {"a.mp3", "B.MP3", "c.wav", "xmp3"}) dir.Write(name, "x");
        fs::create_directory(dir / "sub");
        dir.Write("sub/d.mp3", "x");
    }
    // This body runs before the members are destroyed, so the process has left the temporary
    // folder by the time dir goes.
    ~FolderSearchTest() override { fs::current_path(startFolder); }

    Names Entries() const {
        Names names;
        for (const PlaylistEntry& entry : playlist.Entries()) names.push_back(entry.path);
        return names;
    }
    // Both steps of the playlist window's search: the system's words when
    // it fails, else what it appended.
    std::string Search(const std::string& start, int levels) {
        // An empty string means the folder was entered. On failure the playlist is not touched.
        std::string error = EnterSearchFolder(start);
        if (!error.empty()) return error;
        const FolderSearchResult found = FindSearchedTracks(start, levels);
        playlist.AddFoundTracks(found.tracks);
        return found.error;
    }
    Names Found(const std::string& folder, int levels) const {
        Names found;
        WalkFolders(folder, levels, [&found](std::string path) { found.push_back(path); });
        return found;
    }

    // Initialised before any test body can enter another folder, so it holds the one the test
    // began in.
    fs::path startFolder = fs::current_path();
    testing::TempDir dir;
    RandomGenerator random;
    Playlist playlist{random};
};

TEST_F(FolderSearchTest, FlacOggAndOpusFilesAreTracksByTheirDottedEndings) {
    fs::create_directory(dir / "other");
    for (const char* name : {"a.flac", "b.OGG", "c.oga", "d.Opus", "eflac", "f.ogg.txt", "g.wav"})
        dir.Write(std::string("other/") + name, "x");
    // "eflac" has no dot before its ending, "f.ogg.txt" has the wrong last ending, and wav files
    // are not taken as tracks.
    EXPECT_EQ(Found(dir / "other", 0), (Names{dir / "other/a.flac", dir / "other/b.OGG",
                                              dir / "other/c.oga", dir / "other/d.Opus"}));
}

TEST_F(FolderSearchTest, FilesOfAFolderComeInNameOrderBeforeItsSubfolders) {
    // Names are ordered by their bytes, so the capital "B" comes before "a". "xmp3" shows that the
    // mp3 ending counts even without a dot, unlike flac above.
    const Names level0{dir / "B.MP3", dir / "a.mp3", dir / "xmp3"};
    EXPECT_EQ(Found(dir.Path(), 0), level0);
    Names all = level0;
    all.push_back(dir / "sub/d.mp3");
    EXPECT_EQ(Found(dir.Path(), kAllFolderLevels), all);
    // A folder given with its trailing "/", as a drive's root is, gives no "//".
    EXPECT_EQ(Found(dir.Path() + "/", kAllFolderLevels), all);
}

TEST_F(FolderSearchTest, SearchAppendsSkipsDuplicatesAndStaysInTheStartFolder) {
    playlist.AddEntry("/elsewhere/first.mp3");
    EXPECT_EQ(Search(dir.Path(), 0), "");
    const Names once{"/elsewhere/first.mp3", dir / "B.MP3", dir / "a.mp3", dir / "xmp3"};
    EXPECT_EQ(Entries(), once);
    // The second search finds the same three paths again, and all of them are skipped as
    // duplicates.
    EXPECT_EQ(Search(dir.Path(), 0), "");
    EXPECT_EQ(Entries(), once);
    EXPECT_EQ(fs::current_path(), fs::path(dir.Path()));
}

TEST_F(FolderSearchTest, AStartFolderThatCannotBeEnteredSaysWhyAndKeepsTheList) {
    playlist.AddEntry("/elsewhere/first.mp3");
    // The expected texts say that the file or folder was not found and, for a.mp3, that it is not
    // a folder.
    EXPECT_EQ(Search(dir / "gone", kAllFolderLevels), "ファイルまたはフォルダが見つかりません");
    EXPECT_EQ(Search(dir / "a.mp3", 0), "フォルダではありません");
    EXPECT_EQ(Entries(), Names{"/elsewhere/first.mp3"});
}

TEST_F(FolderSearchTest, LinkLoopsAndUnreadableFoldersNeitherHangNorStopTheWalk) {
    // "up" leads back to the start folder and "self" to sub itself, so following them blindly
    // would never end. The expected list has d.mp3 once, which shows that neither link is walked
    // as a new folder.
    fs::create_directory_symlink("..", dir / "sub/up");
    fs::create_directory_symlink(dir / "sub", dir / "sub/self");
    fs::create_directory(dir / "sub/locked");
    dir.Write("sub/locked/e.mp3", "x");
    fs::create_directory(dir / "z");
    dir.Write("z/f.mp3", "x");
    fs::permissions(dir / "sub/locked", fs::perms::none);
    // Root can read a folder whatever its mode, so the expected list takes in e.mp3 when the
    // permissions do not hold.
    const bool lockedHolds = ::access((dir / "sub/locked").c_str(), R_OK) != 0;  // not as root

    Names expected{dir / "B.MP3", dir / "a.mp3", dir / "xmp3", dir / "sub/d.mp3"};
    if (!lockedHolds) expected.push_back(dir / "sub/locked/e.mp3");
    expected.push_back(dir / "z/f.mp3");
    EXPECT_EQ(Found(dir.Path(), kAllFolderLevels), expected);
}

// A folder that can be entered but not listed fails at the walk, which may
// run on another thread, and says why.
TEST_F(FolderSearchTest, AStartFolderThatCannotBeListedSaysWhy) {
    fs::create_directory(dir / "blind");
    // The execute bit alone lets the process enter the folder but not read its names, so the first
    // step succeeds and the error comes from the second.
    fs::permissions(dir / "blind", fs::perms::owner_exec);
    if (::access((dir / "blind").c_str(), R_OK) == 0) GTEST_SKIP() << "permissions do not hold";
    EXPECT_EQ(EnterSearchFolder(dir / "blind"), "");
    const FolderSearchResult found = FindSearchedTracks(dir / "blind", 0);
    EXPECT_EQ(found.error, "アクセスが拒否されました");
    EXPECT_EQ(found.tracks, Names{});
}

// The stop flag is set from another thread; the walk ends at the next entry.
TEST_F(FolderSearchTest, AWalkEndsOnceItsStopFlagIsSet) {
    std::atomic<bool> stop = false;
    Names found;
    WalkFolders(
        dir.Path(), kAllFolderLevels,
        [&](std::string path) {
            found.push_back(path);
            // Set while the first track is being reported, so B.MP3 is still kept but a.mp3 is
            // never reached. The flag stays set, and the search below therefore finds nothing at
            // all.
            stop = true;
        },
        &stop);
    EXPECT_EQ(found, Names{dir / "B.MP3"});
    EXPECT_EQ(FindSearchedTracks(dir.Path(), kAllFolderLevels, &stop).tracks, Names{});
}

TEST_F(FolderSearchTest, AFolderThatVanishesDuringTheWalkIsPassedOver) {
    fs::create_directory(dir / "z");
    dir.Write("z/f.mp3", "x");
    Names found;
    WalkFolders(dir.Path(), kAllFolderLevels, [&](std::string path) {
        found.push_back(path);
        // The first report comes before the walk gets to z, which is gone by then. Later calls
        // find nothing to remove and do no harm.
        fs::remove_all(dir / "z");
    });
    EXPECT_EQ(found, (Names{dir / "B.MP3", dir / "a.mp3", dir / "xmp3", dir / "sub/d.mp3"}));
}

TEST_F(FolderSearchTest, AFolderAddedAsAnEntryStandsForItsTracks) {
    playlist.AddEntry(dir.Path());
    // Adding a folder takes the files directly in it, so sub/d.mp3 is not among them.
    EXPECT_EQ(Entries(), (Names{dir / "B.MP3", dir / "a.mp3", dir / "xmp3"}));
    EXPECT_EQ(playlist.StartPath(), dir / "B.MP3");
    // Found again, the tracks are not doubled, and still choose what plays.
    playlist.AddBatch({""});  // a batch of nothing to start
    // The trailing "/" must not lead to paths with "//", which would differ from the stored ones
    // and raise the count to 6.
    playlist.AddEntry(dir.Path() + "/");
    EXPECT_EQ(playlist.Count(), 3);
    EXPECT_EQ(playlist.StartPath(), dir / "B.MP3");

    playlist.ClearList();
    playlist.SetPlayMode(Playlist::kRandom);
    // sub holds a single track, so the start path is certain even in random mode.
    playlist.AddEntry(dir / "sub");
    EXPECT_EQ(playlist.StartPath(), dir / "sub/d.mp3");
}

// A user may name a folder called like a track; what a walk found is a
// track whatever it is called.
TEST_F(FolderSearchTest, AFolderNamedLikeATrackStandsForItsTracksWhereTheUserNamesIt) {
    fs::create_directory(dir / "album.mp3");
    dir.Write("album.mp3/t.mp3", "x");
    playlist.AddEntry(dir / "album.mp3");
    EXPECT_EQ(Entries(), Names{dir / "album.mp3/t.mp3"});
    playlist.AddTrack(dir / "album.mp3");
    EXPECT_EQ(Entries(), (Names{dir / "album.mp3/t.mp3", dir / "album.mp3"}));
}

// One FolderTest answers as IsFolder, whichever paths it was asked before.
TEST_F(FolderSearchTest, AFolderTestAnswersAsIsFolder) {
    fs::create_directory(dir / "sub/deeper");
    fs::create_directory_symlink(dir / "sub", dir / "link");
    const std::string paths[] = {
        dir / "gone/a.mp3",
        dir / "gone/sub",
        dir / "gone",
        dir / "sub",
        dir / "sub/",
        dir / "sub/deeper",
        dir / "sub/d.mp3",
        dir / "link/deeper",
        dir / "link",
        dir / "a.mp3/sub",
        dir / "sub/gone/x",
        dir / "sub/deeper/../deeper",
        "/",
        "/tmp",
        "sub",
        "",
        dir / "gone/../sub",
    };
    FolderTest test;
    // The second round repeats each question after all the others have been asked, so an answer
    // that depended on what the test remembers would differ from IsFolder.
    for (int round = 0; round < 2; ++round)
        for (const std::string& path : paths)
            EXPECT_EQ(test.IsFolder(path), IsFolder(path)) << path;
    // The loop compares two answers with each other and would pass if both were wrong. This pins
    // one of them down: a folder reached through a link is a folder.
    EXPECT_TRUE(test.IsFolder(dir / "link/deeper"));
}

TEST_F(FolderSearchTest, NamesThatAreNoUtf8AreFoundAsTheirBytes) {
    // The byte 0x83 cannot begin a UTF-8 character, so a walk that converted names through UTF-8
    // would fail or change this one.
    const std::string cp932Name = "\x83\x65\x83\x58\x83\x67.mp3";  // テスト in CP932
    fs::create_directory(dir / "jp");
    dir.Write("jp/" + cp932Name, "x");
    EXPECT_EQ(Found(dir / "jp", 0), Names{dir / ("jp/" + cp932Name)});
}

}  // namespace
}  // namespace korimba
