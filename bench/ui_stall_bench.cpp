// ui_stall_bench: how long the UI thread stops while slow work runs, as
// name=value lines. Run by hand; offscreen, on SDL's dummy driver unless told
// otherwise, with its files generated under $TMPDIR. A 150 ms repeating timer
// ticks on the UI thread; a figure is the longest gap between two ticks
// beyond those 150 ms:
//   ui_stall_tagwrite_ms    while a tag editor writes a tag too large for its
//                           place into a 200 MB MP3 (the whole audio moves)
//   ui_stall_ratechange_ms  while the output rate changes through the engine
//                           (stop, open, play at the next rate), six times
//   tagwrite_ms             how long that write took, until its result was back
//   ui_stall_foldersearch_ms  while the playlist window's folder search adds a
//                           folder of 50,000 MP3 files (30,000 fit the list)
//   ui_stall_cdsearch_ms    while its CD search walks 50,000 MP3 files in 500
//                           nested folders
//   ui_stall_playlistload_ms  while it loads a playlist of 30,000 lines
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/Vbmp3Engine.h"
#include "playlist_window/PlaylistWindow.h"
#include "tag_editor/TagEditorWindow.h"
#include "tag_editor/TagEditors.h"
#include "tests/engine/Id3Bytes.h"
#include "tests/support/ControllerRig.h"
#include "tests/support/QtApplication.h"
#include "tests/support/RecordingMessageBoxes.h"
#include "tests/support/RecordingWindowOpener.h"
#include "tests/support/ScriptedFileDialogs.h"
#include "tests/support/TempDir.h"

namespace {

using Clock = std::chrono::steady_clock;
using korimba::engine::test::Frame23;
using korimba::engine::test::Latin1Text;
using korimba::engine::test::Tag23;

constexpr int kTickMs = 150;
constexpr int kLeadMs = 10;
constexpr size_t kBigFileBytes = 200 * 1000 * 1000;
constexpr size_t kShortFileBytes = 2 * 1000 * 1000;
constexpr int kRates[] = {48000, 22050, 44100, 32000, 48000, 44100};
constexpr int kSearchedFiles = 50000;
constexpr int kNestedFolders = 500;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// MPEG-1 layer III, 128 kbit/s, 44.1 kHz, stereo, no CRC: 417 bytes a frame.
// All-zero side information and data decode as silence.
std::string SilentFrame() {
    std::string frame(417, '\0');
    frame[0] = char(0xff);
    frame[1] = char(0xfb);
    frame[2] = char(0x90);
    frame[3] = char(0x00);
    return frame;
}

// A small ID3v2.3 tag without padding, then silent frames up to size bytes.
bool WriteMp3(const std::string& path, size_t size) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const std::string tag = Tag23(Frame23("TIT2", Latin1Text("Bench")));
    std::string frames;
    while (frames.size() < (1 << 20)) frames += SilentFrame();
    bool written = std::fwrite(tag.data(), 1, tag.size(), file) == tag.size();
    for (size_t at = tag.size(); written && at < size; at += frames.size())
        written = std::fwrite(frames.data(), 1, frames.size(), file) == frames.size();
    return std::fclose(file) == 0 && written;
}

// The longest gap between two ticks of a repeating timer, while it runs.
class TickWatch {
public:
    TickWatch() {
        m_timer.setInterval(kTickMs);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const Clock::time_point now = Clock::now();
            m_longestMs = std::max(m_longestMs,
                                   std::chrono::duration<double, std::milli>(now - m_last).count());
            m_last = now;
            if (m_beforeTick) {
                QTimer::singleShot(kTickMs - kLeadMs, Qt::PreciseTimer, m_beforeTick);
                m_beforeTick = nullptr;
            }
        });
    }
    // Runs work kLeadMs before a tick is due, so that the gap it makes is
    // about as long as it keeps the thread (less kLeadMs), not hidden by the
    // interval's rest.
    void RunBeforeATick(std::function<void()> work) { m_beforeTick = std::move(work); }
    void Start() {
        m_longestMs = 0;
        m_last = Clock::now();
        m_timer.start();
    }
    // Beyond the timer's own interval.
    double StallMs() {
        m_timer.stop();
        return std::max(0.0, m_longestMs - kTickMs);
    }

private:
    QTimer m_timer;
    Clock::time_point m_last;
    double m_longestMs = 0;
    std::function<void()> m_beforeTick;
};

// Runs the event loop until done says so; false after timeoutMs.
bool RunUntil(const std::function<bool()>& done, double timeoutMs) {
    const Clock::time_point start = Clock::now();
    while (!done()) {
        if (MillisecondsSince(start) > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

void RunFor(double ms) {
    const Clock::time_point start = Clock::now();
    RunUntil([&] { return MillisecondsSince(start) >= ms; }, ms + 1000);
}

bool TagWrite(korimba::engine::Engine& engine, const std::string& path) {
    korimba::testing::RecordingMessageBoxes messages;
    korimba::TagEditors editors(engine, messages);
    editors.OpenTagEditor(path);
    korimba::TagEditorWindow* editor = editors.Editor(1);
    if (editor == nullptr || !RunUntil([&] { return !editors.HasWork(); }, 120000)) return false;
    editor->artistBox->setText(QString(64, QChar(u'歌')));
    editor->albumBox->setText(QString(30, QChar(u'盤')));
    editor->commentBox->setText(QString(30, QChar(u'説')));
    const auto sizeBefore = std::filesystem::file_size(path);
    TickWatch watch;
    watch.Start();
    RunFor(2 * kTickMs);
    const Clock::time_point start = Clock::now();
    editor->writeButton->click();
    const bool finished = RunUntil([&] { return !editors.HasWork(); }, 300000);
    const double took = MillisecondsSince(start);
    RunFor(2 * kTickMs);
    const double stall = watch.StallMs();
    if (!finished || !messages.shown.empty() || std::filesystem::file_size(path) <= sizeBefore) {
        std::fprintf(stderr, "ui_stall_bench: the tag write did not move the audio\n");
        return false;
    }
    std::printf("ui_stall_tagwrite_ms=%.1f\n", stall);
    std::printf("tagwrite_ms=%.0f\n", took);
    return true;
}

bool RateChanges(korimba::engine::Engine& engine, const std::string& path) {
    StreamInfo info{};
    if ((engine.Open(path.c_str(), &info) & 0xffff) == 0) return false;
    engine.Play();
    TickWatch watch;
    watch.Start();
    RunFor(3 * kTickMs);
    for (const int rate : kRates) {
        const DecoderOptions options{0, 0, rate};
        engine.SetDecodeOption(&options);
        engine.Stop();
        if ((engine.Open(path.c_str(), &info) & 0xffff) == 0) return false;
        engine.Play();
        RunFor(3 * kTickMs);
        int32_t seconds = 0;
        if (engine.GetState(&seconds) != kStatePlaying) {
            std::fprintf(stderr, "ui_stall_bench: nothing plays at %d Hz\n", rate);
            return false;
        }
    }
    std::printf("ui_stall_ratechange_ms=%.1f\n", watch.StallMs());
    engine.Stop();
    return true;
}

class BenchPlaylistWindow : public korimba::PlaylistWindow {
public:
    using PlaylistWindow::PlaylistWindow;
    korimba::testing::ScriptedFileDialogs dialogs;

protected:
    korimba::FileDialogs& Dialogs() override { return dialogs; }
};

bool Touch(const std::filesystem::path& path) {
    return static_cast<bool>(std::ofstream(path, std::ios::binary) << "x");
}

// A folder of kSearchedFiles tracks, the same number spread over nested
// folders, and a playlist of as many lines as the list holds.
bool WritePlaylistWork(const korimba::testing::TempDir& dir) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::create_directories(dir / "flat", error);
    for (int i = 0; i < kSearchedFiles && !error; ++i)
        if (!Touch(dir / ("flat/Track " + std::to_string(i) + ".mp3"))) return false;
    for (int i = 0; i < kSearchedFiles && !error; ++i) {
        const fs::path folder = fs::path(dir / "disc") / ("Artist " + std::to_string(i % 50)) /
                                ("Album " + std::to_string(i % kNestedFolders));
        fs::create_directories(folder, error);
        if (!Touch(folder / (std::to_string(i) + " - Track title.mp3"))) return false;
    }
    std::ofstream list(dir / "list.m3u", std::ios::binary);
    for (int i = 0; i < korimba::Playlist::kCapacity; ++i)
        list << "/home/user/Music/Artist " << i % 97 << "/" << i << " - Track title.mp3\r\n";
    return !error && list.flush();
}

// The stall while command fills the emptied list up to its capacity.
bool PlaylistStall(const char* name, korimba::testing::ControllerRig& rig,
                   const std::function<void()>& command) {
    rig.playlist.ClearList();
    RunFor(kTickMs);
    TickWatch watch;
    watch.Start();
    RunFor(2 * kTickMs);
    bool started = false;
    watch.RunBeforeATick([&] {
        started = true;
        command();
    });
    const bool filled =
        RunUntil([&] { return started; }, 2000) &&
        RunUntil([&] { return rig.playlist.Count() == korimba::Playlist::kCapacity; }, 120000);
    RunFor(2 * kTickMs);
    const double stall = watch.StallMs();
    if (!filled || !rig.messages.shown.empty()) {
        std::fprintf(stderr, "ui_stall_bench: %s did not fill the list\n", name);
        return false;
    }
    std::printf("ui_stall_%s_ms=%.1f\n", name, stall);
    return true;
}

bool PlaylistWork(const korimba::testing::TempDir& dir) {
    korimba::testing::ControllerRig rig;
    korimba::testing::RecordingWindowOpener windows;
    korimba::PlaylistDialogMemory memory{{}, dir.Path()};
    const QImage icon(32, 32, QImage::Format_ARGB32);
    auto* window = new BenchPlaylistWindow({rig.playlist, rig.controller, rig.cdDrives,
                                            rig.messages, memory, dir.Path(), icon, windows});
    window->show();
    rig.cdDrives.SetDrives({dir / "disc/"});
    rig.cdDrives.SetDiscCheck([](const std::string&) { return true; });
    window->dialogs.answer = {dir / "flat"};
    bool ok = PlaylistStall("foldersearch", rig, [&] { window->searchFolderItem->trigger(); });
    ok = ok && PlaylistStall("cdsearch", rig, [&] { window->searchCdItem->trigger(); });
    window->dialogs.answer = {dir / "list.m3u"};
    ok = ok && PlaylistStall("playlistload", rig, [&] { window->loadListItem->trigger(); });
    delete window;
    return ok;
}

}  // namespace

int main() {
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
    korimba::testing::NeedWidgets();
    korimba::testing::TempDir dir;
    const std::string big = dir / "big.mp3";
    const std::string little = dir / "short.mp3";
    if (!WriteMp3(big, kBigFileBytes) || !WriteMp3(little, kShortFileBytes) ||
        !WritePlaylistWork(dir)) {
        std::fprintf(stderr, "ui_stall_bench: cannot write the files in %s\n", dir.Path().c_str());
        return EXIT_FAILURE;
    }
    korimba::engine::Vbmp3Engine engine;
    engine.Init();
    const bool ok = TagWrite(engine, big) && RateChanges(engine, little) && PlaylistWork(dir);
    engine.Free();
    return ok ? EXIT_SUCCESS : EXIT_FAILURE;
}
