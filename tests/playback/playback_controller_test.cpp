#include "playback/PlaybackController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "engine_fake/ScriptedEngine.h"
#include "tests/support/ControllerRig.h"
#include "tests/support/ScriptedFileDialogs.h"

namespace korimba {
namespace {

using Names = std::vector<std::string>;

StreamInfo Info(const char* title, const char* artist, int32_t bitRate, int32_t rate = 44100,
                int32_t channels = 2, int32_t seconds = 180) {
    StreamInfo info{};
    // strncpy fills the rest of the field with zeros and writes no terminator when the text takes
    // up the whole field.
    std::strncpy(info.title, title, sizeof info.title);
    std::strncpy(info.artist, artist, sizeof info.artist);
    info.channels = channels;
    info.bitRate = bitRate;
    info.samplingRate = rate;
    info.totalSeconds = seconds;
    return info;
}

// All three files exist on disk, since the controller does not pass a missing path to the engine.
// broken.mp3 is not added to the engine, so opening it fails with the error set here. The playing
// rate of 160 differs from the 128 of a.mp3, which shows which of the two a text came from.
class ControllerTest : public ::testing::Test, protected testing::ControllerRig {
protected:
    ControllerTest() {
        a = dir.Write("a.mp3", "a");
        b = dir.Write("b.mp3", "b");
        broken = dir.Write("broken.mp3", "x");
        engine.AddFile(a, Info("Song A", "Artist A", 128));
        engine.AddFile(b, Info("Song B", "Artist B", 0, 22050, 1, 61));
        engine.SetOpenError(kErrNotAudio);
        engine.SetPlayBitRate(160);
    }

    int32_t EngineState() {
        int32_t seconds = 0;
        return engine.GetState(&seconds);
    }
    int32_t EngineSeconds() {
        int32_t seconds = 0;
        engine.GetState(&seconds);
        return seconds;
    }
    // Looks through the calls logged since the last ClearCalls.
    bool Called(const std::string& name) {
        const Names names = engine.CallNames();
        return std::find(names.begin(), names.end(), name) != names.end();
    }

    std::string a, b, broken;
};

// The controller's conditions and every command from each of them.
enum class From { Idle, Playing, Paused, StoppedByUser, EndedByItself };
enum class Command { Play, Pause, Stop, OpenOk, OpenFails };

// One row of the table: a starting condition, a command and what must hold after it.
struct Transition {
    From from;
    Command command;
    int32_t engineState;
    bool isStopped;
    bool isPaused;
    bool timer;
    bool restartCalled;  // the resume branch was taken
};

void PrintTo(const Transition& t, std::ostream* os) {
    *os << "from " << int(t.from) << " command " << int(t.command);
}

class TransitionTest : public ControllerTest, public ::testing::WithParamInterface<Transition> {
protected:
    // Idle opens nothing; the others start from a.mp3 at 30 s. FinishTrack ends the track in the
    // engine without telling the controller, whose flags stay as they were while playing. That is
    // why Pause after EndedByItself expects isStopped false although the engine has stopped.
    void Reach(From from) {
        if (from == From::Idle) return;
        controller.OpenTrack(a);
        engine.Advance(30);
        if (from == From::Paused) controller.Pause();
        if (from == From::StoppedByUser) controller.Stop();
        if (from == From::EndedByItself) engine.FinishTrack();
    }
    void Run(Command command) {
        switch (command) {
        case Command::Play: controller.Play(); break;
        case Command::Pause: controller.Pause(); break;
        case Command::Stop: controller.Stop(); break;
        case Command::OpenOk: controller.OpenTrack(b); break;
        case Command::OpenFails: controller.OpenTrack(broken); break;
        }
    }
};

TEST_P(TransitionTest, FollowsTheTable) {
    const Transition& t = GetParam();
    Reach(t.from);
    // Drops the calls made by Reach, so that a restart found below comes from the command under
    // test.
    engine.ClearCalls();
    Run(t.command);
    EXPECT_EQ(EngineState(), t.engineState);
    EXPECT_EQ(controller.IsStopped(), t.isStopped);
    EXPECT_EQ(controller.IsPaused(), t.isPaused);
    EXPECT_EQ(view.trackTimer, t.timer);
    EXPECT_EQ(Called("restart"), t.restartCalled);
}

constexpr int32_t S = kStateStopped, P = kStatePlaying, Z = kStatePaused;

// Five conditions with five commands make 25 rows; the last four values are isStopped, isPaused,
// the timer and the restart call. Pause switches back and forth, so from Paused it resumes just as
// Play does. Stop and a failed open leave isPaused set when they start from Paused, and a good
// open from there goes through the resume branch. Pause with nothing playing sets the flag
// although the engine stays stopped.
INSTANTIATE_TEST_SUITE_P(
    Table, TransitionTest,
    ::testing::Values(
        // Idle: nothing open, empty playlist. Play asks the engine all the same.
        Transition{From::Idle, Command::Play, S, false, false, true, false},
        Transition{From::Idle, Command::Pause, S, true, true, false, false},
        Transition{From::Idle, Command::Stop, S, true, false, false, false},
        Transition{From::Idle, Command::OpenOk, P, false, false, true, false},
        Transition{From::Idle, Command::OpenFails, S, true, false, false, false},
        Transition{From::Playing, Command::Play, P, false, false, true, false},
        Transition{From::Playing, Command::Pause, Z, false, true, false, false},
        Transition{From::Playing, Command::Stop, S, true, false, false, false},
        Transition{From::Playing, Command::OpenOk, P, false, false, true, false},
        Transition{From::Playing, Command::OpenFails, S, true, false, false, false},
        Transition{From::Paused, Command::Play, P, false, false, true, true},
        Transition{From::Paused, Command::Pause, P, false, false, true, true},
        Transition{From::Paused, Command::Stop, S, true, true, false, false},
        Transition{From::Paused, Command::OpenOk, P, false, false, true, true},
        Transition{From::Paused, Command::OpenFails, S, true, true, false, false},
        Transition{From::StoppedByUser, Command::Play, P, false, false, true, false},
        Transition{From::StoppedByUser, Command::Pause, S, true, true, false, false},
        Transition{From::StoppedByUser, Command::Stop, S, true, false, false, false},
        Transition{From::StoppedByUser, Command::OpenOk, P, false, false, true, false},
        Transition{From::StoppedByUser, Command::OpenFails, S, true, false, false, false},
        Transition{From::EndedByItself, Command::Play, P, false, false, true, false},
        Transition{From::EndedByItself, Command::Pause, S, false, true, false, false},
        Transition{From::EndedByItself, Command::Stop, S, true, false, false, false},
        Transition{From::EndedByItself, Command::OpenOk, P, false, false, true, false},
        Transition{From::EndedByItself, Command::OpenFails, S, true, false, false, false}));

TEST_F(ControllerTest, OpenFillsTrackInfoAndPlaysFromTheStart) {
    playlist.AddEntry(b);
    playlist.AddEntry(a);
    controller.OpenTrack(a);
    EXPECT_EQ(controller.CurrentPath(), a);
    EXPECT_TRUE(controller.HasTrack());
    EXPECT_EQ(controller.Track().UpperLine, "Artist A");
    EXPECT_EQ(controller.Track().LowerLine, "Song A");
    EXPECT_EQ(controller.Track().BitRateText, "160kbit");  // replaced by the playing rate
    EXPECT_EQ(controller.Track().SampleRateText, "44 kHz");
    EXPECT_EQ(controller.Track().ChannelText, "stereo");
    EXPECT_EQ(controller.Track().TrackLength, 180);
    EXPECT_EQ(playlist.Position(), 2);
    // The window is told once: the spectrum box cleared, the watch on and the
    // title drawn in full, as the engine plays.
    ASSERT_EQ(view.shown.size(), 1u);
    const PlaybackSnapshot& shown = view.shown.back();
    EXPECT_TRUE(shown.clearWave);
    EXPECT_EQ(shown.trackWatch, std::optional<bool>(true));
    EXPECT_TRUE(shown.startSpectrum);
    EXPECT_TRUE(shown.drawTitle);
    EXPECT_FALSE(shown.timeOnly);
    EXPECT_EQ(shown.state, kStatePlaying);
    EXPECT_EQ(shown.track.LowerLine, "Song A");
    EXPECT_EQ(shown.track.BitRateText, "160kbit");
    // Stopped first, then opened, then played.
    const Names names = engine.CallNames();
    const auto stop = std::find(names.begin(), names.end(), "stop");
    const auto open = std::find(names.begin(), names.end(), "openPrepared");
    const auto play = std::find(names.begin(), names.end(), "play");
    EXPECT_TRUE(stop < open && open < play);
}

// Where the last run stopped: the track shown, paused at its place, nothing
// heard until PLAY goes on from there.
TEST_F(ControllerTest, OpenPausedAtShowsTheTrackPausedAndPlayGoesOnFromThere) {
    playlist.AddEntry(b);
    playlist.AddEntry(a);
    controller.OpenPausedAt(a, 83400);
    EXPECT_FALSE(Called("play"));
    EXPECT_EQ(engine.Calls().back().name, "getState");
    EXPECT_EQ(EngineState(), kStatePaused);
    EXPECT_TRUE(controller.IsPaused());
    EXPECT_EQ(playlist.Position(), 2);
    ASSERT_EQ(view.shown.size(), 1u);
    const PlaybackSnapshot& shown = view.shown.back();
    EXPECT_EQ(shown.state, kStatePaused);
    EXPECT_EQ(shown.trackWatch, std::optional<bool>(false));
    EXPECT_TRUE(shown.drawTitle);
    EXPECT_FALSE(shown.timeOnly);
    EXPECT_EQ(shown.track.LowerLine, "Song A");
    EXPECT_EQ(shown.track.TrackPosition, 83);
    EXPECT_EQ(controller.HeardMilliseconds(), 83400);

    engine.ClearCalls();
    controller.Play();
    EXPECT_EQ(engine.CallNames(), (Names{"getState", "restart", "getState", "getPlayBitRate"}));
    EXPECT_EQ(EngineState(), kStatePlaying);
    EXPECT_EQ(EngineSeconds(), 83);
    EXPECT_TRUE(view.trackTimer);
}

// The file changed since its place was kept: it is paused at its start.
TEST_F(ControllerTest, OpenPausedAtBeyondTheTrackPausesAtItsStart) {
    controller.OpenPausedAt(b, 62000);  // b lasts 61 s
    std::vector<std::vector<int32_t>> seeks;
    for (const auto& call : engine.Calls())
        if (call.name == "seek") seeks.push_back(call.args);
    EXPECT_EQ(seeks, (std::vector<std::vector<int32_t>>{{62000}, {0}}));
    EXPECT_EQ(EngineState(), kStatePaused);
    EXPECT_EQ(view.shown.back().track.TrackPosition, 0);
}

// A seek moves the track to the place asked, playing on or staying paused,
// and shows the new time at once; before the start is the start.
TEST_F(ControllerTest, SeekMovesThePlayOrThePauseAndShowsTheTime) {
    const struct {
        bool paused;
        int32_t asked;
        int32_t place;
    } table[] = {
        {false, 95500, 95500}, {true, 12000, 12000}, {false, -4000, 0}, {true, 179999, 179999}};
    for (const auto& row : table) {
        controller.OpenTrack(a);
        engine.Advance(30);
        if (row.paused) controller.Pause();
        view.shown.clear();
        EXPECT_TRUE(controller.Seek(row.asked)) << row.asked;
        EXPECT_EQ(EngineState(), row.paused ? kStatePaused : kStatePlaying);
        EXPECT_EQ(controller.IsPaused(), row.paused);
        EXPECT_EQ(controller.HeardMilliseconds(), row.place);
        ASSERT_EQ(view.shown.size(), 1u);
        EXPECT_TRUE(view.shown[0].timeOnly);
        EXPECT_EQ(view.shown[0].track.TrackPosition, row.place / 1000);
    }
}

// At the end, or past it as the decoder knows it (the length shown is
// whole seconds), the track is over: NEXT.
TEST_F(ControllerTest, ASeekAtOrPastTheEndIsNext) {
    playlist.AddEntry(a);
    playlist.AddEntry(b);
    controller.Next();
    EXPECT_FALSE(controller.Seek(180000));
    EXPECT_EQ(controller.CurrentPath(), b);
    EXPECT_EQ(EngineState(), kStatePlaying);

    controller.Previous();
    engine.AddFile(a, Info("Song A", "Artist A", 128, 44100, 2, 100));
    EXPECT_FALSE(controller.Seek(150000));
    EXPECT_EQ(controller.CurrentPath(), b);
    EXPECT_EQ(EngineSeconds(), 0);
}

// Stopped by the user, or ended by itself: nothing is sought.
TEST_F(ControllerTest, AStoppedTrackIsNotSought) {
    for (const bool byUser : {true, false}) {
        controller.OpenTrack(a);
        engine.Advance(30);
        if (byUser)
            controller.Stop();
        else
            engine.FinishTrack();
        engine.ClearCalls();
        EXPECT_FALSE(controller.Seek(5000));
        EXPECT_FALSE(Called("seek"));
        EXPECT_EQ(EngineState(), kStateStopped);
    }
}

TEST_F(ControllerTest, TrackInfoTexts) {
    struct Row {
        StreamInfo info;
        const char* upper;
        const char* lower;
        const char* bitRate;
        const char* sampleRate;
        const char* channels;
    };
    const Row rows[] = {
        {Info("", "", 128), "-", "No Title", "128kbit", "44 kHz", "stereo"},
        {Info("  Title  ", " Artist ", 0, 22050, 1), "Artist", "Title", "VBR形式", "22 kHz",
         "mono"},
        {Info("WAVE_FORMAT_PCM", "WAVE_FORMAT_PCM", 1411200, 44100, 2), "WAVE_FORMAT_PCM",
         "WAVE_FORMAT_PCM", "1411200bit/s", "44 kHz", "stereo"},
        {Info("曲名", "歌手", 64, 48000, 3), "歌手", "曲名", "64kbit", "48 kHz", "mono"},
    };
    for (const Row& row : rows) {
        const std::string path = dir.Write("t.mp3", "t");
        engine.AddFile(path, row.info);
        // An engine that does not start leaves the open's bit rate on the
        // title; once it plays, its current rate replaces it.
        engine.RefusePlay(true);
        controller.OpenTrack(path);
        ASSERT_FALSE(view.shown.empty());
        EXPECT_EQ(view.shown.back().track.BitRateText, row.bitRate);
        engine.RefusePlay(false);
        controller.OpenTrack(path);
        EXPECT_EQ(view.shown.back().track.BitRateText, "160kbit");
        EXPECT_EQ(controller.Track().UpperLine, row.upper);
        EXPECT_EQ(controller.Track().LowerLine, row.lower);
        EXPECT_EQ(controller.Track().SampleRateText, row.sampleRate);
        EXPECT_EQ(controller.Track().ChannelText, row.channels);
    }
}

}  // namespace
}  // namespace korimba

namespace korimba {
namespace {

// Answers the Open dialog with a scripted result, or cancels.

using namespace std::string_literals;

class OpenFilesTest : public ControllerTest {
protected:
    Names Entries() const {
        Names names;
        for (const PlaylistEntry& entry : playlist.Entries()) names.push_back(entry.path);
        return names;
    }
    testing::ScriptedFileDialogs dialogs;
};

TEST_F(OpenFilesTest, OnePathIsAddedAndOpened) {
    dialogs.answer = {a};
    controller.OpenFiles(dialogs);
    EXPECT_EQ(dialogs.shown.back().filter,
              "MPEG-1 layer 3(*.mp3)|*.mp3|FLAC, Ogg Vorbis, Opus(*.flac *.ogg *.oga *.opus)|"
              "*.flac *.ogg *.oga *.opus|全てのﾌｧｲﾙ (*.*)|*.*");
    EXPECT_EQ(dialogs.shown.back().startedFrom, "");
    EXPECT_EQ(Entries(), Names{a});
    EXPECT_EQ(engine.CurrentPath(), a);
    // The next dialog starts from the current track.
    dialogs.answer.clear();
    controller.OpenFiles(dialogs);
    EXPECT_EQ(dialogs.shown.back().startedFrom, a);
}

TEST_F(OpenFilesTest, SeveralPathsAreAddedInOrderAndTheFirstOpened) {
    dialogs.answer = {b, a, dir / "missing.mp3"};
    controller.OpenFiles(dialogs);
    EXPECT_EQ(Entries(), (Names{b, a, ""}));  // a missing name becomes an empty entry
    EXPECT_EQ(engine.CurrentPath(), b);
    dialogs.answer.clear();
    controller.OpenFiles(dialogs);
    EXPECT_EQ(dialogs.shown.back().startedFrom, b);
}

TEST_F(OpenFilesTest, ATypedMissingNameAddsAnEmptyEntryAndStaysCurrent) {
    dialogs.answer = {dir / "typed.mp3"};
    controller.OpenFiles(dialogs);
    EXPECT_EQ(Entries(), Names{""});
    EXPECT_EQ(controller.CurrentPath(), dir / "typed.mp3");
    EXPECT_FALSE(Called("prepareOpen"));
}

TEST_F(OpenFilesTest, CancelAndASelectionTooLongToSplitChangeNothing) {
    controller.OpenFiles(dialogs);
    EXPECT_EQ(controller.CurrentPath(), "");
    dialogs.answer = {std::string(40000, 'x')};
    controller.OpenFiles(dialogs);
    EXPECT_TRUE(Entries().empty());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Overflow");
    EXPECT_EQ(messages.shown[0].caption, "DoParse");
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Exclamation);
}

// Several files count as their folder and names, each with a separator.
TEST_F(OpenFilesTest, SeveralFilesAreRefusedFromTheFirstCharacterPastTheSplitsRoom) {
    const std::size_t longest = 32766 - (dir.Path().size() + 1) - (std::strlen("b.mp3") + 1) - 1;
    dialogs.answer = {b, dir / std::string(longest, 'x')};
    controller.OpenFiles(dialogs);
    EXPECT_EQ(Entries(), (Names{b, ""}));
    EXPECT_TRUE(messages.shown.empty());
    dialogs.answer = {b, dir / std::string(longest + 1, 'x')};
    controller.OpenFiles(dialogs);
    EXPECT_EQ(Entries(), (Names{b, ""}));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].caption, "DoParse");
}

TEST_F(ControllerTest, ARefusedFileIsReported) {
    controller.OpenTrack(a);
    controller.OpenTrack(broken);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "ErrNo : 2 Open Error\r\n" + broken);
    EXPECT_EQ(messages.shown[0].caption, "KORIMBA");
    EXPECT_EQ(controller.CurrentPath(), broken);
    EXPECT_EQ(controller.Track().LowerLine, "Song A");  // still the previous file's texts
    controller.OpenTrack(dir / "missing.mp3");          // missing: silently nothing
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(controller.CurrentPath(), broken);
}

// In list order a refused entry is passed over; other orders stop as ever.
TEST_F(ControllerTest, InListOrderARefusedEntryGivesWayToTheNext) {
    for (const std::string& path : {a, broken, b}) playlist.AddEntry(path);
    controller.PlayEntry(2);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "ErrNo : 2 Open Error\r\n" + broken);
    EXPECT_EQ(controller.CurrentPath(), b);
    EXPECT_EQ(EngineState(), kStatePlaying);
    EXPECT_EQ(controller.Track().LowerLine, "Song B");

    for (const std::int16_t mode : {Playlist::kRandom, Playlist::kRepeat}) {
        playlist.SetPlayMode(mode);
        controller.PlayEntry(2);
        EXPECT_EQ(controller.CurrentPath(), broken) << mode;
        EXPECT_EQ(EngineState(), kStateStopped) << mode;
    }
}

// A restored track that no longer decodes is reported, and nothing starts.
TEST_F(ControllerTest, ARefusedRestoredTrackStartsNoOther) {
    for (const std::string& path : {a, broken, b}) playlist.AddEntry(path);
    controller.OpenPausedAt(broken, 5000);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(controller.CurrentPath(), broken);
    EXPECT_FALSE(Called("play"));
    EXPECT_NE(EngineState(), kStatePlaying);
}

TEST_F(ControllerTest, AListOfRefusedFilesIsTriedOnceRoundThenStops) {
    const std::string other = dir.Write("other.mp3", "y");
    const std::string third = dir.Write("third.mp3", "z");
    for (const std::string& path : {broken, other, third}) playlist.AddEntry(path);
    controller.PlayEntry(2);
    ASSERT_EQ(messages.shown.size(), 3u);
    EXPECT_EQ(messages.shown[1].text, "ErrNo : 2 Open Error\r\n" + third);
    EXPECT_EQ(messages.shown[2].text, "ErrNo : 2 Open Error\r\n" + broken);
    EXPECT_EQ(EngineState(), kStateStopped);
    // The next command starts a round of its own.
    controller.Next();
    EXPECT_EQ(messages.shown.size(), 6u);
}

TEST_F(ControllerTest, DecoderOptionsFadesAndCdDrive) {
    cdDrives.SetDrives({"/media/cdrom0/", "/media/CDROM1/"});
    settings = Settings{1, 1, 44100, 1, 0, "/MEDIA/cdrom1/"};
    controller.ApplyDecodeOptions();
    EXPECT_EQ(engine.DecodeOptions().reduction, 1);
    EXPECT_EQ(engine.DecodeOptions().mono, 1);
    EXPECT_EQ(engine.DecodeOptions().outputRate, 44100);
    EXPECT_TRUE(engine.FadeIn());
    EXPECT_FALSE(engine.FadeOut());
    EXPECT_EQ(cdDrives.CdIndex(), 2);
    EXPECT_TRUE(messages.shown.empty());

    engine.SetDecodeOptionResult(0);
    settings.cdDrive = "NOT";
    controller.ApplyDecodeOptions();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "error");
    EXPECT_EQ(cdDrives.CdIndex(), 1);  // the rest still applies
    cdDrives.SetDrives({});
    EXPECT_EQ(cdDrives.IndexOf("/media/cdrom0/"), 1);
}

TEST_F(ControllerTest, OptionsConfirmedWhilePlayingWaitForTheNextOpen) {
    controller.OpenTrack(a);
    // The file has to be written before the next open, because the options are read again then.
    // Its BitRate key ends up as the engine's output rate.
    dir.Write("dor3_setting.ini", "[Option]\nreduction=2\nBitRate=48000\n");
    controller.ReapplyAtNextOpen();
    EXPECT_EQ(engine.DecodeOptions().reduction, 0);  // the playing track keeps the old ones
    controller.Stop();
    controller.Play();  // re-opens the current track with the new options
    EXPECT_FALSE(controller.ReapplyPending());
    EXPECT_EQ(engine.DecodeOptions().reduction, 2);
    EXPECT_EQ(engine.DecodeOptions().outputRate, 48000);
    EXPECT_EQ(settings.reduction, 2);
    EXPECT_EQ(EngineState(), kStatePlaying);
}

// Differs from the Idle row of the table only in that the playlist has an entry to start.
TEST_F(ControllerTest, PlayWithNothingOpenedStartsTheList) {
    playlist.AddEntry(b);
    controller.Play();
    EXPECT_EQ(engine.CurrentPath(), b);
    EXPECT_EQ(EngineState(), kStatePlaying);
}

// NEXT and BACK open what the playlist chooses; in repeat mode they start
// the current track again from its beginning.
TEST_F(ControllerTest, NextAndPreviousFollowThePlaylistsChoice) {
    playlist.AddEntry(a);
    playlist.AddEntry(b);
    controller.Next();
    EXPECT_EQ(engine.CurrentPath(), a);
    controller.Next();
    EXPECT_EQ(engine.CurrentPath(), b);
    controller.Previous();
    EXPECT_EQ(engine.CurrentPath(), a);
    EXPECT_EQ(playlist.Position(), 1);

    playlist.SetPlayMode(Playlist::kRepeat);
    engine.Advance(40);
    engine.ClearCalls();
    controller.Next();
    EXPECT_EQ(engine.CurrentPath(), a);
    EXPECT_EQ(EngineSeconds(), 0);
    EXPECT_EQ(EngineState(), kStatePlaying);
    EXPECT_FALSE(Called("prepareOpen"));

    playlist.SetPlayMode(7);  // a damaged setting
    engine.ClearCalls();
    controller.Next();
    controller.Previous();
    EXPECT_TRUE(engine.CallNames().empty());
}

// The watch's tick: a play found stopped after it was found playing was
// heard to its end; it is told with its facts, and the next track opens.
TEST_F(ControllerTest, AWatchThatFindsTheEndTellsTheHeardTrackAndMovesOn) {
    std::vector<HeardTrack> heard;
    controller.OnTrackHeard([&](const HeardTrack& track) { heard.push_back(track); });
    playlist.AddEntry(a);
    playlist.AddEntry(b);
    controller.Next();
    for (int step = 0; step < 5; ++step) controller.CountLoudStep();
    engine.Advance(10);
    view.shown.clear();
    controller.WatchTrackEnd();  // still playing: only the time
    ASSERT_EQ(view.shown.size(), 1u);
    EXPECT_TRUE(view.shown[0].timeOnly);
    EXPECT_EQ(view.shown[0].track.TrackPosition, 10);
    EXPECT_TRUE(heard.empty());

    engine.FinishTrack();
    view.shown.clear();
    controller.WatchTrackEnd();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].trackLength, 180);
    EXPECT_EQ(heard[0].bitRateText, "160kbit");
    EXPECT_EQ(heard[0].loudCount, 5);
    EXPECT_EQ(engine.CurrentPath(), b);
    ASSERT_EQ(view.shown.size(), 1u);  // the end and the next track, told once
    EXPECT_FALSE(view.shown[0].timeOnly);
    EXPECT_EQ(view.shown[0].track.LowerLine, "Song B");

    // News of an end after the user stopped finds the watch off.
    controller.Stop();
    engine.ClearCalls();
    controller.TrackEndNoticed();
    EXPECT_TRUE(engine.CallNames().empty());
    EXPECT_EQ(heard.size(), 1u);
}

// Near the end of a track, with fades off and in list order, the next one
// is prepared and queued in the engine; when the engine goes on with it,
// what a track end does is done without a stop or an open.
class FollowOnTest : public ControllerTest {
protected:
    FollowOnTest() {
        controller.OnTrackHeard([this](const HeardTrack& track) { heard.push_back(track); });
        playlist.AddEntry(a);
        playlist.AddEntry(b);
        controller.Next();
        controller.CountLoudStep();
    }
    // The watch ticks with a few seconds of a left.
    void NearTheEnd() {
        engine.Advance(176);
        controller.WatchTrackEnd();
    }

    std::vector<HeardTrack> heard;
};

TEST_F(FollowOnTest, TheQueuedTrackBeginningIsTheEndOfTheOneBefore) {
    engine.ClearCalls();
    engine.Advance(170);
    controller.WatchTrackEnd();
    EXPECT_FALSE(Called("prepareOpen"));  // ten seconds are too far from the end
    engine.Advance(6);
    controller.WatchTrackEnd();
    EXPECT_EQ(engine.QueuedPath(), b);

    engine.FinishTrack();
    engine.ClearCalls();
    view.shown.clear();
    controller.TrackEndNoticed();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].trackLength, 180);
    EXPECT_EQ(heard[0].bitRateText, "160kbit");
    EXPECT_EQ(heard[0].loudCount, 1);
    for (const char* reopening : {"stop", "prepareOpen", "openPrepared", "play"})
        EXPECT_FALSE(Called(reopening)) << reopening;
    EXPECT_EQ(controller.CurrentPath(), b);
    EXPECT_EQ(playlist.Position(), 2);
    EXPECT_EQ(controller.LoudCount(), 0);
    ASSERT_EQ(view.shown.size(), 1u);
    EXPECT_EQ(view.shown[0].state, kStatePlaying);
    EXPECT_FALSE(view.shown[0].timeOnly);
    EXPECT_EQ(view.shown[0].track.LowerLine, "Song B");
    EXPECT_EQ(view.shown[0].track.TrackLength, 61);
    EXPECT_EQ(view.shown[0].track.TrackPosition, 0);
    EXPECT_EQ(view.shown[0].trackWatch, true);
    EXPECT_TRUE(view.shown[0].clearWave);

    // The tick that comes after the news finds b playing.
    controller.WatchTrackEnd();
    EXPECT_EQ(heard.size(), 1u);
}

// A user's command drops the queue, and what it does is done as ever; an
// end the engine has gone on from is taken first.
struct FollowOnCommand {
    const char* name;
    void (*run)(PlaybackController&);
    bool ended;           // the engine went on to the queued track before the command
    const char* playing;  // what the engine plays then: "a", "b" or "" (nothing)
    std::size_t heard;
};

void PrintTo(const FollowOnCommand& c, std::ostream* os) { *os << c.name; }

class FollowOnCommandTest : public FollowOnTest,
                            public ::testing::WithParamInterface<FollowOnCommand> {};

TEST_P(FollowOnCommandTest, DropsTheQueueAndDoesWhatItDoes) {
    NearTheEnd();
    ASSERT_EQ(engine.QueuedPath(), b);
    if (GetParam().ended) engine.FinishTrack();
    GetParam().run(controller);
    EXPECT_EQ(engine.QueuedPath(), "");
    EXPECT_EQ(engine.PreparedStreams(), 0);
    const std::string playing = GetParam().playing;
    if (playing.empty()) {
        EXPECT_EQ(EngineState(), kStateStopped);
    } else {
        EXPECT_EQ(EngineState(), kStatePlaying);
        EXPECT_EQ(engine.CurrentPath(), playing == "a" ? a : b);
        EXPECT_EQ(controller.CurrentPath(), engine.CurrentPath());
    }
    EXPECT_EQ(heard.size(), GetParam().heard);
    // The queue's news, if it came, changes nothing more.
    controller.TrackEndNoticed();
    EXPECT_EQ(heard.size(), GetParam().heard);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, FollowOnCommandTest,
    ::testing::Values(
        FollowOnCommand{"Stop", [](PlaybackController& c) { c.Stop(); }, false, "", 0},
        FollowOnCommand{"Next", [](PlaybackController& c) { c.Next(); }, false, "b", 0},
        FollowOnCommand{"Back", [](PlaybackController& c) { c.Previous(); }, false, "b", 0},
        FollowOnCommand{"StopThenPlay",
                        [](PlaybackController& c) {
                            c.Stop();
                            c.Play();
                        },
                        false, "a", 0},
        FollowOnCommand{"StopAfterTheEnd", [](PlaybackController& c) { c.Stop(); }, true, "", 1},
        FollowOnCommand{"NextAfterTheEnd", [](PlaybackController& c) { c.Next(); }, true, "a", 1},
        FollowOnCommand{"Seek", [](PlaybackController& c) { c.Seek(10000); }, false, "a", 0},
        FollowOnCommand{"SeekAfterTheEnd", [](PlaybackController& c) { c.Seek(10000); }, true, "b",
                        1}),
    [](const auto& info) { return std::string(info.param.name); });

// A seek near the end queues the next track again from the new place.
TEST_F(FollowOnTest, ASeekNearTheEndQueuesTheNextTrackAgain) {
    NearTheEnd();
    ASSERT_EQ(engine.QueuedPath(), b);
    ASSERT_TRUE(controller.Seek(177000));
    EXPECT_EQ(engine.QueuedPath(), b);
    EXPECT_EQ(engine.PreparedStreams(), 1);  // the one queued before is freed
    engine.FinishTrack();
    controller.TrackEndNoticed();
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_EQ(controller.CurrentPath(), b);
}

// Fades on, random order, or options waiting for the next open: the next
// track opens at the end as ever.
TEST_F(FollowOnTest, OnlyFadesOffInListOrRepeatOrderQueue) {
    const std::function<void()> refusals[] = {
        [this] { settings.fadeIn = 1; },
        [this] { settings.fadeOut = 1; },
        [this] { playlist.SetPlayMode(Playlist::kRandom); },
        [this] { controller.ReapplyAtNextOpen(); },
    };
    for (const auto& refusal : refusals) {
        settings = Settings{};
        playlist.SetPlayMode(Playlist::kList);
        controller.OpenTrack(a);
        refusal();
        engine.ClearCalls();
        NearTheEnd();
        EXPECT_FALSE(Called("prepareOpen"));
        EXPECT_EQ(engine.QueuedPath(), "");
    }
}

// An engine that cannot play the next track in the same output refuses it:
// the end opens it as ever.
TEST_F(FollowOnTest, ARefusedQueueLeavesTheEndAsEver) {
    engine.RefuseQueue(true);
    NearTheEnd();
    EXPECT_TRUE(Called("queueNext"));
    EXPECT_EQ(engine.PreparedStreams(), 0);
    engine.FinishTrack();
    engine.ClearCalls();
    controller.TrackEndNoticed();
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_EQ(engine.CurrentPath(), b);
    EXPECT_TRUE(Called("openPrepared"));
}

// Repeat order queues the track itself; a change of the list after the
// queue drops it at the next tick.
TEST_F(FollowOnTest, RepeatQueuesTheTrackAndAChangedListDropsTheQueue) {
    playlist.SetPlayMode(Playlist::kRepeat);
    NearTheEnd();
    EXPECT_EQ(engine.QueuedPath(), a);
    engine.FinishTrack();
    controller.TrackEndNoticed();
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_EQ(controller.CurrentPath(), a);
    EXPECT_EQ(controller.LoudCount(), 0);

    playlist.SetPlayMode(Playlist::kList);
    NearTheEnd();
    EXPECT_EQ(engine.QueuedPath(), b);
    playlist.RemoveEntry(2);
    engine.ClearCalls();
    controller.WatchTrackEnd();
    EXPECT_TRUE(Called("cancelNext"));
    EXPECT_EQ(engine.QueuedPath(), "");
}

// A refused open stops the watch before its message is shown: the message
// box runs the event loop, where a running watch would tick.
TEST_F(ControllerTest, ARefusedOpenStopsTheWatchBeforeItsMessage) {
    controller.OpenTrack(a);
    bool watchWhenShown = true;
    messages.onShow = [&] { watchWhenShown = view.trackTimer; };
    controller.OpenTrack(broken);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_FALSE(watchWhenShown);
}

TEST_F(ControllerTest, PlayEntryOpensOnlyEntriesWithAPath) {
    playlist.AddEntry(a);
    playlist.AddEntry("");
    controller.PlayEntry(2);
    controller.PlayEntry(0);
    EXPECT_TRUE(engine.CallNames().empty());
    controller.PlayEntry(1);
    EXPECT_EQ(engine.CurrentPath(), a);
}

// Play after Stop begins at 0 s, not at the 20 s reached before. The loud count goes back to 0
// too, so steps from the earlier play are not added to the new one.
TEST_F(ControllerTest, StopThenPlayStartsAgainAndResetsLoudCount) {
    controller.OpenTrack(a);
    engine.Advance(20);
    for (int step = 0; step < 33; ++step) controller.CountLoudStep();
    ASSERT_EQ(controller.LoudCount(), 33);
    controller.Stop();
    controller.Play();
    EXPECT_EQ(EngineSeconds(), 0);
    EXPECT_EQ(controller.LoudCount(), 0);
}

}  // namespace
}  // namespace korimba
