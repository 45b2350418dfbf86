// What the desktop's media controls are told, apart from the bus.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "mpris/CoverArt.h"
#include "mpris/MprisModel.h"
#include "mpris/MprisService.h"
#include "tests/support/TempDir.h"

namespace korimba {
namespace {

TEST(MprisModelTest, EngineStatesMapToPlaybackStatus) {
    // Three states have a status of their own; any other number, such as 7 or -1, must read as
    // Stopped, so that an unexpected state still gives a status MPRIS defines.
    const std::pair<std::int32_t, std::string_view> table[] = {
        {0, "Stopped"}, {1, "Playing"}, {2, "Paused"}, {7, "Stopped"}, {-1, "Stopped"}};
    for (const auto& [state, status] : table) EXPECT_EQ(PlaybackStatusOf(state), status) << state;
}

TEST(MprisModelTest, FileUrisEscapeEveryByteButUnreservedOnesAndComeBackWhole) {
    const std::pair<std::string, std::string> table[] = {
        {"/music/a.mp3", "file:///music/a.mp3"},
        {"/music/My Song #1 (50%).mp3", "file:///music/My%20Song%20%231%20%2850%25%29.mp3"},
        {"/曲/夜.mp3", "file:///%E6%9B%B2/%E5%A4%9C.mp3"},
        {"/raw/\x82\xa0.mp3", "file:///raw/%82%A0.mp3"},  // CP932 bytes as the disk holds them
    };
    // Both directions are checked for each row, so no byte may be lost on the way, even in a path
    // that is not valid UTF-8.
    for (const auto& [path, uri] : table) {
        EXPECT_EQ(FileUriOf(path), uri);
        EXPECT_EQ(PathOfFileUri(uri), path) << uri;
    }
}

TEST(MprisModelTest, OnlyLocalFileUrisGiveAPath) {
    // The host localhost counts as this machine.
    EXPECT_EQ(PathOfFileUri("file://localhost/tmp/a%20b.mp3"), "/tmp/a b.mp3");
    // Hex digits may be lower case too, and an escaped slash becomes a real one in the path.
    EXPECT_EQ(PathOfFileUri("file:///tmp/a%2fb.mp3"), "/tmp/a/b.mp3");
    // In order: another scheme, another host, no absolute path, nothing after the slashes, no
    // scheme, an escape cut short, one that is not hex, a zero byte (it would end the path early
    // as a C string), a query, and a scheme in capitals, since the case must match.
    for (const char* uri :
         {"http://example.org/a.mp3", "file://otherhost/a.mp3", "file:relative.mp3", "file://",
          "/tmp/a.mp3", "file:///tmp/a%2", "file:///tmp/a%zz.mp3", "file:///tmp/a%00.mp3",
          "file:///tmp/a.mp3?x=1", "FILE:///tmp/a.mp3"})
        EXPECT_FALSE(PathOfFileUri(uri)) << uri;
}

TEST(MprisModelTest, MetadataComesFromTheTagInMicrosecondsAndOurObjectPaths) {
    engine::TagFields tag;
    tag.title = "夜に駆ける";
    tag.artist = "ヨアソビ";
    tag.album = "THE BOOK";
    const TrackMetadata metadata = MetadataOf(3, "/music/夜.mp3", 261, tag, "/run/art.jpg");
    EXPECT_EQ(metadata.trackId, "/org/korimba/track/3");
    // The length goes in as seconds and comes out as microseconds: 261 * 1,000,000.
    EXPECT_EQ(metadata.lengthMicroseconds, 261'000'000);
    EXPECT_EQ(metadata.url, "file:///music/%E5%A4%9C.mp3");
    EXPECT_EQ(metadata.title, tag.title);
    EXPECT_EQ(metadata.artist, tag.artist);
    EXPECT_EQ(metadata.album, tag.album);
    EXPECT_EQ(metadata.artUrl, "file:///run/art.jpg");

    // A negative length becomes 0, and empty tag fields stay empty: the file's name is not put in
    // the title's place.
    const TrackMetadata bare = MetadataOf(4, "/a.mp3", -1, {}, {});
    EXPECT_EQ(bare.lengthMicroseconds, 0);
    EXPECT_TRUE(bare.title.empty() && bare.artist.empty() && bare.album.empty());
    EXPECT_TRUE(bare.artUrl.empty());
    EXPECT_NE(bare.trackId, metadata.trackId);
}

TEST(MprisModelTest, VolumeIsTheBarAsAFractionAndBack) {
    // Many hundredths have no exact double, so a way back that merely cut off the fraction could
    // land one step too low.
    for (int bar : {0, 1, 37, 50, 99, 100}) EXPECT_EQ(VolumeBarOf(VolumeFractionOf(bar)), bar);
    EXPECT_DOUBLE_EQ(VolumeFractionOf(50), 0.5);
    EXPECT_DOUBLE_EQ(VolumeFractionOf(130), 1.0);
    EXPECT_DOUBLE_EQ(VolumeFractionOf(-3), 0.0);
    EXPECT_EQ(VolumeBarOf(0.254), 25);
    EXPECT_EQ(VolumeBarOf(1.7), 100);
    EXPECT_EQ(VolumeBarOf(-0.2), 0);
    // NaN fails every ordered comparison, so a plain clamp could let it through to the integer
    // conversion, which is undefined for it.
    EXPECT_EQ(VolumeBarOf(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(MprisModelTest, ASessionBusIsThereByItsAddressOrTheUsersSocket) {
    testing::TempDir run;
    EXPECT_TRUE(SessionBusAvailable("unix:path=/x", nullptr));
    // An empty address counts as none, so the folder decides, and it holds no bus yet.
    EXPECT_FALSE(SessionBusAvailable("", run.Path().c_str()));
    EXPECT_FALSE(SessionBusAvailable(nullptr, nullptr));
    EXPECT_FALSE(SessionBusAvailable(nullptr, "relative"));
    // The right name is not enough: it has to belong to a socket.
    run.Write("bus", "not a socket");
    EXPECT_FALSE(SessionBusAvailable(nullptr, run.Path().c_str()));
}

TEST(CoverArtTest, OneTracksPictureAtATimeInAPrivateFolder) {
    testing::TempDir run;
    const std::string folder = ArtFolderIn(run.Path().c_str());
    EXPECT_EQ(folder, run / "korimba");
    {
        CoverArt art(folder);
        const std::string first = art.Write(1, {"png", "first"});
        ASSERT_FALSE(first.empty());
        EXPECT_EQ(testing::ReadFile(first), "first");
        EXPECT_EQ(std::filesystem::path(first).extension(), ".png");
        struct stat info {};
        ASSERT_EQ(::stat(folder.c_str(), &info), 0);
        // Write made the folder itself, with no rights for group or others.
        EXPECT_EQ(info.st_mode & 0777, 0700u);

        const std::string second = art.Write(2, {"jpg", "second"});
        EXPECT_NE(second, first);
        EXPECT_FALSE(std::filesystem::exists(first));
        EXPECT_EQ(testing::ReadFile(second), "second");
        art.Clear();
        EXPECT_FALSE(std::filesystem::exists(second));
        EXPECT_TRUE(art.Write(3, {"png", ""}).empty());
        // This picture is not cleared, so the check after the block sees whether the destructor
        // removes it.
        EXPECT_FALSE(art.Write(4, {"gif", "last"}).empty());
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder));  // the player's end takes it away
    EXPECT_TRUE(ArtFolderIn(nullptr).empty());
    EXPECT_TRUE(ArtFolderIn("relative").empty());
}

TEST(CoverArtTest, TheFirstPictureRemovesThoseOfPlayersThatHaveEnded) {
    testing::TempDir run;
    std::filesystem::create_directory(run / "korimba");
    std::filesystem::permissions(run / "korimba", std::filesystem::perms::owner_all);
    // Above the largest process number Linux gives.
    const std::string ended = run.Write("korimba/art-999999999-4.png", "x");
    // The parent process is still there while the test runs, so its number stands for a living
    // player.
    const std::string living =
        run.Write("korimba/art-" + std::to_string(::getppid()) + "-2.jpg", "x");
    // The prefix fits but no process number follows, so the file is not a player's to remove.
    const std::string users = run.Write("korimba/art-notes.txt", "x");
    CoverArt art(run / "korimba");
    ASSERT_FALSE(art.Write(1, {"png", "mine"}).empty());
    EXPECT_FALSE(std::filesystem::exists(ended));
    EXPECT_TRUE(std::filesystem::exists(living));
    EXPECT_TRUE(std::filesystem::exists(users));
}

TEST(CoverArtTest, AFolderOthersCanEnterOrALinkTakesNoPicture) {
    testing::TempDir run;
    std::filesystem::create_directory(run / "open");
    std::filesystem::permissions(run / "open", std::filesystem::perms::all);
    EXPECT_TRUE(CoverArt(run / "open").Write(1, {"png", "x"}).empty());
    std::filesystem::create_directory(run / "real");
    std::filesystem::permissions(run / "real", std::filesystem::perms::owner_all);
    // The target's own rights are right, so the link is the one reason to refuse; following it
    // would put the picture into real.
    std::filesystem::create_directory_symlink(run / "real", run / "link");
    EXPECT_TRUE(CoverArt(run / "link").Write(1, {"png", "x"}).empty());
    EXPECT_TRUE(std::filesystem::is_empty(run / "real"));
}

}  // namespace
}  // namespace korimba
