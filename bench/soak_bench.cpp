// A long run of the whole program, run by hand:
//   soak_rss_growth_kb  the player's resident memory at the end less that after
//                       the first 20 tracks
//   soak_fd_growth      its open file descriptors, the same way
//   soak_thread_growth  its threads, the same way
//   soak_tracks_fed     the tracks that fed the pet, read from its save file
//                       after the player was asked to end
// COUNT tracks (1000 unless given) play once in list mode from one playlist,
// offscreen, on SDL's disk driver at its real-time pace, with the spectrum
// shown and a pet that has an owner. Track 21 and the last one are longer
// than the rest, and both samples are taken a second into them, so that the
// player is in the same phase of a play each time (a play has its own
// decoder thread and holds its file open).
// The save file keeps no count of tracks; the pet steps LevelCarry once per
// finished track and turns 100 steps into a level, so Level * 100 +
// LevelCarry, less its value at the start, is that count while Level stays
// below its limit of 255 (25,500 tracks).
// It makes its tones with sox and lame under $TMPDIR.
// Usage: soak_bench PROGRAM [COUNT]
#include <dirent.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/PlayerRun.h"
#include "common/RandomGenerator.h"
#include "pet/PetFile.h"
#include "pet/PetGrowth.h"
#include "pet/PetState.h"

namespace {

namespace bench = korimba::bench;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kDefaultCount = 1000;
constexpr int kEarlySample = 21;  // the track during which the first sample is taken
// A short tone still lasts a second by the player's rounding, the least
// length that feeds the pet.
constexpr const char* kShortSeconds = "0.55";
constexpr const char* kLongSeconds = "3";
constexpr auto kIntoTrack = 1s;
// No track change for this long means the player is stuck.
constexpr auto kStuck = 20s;

[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "%s\n", why.c_str());
    std::exit(1);
}

std::string MakeTone(const fs::path& folder, const std::string& name, const char* seconds) {
    const std::string base = (folder / name).string();
    if (fs::exists(base + ".mp3")) return base + ".mp3";
    const std::string make = "sox -n -r 44100 -c 2 -b 16 " + base + ".wav synth " + seconds +
                             " sine 440 gain -6 && lame --quiet -b 128 --cbr " + base + ".wav " +
                             base + ".mp3";
    if (std::system(make.c_str()) != 0) Fail("cannot make the tones (sox, lame)");
    return base + ".mp3";
}

std::string TrackName(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "track%05d.mp3", number);
    return name;
}

// count distinct files (the playlist skips a path it already holds), the
// early sample's and the last one long; returns the playlist's path.
std::string MakeTracks(const fs::path& folder, int count) {
    const char* tmp = std::getenv("TMPDIR");
    const fs::path tones = fs::path(tmp ? tmp : "/tmp") / "korimba-soak-bench";
    fs::create_directories(tones);
    const std::string shortTone = MakeTone(tones, "short", kShortSeconds);
    const std::string longTone = MakeTone(tones, "long", kLongSeconds);
    const std::string list = (folder / "soak.m3u").string();
    std::ofstream out(list);
    for (int number = 1; number <= count; ++number) {
        const bool isLong = number == kEarlySample || number == count;
        const fs::path track = folder / TrackName(number);
        fs::copy_file(isLong ? longTone : shortTone, track);
        out << track.string() << "\n";
    }
    return list;
}

struct Usage {
    long rssKb = 0;
    long fds = 0;
    long threads = 0;
};

long StatusField(pid_t pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
    Fail("no " + field + " in the player's status");
}

// The number of the track file the player holds open, 0 for none.
int OpenTrack(pid_t pid, long* fds) {
    const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) Fail("the player has ended");
    int track = 0;
    long count = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        ++count;
        char target[4096];
        const std::string link = folder + "/" + entry->d_name;
        const ssize_t size = ::readlink(link.c_str(), target, sizeof target - 1);
        if (size <= 0) continue;
        const std::string name = fs::path(std::string(target, size)).filename().string();
        if (name.rfind("track", 0) == 0) track = std::atoi(name.c_str() + 5);
    }
    ::closedir(dir);
    if (fds) *fds = count;
    return track;
}

// Waits until track number is open, then a moment into it, and reads the
// player's usage there.
Usage SampleDuring(pid_t pid, int number) {
    auto changed = Clock::now();
    int last = -1;
    while (true) {
        const int track = OpenTrack(pid, nullptr);
        if (track == number) break;
        if (track > number) Fail("track " + std::to_string(number) + " was missed");
        if (track != last) {
            last = track;
            changed = Clock::now();
        }
        if (Clock::now() - changed > kStuck)
            Fail("the player is stuck at track " + std::to_string(track));
        std::this_thread::sleep_for(10ms);
    }
    std::this_thread::sleep_for(kIntoTrack);
    Usage usage;
    if (OpenTrack(pid, &usage.fds) != number)
        Fail("track " + std::to_string(number) + " ended early");
    usage.rssKb = StatusField(pid, "VmRSS");
    usage.threads = StatusField(pid, "Threads");
    return usage;
}

// List mode starts the list over after its last track: once the first
// track is open again, the last one has played to its end and fed the pet,
// and the new play has not.
void WaitForWrap(pid_t pid, int count) {
    const auto start = Clock::now();
    for (int track = count; track == count || track == 0; track = OpenTrack(pid, nullptr)) {
        if (Clock::now() - start > kStuck) Fail("the list does not start over");
        std::this_thread::sleep_for(10ms);
    }
}

int FedSteps(const korimba::PetState& pet) { return pet.Level * 100 + pet.LevelCarry; }

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s PROGRAM [COUNT]\n", argv[0]);
        return 2;
    }
    const int count = argc == 3 ? std::atoi(argv[2]) : kDefaultCount;
    if (count <= kEarlySample) Fail("COUNT must be above " + std::to_string(kEarlySample));
    bench::ProgramFolder folder(fs::absolute(argv[1]).string());
    const std::string list = MakeTracks(folder.path, count);

    korimba::RandomGenerator random;
    korimba::PetState pet;
    korimba::CreatePet(pet, "soak", random);
    const std::string petPath = folder.path + "/data.dat";
    if (!korimba::SavePet(pet, petPath, random)) Fail("cannot save the pet");
    const int stepsBefore = FedSteps(pet);

    const pid_t player = bench::Spawn({folder.Program(), list},
                                      {folder.RuntimeEnv(), "QT_QPA_PLATFORM=offscreen",
                                       "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=/dev/null"});
    const Usage early = SampleDuring(player, kEarlySample);
    const Usage late = SampleDuring(player, count);
    WaitForWrap(player, count);
    bench::Stop(player);

    korimba::PetState saved;
    if (korimba::LoadPet(saved, petPath) != korimba::PetLoad::Loaded) Fail("the pet was not saved");
    std::printf("soak_rss_growth_kb=%ld\n", late.rssKb - early.rssKb);
    std::printf("soak_fd_growth=%ld\n", late.fds - early.fds);
    std::printf("soak_thread_growth=%ld\n", late.threads - early.threads);
    std::printf("soak_tracks_fed=%d\n", FedSteps(saved) - stepsBefore);
    return 0;
}
