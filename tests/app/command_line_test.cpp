/*
 * Checks how program arguments turn into file names, how arguments are joined into one line, and
 * which window title a given number selects. The fixture writes real files, because whether a path
 * exists decides if its blanks are kept or split it. The parsing tests go through Parse, which
 * also collects message boxes in the fixture for later checks.
 */
#include "app_core/CommandLine.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app_core/VersionTitle.h"
#include "tests/support/RecordingMessageBoxes.h"
#include "tests/support/TempDir.h"

namespace korimba {
namespace {

using Names = std::vector<std::string>;

class CommandLineTest : public ::testing::Test {
protected:
    CommandLineTest() {
        withBlanks = dir.Write("My Song.mp3", "x");
        plain = dir.Write("a.mp3", "x");
        // An existing file whose path is longer than 255 characters.
        std::string folder = dir.Path();
        while (folder.size() < 240) folder += "/" + std::string(40, 'd');
        std::filesystem::create_directories(folder);
        longPath = folder + "/long name.mp3";
        // Write takes a name relative to the folder, so the folder's path and the slash after it
        // are cut off.
        dir.Write(longPath.substr(dir.Path().size() + 1), "x");
    }
    Names Parse(const Names& arguments) { return CommandNames(arguments, messages); }

    testing::TempDir dir;
    testing::RecordingMessageBoxes messages;
    std::string withBlanks, plain, longPath;
};

TEST_F(CommandLineTest, ExistingPathWithBlanksIsOneName) {
    EXPECT_EQ(Parse({withBlanks}), Names{withBlanks});
    EXPECT_EQ(Parse({"  " + withBlanks + " "}), Names{withBlanks});  // cleaned
}

TEST_F(CommandLineTest, EverythingElseIsSplitAtSingleBlanks) {
    const std::string missing = dir / "Missing Song.mp3";
    const std::string firstHalf = dir / "Missing";
    EXPECT_EQ(Parse({missing}), (Names{firstHalf, "Song.mp3"}));
    // Two blanks enclose an empty name, which is kept.
    EXPECT_EQ(Parse({"a.mp3  b.mp3"}), (Names{"a.mp3", "", "b.mp3"}));
    EXPECT_EQ(Parse({" a.mp3"}), (Names{"", "a.mp3"}));
    // Unlike a leading blank, a trailing one adds no empty name.
    EXPECT_EQ(Parse({"a.mp3 "}), (Names{"a.mp3"}));
}

TEST_F(CommandLineTest, AnExistingFileIsOneNameAtAnyLength) {
    ASSERT_GT(longPath.size(), 255u);
    EXPECT_EQ(Parse({longPath}), Names{longPath});
    EXPECT_EQ(Parse({" " + longPath + "  "}), Names{longPath});  // cleaned
    const std::string missing = longPath + ".gone";
    // The suffix makes the path miss the file, so it splits at its blank despite its length.
    EXPECT_EQ(Parse({missing}), (Names{longPath.substr(0, longPath.rfind(' ')), "name.mp3.gone"}));
}

TEST_F(CommandLineTest, ArgumentsFollowOneAnother) {
    EXPECT_EQ(Parse({plain, withBlanks, "x y"}), (Names{plain, withBlanks, "x", "y"}));
    EXPECT_EQ(Parse({}), Names{});
    EXPECT_EQ(Parse({""}), Names{});
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(CommandLineTest, AnArgumentTooLongToSplitGivesNoNames) {
    EXPECT_EQ(Parse({std::string(40000, 'x')}), Names{});
    EXPECT_EQ(Parse({std::string(40000, 'x'), plain}), Names{plain});  // the next one still counts
    // One message from each call above; plain adds none.
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].text, "Overflow");
    EXPECT_EQ(messages.shown[0].caption, "DoParse");
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Exclamation);
}

TEST(JoinedCommandLine, JoinsWithBlanks) {
    EXPECT_EQ(JoinedCommandLine({}), "");
    // Nothing is quoted, so the blank inside "b c" looks like a separator.
    EXPECT_EQ(JoinedCommandLine({"a", "b c"}), "a b c");
}

TEST(VersionTitle, KanaInAboutOneStartOfTen) {
    for (double x : {0.0, 0.05, 0.1, 0.1009})
        EXPECT_EQ(VersionTitle(x), "こりんばくん Ver0.15") << x;
    // With 0.1009 above, 0.1011 brackets the switch just past 0.1.
    for (double x : {0.1011, 0.5, 0.999999}) EXPECT_EQ(VersionTitle(x), "KORIMBA Ver 0.15") << x;
}

}  // namespace
}  // namespace korimba
