// The scripted engine that stands in for the real one in tests of its users.
#include "engine/ScriptedEngine.h"

#include <gtest/gtest.h>

#include <cstring>

namespace korimba::engine {
namespace {

StreamInfo infoWithTitle(const char* title) {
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
    engine.addFile("/music/a.mp3", infoWithTitle("A"));
    engine.setOpenError(kErrUnsupported);
    Engine& api = engine;

    StreamInfo info{};
    EXPECT_NE(api.open("/music/a.mp3", &info), 0);
    EXPECT_STREQ(info.title, "A");
    EXPECT_EQ(info.totalSeconds, 200);
    EXPECT_EQ(engine.currentPath(), "/music/a.mp3");

    EXPECT_EQ(api.open("/music/b.mp3", &info), 0);
    EXPECT_EQ(api.getLastErrorNo(), kErrUnsupported);
    EXPECT_EQ(engine.currentPath(), "");
}

TEST(ScriptedEngine, PlaysAScriptedClock) {
    ScriptedEngine engine;
    engine.addFile("a.mp3", infoWithTitle("A"));
    engine.setPlayBitRate(160);
    Engine& api = engine;
    int32_t seconds = -1;

    api.play();
    EXPECT_EQ(api.getState(&seconds), kStateStopped);  // nothing open yet

    api.open("a.mp3", nullptr);
    api.play();
    engine.advance(3);
    EXPECT_EQ(api.getState(&seconds), kStatePlaying);
    EXPECT_EQ(seconds, 3);
    EXPECT_EQ(api.getPlayBitRate(), 160);

    api.pause();
    engine.advance(5);
    EXPECT_EQ(api.getState(&seconds), kStatePaused);
    EXPECT_EQ(seconds, 3);
    api.restart();
    EXPECT_EQ(api.getState(&seconds), kStatePlaying);

    engine.finishTrack();
    EXPECT_EQ(api.getState(&seconds), kStateStopped);
    api.restart();  // from stopped: the current file from its beginning
    EXPECT_EQ(api.getState(&seconds), kStatePlaying);
    EXPECT_EQ(seconds, 0);
}

TEST(ScriptedEngine, RecordsCallsWithTheirArguments) {
    ScriptedEngine engine;
    Engine& api = engine;
    const DecoderOptions options{1, 0, 22050};
    api.setDecodeOption(&options);
    api.setVolume(80, 40);
    const int32_t bands[kEqualizerBands] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    api.setEqualizer(bands);
    EXPECT_FALSE(engine.equalizer().has_value());  // not before reload
    api.reload();
    api.setEqualizer(nullptr);

    const std::vector<std::string> expected = {"setDecodeOption", "setVolume", "setEqualizer",
                                               "reload", "setEqualizer"};
    EXPECT_EQ(engine.callNames(), expected);
    EXPECT_EQ(engine.calls()[0].args, (std::vector<int32_t>{1, 0, 22050}));
    EXPECT_EQ(engine.calls()[1].args, (std::vector<int32_t>{80, 40}));
    EXPECT_TRUE(engine.calls()[4].args.empty());
    ASSERT_TRUE(engine.equalizer().has_value());
    EXPECT_EQ((*engine.equalizer())[9], 10);
    EXPECT_EQ(engine.decodeOptions().outputRate, 22050);

    int32_t left = 0;
    int32_t right = 0;
    api.getVolume(&left, &right);
    EXPECT_EQ(left, 80);
    EXPECT_EQ(right, 40);
}

TEST(ScriptedEngine, RefusesWhatTheRealEngineRefuses) {
    ScriptedEngine engine;
    engine.setDecodeOptionResult(0);
    const DecoderOptions options{0, 0, 44100};
    EXPECT_EQ(engine.setDecodeOption(&options), 0);
    EXPECT_EQ(engine.setVolume(101, 0), 0);
}

}  // namespace
}  // namespace korimba::engine
