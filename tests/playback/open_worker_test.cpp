// The controller's opens prepared on the OpenWorker's thread: the UI thread
// goes on meanwhile, and only the result of the latest open is taken.
#include "open_worker/OpenWorker.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "engine_fake/ScriptedEngine.h"
#include "playback/PlaybackController.h"
#include "tests/playback/FakePlaybackView.h"
#include "tests/support/ControllerRig.h"

namespace korimba {
namespace {

using Names = std::vector<std::string>;

void NeedEventLoop() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "open-worker-test";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
}

// Where the engine's prepares wait until the test lets them go.
class PrepareGate {
public:
    void Pass() {
        std::unique_lock lock(m_mutex);
        ++m_arrived;
        m_change.notify_all();
        m_change.wait(lock, [this] { return m_open; });
    }
    void Open() {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_change.notify_all();
    }
    void Close() {
        std::lock_guard lock(m_mutex);
        m_open = false;
    }
    void AwaitArrivals(int count) {
        std::unique_lock lock(m_mutex);
        m_change.wait(lock, [&] { return m_arrived >= count; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_change;
    int m_arrived = 0;
    bool m_open = false;
};

StreamInfo Titled(const char* title) {
    StreamInfo info{};
    std::strncpy(info.title, title, sizeof info.title - 1);
    info.channels = 2;
    info.samplingRate = 44100;
    return info;
}

class OpenWorkerTest : public ::testing::Test, protected testing::PlaybackRig {
protected:
    OpenWorkerTest() {
        NeedEventLoop();
        for (const char* name : {"a", "b", "c", "d"}) {
            const std::string path = dir.Write(std::string(name) + ".mp3", name);
            engine.AddFile(path, Titled((std::string("Song ") + name).c_str()));
            playlist.AddEntry(path);
            paths.push_back(path);
        }
        engine.OnPrepare([this](const std::string&) { gate.Pass(); });
        controller->ShowOn(view);
    }
    ~OpenWorkerTest() override { gate.Open(); }

    // Runs the event loop until done, for five seconds at most.
    bool RunUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done() && std::chrono::steady_clock::now() < deadline)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return done();
    }
    // Waits until every result asked for before has come back: the worker
    // hands them back in order. Nothing may be waiting behind the prepare
    // under way.
    void Drain() {
        bool back = false;
        worker->Run([] { return nullptr; },
                    [&](std::unique_ptr<engine::PreparedStream>) { back = true; });
        ASSERT_TRUE(RunUntil([&] { return back; }));
    }
    bool Opened() const { return !controller->OpenUnderWay() && !Titles().empty(); }
    std::vector<std::string> Titles() const {
        std::vector<std::string> shown;
        for (const PlaybackSnapshot& snapshot : view.shown)
            if (snapshot.drawTitle) shown.push_back(snapshot.track.LowerLine);
        return shown;
    }
    int Calls(const std::string& name) const {
        const Names names = engine.CallNames();
        return int(std::count(names.begin(), names.end(), name));
    }
    Names Prepared() const {
        Names prepared;
        for (const auto& call : engine.Calls())
            if (call.name == "prepareOpen") prepared.push_back(call.path);
        return prepared;
    }

    std::vector<std::string> paths;
    PrepareGate gate;
    testing::FakePlaybackView view;
    std::unique_ptr<OpenWorker> worker = std::make_unique<OpenWorker>();
    std::unique_ptr<PlaybackController> controller =
        std::make_unique<PlaybackController>(PlaybackController::Parts{
            engine, playlist, settings, settingsFile, cdDrives, messages, *worker});
};

TEST_F(OpenWorkerTest, TheEventLoopRunsWhileTheFileIsPrepared) {
    controller->Next();
    gate.AwaitArrivals(1);
    // The press has stopped the watch and shown no title yet.
    ASSERT_EQ(view.shown.size(), 1u);
    EXPECT_EQ(view.shown[0].trackWatch, std::optional<bool>(false));
    EXPECT_FALSE(view.shown[0].drawTitle);
    bool ticked = false;
    QTimer::singleShot(1, [&] { ticked = true; });
    EXPECT_TRUE(RunUntil([&] { return ticked; }));
    EXPECT_TRUE(controller->OpenUnderWay());
    EXPECT_EQ(Calls("openPrepared"), 0);

    gate.Open();
    ASSERT_TRUE(RunUntil([&] { return Opened(); }));
    EXPECT_EQ(Titles(), Names{"Song a"});
    EXPECT_EQ(engine.CurrentPath(), paths[0]);
    EXPECT_EQ(view.shown.back().state, kStatePlaying);
    EXPECT_TRUE(view.trackTimer);
    EXPECT_EQ(engine.PreparedStreams(), 0);
}

// While a track plays, three presses with the first one's file being
// prepared: the second is replaced before it starts, the first's result is
// dropped, the third plays.
TEST_F(OpenWorkerTest, OnlyTheLatestOpenIsTaken) {
    gate.Open();
    controller->Next();
    ASSERT_TRUE(RunUntil([&] { return Opened(); }));
    gate.Close();
    engine.ClearCalls();
    view.shown.clear();

    controller->Next();
    gate.AwaitArrivals(2);
    controller->Next();
    controller->Next();
    // PLAY and PAUSE wait for the open under way.
    controller->Play();
    controller->Pause();
    gate.Open();
    ASSERT_TRUE(RunUntil([&] { return Opened(); }));
    EXPECT_EQ(Prepared(), (Names{paths[1], paths[3]}));
    EXPECT_EQ(Calls("openPrepared"), 1);
    EXPECT_EQ(Calls("play"), 1);
    EXPECT_EQ(Calls("pause"), 0);
    EXPECT_EQ(Titles(), Names{"Song d"});
    EXPECT_EQ(engine.CurrentPath(), paths[3]);
    EXPECT_EQ(playlist.Position(), 4);
    EXPECT_FALSE(controller->IsPaused());
    EXPECT_EQ(engine.PreparedStreams(), 0);
}

// An exit while the list of the last run is being opened keeps its place.
TEST_F(OpenWorkerTest, AnOpenToPauseAtAPlaceHasHeardThatPlaceWhileUnderWay) {
    StreamInfo info = Titled("Long");
    info.totalSeconds = 120;
    const std::string path = dir.Write("long.mp3", "long");
    engine.AddFile(path, info);
    controller->OpenPausedAt(path, 65400);
    gate.AwaitArrivals(1);
    EXPECT_EQ(controller->HeardMilliseconds(), 65400);
    gate.Open();
    ASSERT_TRUE(RunUntil([&] { return Opened(); }));
    EXPECT_EQ(view.shown.back().state, kStatePaused);
    EXPECT_EQ(controller->HeardMilliseconds(), 65400);
    controller->Next();  // another open, from its start
    EXPECT_EQ(controller->HeardMilliseconds(), 0);
}

TEST_F(OpenWorkerTest, AStopDuringTheOpenWinsAndTheNextPlayOpensAgain) {
    controller->Next();
    gate.AwaitArrivals(1);
    controller->Stop();
    EXPECT_FALSE(controller->OpenUnderWay());
    gate.Open();
    Drain();
    EXPECT_EQ(Calls("openPrepared"), 0);
    EXPECT_EQ(Calls("play"), 0);
    EXPECT_TRUE(controller->IsStopped());
    EXPECT_FALSE(view.trackTimer);
    EXPECT_EQ(view.shown.back().state, kStateStopped);
    const Names titles = Titles();
    EXPECT_EQ(std::count(titles.begin(), titles.end(), "Song a"), 0);
    EXPECT_EQ(engine.PreparedStreams(), 0);

    controller->Play();
    ASSERT_TRUE(RunUntil([&] { return Opened() && Titles().back() == "Song a"; }));
    EXPECT_EQ(engine.CurrentPath(), paths[0]);
    EXPECT_EQ(view.shown.back().state, kStatePlaying);
    EXPECT_FALSE(controller->IsStopped());
}

// The program ends with an open being prepared: the worker waits for it and
// drops its result, which nothing takes after.
TEST_F(OpenWorkerTest, AnExitDuringTheOpenIsClean) {
    controller->Next();
    gate.AwaitArrivals(1);
    std::thread late([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        gate.Open();
    });
    controller.reset();
    worker.reset();
    late.join();
    QCoreApplication::processEvents();
    EXPECT_EQ(Calls("openPrepared"), 0);
    EXPECT_EQ(engine.PreparedStreams(), 0);
    EXPECT_TRUE(Titles().empty());
}

}  // namespace
}  // namespace korimba
