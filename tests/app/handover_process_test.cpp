#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>

#include "common/TextHelpers.h"
#include "handover/HandOver.h"
#include "handover/TitleMarker.h"
#include "playlist_worker/PlaylistWorker.h"
#include "tests/app/HandOverTestSupport.h"
#include "tests/support/RecordingMessageBoxes.h"

namespace korimba {
namespace {

using namespace std::chrono_literals;
using testing::ChildProcess;
using Names = std::vector<std::string>;

TEST(HandOverProcesses, ManySendersAtOnceEachFileArrivesOnce) {
    testing::ProgramFolder program;
    RandomGenerator random;
    Playlist playlist{random};
    testing::PlayedEntries player;
    HandOverReceiver receiver{program.paths, program.scope};
    PlaylistWorker batches;  // for no batch here: they hold tracks alone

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
            testing::RecordingMessageBoxes messages;
            return SendFiles(program.paths, program.scope, names, own, messages);
        }));
    }

    // The receiver ticks far more often than the player's timer would.
    const bool handedOver = testing::WaitUntil(
        [&] {
            receiver.ReceiveFiles(playlist, batches,
                                  [&](std::int16_t entry) { player.Play(playlist, entry); });
            const bool sendersEnded = std::all_of(senders.begin(), senders.end(), [](auto& sender) {
                return sender->WaitForExit(0ms);
            });
            return sendersEnded && !FileExists(program.paths.listPath);
        },
        10s);
    ASSERT_TRUE(handedOver);
    for (auto& sender : senders) EXPECT_EQ(sender->WaitForExit(0ms), EXIT_SUCCESS);

    Names stored;
    for (const PlaylistEntry& entry : playlist.Entries()) stored.push_back(entry.path);
    std::sort(stored.begin(), stored.end());
    std::sort(tracks.begin(), tracks.end());
    EXPECT_EQ(stored, tracks);
    // The first line of the last batch read plays.
    ASSERT_FALSE(player.calls.empty());
    EXPECT_EQ(player.calls.back(), "open " + playlist.StartPath());
    EXPECT_FALSE(FileExists(program.paths.lockPath));
}

// What the program does with its hand-over from its start on, without its
// windows and engine: one process of many started together. The one that
// becomes the player adds its own name as its command line does, and when
// goOn is given, finishes its start-up only once that file exists, as a
// player does that is still starting while the others hand over. It then
// ticks its receiver until `expected` names have arrived and no sender is at
// work, emptying its playlist after every tick so that a name arriving twice
// is seen twice, and writes every name that arrived, one a line, to report.
int StartLikeTheProgram(const testing::ProgramFolder& program, const std::string& name,
                        std::size_t expected, const std::optional<std::string>& goOn,
                        const std::string& report) {
    const AppPaths& paths = program.paths;
    const std::optional<InstanceLock> instance = ClaimInstance(paths, program.scope);
    RandomGenerator random;
    random.Seed(static_cast<std::uint64_t>(::getpid()));
    testing::RecordingMessageBoxes messages;
    if (!instance) return SendFiles(paths, program.scope, {name}, random, messages);

    if (goOn && !testing::WaitUntil([&] { return FileExists(*goOn); }, 10s)) return EXIT_FAILURE;
    HandOverReceiver receiver(paths, program.scope);
    PlaylistWorker batches;  // for no batch here: they hold tracks alone
    Playlist playlist{random};
    testing::PlayedEntries player;
    playlist.AddEntry(LongPathOf(name));
    Names arrived;
    testing::WaitUntil(
        [&] {
            receiver.ReceiveFiles(playlist, batches,
                                  [&](std::int16_t entry) { player.Play(playlist, entry); });
            for (const PlaylistEntry& entry : playlist.Entries()) arrived.push_back(entry.path);
            playlist.ClearList();
            const bool quiet = !FileExists(paths.listPath) && !FileExists(paths.lockPath) &&
                               !TitleExists(program.scope, kSenderTitle);
            return arrived.size() >= expected && quiet;
        },
        5s);
    std::ofstream out(report);
    for (const std::string& path : arrived) out << path << '\n';
    return out.flush() ? EXIT_SUCCESS : EXIT_FAILURE;
}

struct StartsCase {
    int processes;
    bool playerStartsSlowly;  // every sender has ended before the player goes on
};

// Many files opened at once, each as a start of its own, with no player
// running yet: one start becomes the player, the others hand over to it.
TEST(HandOverProcesses, StartsTogetherEachNameArrivesOnce) {
    const StartsCase cases[] = {{4, false}, {4, true},    {20, false},
                                {20, true}, {100, false}, {100, true}};
    constexpr int kRounds = 3;
    for (const StartsCase& row : cases) {
        for (int round = 0; round < kRounds; ++round) {
            SCOPED_TRACE(::testing::Message() << row.processes << " starts, slow player "
                                              << row.playerStartsSlowly << ", round " << round);
            const testing::ProgramFolder program;
            const std::string goOn = program.dir / "go";
            const std::string report = program.dir / "arrived";
            Names names;
            std::vector<std::unique_ptr<ChildProcess>> starts;
            for (int i = 0; i < row.processes; ++i) {
                names.push_back(program.Track("track" + std::to_string(i) + ".mp3"));
                const std::string name = names.back();
                const auto size = static_cast<std::size_t>(row.processes);
                const std::optional<std::string> wait =
                    row.playerStartsSlowly ? std::optional(goOn) : std::nullopt;
                starts.push_back(std::make_unique<ChildProcess>(
                    [&program, name, size, wait, &report](const auto&) {
                        return StartLikeTheProgram(program, name, size, wait, report);
                    }));
            }
            if (row.playerStartsSlowly) {
                const bool sendersEnded = testing::WaitUntil(
                    [&] {
                        return std::count_if(starts.begin(), starts.end(), [](auto& start) {
                                   return start->WaitForExit(0ms).has_value();
                               }) == row.processes - 1;
                    },
                    10s);
                ASSERT_TRUE(sendersEnded);
                program.dir.Write("go", "");
            }
            for (auto& start : starts) ASSERT_EQ(start->WaitForExit(10s), EXIT_SUCCESS);

            Names arrived;
            std::ifstream in(report);
            for (std::string line; std::getline(in, line);) arrived.push_back(line);
            std::sort(arrived.begin(), arrived.end());
            std::sort(names.begin(), names.end());
            EXPECT_EQ(arrived, names);
        }
    }
}

}  // namespace
}  // namespace korimba
