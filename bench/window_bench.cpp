// window_bench: the cost of one tick of the spectrum and slime display, and
// what the whole window costs, as name=value lines. Run by hand; it makes its
// own sound file under $TMPDIR. Usage: window_bench [PROGRAM], the player
// of this build unless given.
//   spectrum_tick_ms  median over many ticks of one SpectrumTick with the real
//                     engine playing that file (SDL's dummy device unless
//                     SDL_AUDIODRIVER says otherwise): vbmp3_getSpectrum with
//                     its analysis, 28 bars and dots, the slime, the final copy
//   loud_steps        LoudCount after the run: shows that the ticks saw music
//   stopped_cpu_percent  the whole player, started with that sound as an MP3
//                     (lame) and stopped with its STOP button (xdotool), as a
//                     user leaves it, its window up on a virtual X server
//                     (Xvfb) and spectrumTimer running, after the bars have
//                     fallen: the player's and the X server's CPU time as a
//                     share of one core over 30 s
//   play_cpu_percent  the same while it plays that MP3
//   covered_play_cpu_percent  the same while it plays with another window
//                     laid over the whole screen
//   minimised_stopped_cpu_percent  stopped as above, then minimised: its
//                     window unmapped and marked iconic, as a window manager
//                     does (the virtual server has none)
//   stopped_floor_cpu_percent  what the stopped display alone costs on this
//                     machine, measured the same way: our WaveDisplay ticking
//                     every 150 ms with nothing opened, its changed boxes put
//                     into a bare X window with no toolkit and nothing else
//                     (this program, started with --bare-stopped-display)
//   qt_ticks_floor_cpu_percent  what the player's ticks alone cost in Qt's
//                     event loop, measured the same way: a Qt program on that
//                     display whose only work is a 150 ms and two 1 s timers
//                     that do nothing (this program, with --bare-qt-ticks)
#include "bench/WindowCpu.h"
#include "engine/Vbmp3Engine.h"
#include "engine_interface/Vbmp3.h"
#include "open_worker/OpenWorker.h"
#include "skin/Skin.h"
#include "skin_layout/SkinLayout.h"
#include "skinned_controls/WaveDisplay.h"

#include <QGuiApplication>
#include <QTimer>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string_view>
#include <thread>
#include <utility>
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
    void Show(const PlaybackSnapshot&) override {}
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

// The playback controller on the real engine, with no window, and the
// display that ticks on them. The engine is set up before.
struct DisplayRig {
    engine::Vbmp3Engine engine;
    RandomGenerator random;
    Playlist playlist{random};
    Settings settings;
    SettingsFile settingsFile{"/nonexistent/dor3_setting.ini"};
    CdDriveList cdDrives;
    NoMessages messages;
    OpenWorker opens;
    PlaybackController controller{
        {engine, playlist, settings, settingsFile, cdDrives, messages, opens}};
    const Skin& skin = LoadSkin();
    WaveDisplay display{engine,
                        controller,
                        random,
                        {skin.spectrumBox, skin.slimeBox, skin.barColours, skin.slimeSheet}};
};

void PutBox(xcb_connection_t* x, xcb_window_t window, xcb_gcontext_t gc, QPoint at,
            const QImage& image) {
    xcb_put_image(x, XCB_IMAGE_FORMAT_Z_PIXMAP, window, gc, std::uint16_t(image.width()),
                  std::uint16_t(image.height()), std::int16_t(at.x()), std::int16_t(at.y()), 0, 24,
                  std::uint32_t(image.sizeInBytes()), image.constBits());
}

// The stopped player's display and nothing else: a 224 x 100 window of its
// own on the X server, a tick every 150 ms, each box that the tick changed
// put into the window, as the player puts them. Runs until it is ended.
int BareStoppedDisplay() {
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "window_bench: no X display\n");
        return 1;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    if (screen->root_depth != 24) {
        std::fprintf(stderr, "window_bench: the X screen is not of depth 24\n");
        return 1;
    }
    const xcb_window_t window = xcb_generate_id(x);
    constexpr std::uint16_t kWindowWidth = 224, kWindowHeight = 100;  // the main window's
    xcb_create_window(x, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, kWindowWidth,
                      kWindowHeight, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0,
                      nullptr);
    xcb_map_window(x, window);
    const xcb_gcontext_t gc = xcb_generate_id(x);
    xcb_create_gc(x, gc, window, 0, nullptr);
    xcb_flush(x);

    vbmp3_init();
    DisplayRig rig;

    auto next = Clock::now();
    for (;;) {
        next += std::chrono::milliseconds(150);
        std::this_thread::sleep_until(next);
        const WaveBoxes changed = rig.display.SpectrumTick();
        if (changed.spectrumBox)
            PutBox(x, window, gc, kSpectrumBox.topLeft(), rig.display.SpectrumImage());
        if (changed.slimeBox) PutBox(x, window, gc, kSlimeBox.topLeft(), rig.display.SlimeImage());
        xcb_flush(x);
        while (xcb_generic_event_t* event = xcb_poll_for_event(x)) std::free(event);
        if (xcb_connection_has_error(x)) return 1;
    }
}

// What a shell command printed, or empty when it failed.
std::string Output(const std::string& command) {
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
        if (::pclose(pipe) != 0) output.clear();
    }
    return output;
}

// The player's main window on display; ends the benchmark when there is none.
xcb_window_t PlayerWindow(const std::string& display) {
    const std::string found =
        Output("DISPLAY=" + display + " xdotool search --sync --name '^KORIMBA$' 2>/dev/null");
    if (found.empty()) {
        std::fprintf(stderr, "window_bench: no player window (is xdotool installed?)\n");
        std::exit(1);
    }
    return xcb_window_t(std::stoul(found));
}

// The STOP button of the transport panel, in the window's pixels.
void PressStop(const std::string& display) {
    const std::string id = std::to_string(PlayerWindow(display));
    if (std::system(("DISPLAY=" + display + " xdotool mousemove --window " + id + " 179 62 click 1")
                        .c_str()) != 0) {
        std::fprintf(stderr, "window_bench: xdotool failed\n");
        std::exit(1);
    }
}

// A connection of the benchmark's own to the virtual server, for what a
// window manager or another program does there.
class Desk {
public:
    explicit Desk(const std::string& display) : m_x(xcb_connect(display.c_str(), nullptr)) {
        if (xcb_connection_has_error(m_x)) {
            std::fprintf(stderr, "window_bench: no X display %s\n", display.c_str());
            std::exit(1);
        }
    }
    ~Desk() { xcb_disconnect(m_x); }
    Desk(const Desk&) = delete;
    Desk& operator=(const Desk&) = delete;

    // A window of one colour over the whole screen, up while the desk lasts.
    void CoverScreen() {
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_x)).data;
        const xcb_window_t cover = xcb_generate_id(m_x);
        const std::uint32_t values[] = {screen->black_pixel, 1};
        xcb_create_window(m_x, XCB_COPY_FROM_PARENT, cover, screen->root, 0, 0,
                          screen->width_in_pixels, screen->height_in_pixels, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(m_x, cover);
        Sync();
    }
    // What a window manager does to minimise a window.
    void Iconify(xcb_window_t window) {
        const xcb_atom_t state = Atom("WM_STATE");
        const std::uint32_t iconic[] = {3, 0};  // IconicState, no icon window
        xcb_change_property(m_x, XCB_PROP_MODE_REPLACE, window, state, state, 32, 2, iconic);
        xcb_unmap_window(m_x, window);
        Sync();
    }

private:
    xcb_atom_t Atom(const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            m_x, xcb_intern_atom(m_x, 0, std::uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    }
    void Sync() { std::free(xcb_get_input_focus_reply(m_x, xcb_get_input_focus(m_x), nullptr)); }

    xcb_connection_t* m_x;
};

// The spectrum's tick, the track watch and the hand-over's tick, empty.
int BareQtTicks(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    QGuiApplication application(argc, argv);
    QTimer spectrum, watch, handOver;
    for (auto [timer, ms] : {std::pair{&spectrum, 150}, {&watch, 1000}, {&handOver, 1000}}) {
        QObject::connect(timer, &QTimer::timeout, [] {});
        timer->start(ms);
    }
    return application.exec();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == "--bare-stopped-display")
        return BareStoppedDisplay();
    if (argc == 2 && std::string_view(argv[1]) == "--bare-qt-ticks") return BareQtTicks(argc, argv);
    // Another build's player may be measured against this one's.
    const std::string program = argc == 2 ? argv[1] : KORIMBA_PROGRAM;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    QGuiApplication application(argc, argv);

    const std::string file = MakeSoundFile();
    vbmp3_init();
    vbmp3_setFftWindow(4);

    NoView view;
    DisplayRig rig;
    PlaybackController& controller = rig.controller;
    controller.ShowOn(view);
    controller.OpenTrack(file);
    while (controller.OpenUnderWay())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (controller.IsStopped()) {
        std::fprintf(stderr, "window_bench: cannot open %s (error %d)\n", file.c_str(),
                     vbmp3_getLastErrorNo());
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    std::vector<double> ms;
    ms.reserve(kTicks);
    for (int tick = 0; tick < kTicks; ++tick) {
        const auto start = Clock::now();
        rig.display.SpectrumTick();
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
    // Twice in the list: the measures of playing outlast one play of it.
    const std::vector<std::string> twice{mp3, mp3};
    std::printf("stopped_cpu_percent=%.2f\n",
                bench::PlayerCpuPercent(program, twice, xServer, kMeasureSeconds, PressStop));
    std::fflush(stdout);
    std::printf("play_cpu_percent=%.2f\n",
                bench::PlayerCpuPercent(program, twice, xServer, kMeasureSeconds));
    std::fflush(stdout);
    {
        Desk desk(xServer.Name());
        std::printf("covered_play_cpu_percent=%.2f\n",
                    bench::PlayerCpuPercent(program, twice, xServer, kMeasureSeconds,
                                            [&desk](const std::string&) { desk.CoverScreen(); }));
        std::fflush(stdout);
    }
    {
        Desk desk(xServer.Name());
        std::printf("minimised_stopped_cpu_percent=%.2f\n",
                    bench::PlayerCpuPercent(program, twice, xServer, kMeasureSeconds,
                                            [&desk](const std::string& display) {
                                                PressStop(display);
                                                desk.Iconify(PlayerWindow(display));
                                            }));
        std::fflush(stdout);
    }
    std::printf("stopped_floor_cpu_percent=%.2f\n",
                bench::ProcessCpuPercent({std::filesystem::read_symlink("/proc/self/exe").string(),
                                          "--bare-stopped-display"},
                                         {}, xServer, kMeasureSeconds));
    std::printf("qt_ticks_floor_cpu_percent=%.2f\n",
                bench::ProcessCpuPercent(
                    {std::filesystem::read_symlink("/proc/self/exe").string(), "--bare-qt-ticks"},
                    {}, xServer, kMeasureSeconds));
    std::filesystem::remove(mp3);
    return 0;
}
