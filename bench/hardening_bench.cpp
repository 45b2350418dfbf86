// How the player's state and hand-over stand up to hard ends, run by hand:
//   kill9_damaged_files  SIGKILL at a random moment while the player plays,
//                or during its exit after SIGTERM (when it saves "Main" and
//                the pet), ROUNDS rounds, each followed by one start and
//                close of the player: the state files not whole afterwards.
//                dor3_setting.ini is whole when every key written to it
//                reads back in its form; data.dat when the program's own
//                loader takes it (read from a copy) with its owner, and the
//                next start does not set it aside as data.dat.bad.
//                Then as many rounds of a playlist file's saves killed at a
//                random moment (tests/playlist/KilledPlaylistSaves.h): the
//                file not holding the old or the new list whole.
//   kill9_leftover_temp_files  "*.korimba-*" temporary files beside them
//                after that next start and close, and beside the playlist
//                file after its next save, summed
//   handover_lost_files  100 senders at once against a running player, and
//                against one stopped (SIGSTOP) for 3 s while they hand over,
//                20 rounds each: the names not read exactly once, summed
//   exit_syncs   the calls that sync a file to disk (fsync, fdatasync and
//                their kin) in all threads of the player from its SIGTERM to
//                its end, as strace sees them, with settings and a pet to
//                save; each can wait seconds for a busy disk
//   fuzz_execs_<target>  the executions per second of each fuzz target over
//                FUZZ_SECONDS (30 unless given; 0 skips them), one target at
//                a time, as tools/fuzz.sh prints them for build-fuzz/ in the
//                source folder (configured with clang when missing)
// All on Qt's offscreen platform with SDL's dummy audio driver.
// Usage: hardening_bench PROGRAM TONE.mp3 [ROUNDS [FUZZ_SECONDS]]
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "bench/HandOverNames.h"
#include "bench/PlayerRun.h"
#include "common/RandomGenerator.h"
#include "pet/PetFile.h"
#include "pet/PetGrowth.h"
#include "settings/Profile.h"
#include "settings/SettingsKeys.h"
#include "tests/playlist/KilledPlaylistSaves.h"
#include "tests/support/TempDir.h"

namespace {

namespace bench = korimba::bench;
namespace keys = korimba::settings_keys;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kDefaultKillRounds = 1000;
constexpr int kDefaultFuzzSeconds = 30;
constexpr const char* kOwner = "ぽるかどん";
constexpr const char* kSettings =
    "[Main]\r\nLeft=1500\r\nTop=750\r\nWindowShade=False\r\nPlayMode=0\r\n"
    "[Option]\r\nBitRate=22050\r\n";

// Every key of kSettings with the form its value keeps.
struct KeyForm {
    const keys::Key& key;
    const char* form;
};
const KeyForm kWrittenKeys[] = {{keys::kLeft, "-?[0-9]+"},
                                {keys::kTop, "-?[0-9]+"},
                                {keys::kWindowShade, "True|False"},
                                {keys::kPlayMode, "[0-9]"},
                                {keys::kBitRate, "22050"}};

std::vector<std::string> PlayerEnv(const bench::ProgramFolder& folder) {
    return {folder.RuntimeEnv(), "QT_QPA_PLATFORM=offscreen", "SDL_AUDIODRIVER=dummy"};
}

// Soon after its start the player may still be setting up when it is
// closed, which puts the saves later; the closes fall anywhere in this time
// after the receiver is up.
constexpr auto kBeforeClose = 300ms;

// Rounds of kills against one program folder, whose state carries over from
// round to round as it does for a user.
class KillRounds {
public:
    KillRounds(const std::string& program, const std::string& tone)
        : m_folder(program), m_tone(tone), m_env(PlayerEnv(m_folder)) {
        WriteSettings();
        WritePet();
    }

    void Round(bool duringExit) {
        const std::string petBefore = korimba::testing::ReadFile(Path("data.dat"));
        const pid_t player = StartUntilReceiverUp({m_tone});
        if (player < 0) return;
        if (duringExit) {
            std::this_thread::sleep_for(Draw(kBeforeClose));
            ::kill(player, SIGTERM);
            // Anywhere from the close to well past the last save.
            std::this_thread::sleep_for(Draw(m_savesDone * 2));
        } else {
            std::this_thread::sleep_for(Draw(1500ms));
        }
        ::kill(player, SIGKILL);
        ::waitpid(player, nullptr, 0);

        if (duringExit) {
            ++m_exitKills;
            m_killsAfterPetSave += korimba::testing::ReadFile(Path("data.dat")) != petBefore;
        }
        const bool settingsWhole = SettingsWhole();
        const bool petLoads = PetLoads();
        RestartAndClose();
        const bool petKept = !fs::exists(Path("data.dat") + korimba::kSetAsideSuffix);
        m_damaged += !settingsWhole + !(petLoads && petKept);
        if (!settingsWhole) WriteSettings();
        if (!petLoads || !petKept) WritePet();
        m_leftovers += korimba::testing::TemporaryFilesIn(m_folder.path, true);
    }

    int Damaged() const { return m_damaged; }
    int Leftovers() const { return m_leftovers; }
    // Whether the kills reach into the saves: how many of those during an
    // exit came after the pet was written.
    int ExitKills() const { return m_exitKills; }
    int KillsAfterPetSave() const { return m_killsAfterPetSave; }
    double SavesDoneMs() const {
        return std::chrono::duration<double, std::milli>(m_savesDone).count();
    }

private:
    std::string Path(const std::string& name) const { return m_folder.path + "/" + name; }

    Clock::duration Draw(Clock::duration longest) {
        return korimba::testing::DrawDuration(longest, m_random);
    }

    // The player's id, or -1 when its receiver did not come up in time.
    pid_t StartUntilReceiverUp(const std::vector<std::string>& arguments) {
        std::vector<std::string> command = {m_folder.Program()};
        command.insert(command.end(), arguments.begin(), arguments.end());
        const pid_t player = bench::StartPlayer(command, m_env, m_folder.path + "/run");
        if (player < 0) std::fprintf(stderr, "a player did not come up\n");
        return player;
    }

    // The start after a kill, closed as a user would, as late as an exit
    // that is killed. Its exit tells when the saves are done: the last rename
    // of a state file over its old one.
    void RestartAndClose() {
        const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ::inotify_add_watch(watch, m_folder.path.c_str(), IN_MOVED_TO);
        const pid_t player = StartUntilReceiverUp({});
        if (player >= 0) {
            std::this_thread::sleep_for(Draw(kBeforeClose));
            const auto closing = Clock::now();
            ::kill(player, SIGTERM);
            Clock::duration lastRename{};
            const bool ended = bench::WaitUntil(
                [&] {
                    alignas(inotify_event) char events[4096];
                    if (::read(watch, events, sizeof events) > 0)
                        lastRename = Clock::now() - closing;
                    return ::waitpid(player, nullptr, WNOHANG) == player;
                },
                Clock::now() + 10s);
            if (!ended) {
                std::fprintf(stderr, "a player did not end on SIGTERM\n");
                ::kill(player, SIGKILL);
                ::waitpid(player, nullptr, 0);
            } else if (lastRename > Clock::duration{}) {
                m_savesDone = (m_savesDone * 3 + lastRename) / 4;
            }
        }
        ::close(watch);
    }

    bool SettingsWhole() const {
        return std::all_of(std::begin(kWrittenKeys), std::end(kWrittenKeys), [&](const KeyForm& k) {
            const std::string value = korimba::ReadProfileString(
                Path("dor3_setting.ini"), k.key.section, k.key.name, "", k.key.readLength);
            return std::regex_match(value, std::regex(k.form));
        });
    }

    // Read from a copy: the loader sets a damaged file aside, which is the
    // next start's to do.
    bool PetLoads() const {
        std::error_code error;
        fs::copy_file(Path("data.dat"), Path("check.dat"), fs::copy_options::overwrite_existing,
                      error);
        if (error) return false;
        korimba::PetState pet;
        const bool loads = korimba::LoadPet(pet, Path("check.dat")) == korimba::PetLoad::Loaded &&
                           pet.OwnerName == kOwner;
        fs::remove(Path("check.dat"));
        fs::remove(Path(std::string("check.dat") + korimba::kSetAsideSuffix));
        return loads;
    }

    void WriteSettings() const { std::ofstream(Path("dor3_setting.ini")) << kSettings; }

    void WritePet() const {
        for (const auto& entry : fs::directory_iterator(m_folder.path))
            if (entry.path().filename().string().rfind("data.dat.bad", 0) == 0)
                fs::remove(entry.path());
        korimba::PetState pet;
        korimba::RandomGenerator random;
        korimba::CreatePet(pet, kOwner, random);
        if (!korimba::SavePet(pet, Path("data.dat"), random)) {
            std::fprintf(stderr, "cannot write the pet\n");
            std::exit(1);
        }
    }

    bench::ProgramFolder m_folder;
    std::string m_tone;
    std::vector<std::string> m_env;
    std::mt19937 m_random{std::random_device{}()};
    Clock::duration m_savesDone = 50ms;  // until the first clean exit tells
    int m_damaged = 0;
    int m_leftovers = 0;
    int m_exitKills = 0;
    int m_killsAfterPetSave = 0;
};

constexpr int kSenders = 100;
constexpr int kHandOverRounds = 20;
constexpr auto kStoppedFor = 3s;

// Rounds of senders against one running player; stopped, it sleeps through
// the first kStoppedFor of each hand-over. The names not read exactly once.
int LostFiles(const std::string& program, bool stopped) {
    bench::ProgramFolder folder(program);
    const std::vector<std::string> env = PlayerEnv(folder);
    const pid_t player = bench::StartPlayer({folder.Program()}, env, folder.path + "/run");
    if (player < 0) {
        std::fprintf(stderr, "the player did not come up\n");
        std::exit(1);
    }
    int lost = 0;
    for (int round = 0; round < kHandOverRounds; ++round) {
        bench::HandOverNames names(folder, "lists" + std::to_string(round), kSenders);
        if (stopped) ::kill(player, SIGSTOP);
        std::vector<pid_t> senders = names.StartSenders(folder.Program(), env);
        if (stopped) {
            std::this_thread::sleep_for(kStoppedFor);
            ::kill(player, SIGCONT);
        }
        const auto deadline = Clock::now() + 30s;
        // A sender that failed or was killed tells apart a name it never
        // wrote from one the player lost.
        const int failedSenders = bench::WaitForEnds(senders, 0, deadline);
        bench::WaitUntil([&] { return names.AllRead(); }, deadline);
        for (const pid_t sender : senders) {
            std::fprintf(stderr, "a sender did not end\n");
            ::kill(sender, SIGKILL);
            ::waitpid(sender, nullptr, 0);
        }
        const int lostNow = names.Lost();
        if (lostNow > 0 || failedSenders > 0)
            std::fprintf(stderr,
                         "hand-over round %d to a %s player: %d names not read once, %d senders "
                         "failed\n",
                         round, stopped ? "stopped" : "running", lostNow, failedSenders);
        lost += lostNow;
    }
    bench::Stop(player);
    return lost;
}

// What strace reports: the player's lines after its SIGTERM are its exit.
constexpr const char* kSyncCalls = "fsync,fdatasync,syncfs,sync,sync_file_range,msync";
const std::regex kSyncLine("[0-9]+ +(fsync|fdatasync|syncfs|sync|sync_file_range|msync)\\(.*");

// The pid in the name of a player's receiver marker under runFolder
// ("window.RADAZ3CENTER.<pid>.<...>"), or -1 before there is one.
pid_t ReceiverPid(const std::string& runFolder) {
    const std::string marker = "window.RADAZ3CENTER.";
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(runFolder, error);
         it != fs::recursive_directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(marker, 0) == 0) return std::atoi(name.c_str() + marker.size());
    }
    return -1;
}

// The player runs under strace, which follows all its threads; it is asked to
// end once it is up, as logging out does.
int ExitSyncs(const std::string& program) {
    bench::ProgramFolder folder(program);
    std::ofstream(folder.path + "/dor3_setting.ini") << kSettings;
    korimba::PetState pet;
    korimba::RandomGenerator random;
    korimba::CreatePet(pet, kOwner, random);
    if (!korimba::SavePet(pet, folder.path + "/data.dat", random)) {
        std::fprintf(stderr, "cannot write the pet\n");
        std::exit(1);
    }
    const std::string trace = folder.path + "/syncs.trace";
    const pid_t tracer = bench::Spawn(
        {"strace", "-f", "-qq", "--seccomp-bpf", "-o", trace, "-e",
         std::string("trace=") + kSyncCalls, "-e", "signal=SIGTERM", "--", folder.Program()},
        PlayerEnv(folder));
    pid_t player = -1;
    const bool up = bench::WaitUntil(
        [&] { return (player = ReceiverPid(folder.path + "/run")) > 0; }, Clock::now() + 20s);
    if (up) {
        std::this_thread::sleep_for(kBeforeClose);  // the main window is up
        ::kill(player, SIGTERM);
    }
    const bool ended = bench::WaitUntil(
        [&] { return ::waitpid(tracer, nullptr, WNOHANG) == tracer; }, Clock::now() + 20s);
    if (!up || !ended) {
        std::fprintf(stderr, "the player under strace did not %s\n", up ? "end" : "come up");
        if (player > 0) ::kill(player, SIGKILL);
        ::kill(tracer, SIGKILL);
        ::waitpid(tracer, nullptr, 0);
        std::exit(1);
    }
    std::ifstream lines(trace);
    bool exiting = false;
    int syncs = 0;
    for (std::string line; std::getline(lines, line);) {
        exiting = exiting || line.find("--- SIGTERM ") != std::string::npos;
        syncs += exiting && std::regex_match(line, kSyncLine);
    }
    if (!exiting) {
        std::fprintf(stderr, "strace saw no SIGTERM in %s\n", trace.c_str());
        std::exit(1);
    }
    return syncs;
}

// Runs the fuzz pass and passes its figures on; false when it failed, its
// findings kept where tools/fuzz.sh says.
bool PrintFuzzFigures(int seconds) {
    const std::string source = KORIMBA_SOURCE_DIR;
    const std::string command = "'" + source + "/tools/fuzz.sh' '" + source + "/build-fuzz' " +
                                std::to_string(seconds) + " 1";
    FILE* pass = ::popen(command.c_str(), "r");
    if (pass == nullptr) return false;
    char line[256];
    while (std::fgets(line, sizeof line, pass) != nullptr) {
        if (std::strncmp(line, "fuzz_execs_", 11) == 0) std::fputs(line, stdout);
    }
    return ::pclose(pass) == 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    const int rounds = argc >= 4 ? std::atoi(argv[3]) : kDefaultKillRounds;
    const int fuzzSeconds = argc == 5 ? std::atoi(argv[4]) : kDefaultFuzzSeconds;
    if (argc < 3 || argc > 5 || rounds <= 0 || fuzzSeconds < 0) {
        std::fprintf(stderr, "usage: %s PROGRAM TONE.mp3 [ROUNDS [FUZZ_SECONDS]]\n", argv[0]);
        return 2;
    }
    const std::string program = fs::absolute(argv[1]).string();
    const std::string tone = fs::absolute(argv[2]).string();

    KillRounds kills(program, tone);
    const auto killsStart = Clock::now();
    for (int round = 0; round < rounds; ++round) kills.Round(round % 2 == 1);
    std::fprintf(stderr,
                 "%d rounds in %.0f s; %d of %d kills during an exit came after the pet's save; "
                 "saves done %.0f ms after SIGTERM\n",
                 rounds, std::chrono::duration<double>(Clock::now() - killsStart).count(),
                 kills.KillsAfterPetSave(), kills.ExitKills(), kills.SavesDoneMs());
    // Before the hand-overs start any thread: each saver is a fork.
    const korimba::testing::TempDir playlistFolder;
    korimba::testing::KilledPlaylistSaves saves(playlistFolder.Path());
    for (int round = 0; round < rounds; ++round) saves.Round();
    std::fprintf(stderr, "%d of %d kills of a playlist's saves fell within a save\n",
                 saves.KillsWithinASave(), rounds);
    const int lost = LostFiles(program, false) + LostFiles(program, true);

    std::printf("kill9_damaged_files=%d\n", kills.Damaged() + saves.Damaged());
    std::printf("kill9_leftover_temp_files=%d\n", kills.Leftovers() + saves.Leftovers());
    std::printf("handover_lost_files=%d\n", lost);
    std::printf("exit_syncs=%d\n", ExitSyncs(program));
    std::fflush(stdout);
    if (fuzzSeconds > 0 && !PrintFuzzFigures(fuzzSeconds)) {
        std::fprintf(stderr, "the fuzz pass failed: see build-fuzz/fuzz/findings/\n");
        return 1;
    }
    return 0;
}
