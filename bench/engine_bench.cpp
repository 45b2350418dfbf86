// engine_bench: the engine's speed and memory figures, as name=value lines.
// Run by hand; it makes its own audio with sox and lame under $TMPDIR.
//   decode_ratio_vs_mpg123      mpg123 -t's time / ours to decode 10 min at 128 kbit/s
//                               (above 1: we decode faster than mpg123 does alone)
//   decode_dsp_ratio_vs_mpg123  the same with resampling to 48 kHz and ten bands
//   flac_decode_ratio           flac -d -c's time / ours to decode the same 10 min as FLAC
//                               (at least 1: libsndfile and our pipeline keep up with flac)
//   play_cpu_percent            CPU of one core while playing 30 s in real time
//   seek_ms                     median time of vbmp3_seek to 20 places of that play
//                               (the UI thread's wait: the file opened anew, then the seek)
//   rss_growth_kb               resident size after 200 short MP3 plays minus after the first
#include "engine/DecodePipeline.h"
#include "engine/StreamOpener.h"
#include "engine_interface/Vbmp3.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace korimba::engine;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRuns = 5;

std::string WorkFolder() {
    const char* tmp = std::getenv("TMPDIR");
    const std::filesystem::path folder =
        std::filesystem::path(tmp ? tmp : "/tmp") / "korimba-engine-bench";
    std::filesystem::create_directories(folder);
    return folder.string();
}

bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }

// Ten minutes of chords and noise, like busy music, made into name by the
// command that encode gives for the WAV and the file.
using Encoding = std::function<std::string(const std::string& wav, const std::string& file)>;
std::string LongFile(const std::string& folder, const std::string& name, const Encoding& encode) {
    const std::string encoded = folder + "/" + name;
    if (std::filesystem::exists(encoded)) return encoded;
    const std::string wav = folder + "/long.wav";
    if (!Run("sox -n -r 44100 -c 2 -b 16 " + wav +
             " synth 600 sine 220 sine 330 synth 600 pinknoise mix gain -8 tremolo 3 40") ||
        !Run(encode(wav, encoded))) {
        std::fprintf(stderr, "engine_bench: cannot make %s (sox and its encoder)\n", name.c_str());
        std::exit(1);
    }
    std::filesystem::remove(wav);
    return encoded;
}

std::vector<std::string> ShortFiles(const std::string& folder) {
    std::vector<std::string> files;
    const char* kinds[][2] = {{"short_cbr.mp3", "-b 128 --cbr"},
                              {"short_vbr.mp3", "-V 2"},
                              {"short_mono.mp3", "-b 64 -m m"}};
    const std::string wav = folder + "/short.wav";
    Run("sox -n -r 44100 -c 2 -b 16 " + wav + " synth 0.5 sine 440 sine 660 gain -6");
    for (const auto& kind : kinds) {
        const std::string mp3 = folder + "/" + kind[0];
        Run(std::string("lame --quiet ") + kind[1] + " " + wav + " " + mp3);
        files.push_back(mp3);
    }
    return files;
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The best time of each piece of work over kRuns rounds in which they take
// turns, so that a change in the load of a shared machine reaches them alike.
std::vector<double> BestOfEach(const std::vector<std::function<void()>>& works) {
    std::vector<double> best(works.size(), 1e9);
    for (int i = 0; i < kRuns; ++i) {
        for (size_t w = 0; w < works.size(); ++w) {
            const auto start = Clock::now();
            works[w]();
            best[w] = std::min(best[w], Seconds(Clock::now() - start));
        }
    }
    return best;
}

// Decodes the whole file through the engine's pipeline as fast as it goes.
void DecodeAll(const std::string& path, int outputRate, bool equalizer) {
    OpenedStream opened = OpenStream(path, DecoderOptions{0, 0, outputRate});
    if (!opened.decoder) {
        std::fprintf(stderr, "engine_bench: cannot open %s\n", path.c_str());
        std::exit(1);
    }
    DecodePipeline pipeline(std::move(opened.decoder), outputRate, 0);
    if (equalizer)
        pipeline.SetEqualizer(
            std::array<int32_t, kEqualizerBands>{60, 40, 20, 10, -20, -20, 10, 20, 40, 60});
    std::vector<float> block;
    volatile float sink = 0;
    while (pipeline.Next(block)) sink = sink + block[0];
}

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long ResidentKb() {
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void PlayToEnd(const std::string& path) {
    if ((vbmp3_open(path.c_str(), nullptr) & 0xffff) == 0) return;
    vbmp3_play();
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (vbmp3_getState(nullptr) != kStateStopped && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace

int main() {
    const std::string folder = WorkFolder();
    const std::string file =
        LongFile(folder, "long128.mp3", [](const std::string& wav, const std::string& mp3) {
            return "lame --quiet -b 128 --cbr " + wav + " " + mp3;
        });

    // -t decodes without writing anything, as our pipeline does here.
    const std::vector<double> best =
        BestOfEach({[&] { Run("mpg123 -q -t " + file); }, [&] { DecodeAll(file, 0, false); },
                    [&] { DecodeAll(file, 48000, true); }});
    const double mpg123 = best[0];
    const double plain = best[1];
    const double dsp = best[2];
    std::printf("decode_ratio_vs_mpg123=%.2f\n", mpg123 / plain);
    std::printf("decode_dsp_ratio_vs_mpg123=%.2f\n", mpg123 / dsp);
    std::fflush(stdout);

    // flac checks the MD5 sum of what it decodes, as it does by default.
    const std::string flac =
        LongFile(folder, "long.flac", [](const std::string& wav, const std::string& flac) {
            return "flac --silent -f -o " + flac + " " + wav;
        });
    const std::vector<double> flacBest =
        BestOfEach({[&] { Run("flac -d -c -s " + flac + " > /dev/null"); },
                    [&] { DecodeAll(flac, 0, false); }});
    std::printf("flac_decode_ratio=%.2f\n", flacBest[0] / flacBest[1]);
    std::fflush(stdout);

    setenv("SDL_AUDIODRIVER", "dummy", 1);
    vbmp3_init();
    vbmp3_open(file.c_str(), nullptr);
    vbmp3_play();
    std::this_thread::sleep_for(std::chrono::seconds(1));  // past the first fill
    const double cpuStart = CpuSeconds();
    const auto wallStart = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(30));
    const double cpu = CpuSeconds() - cpuStart;
    std::printf("play_cpu_percent=%.2f\n", 100.0 * cpu / Seconds(Clock::now() - wallStart));
    std::fflush(stdout);
    std::vector<double> seeks;
    for (int place = 0; place < 20; ++place) {
        const auto start = Clock::now();
        vbmp3_seek((place * 7919 % 20) * 29000);  // all over the ten minutes, in no order
        seeks.push_back(Seconds(Clock::now() - start) * 1000);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::sort(seeks.begin(), seeks.end());
    std::printf("seek_ms=%.2f\n", seeks[seeks.size() / 2]);
    std::fflush(stdout);
    vbmp3_free();

    // 200 short MP3 plays of three kinds, as fast as the disk driver takes them.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    const std::vector<std::string> files = ShortFiles(folder);
    vbmp3_init();
    PlayToEnd(files[0]);
    const long afterFirst = ResidentKb();
    for (int i = 1; i < 200; ++i) PlayToEnd(files[size_t(i) % files.size()]);
    const long afterAll = ResidentKb();
    vbmp3_free();
    std::printf("rss_growth_kb=%ld\n", afterAll - afterFirst);
    return 0;
}
