// The pause between two tracks that follow each other, run by hand:
//   track_gap_ms  silence in the player's output between the last sample of
//                 one track and the first of the next, two 1.5 s tones given
//                 on the command line (median of 5 runs, SDL's disk driver at
//                 its real-time pace)
// It makes its own tones with sox and lame under $TMPDIR: their length is no
// whole number of seconds, so that the end does not fall on a tick of the
// player's one-second watch.
// Usage: track_bench PROGRAM
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/Figures.h"
#include "bench/PlayerRun.h"

namespace {

namespace bench = korimba::bench;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kRate = 44100;  // the tracks' own rate, which the player keeps
// Below this a sample counts as silence. A tone dips under it for a sample
// or two at its zero crossings; a gap is a run of at least a millisecond.
constexpr float kSilence = 1e-3f;
constexpr std::size_t kShortestGap = kRate / 1000;

// The first run of silent frames that has sound before and after it: the
// gap between the first track and the second.
double FirstGapMs(const std::string& capture) {
    std::ifstream in(capture, std::ios::binary);
    float frame[2];
    std::size_t run = 0;
    bool heard = false;
    while (in.read(reinterpret_cast<char*>(frame), sizeof frame)) {
        if (std::max(std::fabs(frame[0]), std::fabs(frame[1])) < kSilence) {
            ++run;
        } else if (heard && run >= kShortestGap) {
            return 1000.0 * double(run) / kRate;
        } else {
            heard = true;
            run = 0;
        }
    }
    return -1;
}

std::string Tone(int hz) {
    const char* tmp = std::getenv("TMPDIR");
    const fs::path folder = fs::path(tmp ? tmp : "/tmp") / "korimba-track-bench";
    fs::create_directories(folder);
    const std::string base = (folder / ("tone_" + std::to_string(hz))).string();
    if (fs::exists(base + ".mp3")) return base + ".mp3";
    const std::string make = "sox -n -r 44100 -c 2 -b 16 " + base + ".wav synth 1.5 sine " +
                             std::to_string(hz) + " gain -6 && lame --quiet -b 128 --cbr " + base +
                             ".wav " + base + ".mp3";
    if (std::system(make.c_str()) != 0) {
        std::fprintf(stderr, "cannot make the tones (sox, lame)\n");
        std::exit(1);
    }
    return base + ".mp3";
}

// Plays both tracks once through a fresh player and measures the gap.
double GapMs(const std::string& program, const std::string& first, const std::string& second,
             std::chrono::milliseconds bothTracks) {
    bench::ProgramFolder folder(program);
    // The capture is read at the tracks' own rate.
    std::ofstream(folder.path + "/dor3_setting.ini") << "[Option]\r\nBitRate=" << kRate << "\r\n";
    const std::string capture = folder.path + "/capture.raw";
    const pid_t player = bench::Spawn({folder.Program(), first, second},
                                      {folder.RuntimeEnv(), "QT_QPA_PLATFORM=offscreen",
                                       "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + capture});
    std::this_thread::sleep_for(bothTracks + 1000ms);  // start-up, both tracks
    bench::Stop(player);
    return FirstGapMs(capture);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PROGRAM\n", argv[0]);
        return 2;
    }
    const std::string program = fs::absolute(argv[1]).string();
    const std::string first = Tone(440);
    const std::string second = Tone(660);
    constexpr auto kBothTracks = 3000ms;

    std::vector<double> gaps;
    for (int i = 0; i < 5; ++i) {
        const double gap = GapMs(program, first, second, kBothTracks);
        if (gap < 0) {
            std::fprintf(stderr, "the second track was not heard\n");
            return 1;
        }
        gaps.push_back(gap);
    }
    std::printf("track_gap_ms=%.0f\n", bench::Median(gaps));
    return 0;
}
