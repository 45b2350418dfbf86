/*
 * Drives the settings form without any window: a test stores an ini text, lets Load turn it into
 * choices, changes some of them and hands them to Confirm. The results are read back from the
 * file, the scripted engine, the drive list and the recorded messages, which the form shares with
 * the track controller. Load comes before Confirm, as it fills the choices that Confirm takes.
 * What Confirm does to the engine depends on the player: with a track playing the options wait for
 * the next OpenTrack, otherwise they are sent at once.
 */
#include "setting_form/SettingForm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine_fake/ScriptedEngine.h"
#include "tests/support/ControllerRig.h"

namespace korimba {
namespace {

using Names = std::vector<std::string>;

// The rig is a base class, so its engine, controller and files exist before the form member is
// built from them and outlive it. Each test gets a new fixture and with it an empty settings file
// state.
class SettingFormTest : public ::testing::Test, protected testing::ControllerRig {
protected:
    SettingFormTest() {
        a = dir.Write("a.mp3", "a");
        b = dir.Write("b.mp3", "b");
        StreamInfo info{};
        info.channels = 2;
        info.samplingRate = 44100;
        info.totalSeconds = 200;
        // Both tracks are made known to the scripted engine up front, so a test can open them in
        // any order. They share one StreamInfo, and only the path tells them apart.
        engine.AddFile(a, info);
        engine.AddFile(b, info);
    }

    // Replaces the whole settings file, so a later call leaves nothing of an earlier content
    // behind.
    void Store(const std::string& content) { dir.Write("dor3_setting.ini", content); }
    std::string Stored() { return testing::ReadFile(settingsFile.Path()); }
    // GetState also reports a position through its pointer; it is dropped here, as the callers
    // want the state alone.
    int32_t EngineState() {
        int32_t seconds = 0;
        return engine.GetState(&seconds);
    }
    bool Called(const std::string& name) {
        const Names names = engine.CallNames();
        return std::find(names.begin(), names.end(), name) != names.end();
    }
    // Keeps the order in which the messages were shown, so a comparison also checks which came
    // first.
    std::vector<std::string> MessageTexts() {
        std::vector<std::string> texts;
        for (const auto& shown : messages.shown) texts.push_back(shown.text);
        return texts;
    }

    SettingForm form{{engine, controller, settings, settingsFile, cdDrives, messages}};
    std::string a, b;
};

TEST_F(SettingFormTest, LoadShowsWhatIsStored) {
    struct Row {
        const char* stored;
        std::vector<std::string> drives;
        int reductionChoice;
        int channelChoice;
        const char* outRateText;
        bool fadeIn;
        bool fadeOut;
        std::vector<std::string> cdItems;
        // Counts from 1: with two drives, 2 means the second. A stored drive that is not in the
        // list gives 1, as does an empty list, whose one entry is "NOT FOUND".
        int cdChoice;
    };
    const std::vector<std::string> two{"/media/cdrom0/", "/media/cdrom1/"};
    // The drive is found without regard to case: /MEDIA/CDROM1/ selects /media/cdrom1/, and the
    // list keeps its own spelling. A reduction outside 0 to 2 falls back to 0, but a rate is not
    // corrected: -1 is shown as it is and "fast" as 0.
    const Row rows[] = {
        {"", {}, 0, 0, "44100", false, false, {"NOT FOUND"}, 1},
        {"[Option]\nreduction=2\nChannels=MONO\nBitRate=22050\nFadeIn=on\nFadeOut=ON\n"
         "CDDrive=/MEDIA/CDROM1/\n",
         two, 2, 1, "22050", true, true, two, 2},
        {"[Option]\nreduction=1\nChannels=stereo\nFadeIn=OFF\nFadeOut=on\nCDDrive=/mnt/gone/\n",
         two, 1, 0, "44100", false, true, two, 1},
        {"[Option]\nCDDrive=NOT FOUND\n", {}, 0, 0, "44100", false, false, {"NOT FOUND"}, 1},
        // No button stands for these; 1/1 stays selected.
        {"[Option]\nreduction=7\n", {}, 0, 0, "44100", false, false, {"NOT FOUND"}, 1},
        {"[Option]\nreduction=-1\n", {}, 0, 0, "44100", false, false, {"NOT FOUND"}, 1},
        {"[Option]\nreduction=junk\n", {}, 0, 0, "44100", false, false, {"NOT FOUND"}, 1},
        // The box holds six characters, enough for the engine's highest rates.
        {"[Option]\nBitRate=0\n", {}, 0, 0, "0", false, false, {"NOT FOUND"}, 1},
        {"[Option]\nBitRate=-1\n", {}, 0, 0, "-1", false, false, {"NOT FOUND"}, 1},
        {"[Option]\nBitRate=176400\n", {}, 0, 0, "176400", false, false, {"NOT FOUND"}, 1},
        {"[Option]\nBitRate=192000\n", {}, 0, 0, "192000", false, false, {"NOT FOUND"}, 1},
        {"[Option]\nBitRate=1234567\n", {}, 0, 0, "123456", false, false, {"NOT FOUND"}, 1},
        {"[Option]\nBitRate=fast\n", {}, 0, 0, "0", false, false, {"NOT FOUND"}, 1},
    };
    for (const Row& row : rows) {
        Store(row.stored);
        cdDrives.SetDrives(row.drives);
        // No row expects 9, so the index compared below has to be brought to cdChoice by Load.
        cdDrives.SelectDrive(9);
        const SettingChoices choices = form.Load();
        EXPECT_EQ(choices.reductionChoice, row.reductionChoice) << row.stored;
        EXPECT_EQ(choices.channelChoice, row.channelChoice) << row.stored;
        EXPECT_EQ(choices.outRateText, row.outRateText) << row.stored;
        EXPECT_EQ(choices.fadeIn, row.fadeIn) << row.stored;
        EXPECT_EQ(choices.fadeOut, row.fadeOut) << row.stored;
        EXPECT_EQ(choices.cdItems, row.cdItems) << row.stored;
        EXPECT_EQ(choices.cdChoice, row.cdChoice) << row.stored;
        // Load does more than fill the choices: it also selects the drive in the shared list, and
        // both must name the same one.
        EXPECT_EQ(cdDrives.CdIndex(), row.cdChoice) << row.stored;
    }
    EXPECT_TRUE(engine.Calls().empty());  // opening the dialog sends nothing
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(SettingFormTest, LoadRereadsTheFile) {
    Store("[Option]\nreduction=1\nBitRate=32000\n");
    form.Load();
    // Load also overwrites the settings object that the form shares with the rest of the program,
    // not just the choices it returns.
    EXPECT_EQ(settings.reduction, 1);
    EXPECT_EQ(settings.outputRate, 32000);
}

TEST_F(SettingFormTest, OkWritesTheSixKeysInTheirOrderAndKeepsEveryOtherLine) {
    // The file starts with a comment, another section and an unknown key, none of which the form
    // knows about. They must come through the writing untouched, with the new keys placed after
    // Extra in the section that is already there.
    Store("; mine\n[Main]\nLeft=15\n[Option]\nExtra=kept\n");
    // The second path holds a blank, which must survive the writing unquoted.
    cdDrives.SetDrives({"/media/cdrom0/", "/media/cd rom1/"});
    SettingChoices choices = form.Load();
    choices.reductionChoice = 1;
    choices.channelChoice = 1;
    choices.outRateText = "48000";
    choices.fadeIn = true;
    choices.cdChoice = 2;
    form.Confirm(choices);
    // FadeOut was never set here, yet it is written as OFF: Confirm writes all six keys, not just
    // the changed ones.
    EXPECT_EQ(Stored(),
              "; mine\n[Main]\nLeft=15\n[Option]\nExtra=kept\nreduction=1\nChannels=mono\n"
              "BitRate=48000\nFadeIn=ON\nFadeOut=OFF\nCDDrive=/media/cd rom1/\n");
    EXPECT_EQ(cdDrives.CdIndex(), 2);
}

// Opening the dialog and pressing OK stores what was read, in its own words.
TEST_F(SettingFormTest, OkUnchangedRewritesTheValuesNormalised) {
    // Each value is off its written form in some way: 32000.4 is rounded to 32000, "yes" is no
    // known word and becomes OFF, and the drive takes the spelling of the list.
    Store(
        "[Option]\nreduction=2\nChannels=MONO\nBitRate=32000.4\nFadeIn=on\nFadeOut=yes\n"
        "CDDrive=/media/CDROM0/\n");
    cdDrives.SetDrives({"/media/cdrom0/"});
    form.Confirm(form.Load());
    EXPECT_EQ(Stored(),
              "[Option]\nreduction=2\nChannels=mono\nBitRate=32000\nFadeIn=ON\nFadeOut=OFF\n"
              "CDDrive=/media/cdrom0/\n");

    // With the drives gone the stored path matches nothing, and the placeholder entry is itself
    // what gets stored. The path of the earlier drive is lost at this OK.
    cdDrives.SetDrives({});
    form.Confirm(form.Load());
    EXPECT_NE(Stored().find("CDDrive=NOT FOUND\n"), std::string::npos);
}

TEST_F(SettingFormTest, TheRateTextIsReadByTheNumberRule) {
    struct Row {
        const char* typed;
        const char* stored;
    };
    // Blanks are skipped, so "8 000" gives 8000, and reading ends at the first character that
    // cannot belong to a number, so "22050x" gives 22050. Exponents count: "2.5e4" is 25000. A
    // text without a leading number gives 0.
    const Row rows[] = {{"32000", "32000"},    {"", "0"},          {"abc", "0"},
                        {"1e9", "1000000000"}, {"2.5e4", "25000"}, {"8 000", "8000"},
                        {"-1", "-1"},          {"99999", "99999"}, {"22050x", "22050"}};
    for (const Row& row : rows) {
        SettingChoices choices = form.Load();
        choices.outRateText = row.typed;
        form.Confirm(choices);
        EXPECT_NE(Stored().find(std::string("BitRate=") + row.stored + "\n"), std::string::npos)
            << row.typed;
        // The value can be checked at once because no track is open; with one playing, Confirm
        // would hold the options back. The scripted engine takes even 0 and -1, as it refuses only
        // when told to.
        EXPECT_EQ(engine.DecodeOptions().outputRate, std::stoi(row.stored)) << row.typed;
    }
}

// What OK does in each condition of the player.
TEST_F(SettingFormTest, OkAppliesAtOnceOrAtTheNextTrack) {
    // Idle means that no track was ever opened, Stopped that one was opened and then stopped. Only
    // the second has something to reopen.
    enum class Before { Idle, Playing, Paused, Stopped };
    struct Row {
        Before before;
        int32_t engineResult;  // of setDecodeOption
        bool optionsSent;
        bool reopened;
        std::vector<std::string> messages;
        // True when the controller still has to apply the options at the next track.
        bool pending;
        int32_t stateAfter;
    };
    // Paused and Stopped both end up playing, since the track is reopened with the new options. A
    // refusal by the engine prevents the reopening, so the player stays stopped and "error" is the
    // one message. While playing, nothing is sent, so there is no answer from the engine to report
    // yet.
    const Row rows[] = {
        {Before::Idle, 1, true, false, {}, false, kStateStopped},
        {Before::Stopped, 1, true, true, {}, false, kStatePlaying},
        {Before::Paused, 1, true, true, {}, false, kStatePlaying},
        {Before::Playing, 1, false, false, {"次回再生時より適用されます"}, true, kStatePlaying},
        {Before::Stopped, 0, true, false, {"error"}, false, kStateStopped},
        {Before::Idle, 0, true, false, {"error"}, false, kStateStopped},
    };
    for (const Row& row : rows) {
        // A new rig for each row, because the controller would otherwise carry its open track and
        // its pending flag into the next one.
        testing::ControllerRig rig;
        const std::string track = rig.dir.Write("track.mp3", "t");
        rig.engine.AddFile(track, StreamInfo{});
        // Pause and Stop need an open track, so the opening comes first for every state but Idle.
        if (row.before != Before::Idle) rig.controller.OpenTrack(track);
        if (row.before == Before::Paused) rig.controller.Pause();
        if (row.before == Before::Stopped) rig.controller.Stop();
        // Moves a playing track to second 3, so that one that goes on (3) can be told from one
        // that was reopened (0).
        rig.engine.Advance(3);
        // Set only after the track was opened, so that the scripted answer meets the options sent
        // by Confirm and not those of the opening.
        rig.engine.SetDecodeOptionResult(row.engineResult);
        SettingForm rigForm{{rig.engine, rig.controller, rig.settings, rig.settingsFile,
                             rig.cdDrives, rig.messages}};
        SettingChoices choices = rigForm.Load();
        choices.channelChoice = 1;
        // Drops the calls made by opening, pausing and stopping; what is recorded from here on
        // comes from Confirm.
        rig.engine.ClearCalls();

        rigForm.Confirm(choices);

        const Names calls = rig.engine.CallNames();
        const auto called = [&](const char* name) {
            return std::find(calls.begin(), calls.end(), name) != calls.end();
        };
        // The distance from the start of the array is the row number, which names the row in a
        // failure message.
        const int index = int(&row - rows);
        EXPECT_EQ(called("setDecodeOption"), row.optionsSent) << index;
        EXPECT_EQ(called("openPrepared"), row.reopened) << index;
        std::vector<std::string> texts;
        for (const auto& shown : rig.messages.shown) {
            texts.push_back(shown.text);
            EXPECT_EQ(shown.caption, "KORIMBA");
        }
        EXPECT_EQ(texts, row.messages) << index;
        // Pending only in the Playing row. A refused option is not kept for another try.
        EXPECT_EQ(rig.controller.ReapplyPending(), row.pending) << index;
        // Starts at -1, which no row expects, so a position that was never filled in cannot pass
        // for 0.
        int32_t seconds = -1;
        EXPECT_EQ(rig.engine.GetState(&seconds), row.stateAfter) << index;
        // A reopened track starts from its beginning; the playing one goes on.
        if (row.reopened) {
            EXPECT_EQ(seconds, 0) << index;
        }
        if (row.before == Before::Playing) {
            EXPECT_EQ(seconds, 3) << index;
        }
        // Fades reach the engine only when the settings are next re-read.
        EXPECT_FALSE(called("setFadeIn")) << index;
        // The file is written in every row, also where the engine refuses the options or they have
        // to wait.
        EXPECT_NE(testing::ReadFile(rig.settingsFile.Path()).find("Channels=mono\n"),
                  std::string::npos)
            << index;
    }
}

TEST_F(SettingFormTest, DeferredOptionsReachTheNextOpenedTrack) {
    cdDrives.SetDrives({"/media/cdrom0/", "/media/cdrom1/"});
    // The open track is what makes the Confirm below put the options off.
    controller.OpenTrack(a);
    SettingChoices choices = form.Load();
    choices.reductionChoice = 1;
    choices.channelChoice = 1;
    choices.outRateText = "22050";
    choices.fadeIn = true;
    choices.fadeOut = true;
    choices.cdChoice = 2;
    form.Confirm(choices);
    EXPECT_EQ(engine.DecodeOptions().mono, 0);  // the playing track keeps its options
    // Moves the selection away from the confirmed drive 2. That it is 2 again at the end shows
    // that opening a track selects the drive anew from the stored settings.
    cdDrives.SelectDrive(1);

    controller.OpenTrack(b);

    // The flag is cleared by the opening, so the options are not applied a second time at the
    // track after it.
    EXPECT_FALSE(controller.ReapplyPending());
    EXPECT_EQ(engine.DecodeOptions().reduction, 1);
    EXPECT_EQ(engine.DecodeOptions().mono, 1);
    EXPECT_EQ(engine.DecodeOptions().outputRate, 22050);
    // The fades come with the next track too, though Confirm never sends them itself.
    EXPECT_TRUE(engine.FadeIn());
    EXPECT_TRUE(engine.FadeOut());
    EXPECT_EQ(cdDrives.CdIndex(), 2);
    EXPECT_EQ(engine.CurrentPath(), b);
    EXPECT_EQ(EngineState(), kStatePlaying);
}

// A rate the engine refuses, confirmed while playing, is told of when the
// next track opens; that track plays all the same.
TEST_F(SettingFormTest, ARefusedRateIsToldAtTheNextTrack) {
    controller.OpenTrack(a);
    SettingChoices choices = form.Load();
    choices.outRateText = "abc";
    form.Confirm(choices);
    // The refusal has to be scripted after Confirm, as it is the opening of b that sends the
    // options. The rate typed above does not make this engine refuse by itself.
    engine.SetDecodeOptionResult(0);
    controller.OpenTrack(b);
    // The first message comes from Confirm, the second from OpenTrack.
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"次回再生時より適用されます", "error"}));
    EXPECT_EQ(EngineState(), kStatePlaying);
}

// The settings file cannot be written: nothing is reported (the values are
// simply not remembered), and a stopped player still gets the options.
TEST_F(SettingFormTest, AnUnwritableFileIsNoFailure) {
    testing::ControllerRig rig;
    // The folder does not exist and is not created by the writing, which therefore fails.
    const SettingsFile nowhere(rig.dir / "missing-folder/dor3_setting.ini");
    SettingForm lost{
        {rig.engine, rig.controller, rig.settings, nowhere, rig.cdDrives, rig.messages}};
    SettingChoices choices = lost.Load();
    choices.channelChoice = 1;
    lost.Confirm(choices);
    EXPECT_TRUE(rig.messages.shown.empty());
    // The options come from the choices, not from reading the file back, so they reach the engine
    // although nothing was stored.
    EXPECT_EQ(rig.engine.DecodeOptions().mono, 1);
    EXPECT_FALSE(std::filesystem::exists(rig.dir / "missing-folder"));
}

}  // namespace
}  // namespace korimba
