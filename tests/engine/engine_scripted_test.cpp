// The scripted engine that stands in for the real one in tests of its users.
#include "engine_fake/ScriptedEngine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace korimba::engine {
namespace {

// The struct starts zeroed and at most size - 1 bytes are copied, so a title that is too long is
// cut and still ends in a zero.
StreamInfo InfoWithTitle(const char* title) {
    StreamInfo info{};
    std::strncpy(info.title, title, sizeof info.title - 1);
    info.channels = 2;
    info.bitRate = 128;
    info.samplingRate = 44100;
    info.totalSeconds = 200;
    return info;
}

TEST(ScriptedEngine, OpensOnlyScriptedFiles) {
    ScriptedEngine engine;
    engine.AddFile("/music/a.mp3", InfoWithTitle("A"));
    // The scripted error is for files that were not added: the open of a.mp3 still succeeds, and
    // b.mp3 fails with this number.
    engine.SetOpenError(kErrUnsupported);
    Engine& api = engine;

    StreamInfo info{};
    EXPECT_NE(api.Open("/music/a.mp3", &info), 0);
    EXPECT_STREQ(info.title, "A");
    EXPECT_EQ(info.totalSeconds, 200);
    EXPECT_EQ(engine.CurrentPath(), "/music/a.mp3");

    // A failed open also drops the file opened before it, so the current path is empty afterwards
    // and not still a.mp3.
    EXPECT_EQ(api.Open("/music/b.mp3", &info), 0);
    EXPECT_EQ(api.GetLastErrorNo(), kErrUnsupported);
    EXPECT_EQ(engine.CurrentPath(), "");
}

// The two halves of an open: the file is looked up at the prepare, as it was
// scripted then; a stream not opened is freed with its owner.
TEST(ScriptedEngine, OpensPreparedStreams) {
    ScriptedEngine engine;
    engine.AddFile("/music/a.mp3", InfoWithTitle("A"));
    std::vector<std::string> held;
    // The callback runs for each prepare, also for a path that is not scripted, as b.mp3 shows.
    engine.OnPrepare([&](const std::string& path) { held.push_back(path); });
    Engine& api = engine;

    std::unique_ptr<PreparedStream> a = api.PrepareOpen("/music/a.mp3");
    std::unique_ptr<PreparedStream> b = api.PrepareOpen("/music/b.mp3");
    // This comes too late for b, which was prepared while the file was unknown, so its open below
    // still fails.
    engine.AddFile("/music/b.mp3", InfoWithTitle("B"));
    EXPECT_EQ(held, (std::vector<std::string>{"/music/a.mp3", "/music/b.mp3"}));
    // Both streams count as alive, the one that cannot be opened too, and preparing leaves the
    // current path alone.
    EXPECT_EQ(engine.PreparedStreams(), 2);
    EXPECT_EQ(engine.CurrentPath(), "");

    StreamInfo info{};
    EXPECT_NE(api.OpenPrepared(std::move(a), &info), 0);
    EXPECT_STREQ(info.title, "A");
    EXPECT_EQ(engine.CurrentPath(), "/music/a.mp3");
    // No open error was scripted in this test, so the failure gives kErrNotAudio. It closes a.mp3
    // just as a failed Open does.
    EXPECT_EQ(api.OpenPrepared(std::move(b), &info), 0);
    EXPECT_EQ(api.GetLastErrorNo(), kErrNotAudio);
    EXPECT_EQ(engine.CurrentPath(), "");
    // The returned stream is not kept, so it is freed at the end of this statement. The count of 0
    // also shows that the two opens above used up a and b.
    api.PrepareOpen("/music/a.mp3");
    EXPECT_EQ(engine.PreparedStreams(), 0);
}

// Time is stepped by Advance, so the test needs no sleeps and the seconds are exact.
TEST(ScriptedEngine, PlaysAScriptedClock) {
    ScriptedEngine engine;
    engine.AddFile("a.mp3", InfoWithTitle("A"));
    engine.SetPlayBitRate(160);
    Engine& api = engine;
    int32_t seconds = -1;

    api.Play();
    EXPECT_EQ(api.GetState(&seconds), kStateStopped);  // nothing open yet

    api.Open("a.mp3", nullptr);
    api.Play();
    engine.Advance(3);
    EXPECT_EQ(api.GetState(&seconds), kStatePlaying);
    EXPECT_EQ(seconds, 3);
    // The rate is the one set with SetPlayBitRate, not the 128 in the file's StreamInfo.
    EXPECT_EQ(api.GetPlayBitRate(), 160);

    api.Pause();
    // Time stepped during a pause is not counted: the position stays at 3, not 8.
    engine.Advance(5);
    EXPECT_EQ(api.GetState(&seconds), kStatePaused);
    EXPECT_EQ(seconds, 3);
    api.Restart();
    EXPECT_EQ(api.GetState(&seconds), kStatePlaying);

    engine.FinishTrack();
    EXPECT_EQ(api.GetState(&seconds), kStateStopped);
    api.Restart();  // from stopped: the current file from its beginning
    EXPECT_EQ(api.GetState(&seconds), kStatePlaying);
    EXPECT_EQ(seconds, 0);
}

// An equalizer setting waits for Reload before Equalizer() shows it, while the volume can be read
// back without one.
TEST(ScriptedEngine, RecordsCallsWithTheirArguments) {
    ScriptedEngine engine;
    Engine& api = engine;
    const DecoderOptions options{1, 0, 22050};
    api.SetDecodeOption(&options);
    api.SetVolume(80, 40);
    const int32_t bands[kEqualizerBands] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    api.SetEqualizer(bands);
    EXPECT_FALSE(engine.Equalizer().has_value());  // not before reload
    api.Reload();
    // This call is recorded with no arguments, which is why Calls()[4].args is empty. No reload
    // follows it, so Equalizer() still holds the bands set before, with 10 as the last.
    api.SetEqualizer(nullptr);

    const std::vector<std::string> expected = {"setDecodeOption", "setVolume", "setEqualizer",
                                               "reload", "setEqualizer"};
    // The whole list is compared, so an additional recorded call would fail here. GetVolume is
    // called only after this check.
    EXPECT_EQ(engine.CallNames(), expected);
    EXPECT_EQ(engine.Calls()[0].args, (std::vector<int32_t>{1, 0, 22050}));
    EXPECT_EQ(engine.Calls()[1].args, (std::vector<int32_t>{80, 40}));
    EXPECT_TRUE(engine.Calls()[4].args.empty());
    ASSERT_TRUE(engine.Equalizer().has_value());
    EXPECT_EQ((*engine.Equalizer())[9], 10);
    EXPECT_EQ(engine.DecodeOptions().outputRate, 22050);

    int32_t left = 0;
    int32_t right = 0;
    api.GetVolume(&left, &right);
    EXPECT_EQ(left, 80);
    EXPECT_EQ(right, 40);
}

TEST(ScriptedEngine, RefusesWhatTheRealEngineRefuses) {
    ScriptedEngine engine;
    engine.SetDecodeOptionResult(0);
    const DecoderOptions options{0, 0, 44100};
    EXPECT_EQ(engine.SetDecodeOption(&options), 0);
    // Nothing was scripted for the volume: 101 is refused by itself, and one side out of range is
    // enough.
    EXPECT_EQ(engine.SetVolume(101, 0), 0);
}

TEST(ScriptedEngine, ServesAndRecordsTagFields) {
    ScriptedEngine engine;
    TagRecordEx record{};
    std::strcpy(record.title, "Title");
    std::strcpy(record.genreName, "Rock");
    record.genre = 17;
    record.trackNo = 4;
    engine.AddTag("a.mp3", record);
    TagFields whole;
    // AddTag takes a record with fixed-size fields, AddTagFields takes strings of their own
    // length. The 300 characters must come back uncut.
    whole.album = std::string(300, 'a');
    engine.AddTagFields("b.mp3", whole);
    Engine& api = engine;

    TagFields fields;
    ASSERT_EQ(api.GetFileTagFields("a.mp3", &fields), 1);
    EXPECT_EQ(fields.title, "Title");
    EXPECT_EQ(fields.artist, "");
    EXPECT_EQ(fields.genreName, "Rock");
    EXPECT_EQ(fields.genre, 17);
    EXPECT_EQ(fields.trackNo, 4);
    ASSERT_EQ(api.GetFileTagFields("b.mp3", &fields), 1);
    EXPECT_EQ(fields.album.size(), 300u);
    EXPECT_EQ(api.GetFileTagFields("c.mp3", &fields), 0);
    EXPECT_EQ(api.GetLastErrorNo(), kErrUnreadable);

    TagChanges changes;
    changes.values.title = "New";
    // The mask names the values that are meant. The other strings in changes are empty and not
    // marked as changed.
    changes.changed = kTagTitle;
    EXPECT_EQ(api.SetTagFields("a.mp3", &changes), 1);
    engine.SetTagWriteError(kErrReadOnlyFile);
    EXPECT_EQ(api.SetTagFields("b.mp3", &changes), 0);
    EXPECT_EQ(api.GetLastErrorNo(), kErrReadOnlyFile);
    // The refused write to b.mp3 is recorded as well, so a test can see what its user tried to
    // write.
    ASSERT_EQ(engine.TagFieldsWrites().size(), 2u);
    EXPECT_EQ(engine.TagFieldsWrites()[0].path, "a.mp3");
    EXPECT_EQ(engine.TagFieldsWrites()[0].changes.values.title, "New");
    EXPECT_EQ(engine.TagFieldsWrites()[1].changes.changed, uint32_t(kTagTitle));
}

}  // namespace
}  // namespace korimba::engine
