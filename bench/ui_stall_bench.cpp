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
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/Vbmp3Engine.h"
#include "tag_editor/TagEditorWindow.h"
#include "tag_editor/TagEditors.h"
#include "tests/engine/Id3Bytes.h"
#include "tests/support/QtApplication.h"
#include "tests/support/RecordingMessageBoxes.h"
#include "tests/support/TempDir.h"

namespace {

using Clock = std::chrono::steady_clock;
using korimba::engine::test::Frame23;
using korimba::engine::test::Latin1Text;
using korimba::engine::test::Tag23;

constexpr int kTickMs = 150;
constexpr size_t kBigFileBytes = 200 * 1000 * 1000;
constexpr size_t kShortFileBytes = 2 * 1000 * 1000;
constexpr int kRates[] = {48000, 22050, 44100, 32000, 48000, 44100};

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
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const Clock::time_point now = Clock::now();
            m_longestMs = std::max(m_longestMs,
                                   std::chrono::duration<double, std::milli>(now - m_last).count());
            m_last = now;
        });
    }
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

}  // namespace

int main() {
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
    korimba::testing::NeedWidgets();
    korimba::testing::TempDir dir;
    const std::string big = dir / "big.mp3";
    const std::string little = dir / "short.mp3";
    if (!WriteMp3(big, kBigFileBytes) || !WriteMp3(little, kShortFileBytes)) {
        std::fprintf(stderr, "ui_stall_bench: cannot write the files in %s\n", dir.Path().c_str());
        return EXIT_FAILURE;
    }
    korimba::engine::Vbmp3Engine engine;
    engine.Init();
    const bool ok = TagWrite(engine, big) && RateChanges(engine, little);
    engine.Free();
    return ok ? EXIT_SUCCESS : EXIT_FAILURE;
}
