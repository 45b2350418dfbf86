#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "app/HandOver.h"
#include "common/TextHelpers.h"
#include "tests/app/HandOverTestSupport.h"
#include "tests/playlist/FakeTrackPlayer.h"

namespace korimba {
namespace {

using namespace std::chrono_literals;
using testing::ChildProcess;
using Names = std::vector<std::string>;

TEST(HandOverProcesses, ManySendersAtOnceEachFileArrivesOnce) {
    testing::ProgramFolder program;
    RandomGenerator random;
    Playlist playlist{random};
    testing::FakeTrackPlayer player{playlist};
    HandOverReceiver receiver{program.paths, program.scope};

    // Every sender brings a file of its own, one they all share and one that
    // does not exist.
    const std::string shared = program.Track("shared.mp3");
    Names tracks{shared};
    std::vector<std::unique_ptr<ChildProcess>> senders;
    for (int i = 0; i < 20; ++i) {
        tracks.push_back(program.Track("sender" + std::to_string(i) + ".mp3"));
        const Names names{tracks.back(), shared, program.dir / "missing.mp3"};
        senders.push_back(std::make_unique<ChildProcess>([&](const auto&) {
            RandomGenerator own;
            own.Seed(static_cast<std::uint64_t>(::getpid()));
            return SendFiles(program.paths, program.scope, names, own);
        }));
    }

    // The receiver ticks far more often than the player's timer would.
    const bool handedOver = testing::WaitUntil(
        [&] {
            receiver.ReceiveFiles(playlist, player, [] {});
            const bool sendersEnded = std::all_of(senders.begin(), senders.end(),
                                                  [](auto& sender) { return sender->WaitForExit(0ms); });
            return sendersEnded && !FileExists(program.paths.listPath);
        },
        10s);
    ASSERT_TRUE(handedOver);
    for (auto& sender : senders) EXPECT_EQ(sender->WaitForExit(0ms), EXIT_SUCCESS);

    Names stored;
    for (const PlaylistEntry& entry : playlist.entries()) stored.push_back(entry.path);
    std::sort(stored.begin(), stored.end());
    std::sort(tracks.begin(), tracks.end());
    EXPECT_EQ(stored, tracks);
    // The first line of the last batch read plays.
    ASSERT_FALSE(player.calls.empty());
    EXPECT_EQ(player.calls.back(), "open " + playlist.startPath);
    EXPECT_FALSE(FileExists(program.paths.lockPath));
}

}  // namespace
}  // namespace korimba
