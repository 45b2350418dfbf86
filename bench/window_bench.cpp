// window_bench: the cost of one tick of the spectrum and slime display, and
// what the whole window costs, as name=value lines. Run by hand; it makes its
// own sound file under $TMPDIR.
//   spectrum_tick_ms  median over many ticks of one SpectrumTick with the real
//                     engine playing that file (SDL's dummy device unless
//                     SDL_AUDIODRIVER says otherwise): vbmp3_getSpectrum with
//                     its analysis, 28 bars and dots, the slime, the final copy
//   loud_steps        LoudCount after the run: shows that the ticks saw music
//   stopped_cpu_percent  the whole player, stopped with nothing opened, its
//                     window up on a virtual X server (Xvfb) and TimeView
//                     running, after the bars have fallen: the player's and
//                     the X server's CPU time as a share of one core over 30 s
//   play_cpu_percent  the same while it plays that sound, as an MP3 (lame)
#include "bench/WindowCpu.h"
#include "engine/Vbmp3.h"
#include "engine/Vbmp3Engine.h"
#include "mainwindow/Skin.h"
#include "mainwindow/WaveDisplay.h"

#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>
#include <vector>

using namespace korimba;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kTicks = 3000;
constexpr int kRate = 44100;
constexpr int kSeconds = 30;

class NoMessages : public MessageBoxes {
public:
    void ShowMessage(const std::string&, const std::string&, MessageIcon) override {}
};

class NoView : public PlaybackView {
public:
    void EnsureMainWindow() override {}
    void SetTrackTimerEnabled(bool) override {}
    void SetTimeViewEnabled(bool) override {}
    void DrawTitle(std::int32_t, bool) override {}
    void ClearWave() override {}
};

void PutLittleEndian(std::ofstream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(char((value >> (8 * i)) & 0xff));
}

// Chords with a beating bass and some noise, so that every band moves.
std::string MakeSoundFile() {
    const char* tmp = std::getenv("TMPDIR");
    const std::filesystem::path path =
        std::filesystem::path(tmp ? tmp : "/tmp") / "korimba-window-bench.wav";
    const std::uint32_t frames = kRate * kSeconds, dataBytes = frames * 4;
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    PutLittleEndian(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    PutLittleEndian(out, 16, 4);
    PutLittleEndian(out, 1, 2);  // PCM
    PutLittleEndian(out, 2, 2);
    PutLittleEndian(out, kRate, 4);
    PutLittleEndian(out, kRate * 4, 4);
    PutLittleEndian(out, 4, 2);
    PutLittleEndian(out, 16, 2);
    out.write("data", 4);
    PutLittleEndian(out, dataBytes, 4);
    std::mt19937 noise(1);
    std::uniform_real_distribution<double> spread(-1.0, 1.0);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const double t = double(i) / kRate;
        const double beat = 0.5 + 0.5 * std::sin(2 * M_PI * 2 * t);
        double v = 0.25 * beat * std::sin(2 * M_PI * 110 * t) +
                   0.15 * std::sin(2 * M_PI * 440 * t) + 0.1 * std::sin(2 * M_PI * 1760 * t) +
                   0.1 * std::sin(2 * M_PI * 7040 * t) + 0.1 * spread(noise);
        const auto sample = static_cast<std::int16_t>(std::clamp(v, -1.0, 1.0) * 30000);
        PutLittleEndian(out, std::uint16_t(sample), 2);
        PutLittleEndian(out, std::uint16_t(sample), 2);
    }
    return path.string();
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    QGuiApplication application(argc, argv);

    const std::string file = MakeSoundFile();
    vbmp3_init();
    vbmp3_setFftWindow(4);

    engine::Vbmp3Engine engine;
    RandomGenerator random;
    Playlist playlist{random};
    Settings settings;
    SettingsFile settingsFile{"/nonexistent/dor3_setting.ini"};
    CdDriveList cdDrives;
    NoMessages messages;
    NoView view;
    PlaybackController controller{{engine, playlist, settings, settingsFile, cdDrives, messages}};
    controller.ShowOn(view);
    controller.OpenTrack(file);
    if (controller.IsStopped()) {
        std::fprintf(stderr, "window_bench: cannot open %s (error %d)\n", file.c_str(),
                     vbmp3_getLastErrorNo());
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const Skin& skin = LoadSkin();
    WaveDisplay display(engine, controller, random,
                        {skin.picWave, skin.PicSuraPlace, skin.PicnSpec, skin.PicSura});

    std::vector<double> ms;
    ms.reserve(kTicks);
    for (int tick = 0; tick < kTicks; ++tick) {
        const auto start = Clock::now();
        display.SpectrumTick();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        // Let the engine move on, so that ticks see changing spectra.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    vbmp3_stop();
    vbmp3_free();
    std::nth_element(ms.begin(), ms.begin() + kTicks / 2, ms.end());
    std::printf("spectrum_tick_ms=%.4f\n", ms[kTicks / 2]);
    std::printf("loud_steps=%d\n", controller.LoudCount());
    std::fflush(stdout);

    const std::string mp3 = file + ".mp3";
    if (std::system(("lame --quiet -b 192 '" + file + "' '" + mp3 + "'").c_str()) != 0) {
        std::fprintf(stderr, "window_bench: lame failed\n");
        return 1;
    }
    std::filesystem::remove(file);
    constexpr int kMeasureSeconds = 30;
    const bench::VirtualDisplay xServer(":96");
    std::printf("stopped_cpu_percent=%.2f\n",
                bench::PlayerCpuPercent(KORIMBA_PROGRAM, {}, xServer, kMeasureSeconds));
    std::fflush(stdout);
    std::printf("play_cpu_percent=%.2f\n",
                bench::PlayerCpuPercent(KORIMBA_PROGRAM, {mp3}, xServer, kMeasureSeconds));
    std::filesystem::remove(mp3);
    return 0;
}
