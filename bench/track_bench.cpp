// The pause between two tracks that follow each other, run by hand:
//   track_gap_ms         silence in the player's output between the last
//                        sound of one track and the first of the next, 0
//                        when there is none
//   gapless_gap_samples  frames between the first track's last sample and
//                        the second's first (0: the one follows the other)
// Two 1.5 s tones given on the command line with fades off (the settings'
// defaults), median of 5 runs, SDL's disk driver at its real-time pace.
// It makes its own tones with sox and lame under $TMPDIR: their length is no
// whole number of seconds, so that the end does not fall on a tick of the
// player's one-second watch; each starts and ends at its peak, the first at
// half scale, the second at a quarter, so that a sample above 3/8 is the
// first track's and the second's first sample is the first above 1/8 after
// the first's last.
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
constexpr std::size_t kToneFrames = kRate * 3 / 2;
constexpr float kFirstTrackOnly = 0.375f;
constexpr float kSecondTrackSounds = 0.125f;

struct Gap {
    double ms = 0;
    long samples = 0;
};

// The first run of silent frames that has sound before and after it (the
// gap between the first track and the second), and the frames between the
// first track's last sample and the second's first. The list plays the
// first track again after the second: only the first tone length and a half
// after the first sound is looked at for the first's last sample.
bool Measure(const std::string& capture, Gap& gap) {
    std::ifstream in(capture, std::ios::binary);
    std::vector<float> left;
    float frame[2];
    while (in.read(reinterpret_cast<char*>(frame), sizeof frame)) left.push_back(frame[0]);
    std::size_t run = 0;
    bool heard = false;
    for (const float sample : left) {
        if (std::fabs(sample) < kSilence) {
            ++run;
        } else {
            if (heard && run >= kShortestGap) {
                gap.ms = 1000.0 * double(run) / kRate;
                break;
            }
            heard = true;
            run = 0;
        }
    }
    const auto start = std::find_if(left.begin(), left.end(), [](float x) { return x != 0; });
    if (left.end() - start < long(2 * kToneFrames)) return false;  // both tracks heard
    const auto firstLast =
        std::find_if(std::make_reverse_iterator(start + long(kToneFrames * 3 / 2)),
                     std::make_reverse_iterator(start),
                     [](float x) { return std::fabs(x) > kFirstTrackOnly; })
            .base() -
        1;
    const auto secondFirst = std::find_if(
        firstLast + 1, left.end(), [](float x) { return std::fabs(x) > kSecondTrackSounds; });
    if (secondFirst == left.end()) return false;
    gap.samples = long(secondFirst - firstLast) - 1;
    return true;
}

std::string Tone(int hz, int gainDb) {
    const char* tmp = std::getenv("TMPDIR");
    const fs::path folder = fs::path(tmp ? tmp : "/tmp") / "korimba-track-bench";
    fs::create_directories(folder);
    const std::string base =
        (folder / ("peak_tone_" + std::to_string(hz) + "_" + std::to_string(-gainDb))).string();
    if (fs::exists(base + ".mp3")) return base + ".mp3";
    const std::string make = "sox -n -r 44100 -c 2 -b 16 " + base + ".wav synth 1.5 sine " +
                             std::to_string(hz) + " 0 25 gain " + std::to_string(gainDb) +
                             " && lame --quiet -b 128 --cbr " + base + ".wav " + base + ".mp3";
    if (std::system(make.c_str()) != 0) {
        std::fprintf(stderr, "cannot make the tones (sox, lame)\n");
        std::exit(1);
    }
    return base + ".mp3";
}

// Plays both tracks once through a fresh player and measures the gap.
bool MeasureRun(const std::string& program, const std::string& first, const std::string& second,
                std::chrono::milliseconds bothTracks, Gap& gap) {
    bench::ProgramFolder folder(program);
    // The capture is read at the tracks' own rate.
    std::ofstream(folder.path + "/dor3_setting.ini") << "[Option]\r\nBitRate=" << kRate << "\r\n";
    const std::string capture = folder.path + "/capture.raw";
    const pid_t player = bench::Spawn({folder.Program(), first, second},
                                      {folder.RuntimeEnv(), "QT_QPA_PLATFORM=offscreen",
                                       "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + capture});
    std::this_thread::sleep_for(bothTracks + 1000ms);  // start-up, both tracks
    bench::Stop(player);
    return Measure(capture, gap);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PROGRAM\n", argv[0]);
        return 2;
    }
    const std::string program = fs::absolute(argv[1]).string();
    const std::string first = Tone(440, -6);
    const std::string second = Tone(660, -12);
    constexpr auto kBothTracks = 3000ms;

    std::vector<double> gaps, samples;
    for (int i = 0; i < 5; ++i) {
        Gap gap;
        if (!MeasureRun(program, first, second, kBothTracks, gap)) {
            std::fprintf(stderr, "the second track was not heard\n");
            return 1;
        }
        gaps.push_back(gap.ms);
        samples.push_back(double(gap.samples));
    }
    std::printf("track_gap_ms=%.0f\n", bench::Median(gaps));
    std::printf("gapless_gap_samples=%.0f\n", bench::Median(samples));
    return 0;
}
