// The whole program as a user runs it: real processes, headless, with SDL's
// disk driver capturing what would reach the speakers.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <regex>

#include "common/Cp932.h"
#include "common/RandomGenerator.h"
#include "pet/PetFile.h"
#include "tests/support/AnotherUser.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FolderEventCounter.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToneSequence.h"

namespace korimba {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr int kOutputRate = 24000;

class ProgramTest : public ::testing::Test {
protected:
    ProgramTest() {
        fs::copy_file(KORIMBA_PROGRAM, program);
        FreshRuntimeFolder();
        dir.Write("dor3_setting.ini", "[Option]\nBitRate=24000\n");
    }

    void FreshRuntimeFolder() {
        fs::remove_all(dir / "run");
        fs::create_directory(dir / "run");
        fs::permissions(dir / "run", fs::perms::owner_all);
    }

    std::unique_ptr<testing::ChildProcess> Start(const std::vector<std::string>& arguments) {
        return StartCopy(program, arguments);
    }
    // A copy of the program at executable, with more environment values,
    // its output where output says.
    std::unique_ptr<testing::ChildProcess> StartCopy(
        const std::string& executable, const std::vector<std::string>& arguments,
        const std::map<std::string, std::string>& more = {},
        const testing::ChildOutput& output = {}) {
        std::map<std::string, std::string> environment{{"QT_QPA_PLATFORM", "offscreen"},
                                                       {"SDL_AUDIODRIVER", "disk"},
                                                       {"SDL_DISKAUDIOFILE", capture},
                                                       {"XDG_RUNTIME_DIR", dir / "run"}};
        environment.insert(more.begin(), more.end());
        auto child =
            std::make_unique<testing::ChildProcess>(executable, arguments, environment, output);
        EXPECT_TRUE(child->Started());
        return child;
    }
    // A copy of the program in a folder that every user may write, as a
    // shared or scratch folder is.
    std::string SharedCopy() {
        fs::create_directory(dir / "shared");
        fs::permissions(dir / "shared", fs::perms::all);
        fs::copy_file(program, dir / "shared/korimba");
        return dir / "shared/korimba";
    }
    // The names in a folder.
    static std::vector<std::string> NamesIn(const std::string& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // The running player's receiver exists from early in its start-up.
    bool ReceiverExists(const std::string& under) const {
        std::error_code error;
        for (auto it = fs::recursive_directory_iterator(under, error);
             it != fs::recursive_directory_iterator(); it.increment(error))
            if (it->path().filename().string().rfind("window.RADAZ3CENTER", 0) == 0) return true;
        return false;
    }
    // The first start holds the instance lock from its very beginning; looked
    // for closely, so as to catch the player early in its start-up.
    bool WaitForInstanceLock() const {
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (std::chrono::steady_clock::now() < deadline) {
            std::error_code error;
            for (auto it = fs::recursive_directory_iterator(dir / "run", error);
                 it != fs::recursive_directory_iterator(); it.increment(error)) {
                if (it->path().filename() != "instance.lock") continue;
                const int fd = ::open(it->path().c_str(), O_RDONLY | O_CLOEXEC);
                const bool held = fd >= 0 && ::flock(fd, LOCK_SH | LOCK_NB) != 0;
                if (fd >= 0) ::close(fd);
                if (held) return true;
            }
            std::this_thread::sleep_for(200us);
        }
        return false;
    }
    void WaitForReceiver(const std::string& under) {
        ASSERT_TRUE(testing::WaitUntil([&] { return ReceiverExists(under); }, 5s));
    }
    void WaitForReceiver() { WaitForReceiver(dir / "run"); }

    // A started player hands what it was given to the player that runs.
    void ExpectHandOverTo(testing::ChildProcess& player, int hz) {
        auto sender = Start({Tone(hz)});
        EXPECT_EQ(sender->Wait(5s), 0);
        EXPECT_TRUE(testing::WaitUntil([&] { return HeardAtLeast(1); }, 4s));
        Quit(player);
        ASSERT_FALSE(Heard().empty());
        EXPECT_EQ(testing::NearestTone(Heard()[0], {hz}), hz);
    }

    std::vector<int> Heard() const { return testing::HeardTones(capture, kOutputRate); }
    bool HeardAtLeast(std::size_t tones) const { return Heard().size() >= tones; }

    static std::string Tone(int hz) {
        return std::string(KORIMBA_TONES) + "/tone_" + std::to_string(hz) + ".mp3";
    }
    void Quit(testing::ChildProcess& player) {
        player.Signal(SIGTERM);
        EXPECT_EQ(player.Wait(5s), 0);
    }

    testing::TempDir dir;
    const std::string program = dir / "korimba";
    const std::string capture = dir / "capture.raw";
};

TEST_F(ProgramTest, TracksPlayInOrderAndTheListWraps) {
    auto player = Start({Tone(440), Tone(880)});
    EXPECT_TRUE(testing::WaitUntil([&] { return HeardAtLeast(3); }, 10s));
    Quit(*player);
    const std::vector<int> tones = Heard();
    ASSERT_GE(tones.size(), 3u);
    EXPECT_EQ(testing::NearestTone(tones[0], {440}), 440);
    EXPECT_EQ(testing::NearestTone(tones[1], {880}), 880);
    EXPECT_EQ(testing::NearestTone(tones[2], {440}), 440);
}

TEST_F(ProgramTest, FlacAndOpusTracksPlayAsMp3sDo) {
    const std::string flac = std::string(KORIMBA_TONES) + "/tone_660.flac";
    const std::string opus = std::string(KORIMBA_TONES) + "/tone_990.opus";
    if (!fs::exists(flac) || !fs::exists(opus)) GTEST_SKIP() << "flac or opusenc is not installed";
    auto player = Start({flac, Tone(440), opus});
    EXPECT_TRUE(testing::WaitUntil([&] { return HeardAtLeast(3); }, 10s));
    Quit(*player);
    const std::vector<int> tones = Heard();
    ASSERT_GE(tones.size(), 3u);
    EXPECT_EQ(testing::NearestTone(tones[0], {660}), 660);
    EXPECT_EQ(testing::NearestTone(tones[1], {440}), 440);
    EXPECT_EQ(testing::NearestTone(tones[2], {990}), 990);
}

TEST_F(ProgramTest, AFreshStartPlaysAtCdRate) {
    fs::remove(dir / "dor3_setting.ini");
    const auto heard = [&] { return testing::HeardTones(capture, 44100); };
    auto player = Start({Tone(440)});
    EXPECT_TRUE(testing::WaitUntil([&] { return !heard().empty(); }, 5s));
    Quit(*player);
    ASSERT_FALSE(heard().empty());
    EXPECT_EQ(testing::NearestTone(heard()[0], {440}), 440) << heard()[0];
}

TEST_F(ProgramTest, AMissingFileIsAnEmptyEntryThatIsSkipped) {
    auto player = Start({dir / "missing.mp3", Tone(880)});
    EXPECT_TRUE(testing::WaitUntil([&] { return HeardAtLeast(1); }, 5s));
    Quit(*player);
    ASSERT_FALSE(Heard().empty());
    EXPECT_EQ(testing::NearestTone(Heard()[0], {880}), 880);
}

// Also a signal that comes while the player is still starting up, from the
// moment it holds its instance lock: it is kept until the window can close.
TEST_F(ProgramTest, ExitSignalsSaveTheMainSection) {
    for (const bool startingUp : {true, false})
        for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
            SCOPED_TRACE(startingUp ? "starting up" : "running");
            fs::remove(dir / "dor3_setting.ini");
            FreshRuntimeFolder();  // an exit at once leaves its marker files behind, unheld
            auto player = Start({});
            if (startingUp) {
                ASSERT_TRUE(WaitForInstanceLock());
            } else {
                WaitForReceiver();
                std::this_thread::sleep_for(300ms);  // the main window is up
            }
            player->Signal(signal);
            EXPECT_EQ(player->Wait(5s), 0) << signal;
            const std::string saved = testing::ReadFile(dir / "dor3_setting.ini");
            EXPECT_TRUE(std::regex_match(
                saved,
                std::regex(
                    "\\[Main\\]\nLeft=-?[0-9]+\nTop=-?[0-9]+\nWindowShade=False\nPlayMode=0\n")))
                << saved;
        }
}

TEST_F(ProgramTest, PlayModeAndShadeSurviveARestart) {
    dir.Write("dor3_setting.ini", "[Main]\nPlayMode=2\nWindowShade=True\nLeft=1500\nTop=750\n");
    auto player = Start({});
    WaitForReceiver();
    std::this_thread::sleep_for(300ms);
    Quit(*player);
    EXPECT_EQ(testing::ReadFile(dir / "dor3_setting.ini"),
              "[Main]\nPlayMode=2\nWindowShade=True\nLeft=1500\nTop=750\n");
}

TEST_F(ProgramTest, FinishedTracksFeedThePetAndItSurvivesARestart) {
    PetState pet;
    pet.OwnerName = "ぽるか";
    const std::string nameBytes = Utf8ToCp932(pet.OwnerName);
    std::copy(nameBytes.begin(), nameBytes.end(), pet.OwnerNameBytes.begin());
    pet.MajorStat1 = pet.MajorStat2 = 200;
    RandomGenerator random;
    ASSERT_TRUE(SavePet(pet, dir / "data.dat", random));

    // One second each, played again and again; two tones, since each track
    // follows the one before without a gap.
    auto player = Start({Tone(440), Tone(880)});
    EXPECT_TRUE(testing::WaitUntil([&] { return HeardAtLeast(3); }, 10s));
    Quit(*player);

    PetState saved;
    ASSERT_EQ(LoadPet(saved, dir / "data.dat"), PetLoad::Loaded);
    EXPECT_EQ(saved.OwnerName, "ぽるか");
    EXPECT_GE(saved.LevelCarry, 2);  // each finished track counts toward the next level

    // And once more: what was saved is what the next run starts from.
    auto again = Start({});
    WaitForReceiver();
    std::this_thread::sleep_for(300ms);
    Quit(*again);
    PetState reloaded;
    ASSERT_EQ(LoadPet(reloaded, dir / "data.dat"), PetLoad::Loaded);
    reloaded.Seed = saved.Seed;  // drawn anew at every save
    EXPECT_EQ(reloaded, saved);
}

// The list kept between runs: a start without names shows the track that was
// current paused where it was heard to, and keeps that place; a start with
// names plays them alone.
TEST_F(ProgramTest, AStartWithoutNamesPausesWhereTheLastRunStopped) {
    const std::string steps = std::string(KORIMBA_TONES) + "/steps.mp3";
    auto first = Start({Tone(440), steps});
    // Into the middle step of the second track: 2 s of it or more heard.
    EXPECT_TRUE(testing::WaitUntil([&] { return HeardAtLeast(3); }, 10s));
    Quit(*first);
    const std::string kept = testing::ReadFile(dir / "last.m3u");
    EXPECT_TRUE(std::regex_match(kept, std::regex("#LastEntry=2\r\n#LastPosition=[23][0-9]{3}\r\n" +
                                                  Tone(440) + "\r\n" + steps + "\r\n")))
        << kept;

    fs::remove(capture);
    auto again = Start({});
    WaitForReceiver();
    std::this_thread::sleep_for(1500ms);
    EXPECT_TRUE(Heard().empty());  // paused, never playing by itself
    Quit(*again);
    EXPECT_EQ(testing::ReadFile(dir / "last.m3u"), kept);

    fs::remove(capture);
    auto named = Start({Tone(880)});
    EXPECT_TRUE(testing::WaitUntil([&] { return HeardAtLeast(1); }, 5s));
    Quit(*named);
    ASSERT_FALSE(Heard().empty());
    EXPECT_EQ(testing::NearestTone(Heard()[0], {880}), 880);
    const std::string replaced = testing::ReadFile(dir / "last.m3u");
    EXPECT_TRUE(std::regex_match(
        replaced,
        std::regex("#LastEntry=1\\r\\n#LastPosition=[0-9]+\\r\\n" + Tone(880) + "\\r\\n")))
        << replaced;
}

// Temporary files of saves that a kill cut short; the player's own go at its
// start, a file of the user's that looks alike stays.
TEST_F(ProgramTest, TemporaryFilesOfAKilledPlayerGoAtTheNextStart) {
    const std::string leftovers[] = {"dor3_setting.ini.korimba-aB3dE9", "data.dat.korimba-000000",
                                     "add.dat.korimba-Zz9Zz9", "last.m3u.korimba-1a2b3c"};
    for (const std::string& name : leftovers) dir.Write(name, "");
    dir.Write("data.dat.backup", "the user's own copy");
    auto player = Start({});
    WaitForReceiver();
    for (const std::string& name : leftovers) EXPECT_FALSE(fs::exists(dir / name)) << name;
    EXPECT_TRUE(fs::exists(dir / "data.dat.backup"));
    Quit(*player);
}

// A program in a folder of the user's keeps its state beside itself, and
// says so; the help starts nothing.
TEST_F(ProgramTest, HelpShowsTheProgramsOwnFolderAsTheStateFolder) {
    testing::ChildProcess help(program, {"--help"}, {{"XDG_RUNTIME_DIR", dir / "run"}},
                               {dir / "help.txt", ""});
    EXPECT_EQ(help.Wait(5s), 0);
    const std::string text = testing::ReadFile(dir / "help.txt");
    EXPECT_NE(text.find("  " + dir.Path() + "/\n  (プログラムのフォルダ)\n"), std::string::npos)
        << text;
    EXPECT_TRUE(fs::is_empty(dir / "run"));
}

// An association may start the program through a link of ours in another
// folder: the program still keeps its state in its own folder.
TEST_F(ProgramTest, AStartThroughALinkKeepsTheStateInTheProgramsOwnFolder) {
    fs::create_directory(dir / "link");
    fs::create_symlink(program, dir / "link/korimba");
    testing::ChildProcess help(dir / "link/korimba", {"--help"}, {{"XDG_RUNTIME_DIR", dir / "run"}},
                               {dir / "help.txt", ""});
    EXPECT_EQ(help.Wait(5s), 0);
    const std::string text = testing::ReadFile(dir / "help.txt");
    EXPECT_NE(text.find("  " + dir.Path() + "/\n  (プログラムのフォルダ)\n"), std::string::npos)
        << text;
}

// Another user could link the state files to this user's files or put
// names among them: the state goes to the configuration folder, made for
// this user alone.
TEST_F(ProgramTest, AProgramInAFolderOthersMayWriteKeepsItsStateInTheConfigFolder) {
    const std::string shared = SharedCopy();
    auto player = StartCopy(shared, {}, {{"XDG_CONFIG_HOME", dir / "config"}});
    WaitForReceiver();
    std::this_thread::sleep_for(300ms);
    Quit(*player);
    EXPECT_EQ(NamesIn(dir / "shared"), std::vector<std::string>{"korimba"});
    EXPECT_TRUE(fs::exists(dir / "config/korimba/dor3_setting.ini"));
    EXPECT_EQ(fs::status(dir / "config/korimba").permissions(), fs::perms::owner_all);
}

// A configuration folder that someone made for others to write too is not
// used either: the player says so, runs and ends as ever, and keeps nothing;
// a second start says that it could not hand its names over.
TEST_F(ProgramTest, AStateFolderOthersMayWriteIsRefusedAndNothingIsKept) {
    const std::string shared = SharedCopy();
    fs::create_directories(dir / "config/korimba");
    fs::permissions(dir / "config/korimba", fs::perms::all);
    const std::map<std::string, std::string> config{{"XDG_CONFIG_HOME", dir / "config"}};
    auto player = StartCopy(shared, {}, config, {"", dir / "player.txt"});
    WaitForReceiver();
    auto sender = StartCopy(shared, {Tone(440)}, config, {"", dir / "sender.txt"});
    EXPECT_EQ(sender->Wait(5s), EXIT_FAILURE);
    std::this_thread::sleep_for(300ms);
    Quit(*player);

    EXPECT_TRUE(fs::is_empty(dir / "config/korimba"));
    EXPECT_EQ(NamesIn(dir / "shared"), std::vector<std::string>{"korimba"});
    const std::string told = testing::ReadFile(dir / "player.txt");
    EXPECT_NE(told.find("korimba: " + dir / "config/korimba/"), std::string::npos) << told;
    const std::string notSent = testing::ReadFile(dir / "sender.txt");
    EXPECT_NE(notSent.find(Tone(440)), std::string::npos) << notSent;
    EXPECT_TRUE(Heard().empty());
}

// A link at the settings file's name that another user planted while the
// folder was open to everybody: the exit does not write to what it points to.
TEST_F(ProgramTest, ASettingsFileLinkedByAnotherUserIsNotWrittenThrough) {
    if (!testing::CanActAsAnotherUser()) GTEST_SKIP() << "only root can act as another user";
    const std::string victimText = "[Notes]\nkeep=this\n";
    const std::string victim = dir.Write("victim.ini", victimText);
    fs::remove(dir / "dor3_setting.ini");
    fs::permissions(dir.Path(), fs::perms::all);
    ASSERT_TRUE(testing::AsAnotherUser(
        [&] { return ::symlink(victim.c_str(), (dir / "dor3_setting.ini").c_str()) == 0; }));
    fs::permissions(dir.Path(), fs::perms::owner_all);

    auto player = Start({});
    WaitForReceiver();
    std::this_thread::sleep_for(300ms);
    Quit(*player);
    EXPECT_EQ(testing::ReadFile(victim), victimText);
    EXPECT_TRUE(fs::is_symlink(dir / "dor3_setting.ini"));
}

// The user's own link keeps the settings wherever the user wants them.
TEST_F(ProgramTest, AUsersOwnLinkKeepsTheSettingsElsewhere) {
    fs::create_directory(dir / "kept");
    fs::rename(dir / "dor3_setting.ini", dir / "kept/korimba.ini");
    fs::create_symlink(dir / "kept/korimba.ini", dir / "dor3_setting.ini");
    auto player = Start({});
    WaitForReceiver();
    std::this_thread::sleep_for(300ms);
    Quit(*player);
    EXPECT_TRUE(fs::is_symlink(dir / "dor3_setting.ini"));
    const std::string saved = testing::ReadFile(dir / "kept/korimba.ini");
    EXPECT_NE(saved.find("BitRate=24000\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("[Main]\nLeft="), std::string::npos) << saved;
}

// A process that holds the lock file's flock and never lets go: a second
// start gives up after the stale age, names what it did not send and ends
// with a failing status.
TEST_F(ProgramTest, ALockFileHeldOnForEverMakesASenderGiveUpAndSaySo) {
    auto player = Start({});
    WaitForReceiver();
    const int held =
        ::open((dir / "rock.txt").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    const auto started = std::chrono::steady_clock::now();
    auto sender = StartCopy(program, {Tone(440)}, {}, {"", dir / "sender.txt"});
    EXPECT_EQ(sender->Wait(15s), EXIT_FAILURE);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
    const std::string said = testing::ReadFile(dir / "sender.txt");
    EXPECT_NE(said.find(dir / "rock.txt"), std::string::npos) << said;
    EXPECT_NE(said.find(Tone(440)), std::string::npos) << said;
    ::close(held);
    Quit(*player);
    EXPECT_TRUE(Heard().empty());
}

TEST_F(ProgramTest, AHandedOverFileArrivesAtTheFirstTickAndPlays) {
    auto player = Start({});
    WaitForReceiver();  // still starting up: the receiver's timer is not running yet
    auto sender = Start({Tone(880)});
    EXPECT_EQ(sender->Wait(5s), 0);
    EXPECT_TRUE(testing::WaitUntil([&] { return HeardAtLeast(1); }, 4s));
    Quit(*player);
    ASSERT_FALSE(Heard().empty());
    EXPECT_EQ(testing::NearestTone(Heard()[0], {880}), 880);
    EXPECT_FALSE(fs::exists(dir / "add.dat"));
    EXPECT_FALSE(fs::exists(dir / "rock.txt"));
}

TEST_F(ProgramTest, ARuntimeFolderMissingAtTheFirstStartKeepsTheHandOver) {
    fs::remove_all(dir / "run");
    auto player = Start({});
    WaitForReceiver();
    ExpectHandOverTo(*player, 880);
}

// Another user has made this user's scope folder under the shared runtime
// folder and keeps a player's marks in it.
TEST_F(ProgramTest, AScopeFolderTakenByAnotherUserKeepsNeitherPlayerNorHandOver) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a folder away";
    auto first = Start({});
    WaitForReceiver();
    Quit(*first);
    const fs::path taken = fs::directory_iterator(dir / "run")->path();
    const std::string marker =
        dir.Write("run/" + taken.filename().string() + "/window.RADAZ3CENTER.1.0", "");
    const int held = ::open(marker.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    ASSERT_EQ(::chown(taken.c_str(), 54321, 54321), 0);

    auto player = Start({});
    WaitForReceiver(dir / ".korimba-0");  // the player's own scope in the program folder
    ExpectHandOverTo(*player, 440);
    ::close(held);
}

TEST_F(ProgramTest, ASecondStartWithoutFilesChangesNothing) {
    auto player = Start({});
    WaitForReceiver();
    auto sender = Start({});
    EXPECT_EQ(sender->Wait(5s), 0);
    std::this_thread::sleep_for(1500ms);
    EXPECT_FALSE(fs::exists(dir / "add.dat"));
    EXPECT_FALSE(player->Wait(0ms));  // still running
    Quit(*player);
    EXPECT_TRUE(Heard().empty());
}

// Options are never handed over: --version and -V print the version while a
// player runs, and Qt's own options leave a second start nothing to send.
TEST_F(ProgramTest, OptionsAreNotHandedOver) {
    auto player = Start({});
    WaitForReceiver();
    for (const char* option : {"--version", "-V"}) {
        testing::ChildProcess version(program, {option}, {{"XDG_RUNTIME_DIR", dir / "run"}},
                                      {dir / "version.txt", ""});
        EXPECT_EQ(version.Wait(5s), 0);
        EXPECT_EQ(testing::ReadFile(dir / "version.txt"), "KORIMBA 1.00\n");
    }
    auto sender = Start({"-style", "fusion", "--platform", "xcb"});
    EXPECT_EQ(sender->Wait(5s), 0);
    std::this_thread::sleep_for(1500ms);
    EXPECT_FALSE(fs::exists(dir / "add.dat"));
    Quit(*player);
    EXPECT_TRUE(Heard().empty());
}

TEST_F(ProgramTest, AStaleLockFileDoesNotBlockSendersForEver) {
    auto player = Start({});
    WaitForReceiver();
    dir.Write("rock.txt", "#TRUE#\r\n");  // left by a sender that died
    auto sender = Start({Tone(440)});
    EXPECT_EQ(sender->Wait(15s), 0);
    EXPECT_TRUE(testing::WaitUntil([&] { return HeardAtLeast(1); }, 4s));
    Quit(*player);
    ASSERT_FALSE(Heard().empty());
    EXPECT_EQ(testing::NearestTone(Heard()[0], {440}), 440);
}

// Four files opened at once while no player runs, as a file manager starts
// the program once for each: one start becomes the player, the other three
// hand over to it, possibly while it is still setting up. Held up, the
// player is stopped from the moment it holds its instance lock until the
// others have handed over, as on a busy machine. The names are playlist
// files, which the player reads once each time one is added, so each must be
// read exactly once.
TEST_F(ProgramTest, FilesOpenedTogetherBeforeAPlayerRunsEachArriveOnce) {
    constexpr int kStarts = 4;
    const bool rounds[] = {false, true, true};  // held up or not
    for (std::size_t round = 0; round < std::size(rounds); ++round) {
        const bool heldUp = rounds[round];
        SCOPED_TRACE(heldUp ? "player held up" : "together");
        FreshRuntimeFolder();
        fs::remove(dir / "add.dat");
        fs::remove(dir / "rock.txt");
        const std::string lists = "lists" + std::to_string(round);
        fs::create_directory(dir / lists);
        std::vector<std::string> names;
        for (int i = 0; i < kStarts; ++i)
            names.push_back(dir.Write(lists + "/list" + std::to_string(i) + ".m3u", ""));
        testing::FolderEventCounter opens(dir / lists, IN_OPEN);
        ASSERT_TRUE(opens.Watching());

        std::vector<std::unique_ptr<testing::ChildProcess>> starts;
        for (const std::string& name : names) {
            starts.push_back(Start({name}));
            if (heldUp && starts.size() == 1) {
                ASSERT_TRUE(WaitForInstanceLock());
                starts.front()->Signal(SIGSTOP);
            }
        }
        auto ended = [&] {
            return std::count_if(starts.begin(), starts.end(),
                                 [](auto& start) { return start->Wait(0ms).has_value(); });
        };
        EXPECT_TRUE(testing::WaitUntil([&] { return ended() == kStarts - 1; }, 10s));
        if (heldUp) starts.front()->Signal(SIGCONT);
        EXPECT_TRUE(testing::WaitUntil(
            [&] { return opens.Counts().size() == kStarts && !fs::exists(dir / "add.dat"); }, 10s));
        for (auto& start : starts)
            if (!start->Wait(0ms)) Quit(*start);
        for (auto& start : starts) EXPECT_EQ(start->Wait(0ms), 0);

        std::map<std::string, int> once;
        for (const std::string& name : names) once[fs::path(name).filename().string()] = 1;
        EXPECT_EQ(opens.Counts(), once);
    }
}

// Twenty files opened at once: twenty senders against the running player.
// The names are playlist files, which the player reads once each time one is
// added, so each must be read exactly once; nothing has to be listened to.
TEST_F(ProgramTest, TwentySendersAtOnceAllArriveOnce) {
    constexpr int kSenders = 20;
    auto player = Start({});
    WaitForReceiver();
    fs::create_directory(dir / "lists");
    std::vector<std::string> names;
    for (int i = 0; i < kSenders; ++i)
        names.push_back(dir.Write("lists/list" + std::to_string(i) + ".m3u", ""));
    testing::FolderEventCounter opens(dir / "lists", IN_OPEN);
    ASSERT_TRUE(opens.Watching());

    std::vector<std::unique_ptr<testing::ChildProcess>> senders;
    for (const std::string& name : names) senders.push_back(Start({name}));
    for (auto& sender : senders) EXPECT_EQ(sender->Wait(20s), 0);
    EXPECT_TRUE(testing::WaitUntil(
        [&] { return opens.Counts().size() == kSenders && !fs::exists(dir / "add.dat"); }, 10s));
    Quit(*player);

    std::map<std::string, int> once;
    for (const std::string& name : names) once[fs::path(name).filename().string()] = 1;
    EXPECT_EQ(opens.Counts(), once);
}

}  // namespace
}  // namespace korimba
