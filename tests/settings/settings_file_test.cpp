/*
 * Checks how settings are read from and written to the ini file, byte for byte where it matters.
 * The tests put a text into a temporary folder, read it through SettingsFile or ReadOptionSection,
 * or write keys and compare the whole file. Numbers go through one lenient rule, words are
 * compared without regard to case, and a missing key gives its default. The later tests cover the
 * writing at exit: one replacement of the file, the same bytes as single writes, and restraint
 * with files beyond the read limit.
 */
#include "settings/SettingsFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include "settings/NumberRule.h"
#include "settings/Profile.h"
#include "tests/support/AddressSpaceLimit.h"
#include "tests/support/FolderEventCounter.h"
#include "tests/support/TempDir.h"

namespace korimba {
namespace {

class SettingsFileTest : public ::testing::Test {
protected:
    // Writes the same file name each time, so a second call in one test replaces the content that
    // an earlier SettingsFile points to.
    SettingsFile WithContent(const std::string& content) {
        return SettingsFile(dir.Write("dor3_setting.ini", content));
    }
    testing::TempDir dir;
};

TEST_F(SettingsFileTest, FreshStartGivesTheDefaults) {
    // The file is never created here; reading must cope with its absence and not only with missing
    // keys.
    const SettingsFile file(dir / "dor3_setting.ini");
    Settings settings;
    // Old values are put in first, so the defaults below must have been written by the reading and
    // are not just those of a new object.
    settings.reduction = 9;
    settings.cdDrive = "stale";
    ReadOptionSection(file, settings);
    EXPECT_EQ(settings.reduction, 0);
    EXPECT_EQ(settings.monoOutput, 0);
    EXPECT_EQ(settings.outputRate, 44100);
    EXPECT_EQ(settings.fadeIn, 0);
    EXPECT_EQ(settings.fadeOut, 0);
    EXPECT_EQ(settings.cdDrive, "");

    // Off screen at that moment: minus the window's size in 1/1440 inch.
    EXPECT_EQ(file.ReadLeft(-3360), -3360);
    EXPECT_EQ(file.ReadTop(-1500), -1500);
    // A missing key means not shaded, whereas a key that is present but empty means shaded.
    EXPECT_FALSE(file.ReadWindowShade());
    EXPECT_EQ(file.ReadPlayMode(), 0);
}

TEST_F(SettingsFileTest, ReadsTheOptionSection) {
    Settings settings;
    // A blank inside the number is skipped, so "44 100" gives 44100.
    ReadOptionSection(WithContent("[Option]\nreduction=2\nChannels=MONO\nBitRate=44 100\n"
                                  "FadeIn=on\nFadeOut=On\nCDDrive=/media/cdrom/\n"),
                      settings);
    EXPECT_EQ(settings.reduction, 2);
    EXPECT_EQ(settings.monoOutput, 1);
    EXPECT_EQ(settings.outputRate, 44100);
    EXPECT_EQ(settings.fadeIn, 1);
    EXPECT_EQ(settings.fadeOut, 1);
    EXPECT_EQ(settings.cdDrive, "/media/cdrom/");

    // Section and key names are found in any case. The settings object still holds the values read
    // above, so each 0 below shows that an unknown word or an empty value overwrites the old one.
    ReadOptionSection(WithContent("[option]\nreduction=7\nchannels=quad\nbitrate=x48000\n"
                                  "fadein=yes\nFadeOut=\nCDDrive=NOT FOUND\n"),
                      settings);
    EXPECT_EQ(settings.reduction, 7);  // passed on unchanged
    EXPECT_EQ(settings.monoOutput, 0);
    // "x48000" does not begin with a number, so it gives 0 and not the default of 44100, which is
    // for a missing key.
    EXPECT_EQ(settings.outputRate, 0);
    EXPECT_EQ(settings.fadeIn, 0);
    EXPECT_EQ(settings.fadeOut, 0);
    EXPECT_EQ(settings.cdDrive, "NOT FOUND");
}

// A drive is its mount point: a path, which must come back whole to find the
// drive again.
TEST_F(SettingsFileTest, CdDriveHoldsAPath) {
    // 11 + 240 + 14 = 265 characters with blanks in the last folder's name, which is more than a
    // buffer of 256 would hold.
    const std::string deep = "/run/media/" + std::string(240, 'u') + "/Disc Title 2/";
    // 4095 characters, the longest path that fits in Linux's PATH_MAX of 4096 with its closing
    // zero.
    const std::string longest = "/" + std::string(4093, 'd') + "/";
    for (const std::string& root : {deep, longest}) {
        const SettingsFile file(dir / "dor3_setting.ini");
        file.Write(settings_keys::kCdDrive, root);
        Settings settings;
        ReadOptionSection(file, settings);
        EXPECT_EQ(settings.cdDrive, root);
    }
}

// 24000 Hz would drop everything above 11 kHz from every track.
TEST_F(SettingsFileTest, OutputRateIsCdRateUnlessStored) {
    struct Row {
        const char* content;
        std::int32_t outputRate;
    };
    for (const Row& row :
         {Row{"[Main]\nLeft=1\n", 44100}, Row{"[Option]\nreduction=1\n", 44100},
          Row{"[Option]\nBitRate=24000\n", 24000}, Row{"[Option]\nBitRate=8000\n", 8000}}) {
        Settings settings;
        // Neither the default nor a stored rate of any row, so a rate that was left alone would
        // show.
        settings.outputRate = 1;
        ReadOptionSection(WithContent(row.content), settings);
        EXPECT_EQ(settings.outputRate, row.outputRate) << row.content;
    }
    EXPECT_EQ(Settings{}.outputRate, 44100);
    // The default exists twice, as the initial value in Settings and as a text for the file. Both
    // have to be changed together.
    EXPECT_EQ(RoundToInt32(LeadingNumber(settings_keys::kDefaultOutputRateText)), 44100);
}

TEST_F(SettingsFileTest, MainSectionValuesByTheNumberRule) {
    struct Row {
        const char* stored;
        std::int32_t left;      // any signed 32-bit number fits
        // Only the first five characters are read, sign included, and the result is limited to 16
        // bits.
        std::int16_t playMode;  // read length 5
    };
    // "-12345" is cut to "-1234" for the play mode, and "105000" to "10500". "99999" fits in five
    // characters but not in 16 bits and ends at 32767. Halves go to the even neighbour, so both
    // 1.5 and 2.5 give 2.
    const Row rows[] = {
        {"1500", 1500, 1500},
        {"-12345", -12345, -1234},
        {"1.5", 2, 2},
        {"2.5", 2, 2},
        {"99999", 99999, 32767},
        {"abc", 0, 0},
        {"", 0, 0},
        {" 1 2", 12, 12},
        {"105000", 105000, 10500},  // 7000 pixels: on the second of two 4K screens
        {"2147483647", 2147483647, 21474},
        {"-2147483648", -2147483647 - 1, -2147},
    };
    for (const Row& row : rows) {
        const std::string value = row.stored;
        const SettingsFile file =
            WithContent("[Main]\nLeft=" + value + "\nTop=" + value + "\nPlayMode=" + value + "\n");
        // The argument is the fallback for a missing key. A value that is present but unreadable
        // gives 0 and not the fallback.
        EXPECT_EQ(file.ReadLeft(-3360), row.left) << row.stored;
        EXPECT_EQ(file.ReadTop(-1500), row.left) << row.stored;
        EXPECT_EQ(file.ReadPlayMode(), row.playMode) << row.stored;
    }
}

TEST_F(SettingsFileTest, WindowShadeIsOnUnlessFalse) {
    struct Row {
        const char* stored;
        bool shaded;
    };
    // Blanks are removed before the cut to five characters; the other way round, " False " would
    // become " Fals" and count as on. Anything that is not "false" in some capitals means on, even
    // "0".
    for (const Row& row : {Row{"False", false}, Row{"FALSE", false}, Row{"false", false},
                           Row{" False ", false}, Row{"True", true}, Row{"", true}, Row{"0", true},
                           Row{"Falsehood", false} /* cut to 5 */}) {
        const SettingsFile file =
            WithContent(std::string("[Main]\nWindowShade=") + row.stored + "\n");
        EXPECT_EQ(file.ReadWindowShade(), row.shaded) << '"' << row.stored << '"';
    }
}

// Ours: the scale chosen in the menu, kept between runs. None while none was
// chosen; what is no whole scale of the menu's gives 1.
TEST_F(SettingsFileTest, TheChosenScaleComesBackAndABadOneGivesOne) {
    const SettingsFile file(dir / "dor3_setting.ini");
    EXPECT_EQ(file.ReadScale(), std::nullopt);
    // Ends with 1, so the file compared below also shows that the key was replaced each time and
    // not added again.
    for (int scale : {2, 3, 1}) {
        file.WriteScale(scale);
        EXPECT_EQ(file.ReadScale(), scale);
    }
    EXPECT_EQ(testing::ReadFile(file.Path()), "[Main]\nScale=1\n");
    // Only 1 to 3 are scales. 1.5 is not rounded to 2 as the number rule would do, since a scale
    // has to be whole.
    for (const char* bad : {"0", "4", "-2", "1.5", "abc", "99999"}) {
        EXPECT_EQ(WithContent(std::string("[Main]\nScale=") + bad + "\n").ReadScale(), 1) << bad;
    }
    EXPECT_EQ(WithContent("[Main]\nScale= 2 \n").ReadScale(), 2);
    // An empty value counts as no choice, unlike a bad one, which gives 1.
    EXPECT_EQ(WithContent("[Main]\nScale=\n").ReadScale(), std::nullopt);
}

TEST_F(SettingsFileTest, ExitWritesTheMainSectionInOrderAndReadsBack) {
    const SettingsFile file(dir / "dor3_setting.ini");
    // The position is optional, so that a run which does not know its place can leave the stored
    // one alone.
    file.WriteMainSection({MainSection::Position{1500, 22.5}, true, 1});
    EXPECT_EQ(testing::ReadFile(file.Path()),
              "[Main]\nLeft=1500\nTop=22.5\nWindowShade=True\nPlayMode=1\n");
    EXPECT_EQ(file.ReadLeft(0), 1500);
    // 22.5 is written in full but read as a whole number, and the half goes to the even 22.
    EXPECT_EQ(file.ReadTop(0), 22);
    EXPECT_TRUE(file.ReadWindowShade());
    EXPECT_EQ(file.ReadPlayMode(), 1);

    // Where the system places the window, the position stays as it was.
    file.WriteMainSection({std::nullopt, false, 0});
    EXPECT_EQ(testing::ReadFile(file.Path()),
              "[Main]\nLeft=1500\nTop=22.5\nWindowShade=False\nPlayMode=0\n");
}

// The exit's one replace against the writes of its keys one after
// another, from files of every shape.
TEST_F(SettingsFileTest, TheExitsOneWriteGivesTheBytesOfItsKeysWrittenOneByOne) {
    using namespace settings_keys;
    // The UTF-8 byte order mark, which some editors put at the start of a file.
    const std::string mark = "\xEF\xBB\xBF";
    // Covers no file at all, an empty one, all three kinds of line end, a last line without an
    // end, names in other capitals, a section that appears twice, and a key that stands before any
    // section.
    const std::optional<std::string> starts[] = {
        std::nullopt,
        "",
        mark,
        "[Option]\nBitRate=48000\n",
        "[Main]\r\nleft = 1\r\nOther=x\r\n\r\n[Option]\r\nreduction=0\r\n",
        "[Main]\nLeft=1",
        "[MAIN]\nPLAYMODE=3\nwindowshade=\"true\"\n",
        "[Main]\nLeft=1\n\n\n[Option]\nFadeIn=ON\n[main]\nTop=9\n",
        "[Main]\rLeft=1\rTop=2\r",
        "; by hand\nTop=at the top\n",
        mark + "[Option]\r\nCDDrive=/media/cdrom/\r\n",
    };
    struct Exit {
        MainSection main;
        // Null when the exit has no position; the two position keys are then not written one by
        // one either. The texts are what WriteMainSection is expected to make of the numbers.
        const char* left;
        const char* top;
        const char* shade;
        const char* playMode;
    };
    const Exit exits[] = {
        {{MainSection::Position{-3360, 22.5}, true, 2}, "-3360", "22.5", "True", "2"},
        {{std::nullopt, false, -7}, nullptr, nullptr, "False", "-7"}};
    for (const std::optional<std::string>& start : starts)
        for (const Exit& exit : exits) {
            const SettingsFile together(dir / "together.ini");
            const SettingsFile oneByOne(dir / "one-by-one.ini");
            // Both files are brought to the same start. The removal matters for the round without
            // a file, which would otherwise find the result of the round before.
            for (const SettingsFile* file : {&together, &oneByOne}) {
                std::filesystem::remove(file->Path());
                if (start)
                    dir.Write(std::filesystem::path(file->Path()).filename().string(), *start);
            }
            together.WriteMainSection(exit.main);
            if (exit.left) {
                // Same order as in WriteMainSection: left, top, shade, play mode. New keys are
                // added in the order of writing, so another order would give other bytes.
                oneByOne.Write(kLeft, exit.left);
                oneByOne.Write(kTop, exit.top);
            }
            oneByOne.Write(kWindowShade, exit.shade);
            oneByOne.Write(kPlayMode, exit.playMode);
            EXPECT_EQ(testing::ReadFile(together.Path()), testing::ReadFile(oneByOne.Path()))
                << (start ? *start : "no file") << " / " << exit.playMode;
        }
}

// Each replace syncs the file to disk, which under a busy disk takes
// seconds: the exit makes one.
TEST_F(SettingsFileTest, TheExitReplacesTheFileOnce) {
    const SettingsFile file = WithContent("[Option]\nBitRate=48000\n");
    // Counts files renamed into the folder, which is how a replacement arrives. It is created
    // after the content was written, so that this writing is not counted.
    testing::FolderEventCounter replaces(dir.Path(), IN_MOVED_TO);
    // Without a working watch the count would say nothing, so the test ends here.
    ASSERT_TRUE(replaces.Watching());
    file.WriteMainSection({MainSection::Position{450, 600}, true, 1});
    // Compares the whole map, so a replacement under any other name would be noticed as well.
    EXPECT_EQ(replaces.Counts(), (std::map<std::string, int>{{"dor3_setting.ini", 1}}));
    // The section is new to this file and is added at the end, with a blank line between it and
    // the one before.
    EXPECT_EQ(
        testing::ReadFile(file.Path()),
        "[Option]\nBitRate=48000\n\n[Main]\nLeft=450\nTop=600\nWindowShade=True\nPlayMode=1\n");
}

// 4 GiB, nearly all of it a hole: whole, the start and the exit would hold it
// many times over.
TEST_F(SettingsFileTest, AHugeFileIsReadAndLeftInBoundedMemory) {
    // In this style the child process starts the test program afresh instead of going on from a
    // bare fork, which is the style meant for programs with more than one thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // 4294967296 bytes. The type comes before the shift, because 4 << 30 does not fit in a 32-bit
    // int.
    constexpr std::uintmax_t kHuge = std::uintmax_t(4) << 30;
    const std::string head = "[Option]\nBitRate=48000\n[Main]\nPlayMode=2\n";
    const SettingsFile file = WithContent(head);
    // Lengthens the file with zeros that the file system need not store, so it takes little room
    // on disk where holes are supported.
    std::filesystem::resize_file(file.Path(), kHuge);
    const auto startAndExit = [&] {
        // Comes before any reading, so that everything below has to manage with the limited
        // memory. The limit holds for the whole process, which is why this runs in a child.
        testing::LimitAddressSpace();
        Settings settings;
        ReadOptionSection(file, settings);
        const bool read = settings.outputRate == 48000 && file.ReadPlayMode() == 2 &&
                          file.ReadLeft(-3360) == -3360;
        file.WriteMainSection({MainSection::Position{450, 600}, false, 1});
        // The exit code carries the result out of the child process, where the parent compares it
        // with 0.
        std::exit(read ? 0 : 1);
    };
    EXPECT_EXIT(startAndExit(), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(std::filesystem::file_size(file.Path()), kHuge);
    std::ifstream in(file.Path(), std::ios::binary);
    std::string start(head.size(), '\0');
    in.read(start.data(), std::streamsize(start.size()));
    EXPECT_EQ(start, head);
}

// However often the file is read and written, the user hears of its length
// once.
TEST_F(SettingsFileTest, AFileBeyondTheLimitIsToldOfOnce) {
    // The long comment line pushes the [Main] section past the read limit, while FadeIn stays in
    // front of it.
    const std::string content =
        "[Option]\nFadeIn=ON\n;" + std::string(kProfileReadLimit, 'x') + "\n[Main]\nPlayMode=2\n";
    const SettingsFile file = WithContent(content);
    ::testing::internal::CaptureStderr();
    Settings settings;
    // The first of several uses of the file: two reads and two writes follow one another, and only
    // one message may come of them.
    ReadOptionSection(file, settings);
    const std::int16_t playMode = file.ReadPlayMode();
    file.Write(settings_keys::kFadeOut, "ON");
    file.WriteMainSection({MainSection::Position{450, 600}, false, 1});
    const std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(settings.fadeIn, 1);
    EXPECT_EQ(playMode, 0);  // beyond the limit: as if absent
    // EXPECT_TRUE with == and not EXPECT_EQ, which on failure would print both texts, each longer
    // than the limit. Neither of the two writes may change a file that was not read to its end, as
    // the rest would be lost.
    EXPECT_TRUE(testing::ReadFile(file.Path()) == content);
    const std::string message = "korimba: " + file.Path() + " は 1 MiB を超えています";
    // Position 0 means that nothing was written to stderr before the message.
    EXPECT_EQ(told.find(message), 0u) << told;
    // Searching from 1 passes over the message found at the start, so any hit would be a second
    // one.
    EXPECT_EQ(told.find(message, 1), std::string::npos) << told;
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
}

TEST(SettingsConverters, ChannelsAndOnOff) {
    // The second argument is the fallback for an unknown word and is read by the same rule. With
    // the fallback empty as well, the result is 0, stereo.
    EXPECT_EQ(ParseChannels("Mono", ""), 1);
    EXPECT_EQ(ParseChannels("STEREO", "mono"), 0);
    EXPECT_EQ(ParseChannels("other", "mono"), 1);
    EXPECT_EQ(ParseChannels("other", ""), 0);
    EXPECT_EQ(ChannelsText(1), "mono");
    EXPECT_EQ(ChannelsText(0), "stereo");
    // Only 1 gives "mono"; any other number tried here is written as stereo.
    EXPECT_EQ(ChannelsText(5), "stereo");

    EXPECT_EQ(ParseOnOff("on", ""), 1);
    // A known word wins over the fallback, so "Off" gives 0 although the fallback says ON.
    EXPECT_EQ(ParseOnOff("Off", "ON"), 0);
    EXPECT_EQ(ParseOnOff("?", "on"), 1);
    EXPECT_EQ(ParseOnOff("?", ""), 0);
    EXPECT_EQ(OnOffText(1), "ON");
    EXPECT_EQ(OnOffText(0), "OFF");
}

}  // namespace
}  // namespace korimba
