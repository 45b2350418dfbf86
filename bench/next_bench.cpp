// next_bench: one NEXT through the playback controller against the real
// engine (SDL's dummy device unless SDL_AUDIODRIVER says otherwise), its
// opens prepared on the program's OpenWorker, run by hand:
//   next_ms         from the press until the new track's title is handed to
//                   the window, the worker's round trip included (median of
//                   the presses)
//   next_engine_ms  the engine's share of it: the time inside engine calls,
//                   on either thread (median of the presses)
//   next_polls      engine polls (GetState) per press
//   next_shows      snapshots the window is handed per press: the press's
//                   (the track watch off) and the open's
// The presses step round four copies of the tone, each while it plays.
// Usage: next_bench TONE.mp3 [PRESSES]   (build/tests/app/tones/tone_440.mp3)
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/Figures.h"
#include "engine/Vbmp3Engine.h"
#include "open_worker/OpenWorker.h"
#include "playback/PlaybackController.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using korimba::engine::Engine;
using korimba::engine::TagChanges;
using korimba::engine::TagFields;
using korimba::engine::TagPicture;
using namespace korimba;

// Keeps the fraction: 1,500 microseconds give 1.5.
double MillisecondsSince(Clock::time_point start, Clock::time_point end) {
    return std::chrono::duration<double, std::milli>(end - start).count();
}

// The real engine, the time spent inside it added up.
class TimedEngine final : public Engine {
public:
    // Keeps only a reference, so the wrapped engine must outlive this object.
    explicit TimedEngine(Engine& engine) : m_engine(engine) {}

    // Added to by the UI thread and the worker's.
    std::atomic<double> insideMs = 0;
    // Not atomic, unlike insideMs, so the count holds only while GetState is called on the thread
    // that resets and reads it in main.
    int polls = 0;

    void Init() override {
        Timed([&] { m_engine.Init(); });
    }
    void Free() override {
        Timed([&] { m_engine.Free(); });
    }
    int32_t Open(const char* path, StreamInfo* info) override {
        return Timed([&] { return m_engine.Open(path, info); });
    }
    std::unique_ptr<engine::PreparedStream> PrepareOpen(const char* path) override {
        return Timed([&] { return m_engine.PrepareOpen(path); });
    }
    // The prepared stream is owned by this call and moved on into the wrapped engine; Timed runs
    // the lambda once, before this parameter goes out of scope, so capturing it by reference is
    // enough.
    int32_t OpenPrepared(std::unique_ptr<engine::PreparedStream> prepared,
                         StreamInfo* info) override {
        return Timed([&] { return m_engine.OpenPrepared(std::move(prepared), info); });
    }
    int32_t QueueNext(std::unique_ptr<engine::PreparedStream> prepared, StreamInfo* info) override {
        return Timed([&] { return m_engine.QueueNext(std::move(prepared), info); });
    }
    int32_t GetNextQueued() override {
        return Timed([&] { return m_engine.GetNextQueued(); });
    }
    int32_t CancelNext() override {
        return Timed([&] { return m_engine.CancelNext(); });
    }
    void Play() override {
        Timed([&] { m_engine.Play(); });
    }
    void Stop() override {
        Timed([&] { m_engine.Stop(); });
    }
    void Pause() override {
        Timed([&] { m_engine.Pause(); });
    }
    void Restart() override {
        Timed([&] { m_engine.Restart(); });
    }
    int32_t Seek(int32_t milliseconds) override {
        return Timed([&] { return m_engine.Seek(milliseconds); });
    }
    int32_t GetState(int32_t* seconds) override {
        ++polls;
        return Timed([&] { return m_engine.GetState(seconds); });
    }
    int32_t GetHeardMilliseconds() override {
        return Timed([&] { return m_engine.GetHeardMilliseconds(); });
    }
    // Handed straight through and left out of the timing. The engine gets the notice itself, so
    // when it fires, the call does not pass through this wrapper.
    void SetEndNotice(std::function<void()> notice) override {
        m_engine.SetEndNotice(std::move(notice));
    }
    int32_t GetPlayBitRate() override {
        return Timed([&] { return m_engine.GetPlayBitRate(); });
    }
    int32_t GetLastErrorNo() override {
        return Timed([&] { return m_engine.GetLastErrorNo(); });
    }
    int32_t SetDecodeOption(const DecoderOptions* options) override {
        return Timed([&] { return m_engine.SetDecodeOption(options); });
    }
    void SetFadeIn(int32_t on) override {
        Timed([&] { m_engine.SetFadeIn(on); });
    }
    void SetFadeOut(int32_t on) override {
        Timed([&] { m_engine.SetFadeOut(on); });
    }
    void GetVolume(int32_t* left, int32_t* right) override {
        Timed([&] { m_engine.GetVolume(left, right); });
    }
    int32_t SetVolume(int32_t left, int32_t right) override {
        return Timed([&] { return m_engine.SetVolume(left, right); });
    }
    void GetSpectrum(int32_t* left, int32_t* right) override {
        Timed([&] { m_engine.GetSpectrum(left, right); });
    }
    int32_t SetEqualizer(const int32_t* bands) override {
        return Timed([&] { return m_engine.SetEqualizer(bands); });
    }
    void Reload() override {
        Timed([&] { m_engine.Reload(); });
    }
    int32_t SetFftWindow(int32_t window) override {
        return Timed([&] { return m_engine.SetFftWindow(window); });
    }
    int32_t SetKaraokeUse(int32_t on) override {
        return Timed([&] { return m_engine.SetKaraokeUse(on); });
    }
    int32_t UseAtMarkTag(int32_t on) override {
        return Timed([&] { return m_engine.UseAtMarkTag(on); });
    }
    int32_t SetLyricsNextAdjustTime(int32_t milliseconds) override {
        return Timed([&] { return m_engine.SetLyricsNextAdjustTime(milliseconds); });
    }
    int32_t QuickSeek(int32_t on) override {
        return Timed([&] { return m_engine.QuickSeek(on); });
    }
    int32_t GetWaveOutSupport() override {
        return Timed([&] { return m_engine.GetWaveOutSupport(); });
    }
    int32_t GetVersion() override {
        return Timed([&] { return m_engine.GetVersion(); });
    }
    int32_t GetFileTagInfoEx(const char* path, TagRecordEx* record) override {
        return Timed([&] { return m_engine.GetFileTagInfoEx(path, record); });
    }
    int32_t SetTagInfoEx(const char* path, const TagRecordEx* record, int32_t writeId3v1,
                         int32_t writeId3v2) override {
        return Timed([&] { return m_engine.SetTagInfoEx(path, record, writeId3v1, writeId3v2); });
    }
    int32_t GetFileTagFields(const char* path, TagFields* fields) override {
        return Timed([&] { return m_engine.GetFileTagFields(path, fields); });
    }
    int32_t SetTagFields(const char* path, const TagChanges* changes) override {
        return Timed([&] { return m_engine.SetTagFields(path, changes); });
    }
    int32_t CutId3v2(const char* path) override {
        return Timed([&] { return m_engine.CutId3v2(path); });
    }
    void GetGenre(TagRecord* record) override {
        Timed([&] { m_engine.GetGenre(record); });
    }
    int32_t GetFileInfo(const char* path, TagRecord* tag, MpegInfoRecord* info) override {
        return Timed([&] { return m_engine.GetFileInfo(path, tag, info); });
    }
    int32_t GetFilePicture(const char* path, TagPicture* picture) override {
        return Timed([&] { return m_engine.GetFilePicture(path, picture); });
    }

private:
    // Runs one engine call and adds its duration to insideMs. The return type follows the call, so
    // the same template serves the void methods and those with a result.
    template <typename Call>
    auto Timed(Call call) -> decltype(call()) {
        const Clock::time_point start = Clock::now();
        // The time is added by a destructor because a void result cannot be kept in a variable
        // while the clock is read. The destructor runs after call() has finished, and also when it
        // throws.
        struct AddOnReturn {
            TimedEngine& engine;
            Clock::time_point start;
            // An atomic add, so that two threads leaving engine calls at the same moment both
            // count.
            ~AddOnReturn() { engine.insideMs.fetch_add(MillisecondsSince(start, Clock::now())); }
        } add{*this, start};
        return call();
    }

    Engine& m_engine;
};

// The main window as far as the figures go: when it was handed a title.
class TitleClock final : public PlaybackView {
public:
    // Counts each snapshot, but only one that draws the title stamps the time and fills lowerLine.
    // The stamp is taken before the loop is told to quit, so leaving the loop costs the figure
    // nothing. lowerLine doubles as the sign that the title has come: awaitTitle and main test
    // whether it is empty.
    void Show(const PlaybackSnapshot& snapshot) override {
        ++shows;
        if (snapshot.drawTitle) {
            drawnAt = Clock::now();
            lowerLine = snapshot.track.LowerLine;
            if (waiting) waiting->quit();
        }
    }

    // Points at awaitTitle's local loop while that waits and is null otherwise, so a title shown
    // at another time has no loop to quit.
    QEventLoop* waiting = nullptr;
    int shows = 0;
    // The latest title wins: a second one within the same wait moves this later.
    Clock::time_point drawnAt;
    std::string lowerLine;
};

// Prints the text and goes on, so a message never holds up the run; the second string and the icon
// are dropped.
class StderrMessages final : public MessageBoxes {
public:
    void ShowMessage(const std::string& text, const std::string&, MessageIcon) override {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
};

// Four names for the tone, so that each NEXT opens another entry.
std::vector<std::string> Copies(const std::string& tone, const fs::path& folder) {
    std::vector<std::string> copies;
    for (const char* name : {"1.mp3", "2.mp3", "3.mp3", "4.mp3"}) {
        const fs::path copy = folder / name;
        // The folder has a fixed name and is left in place after a run, so copies from an earlier
        // run may be there; without overwriting, copy_file would fail on them.
        fs::copy_file(tone, copy, fs::copy_options::overwrite_existing);
        copies.push_back(copy.string());
    }
    return copies;
}

}  // namespace

int main(int argc, char* argv[]) {
    // The count is tested first, so argv[1] is read only when it was given.
    if (argc < 2 || argc > 3 || !fs::is_regular_file(argv[1])) {
        std::fprintf(stderr, "usage: %s TONE.mp3 [PRESSES]\n", argv[0]);
        return 2;
    }
    // A PRESSES of 0, below 0 or no number becomes 1, so each median has a value to work on.
    const int presses = argc == 3 ? std::max(1, std::atoi(argv[2])) : 200;
    // Qt sees only the program name, not the tone or the count. It keeps a reference to this
    // variable, which therefore has to live as long as app.
    int qtArgc = 1;
    QCoreApplication app(qtArgc, argv);
    // The last argument 0 keeps a driver the user has already set. This has to come before the
    // engine is started, or SDL could pick a real device.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const char* tmp = std::getenv("TMPDIR");
    const fs::path folder = fs::path(tmp ? tmp : "/tmp") / "korimba-next-bench";
    fs::create_directories(folder);

    // The order of these declarations matters: locals are destroyed in reverse, so the controller
    // goes first, while the engine, playlist, view and worker it was given still exist.
    engine::Vbmp3Engine real;
    TimedEngine engine(real);
    RandomGenerator random;
    Playlist playlist(random);
    for (const std::string& copy : Copies(argv[1], folder)) playlist.AddEntry(copy);
    Settings settings;
    SettingsFile settingsFile((folder / "dor3_setting.ini").string());
    CdDriveList cdDrives;
    StderrMessages messages;
    TitleClock view;
    OpenWorker opens;
    // The controller is given the timing wrapper, not the real engine; otherwise insideMs and
    // polls would stay at zero.
    PlaybackController controller(
        {engine, playlist, settings, settingsFile, cdDrives, messages, opens});
    controller.ShowOn(view);
    engine.Init();
    // Runs the event loop until the open of a press has shown its title, for
    // five seconds at most.
    const auto awaitTitle = [&] {
        QEventLoop loop;
        view.waiting = &loop;
        // The loop is the timer's context object, so the timer dies with it and a leftover from
        // one press cannot cut short the wait of a later one.
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        // The title may already have been shown inside Next, when there was no loop to quit.
        // Entering the loop then would wait for another title or the full five seconds.
        if (view.lowerLine.empty()) loop.exec();
        // The loop ends with this scope, so a later Show must not find it.
        view.waiting = nullptr;
    };
    controller.Next();  // the first track plays
    awaitTitle();

    std::vector<double> total, inside, polls, shows;
    for (int press = 0; press < presses; ++press) {
        // This blocks the thread without running its events; what is queued for it meanwhile is
        // handled once the press's loop runs.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the track plays a while
        // The counters are cleared after the sleep and before the clock starts, so that they cover
        // the press alone.
        engine.insideMs.store(0);
        engine.polls = 0;
        view.shows = 0;
        // Has to be emptied before Next, which may fill it at once; left full, it would make
        // awaitTitle return without waiting and pass off the previous title as this one's.
        view.lowerLine.clear();
        const Clock::time_point start = Clock::now();
        controller.Next();
        awaitTitle();
        // Still empty means that the five seconds ran out. drawnAt would then be the time of an
        // earlier title, so no figure can be taken from this press.
        if (view.lowerLine.empty()) {
            std::fprintf(stderr, "press %d drew no title\n", press);
            return 1;
        }
        // Measured to the moment Show was called, not to the return of awaitTitle.
        total.push_back(MillisecondsSince(start, view.drawnAt));
        // A sum over both threads, not a span of time: 3 ms on the worker during 2 ms on this
        // thread count as 5, so this figure is not strictly a slice of next_ms.
        inside.push_back(engine.insideMs.load());
        polls.push_back(engine.polls);
        shows.push_back(view.shows);
    }
    engine.Stop();
    engine.Free();
    std::printf("next_ms=%.3f\n", bench::Median(total));
    std::printf("next_engine_ms=%.3f\n", bench::Median(inside));
    std::printf("next_polls=%.0f\n", bench::Median(polls));
    std::printf("next_shows=%.0f\n", bench::Median(shows));
    return 0;
}
