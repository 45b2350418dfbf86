#include "handover/HandOver.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <QCoreApplication>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <thread>

#include "common/FileIo.h"
#include "common/SystemErrors.h"
#include "common/TextHelpers.h"
#include "handover/HandOverFiles.h"
#include "handover/InstanceLock.h"
#include "handover/TitleMarker.h"
#include "tests/app/HandOverTestSupport.h"
#include "tests/playlist/RecordingPlaylistObserver.h"
#include "tests/support/AnotherUser.h"
#include "tests/support/HeldPlaylistWorker.h"
#include "tests/support/RecordingMessageBoxes.h"

namespace korimba {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using testing::ChildProcess;
using testing::FlockHolder;
using testing::ReadFile;
using Names = std::vector<std::string>;

class HandOverTest : public ::testing::Test {
protected:
    std::string In(const std::string& name) const { return program.dir / name; }
    Names InAll(const Names& names) const {
        Names paths;
        for (const std::string& name : names) paths.push_back(In(name));
        return paths;
    }
    Names Stored() const {
        Names paths;
        for (const PlaylistEntry& entry : playlist.Entries()) paths.push_back(entry.path);
        return paths;
    }
    // The text with every "@" replaced by the program folder.
    std::string WithFolder(const std::string& text) const {
        std::string result;
        for (const char c : text) result += c == '@' ? program.dir.Path() : std::string(1, c);
        return result;
    }
    void Tick() { Tick(receiver); }
    // One tick of the running player's timer, and the events until a batch
    // read on the worker has been added.
    void Tick(HandOverReceiver& tickOf) {
        StartTick(tickOf);
        ASSERT_TRUE(batches.Finish());
    }
    void StartTick(HandOverReceiver& tickOf) {
        tickOf.ReceiveFiles(playlist, batches.worker,
                            [this](std::int16_t entry) { player.Play(playlist, entry); });
    }

    // Runs the sender in a child process, so that a sender that hangs fails
    // the test instead of stopping it.
    std::optional<int> Send(const AppPaths& paths, const Names& names,
                            std::chrono::milliseconds staleLockAge = kStaleLockAge) {
        // The child fills its own copy of messages, so tests that read what was shown call
        // SendFiles directly instead.
        ChildProcess sender([&](const auto&) {
            RandomGenerator random;
            return SendFiles(paths, program.scope, names, random, messages, staleLockAge);
        });
        // An empty result means the sender was still running after five seconds. It equals neither
        // exit code, so the caller's comparison fails.
        return sender.WaitForExit(5s);
    }

    // The paths of a program in a folder that every user may write, inside
    // the program folder, which the other user may pass through.
    AppPaths SharedFolder(const std::string& name) const {
        ::chmod(program.dir.Path().c_str(), 0711);
        std::filesystem::create_directory(In(name));
        ::chmod(In(name).c_str(), 0777);
        return BuildAppPaths(In(name + "/korimba"));
    }

    testing::ProgramFolder program;
    const AppPaths& paths = program.paths;
    RandomGenerator random;
    Playlist playlist{random};
    testing::PlayedEntries player;
    HandOverReceiver receiver{paths, program.scope};
    testing::HeldPlaylistWorker batches;
    testing::RecordingMessageBoxes messages;
};

// ---------------------------------------------------------------- receiver

enum class Sender { kNone, kLockFile, kWindow, kHoldingListFile };

struct ReceiveCase {
    const char* name = "";
    Names inPlaylist = {};                 // tracks already in the list
    std::optional<std::string> list = {};  // the list file, "@" for the folder
    Sender before = Sender::kNone;         // at work when the tick starts
    Sender afterAdding = Sender::kNone;    // starts once the batch is added
    Names entries = {};                    // the list afterwards
    // Can be set while opened is empty: when a sender turns up after the adding, the first track
    // is remembered but not played.
    std::string startPath = {};            // track name; "" for empty
    std::string opened = {};               // track name; "" when nothing is opened
    bool listLeft = false;                 // the list file stays as it was
};

// The first line of a batch alone chooses the track. With none.mp3 missing in front, b.mp3 is
// added but nothing plays, and a junk first line has the same effect. The duplicate row adds
// nothing, yet plays b.mp3 because it was named first. A playlist file in front counts through its
// first track: list.m3u gives b.mp3 and c.mp3, a.mp3 follows, and b.mp3 plays. The junk row needs
// its s suffix, as the text would otherwise end at the first NUL.
const ReceiveCase kReceiveCases[] = {
    {.name = "PlaysTheFirstLineOfTheBatch",
     .list = "@/a.mp3\r\n@/b.mp3\r\n",
     .entries = {"a.mp3", "b.mp3"},
     .startPath = "a.mp3",
     .opened = "a.mp3"},
    {.name = "LockFileBeforeLeavesTheListForLater",
     .list = "@/a.mp3\r\n",
     .before = Sender::kLockFile,
     .listLeft = true},
    {.name = "SenderWindowBeforeLeavesTheListForLater",
     .list = "@/a.mp3\r\n",
     .before = Sender::kWindow,
     .listLeft = true},
    {.name = "ListFileHeldBySenderIsNotWaitedFor",
     .list = "@/a.mp3\r\n",
     .before = Sender::kHoldingListFile,
     .listLeft = true},
    {.name = "NoListFileNothingHappens"},
    {.name = "EmptyListFileIsDeleted", .list = ""},
    {.name = "MissingFirstFileLeavesStartPathEmpty",
     .list = "@/none.mp3\r\n@/b.mp3\r\n",
     .entries = {"b.mp3"}},
    {.name = "DuplicateIsFoundAndPlayed",
     .inPlaylist = {"a.mp3", "b.mp3"},
     .list = "@/b.mp3\r\n@/a.mp3\r\n",
     .entries = {"a.mp3", "b.mp3"},
     .startPath = "b.mp3",
     .opened = "b.mp3"},
    {.name = "LockFileAfterAddingKeepsTheBatchUnplayed",
     .list = "@/a.mp3\r\n@/b.mp3\r\n",
     .afterAdding = Sender::kLockFile,
     .entries = {"a.mp3", "b.mp3"},
     .startPath = "a.mp3"},
    {.name = "SenderWindowAfterAddingKeepsTheBatchUnplayed",
     .list = "@/a.mp3\r\n",
     .afterAdding = Sender::kWindow,
     .entries = {"a.mp3"},
     .startPath = "a.mp3"},
    {.name = "PlaylistFileIsReadAndChoosesTheTrack",
     .list = "@/list.m3u\r\n@/a.mp3\r\n",
     .entries = {"b.mp3", "c.mp3", "a.mp3"},
     .startPath = "b.mp3",
     .opened = "b.mp3"},
    {.name = "EveryLineEndAndBlankLines",
     .list = "@/a.mp3\r@/b.mp3\n\r\n   \r\n@/c.mp3",
     .entries = {"a.mp3", "b.mp3", "c.mp3"},
     .startPath = "a.mp3",
     .opened = "a.mp3"},
    {.name = "PathsAreNormalised",
     .list = "@//a.mp3\r\n@/sub/../b.mp3\r\n@/./with blank.mp3\r\n",
     .entries = {"a.mp3", "b.mp3", "with blank.mp3"},
     .startPath = "a.mp3",
     .opened = "a.mp3"},
    {.name = "JunkLinesAreDropped",
     .list = "\0\0\r\n\xff\xfe\r\n@/a.mp3\r\n"s,
     .entries = {"a.mp3"}},
};

// GoogleTest finds this function through the namespace of ReceiveCase, so it has to stay there; a
// failing row is then printed by name and not as raw bytes.
void PrintTo(const ReceiveCase& row, std::ostream* out) { *out << row.name; }

class ReceiveFilesTest : public HandOverTest, public ::testing::WithParamInterface<ReceiveCase> {
protected:
    void SetUp() override {
        for (const char* track : {"a.mp3", "b.mp3", "c.mp3", "with blank.mp3"})
            program.Track(track);
        program.dir.Write("list.m3u", "b.mp3\r\nc.mp3\r\n");
    }
    void StartSender(Sender sender) {
        switch (sender) {
        case Sender::kNone: break;
        case Sender::kLockFile: program.dir.Write("rock.txt", kLockFileLine); break;
        case Sender::kWindow: window.emplace(program.scope, kSenderTitle); break;
        case Sender::kHoldingListFile: listHolder.emplace(paths.listPath); break;
        }
    }

    // Both stay held until the fixture is destroyed, so the sender they stand for is at work to
    // the end of the tick and beyond.
    std::optional<TitleMarker> window;
    std::optional<FlockHolder> listHolder;
};

TEST_P(ReceiveFilesTest, OneTick) {
    const ReceiveCase& row = GetParam();
    for (const std::string& track : row.inPlaylist) playlist.AddEntry(In(track));
    const std::string list = row.list ? WithFolder(*row.list) : "";
    if (row.list) program.dir.Write("add.dat", list);
    StartSender(row.before);

    if (receiver.TakeFiles(playlist)) {
        StartSender(row.afterAdding);
        player.Play(playlist, receiver.EntryToPlay(playlist));
    }

    EXPECT_EQ(Stored(), InAll(row.entries));
    EXPECT_EQ(playlist.StartPath(), row.startPath.empty() ? "" : In(row.startPath));
    EXPECT_EQ(player.calls, row.opened.empty() ? Names{} : Names{"open " + In(row.opened)});
    EXPECT_EQ(FileExists(paths.listPath), row.listLeft);
    if (row.listLeft) {
        EXPECT_EQ(ReadFile(paths.listPath), list);
    }
}

// The row's name becomes part of the test's name, so it has to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ReceiveFilesTest, ::testing::ValuesIn(kReceiveCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HandOverTest, LongListIsRead300LinesATickAndNothingIsLost) {
    Names tracks;
    std::string list;
    for (int i = 0; i < 650; ++i) {
        tracks.push_back(program.Track("t" + std::to_string(1000 + i) + ".mp3"));
        list += tracks.back() + (i % 2 ? "\r\n" : "\n");
    }
    program.dir.Write("add.dat", list);
    // Each tick's lines reach an open playlist window as one change.
    testing::RecordingPlaylistObserver observer;
    playlist.SetObserver(&observer);

    Tick();
    EXPECT_EQ(Stored(), Names(tracks.begin(), tracks.begin() + 300));
    EXPECT_EQ(player.current, tracks[0]);
    Tick();
    EXPECT_EQ(playlist.Count(), 600);
    EXPECT_EQ(player.current, tracks[300]);
    EXPECT_EQ(observer.changes,
              (std::vector<PlaylistChange>{{PlaylistChange::kInserted, 1, 300},
                                           {PlaylistChange::kInserted, 301, 300}}));

    // A sender that comes now queues behind the rest.
    tracks.push_back(program.Track("late.mp3"));
    ASSERT_TRUE(AppendToListFile(paths.listPath, tracks.back() + "\r\n"));
    Tick();
    EXPECT_EQ(Stored(), tracks);
    EXPECT_EQ(player.current, tracks[600]);
    EXPECT_FALSE(FileExists(paths.listPath));
}

// A handed-over playlist file is read on the worker while the player's
// events go on; the ticks meanwhile take no further lines, so what a later
// sender hands over comes after it. Once read, the batch is added and its
// entry played in one step.
TEST_F(HandOverTest, APlaylistFileIsReadOnTheWorkerAndLaterFilesWaitForIt) {
    const std::string a = program.Track("a.mp3"), b = program.Track("b.mp3");
    const std::string c = program.Track("c.mp3");
    const std::string list = program.dir.Write("list.m3u", b + "\r\n" + a + "\r\n");
    program.dir.Write("add.dat", list + "\r\n" + a + "\r\n");
    batches.Hold();
    StartTick(receiver);
    ASSERT_TRUE(batches.WaitUntilHeld());
    ASSERT_TRUE(AppendToListFile(paths.listPath, c + "\r\n"));
    for (int tick = 0; tick < 3; ++tick) {
        QCoreApplication::processEvents();
        StartTick(receiver);
    }
    EXPECT_EQ(playlist.Count(), 0);
    EXPECT_TRUE(player.calls.empty());
    EXPECT_EQ(ReadFile(paths.listPath), c + "\r\n");

    batches.Release();
    ASSERT_TRUE(batches.Finish());
    EXPECT_EQ(Stored(), (Names{b, a}));
    EXPECT_EQ(player.calls, Names{"open " + b});
    Tick();
    EXPECT_EQ(Stored(), (Names{b, a, c}));
    EXPECT_EQ(player.calls, (Names{"open " + b, "open " + c}));
}

// A sender that starts while the batch is read brings the file to play.
TEST_F(HandOverTest, ASenderStartedWhileAPlaylistFileIsReadLeavesItsBatchUnplayed) {
    const std::string a = program.Track("a.mp3");
    program.dir.Write("add.dat", program.dir.Write("list.m3u", a + "\r\n") + "\r\n");
    batches.Hold();
    StartTick(receiver);
    ASSERT_TRUE(batches.WaitUntilHeld());
    program.dir.Write("rock.txt", kLockFileLine);
    batches.Release();
    ASSERT_TRUE(batches.Finish());
    EXPECT_EQ(Stored(), Names{a});
    EXPECT_TRUE(player.calls.empty());
}

TEST_F(HandOverTest, ReceiverTakesOverALockFileOnlyWhenItsSenderIsGone) {
    struct Case {
        const char* name;
        bool senderLives;
    };
    for (const Case& row : {Case{"SenderGone", false}, Case{"SenderLives", true}}) {
        SCOPED_TRACE(row.name);
        const std::string track = program.Track("a.mp3");
        program.dir.Write("add.dat", track + "\r\n");
        std::optional<OwnLockFile> live;
        if (row.senderLives) {
            live.emplace();
            ASSERT_EQ(live->Create(paths.lockPath), LockFileTry::kCreated);
        } else {
            program.dir.Write("rock.txt", kLockFileLine);
        }
        HandOverReceiver patient(paths, program.scope, 100ms);
        Tick(patient);
        EXPECT_TRUE(player.calls.empty());
        std::this_thread::sleep_for(150ms);
        Tick(patient);

        EXPECT_EQ(FileExists(paths.lockPath), row.senderLives);
        EXPECT_EQ(FileExists(paths.listPath), row.senderLives);
        EXPECT_EQ(player.calls, row.senderLives ? Names{} : Names{"open " + track});
        live.reset();
        std::filesystem::remove(paths.lockPath);
        std::filesystem::remove(paths.listPath);
        player.calls.clear();
    }
}

// The lock and list files found when a player starts were written for one
// that has ended.
TEST_F(HandOverTest, APlayerDeletesTheHandOverFilesOfAnEarlierRun) {
    program.dir.Write("rock.txt", kLockFileLine);
    program.dir.Write("add.dat", "/m/a.mp3\r\n");
    {
        // Stands for a running player; the end of this block frees the instance for the claim
        // below.
        const InstanceLock running(program.scope);
        EXPECT_FALSE(ClaimInstance(paths, program.scope));  // a second start leaves them
        EXPECT_TRUE(FileExists(paths.lockPath));
        EXPECT_TRUE(FileExists(paths.listPath));
    }
    std::optional<InstanceLock> player = ClaimInstance(paths, program.scope);
    ASSERT_TRUE(player);
    EXPECT_TRUE(player->Held());
    // exists also sees folders and other things at the path, which FileExists would pass over.
    EXPECT_FALSE(std::filesystem::exists(paths.lockPath));
    EXPECT_FALSE(std::filesystem::exists(paths.listPath));

    player.reset();
    // A folder in place of the list file is not a leftover of the hand-over: the claim must
    // succeed all the same and leave it standing.
    std::filesystem::create_directory(paths.listPath);
    EXPECT_TRUE(ClaimInstance(paths, program.scope));
    EXPECT_TRUE(std::filesystem::is_directory(paths.listPath));
}

// Pending names are nobody else's business, whatever the umask.
TEST_F(HandOverTest, HandOverFilesAreForTheUserAlone) {
    // With a umask of 0 no permission bit is masked out, so the 0600 expected below has to come
    // from the code that makes the files. The destructor puts the old umask back even when an
    // ASSERT ends the test early.
    struct OpenUmask {
        mode_t before = ::umask(0);
        ~OpenUmask() { ::umask(before); }
    } openUmask;
    const auto modeOf = [](const std::string& path) {
        struct stat info {};
        EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
        // The mask drops the file type and keeps the permissions with the setuid, setgid and
        // sticky bits. If stat fails, the zeroed info gives 0, which does not pass for 0600
        // either.
        return info.st_mode & 07777;
    };
    OwnLockFile lock;
    ASSERT_EQ(lock.Create(paths.lockPath), LockFileTry::kCreated);
    EXPECT_EQ(modeOf(paths.lockPath), 0600u);
    ASSERT_TRUE(AppendToListFile(paths.listPath, "/m/a.mp3\r\n/m/b.mp3\r\n"));
    EXPECT_EQ(modeOf(paths.listPath), 0600u);
    // The lines after one reading go on in a new list file.
    ASSERT_TRUE(TakeListLines(paths.listPath, 1));
    // One of the two lines was taken, so this is the file that holds the remaining /m/b.mp3.
    EXPECT_EQ(modeOf(paths.listPath), 0600u);
}

// A link at the list file's name, planted by another user in a shared
// folder or made by anybody, is never followed: the file it points to is
// neither cut to its last lines by a reading nor appended to by a sender.
class PlantedListFileLinkTest : public HandOverTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PlantedListFileLinkTest, IsNeverFollowed) {
    const bool anotherUser = GetParam();
    if (anotherUser && !testing::CanActAsAnotherUser())
        GTEST_SKIP() << "only root can act as another user";
    const AppPaths shared = SharedFolder("shared");
    const std::string victimText = "first\r\nsecond\r\nthird\r\n";
    const std::string victim = program.dir.Write("victim.txt", victimText);
    const auto plant = [&] { return ::symlink(victim.c_str(), shared.listPath.c_str()) == 0; };
    ASSERT_TRUE(anotherUser ? testing::AsAnotherUser(plant) : plant());

    EXPECT_FALSE(TakeListLines(shared.listPath, 1));
    EXPECT_FALSE(AppendToListFile(shared.listPath, "/m/a.mp3\r\n"));
    EXPECT_EQ(errno, ELOOP);
    EXPECT_EQ(SendFiles(shared, program.scope, {program.Track("a.mp3")}, random, messages),
              EXIT_FAILURE);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].text.find(shared.listPath), std::string::npos);
    EXPECT_EQ(ReadFile(victim), victimText);
    EXPECT_TRUE(std::filesystem::is_symlink(shared.listPath));
}

INSTANTIATE_TEST_SUITE_P(Planters, PlantedListFileLinkTest, ::testing::Bool(),
                         [](const auto& info) {
                             return std::string(info.param ? "AnotherUser" : "ThisUser");
                         });

// Names that another user wrote into a shared folder are not this user's to
// play, and this user's names are not theirs to read.
TEST_F(HandOverTest, ListFileOfAnotherUserIsNeitherReadNorWritten) {
    if (!testing::CanActAsAnotherUser()) GTEST_SKIP() << "only root can act as another user";
    const AppPaths shared = SharedFolder("shared");
    const std::string theirs = program.Track("theirs.mp3") + "\r\n";
    ASSERT_TRUE(testing::AsAnotherUser([&] {
        const int fd = ::open(shared.listPath.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        return fd >= 0 && WriteAll(fd, theirs) && ::close(fd) == 0;
    }));

    HandOverReceiver sharedReceiver(shared, program.scope);
    Tick(sharedReceiver);
    EXPECT_EQ(playlist.Count(), 0);
    EXPECT_TRUE(player.calls.empty());
    EXPECT_FALSE(AppendToListFile(shared.listPath, "/m/mine.mp3\r\n"));
    EXPECT_EQ(ReadFile(shared.listPath), theirs);
}

// A player whose state folder cannot be used keeps no hand-over files; a
// second start says that its names were not handed over.
TEST_F(HandOverTest, SenderWithoutAStateFolderSaysItSentNothing) {
    const AppPaths without = WithoutStateFiles(paths);
    const std::string track = program.Track("a.mp3");
    EXPECT_EQ(SendFiles(without, program.scope, {track}, random, messages), EXIT_FAILURE);
    ASSERT_EQ(messages.shown.size(), 1u);
    const std::string& text = messages.shown[0].text;
    EXPECT_EQ(text.rfind(kNoStateFolder, 0), 0u) << text;
    EXPECT_NE(text.find(paths.stateFolder), std::string::npos) << text;
    EXPECT_NE(text.find(track), std::string::npos) << text;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(program.dir.Path()), {}), 1);
    EXPECT_FALSE(TitleExists(program.scope, kSenderTitle));
}

// ------------------------------------------------------------ the watch

class WatchingReceiverTest : public HandOverTest {
protected:
    void SetUp() override {
        watchFd = receiver.Watch();
        ASSERT_GE(watchFd, 0);
    }
    // One wake-up by the watch: whatever waits on it when the call comes.
    void Wake() {
        receiver.ReceiveChanges(playlist, batches.worker,
                                [this](std::int16_t entry) { player.Play(playlist, entry); });
        ASSERT_TRUE(batches.Finish());
    }

    int watchFd = -1;
};

// The player's ticks are left out: the watch alone wakes the receiver, every
// time its descriptor has something, until the sender's file is taken.
TEST_F(WatchingReceiverTest, TakesASendersFilesWithoutATick) {
    const std::string track = program.Track("a.mp3");
    ChildProcess sender([&](const auto&) {
        RandomGenerator own;
        return SendFiles(paths, program.scope, {track}, own, messages);
    });
    const bool taken = testing::WaitUntil(
        [&] {
            pollfd readable{.fd = watchFd, .events = POLLIN, .revents = 0};
            if (::poll(&readable, 1, 0) == 1) Wake();
            return !player.calls.empty();
        },
        5s);
    ASSERT_TRUE(taken);
    EXPECT_EQ(sender.WaitForExit(5s), EXIT_SUCCESS);
    EXPECT_EQ(player.calls, Names{"open " + track});
    EXPECT_FALSE(FileExists(paths.listPath));
}

// Woken while a sender is still at work, the receiver leaves the list file
// to it, as a tick does; the sender's end wakes it again.
TEST_F(WatchingReceiverTest, AWakeWhileTheSenderWorksTakesNothing) {
    const std::string track = program.Track("a.mp3");
    std::optional<TitleMarker> window(std::in_place, program.scope, kSenderTitle);
    {
        OwnLockFile lock;
        ASSERT_EQ(lock.Create(paths.lockPath), LockFileTry::kCreated);
        ASSERT_TRUE(AppendToListFile(paths.listPath, track + "\r\n"));
        Wake();
        EXPECT_TRUE(player.calls.empty());
    }
    Wake();
    EXPECT_TRUE(player.calls.empty());
    window.reset();
    Wake();
    EXPECT_EQ(player.calls, Names{"open " + track});
}

// A reading that leaves lines behind does not wake the receiver itself: the
// rest waits for the next tick, as without the watch.
TEST_F(WatchingReceiverTest, TheRestOfALongListWaitsForTheNextTick) {
    std::string list;
    for (int i = 0; i < 301; ++i) list += program.Track("t" + std::to_string(i) + ".mp3") + "\r\n";
    program.dir.Write("add.dat", list);
    Wake();
    EXPECT_EQ(playlist.Count(), 300);
    Wake();
    EXPECT_EQ(playlist.Count(), 300);
    Tick();
    EXPECT_EQ(playlist.Count(), 301);
}

// With nothing reported, a tick tests the list file alone; what the watch
// did not tell is still found, and a lock file it told of is watched for its
// age as before.
TEST_F(WatchingReceiverTest, TicksStillFindWhatTheWatchDidNotTell) {
    const std::string track = program.Track("a.mp3");
    Tick();
    program.dir.Write("add.dat", track + "\r\n");
    Tick();
    EXPECT_EQ(player.calls, Names{"open " + track});

    HandOverReceiver patient(paths, program.scope, 100ms);
    ASSERT_GE(patient.Watch(), 0);
    Tick(patient);
    program.dir.Write("rock.txt", kLockFileLine);  // its sender is gone
    patient.ReceiveChanges(playlist, batches.worker, [](std::int16_t) {});
    std::this_thread::sleep_for(150ms);
    Tick(patient);
    EXPECT_FALSE(FileExists(paths.lockPath));
}

TEST_F(HandOverTest, NothingIsWatchedWithoutAStateFolder) {
    const AppPaths noState = WithoutStateFiles(paths);  // the receiver keeps a reference
    HandOverReceiver without(noState, program.scope);
    EXPECT_EQ(without.Watch(), -1);
}

// ------------------------------------------------------------------ sender

TEST_F(HandOverTest, SenderAppendsEachNameNormalisedAsOneLine) {
    const std::string a = program.Track("a.mp3");
    const std::string b = program.Track("b.mp3");
    const std::string japanese = program.Track("日本語 の曲.mp3");
    program.dir.Write("add.dat", "/earlier.mp3\r\n");

    const Names names{a, program.dir.Path() + "//sub/../b.mp3", In("none.mp3"), "", japanese};
    EXPECT_EQ(Send(paths, names), EXIT_SUCCESS);
    EXPECT_EQ(ReadFile(paths.listPath),
              "/earlier.mp3\r\n" + a + "\r\n" + b + "\r\n" + "\r\n" + "\r\n" + japanese + "\r\n");
    EXPECT_FALSE(std::filesystem::exists(paths.lockPath));
    EXPECT_FALSE(TitleExists(program.scope, kSenderTitle));
}

// The list file holds one name a line: a name with a line break in it would
// reach the player as two, the second resolved against the player's folder.
TEST_F(HandOverTest, SenderRefusesANameWithALineBreakAndSendsTheOthers) {
    const std::string a = program.Track("a.mp3");
    const std::string b = program.Track("b.mp3");
    // This file exists, so its name is refused for the line break and not for a missing file. If
    // the break were trimmed off, the name would pass for b.mp3.
    program.Track("b.mp3\n");
    const Names broken{program.Track("two\nlines.mp3"), program.Track("cr\r.mp3"), In("b.mp3\n")};

    // Runs in this process, so that the messages can be read. One refused name is enough for a
    // failure, although the other names are sent.
    EXPECT_EQ(
        SendFiles(paths, program.scope, {a, broken[0], broken[1], broken[2], b}, random, messages),
        EXIT_FAILURE);
    EXPECT_EQ(ReadFile(paths.listPath), a + "\r\n" + b + "\r\n");
    ASSERT_EQ(messages.shown.size(), broken.size());
    for (const auto& shown : messages.shown) {
        // A search backwards from position 0 can match at the very start alone, so the message has
        // to begin with this text.
        EXPECT_EQ(shown.text.rfind(kNameWithLineBreak, 0), 0u) << shown.text;
        // The break is shown as a backslash and a letter, which keeps the message itself on one
        // line.
        EXPECT_EQ(shown.text.find_first_of("\r\n"), std::string::npos) << shown.text;
    }
    EXPECT_NE(messages.shown[0].text.find(program.dir.Path() + "/two\\nlines.mp3"),
              std::string::npos)
        << messages.shown[0].text;
    EXPECT_FALSE(std::filesystem::exists(paths.lockPath));
}

TEST_F(HandOverTest, LockFileOfAGoneSenderIsTakenOverAfterItsAge) {
    const std::function<void()> leftBehind[] = {
        [&] { program.dir.Write("rock.txt", kLockFileLine); },
        [&] {  // a sender killed while it held the lock file
            // pause() keeps the child from dropping its lock file; the child then ends together
            // with holder, when this lambda returns.
            ChildProcess holder([&](const auto& ready) {
                OwnLockFile lock;
                if (lock.Create(paths.lockPath) != LockFileTry::kCreated) return EXIT_FAILURE;
                ready();
                ::pause();
                return EXIT_SUCCESS;
            });
            ASSERT_TRUE(holder.WaitUntilReady(5s));
        },
    };
    const std::string track = program.Track("a.mp3");
    for (const auto& leaveLockFile : leftBehind) {
        leaveLockFile();
        // An ASSERT inside the lambda leaves just the lambda, so the test checks here that there
        // is a lock file to take over.
        ASSERT_TRUE(FileExists(paths.lockPath));
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(Send(paths, {track}, 150ms), EXIT_SUCCESS);
        // The clock starts before the sender does, so a takeover before the 150 ms are over would
        // show.
        EXPECT_GE(std::chrono::steady_clock::now() - started, 150ms);
        EXPECT_EQ(ReadFile(paths.listPath), track + "\r\n");
        EXPECT_FALSE(std::filesystem::exists(paths.lockPath));
        // The next way of leaving a lock file has to start without a list, because its content is
        // compared exactly.
        std::filesystem::remove(paths.listPath);
    }
}

TEST_F(HandOverTest, LockFileOfALiveSenderIsWaitedFor) {
    const std::string track = program.Track("a.mp3");
    std::optional<OwnLockFile> live(std::in_place);
    ASSERT_EQ(live->Create(paths.lockPath), LockFileTry::kCreated);
    ChildProcess sender([&](const auto&) {
        RandomGenerator random;
        return SendFiles(paths, program.scope, {track}, random, messages, 3s);
    });

    // Within the stale age, the waiting sender blocks the receiver.
    ASSERT_TRUE(testing::WaitUntil([&] { return TitleExists(program.scope, kSenderTitle); }, 5s));
    std::this_thread::sleep_for(300ms);
    Tick();
    EXPECT_FALSE(sender.WaitForExit(0ms));
    EXPECT_FALSE(FileExists(paths.listPath));

    live.reset();
    EXPECT_EQ(sender.WaitForExit(5s), EXIT_SUCCESS);
    EXPECT_EQ(ReadFile(paths.listPath), track + "\r\n");
    EXPECT_FALSE(TitleExists(program.scope, kSenderTitle));
}

// A lock file whose flock is held on past the stale age, by a sender that
// hangs or by another user in a shared folder, would keep every sender
// waiting for ever. A sender gives up then, says so and names what it did
// not send, and ends with a failing status.
class LockFileHeldOnTest : public HandOverTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LockFileHeldOnTest, SenderGivesUpAfterTheStaleAgeAndSaysWhatItDidNotSend) {
    const bool anotherUser = GetParam();
    if (anotherUser && !testing::CanActAsAnotherUser())
        GTEST_SKIP() << "only root can act as another user";
    const AppPaths target = anotherUser ? SharedFolder("shared") : paths;
    ChildProcess holder([&](const auto& ready) {
        if (anotherUser && !testing::BecomeAnotherUser()) return EXIT_FAILURE;
        OwnLockFile lock;
        if (lock.Create(target.lockPath) != LockFileTry::kCreated) return EXIT_FAILURE;
        ready();
        ::pause();
        return EXIT_SUCCESS;
    });
    ASSERT_TRUE(holder.WaitUntilReady(5s));
    const std::string track = program.Track("a.mp3");

    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(Send(target, {track}, 200ms), EXIT_FAILURE);
    EXPECT_GE(std::chrono::steady_clock::now() - started, 200ms);

    // Once more in this process, where the message can be read.
    EXPECT_EQ(SendFiles(target, program.scope, {track}, random, messages, 200ms), EXIT_FAILURE);
    ASSERT_EQ(messages.shown.size(), 1u);
    const std::string& text = messages.shown[0].text;
    EXPECT_EQ(text.rfind(kLockFileHeldOn, 0), 0u) << text;
    EXPECT_NE(text.find(target.lockPath), std::string::npos) << text;
    EXPECT_NE(text.find(track), std::string::npos) << text;
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Critical);
    EXPECT_FALSE(FileExists(target.listPath));
    EXPECT_TRUE(FileExists(target.lockPath));  // the holder's, left to it
}

INSTANTIATE_TEST_SUITE_P(Holders, LockFileHeldOnTest, ::testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "AnotherUser" : "HungSender");
});

// Other senders take and drop the lock file in quick turns: a try that finds
// it taken must wait, even when the file has been dropped and taken anew
// while the try looked at what stands there. Taking it for something in the
// way would end the sender without its names.
TEST_F(HandOverTest, LockFileTakenAndDroppedByOthersIsNeverInTheWay) {
    std::atomic<bool> done{false};
    // Nothing between here and the join may leave the test early, for example with an ASSERT:
    // destroying a thread that was not joined ends the whole program.
    std::thread others([&] {
        while (!done) OwnLockFile().Create(paths.lockPath);
    });
    // The tries name the file by a long way round, so that each of their
    // looks at it takes long and the others' turns fall in between.
    std::string slowPath = program.dir.Path() + "/";
    // Adds 3000 characters, each "./" being one more step in the lookup. Linux takes paths of up
    // to 4096 bytes, so a much higher count would make the tries fail for their length.
    for (int i = 0; i < 1500; ++i) slowPath += "./";
    slowPath += "rock.txt";
    int inTheWay = 0;
    for (int attempt = 0; attempt < 500; ++attempt) {
        OwnLockFile lock;
        // Creating the file and finding it taken are both fair results, so just kFailed is
        // counted. The end of each turn destroys lock, so that the others get the file again.
        inTheWay += lock.Create(slowPath) == LockFileTry::kFailed;
    }
    // Has to come before the join, which would otherwise wait for a loop that does not end.
    done = true;
    others.join();
    EXPECT_EQ(inTheWay, 0);
}

TEST_F(HandOverTest, SenderWaitingForTheListFileFollowsItWhenTheReceiverTookIt) {
    const std::string track = program.Track("a.mp3");
    program.dir.Write("add.dat", "/earlier.mp3\r\n");
    std::optional<FlockHolder> receiver(std::in_place, paths.listPath);
    ASSERT_TRUE(receiver->Held());
    ChildProcess sender([&](const auto&) {
        // The copy of the receiver's descriptor that came with the fork
        // would keep the flock for ever; closing it leaves the parent's.
        receiver.reset();
        RandomGenerator random;
        return SendFiles(paths, program.scope, {track}, random, messages);
    });

    // The sender holds the lock file only once it is about to append.
    ASSERT_TRUE(testing::WaitUntil([&] { return FileExists(paths.lockPath); }, 5s));
    // Gives the sender time to get from the lock file to its wait for the list file. If it is
    // slower than that, it finds no list file and makes one, and the result is the same.
    std::this_thread::sleep_for(30ms);
    // Removed while still held, as by a receiver that has read it. The sender then gets its lock
    // on a file that is no longer in the folder and has to notice that, or its line would vanish
    // with the old file.
    std::filesystem::remove(paths.listPath);
    receiver.reset();

    EXPECT_EQ(sender.WaitForExit(5s), EXIT_SUCCESS);
    // The earlier line is missing because it went with the old file; the sender's line stands
    // alone in a new one.
    EXPECT_EQ(ReadFile(paths.listPath), track + "\r\n");
}

// A sender that cannot write says which file and why, on standard error
// through its messages, so no hand-over is lost without a word.
TEST_F(HandOverTest, SenderThatCannotWriteSaysWhyAndReturnsFailureAtOnce) {
    struct Case {
        const char* name;
        std::function<AppPaths()> arrange;
        std::string AppPaths::*unwritten;
        int reason;
    };
    const Case cases[] = {
        {"NoProgramFolder", [&] { return BuildAppPaths(In("gone/korimba")); }, &AppPaths::lockPath,
         ENOENT},
        {"FolderInPlaceOfTheListFile",
         [&] {
             std::filesystem::create_directory(paths.listPath);
             return paths;
         },
         &AppPaths::listPath, EISDIR},
        {"FolderInPlaceOfTheLockFile",
         [&] {
             std::filesystem::create_directory(paths.lockPath);
             return paths;
         },
         &AppPaths::lockPath, EEXIST},
        {"DanglingLinkInPlaceOfTheLockFile",
         [&] {
             std::filesystem::create_symlink(In("nowhere"), paths.lockPath);
             return paths;
         },
         &AppPaths::lockPath, EEXIST},
    };
    const std::string track = program.Track("a.mp3");
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const AppPaths target = row.arrange();
        EXPECT_EQ(Send(target, {track}), EXIT_FAILURE);
        EXPECT_FALSE(FileExists(target.lockPath));
        EXPECT_FALSE(TitleExists(program.scope, kSenderTitle));

        // Once more in this process, where the message can be read.
        messages.shown.clear();
        EXPECT_EQ(SendFiles(target, program.scope, {track}, random, messages), EXIT_FAILURE);
        ASSERT_EQ(messages.shown.size(), 1u);
        const std::string& text = messages.shown[0].text;
        EXPECT_NE(text.find(std::string(kHandOverNotWritten)), std::string::npos) << text;
        EXPECT_NE(text.find(target.*row.unwritten), std::string::npos) << text;
        EXPECT_NE(text.find(SystemErrorText(row.reason)), std::string::npos) << text;
        EXPECT_EQ(messages.shown[0].icon, MessageIcon::Critical);

        std::filesystem::remove(paths.lockPath);
        std::filesystem::remove(paths.listPath);
    }
}

}  // namespace
}  // namespace korimba
