// The program as `cmake --install` lays it out under a prefix of a test's
// own: what lands where, that the desktop's tools accept it, and that the
// installed program keeps its state in the user's configuration folder.
#include <gtest/gtest.h>

#include <QImage>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "handover/HandOver.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/VirtualDisplay.h"

namespace korimba {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The desktop's own checkers, where the machine has them.
std::string ToolOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "";
    // The bound is <= so that a last folder without a colon is looked at, and an empty PATH makes
    // one pass over the bare name, relative to the current folder. "/usr/bin:/bin" has 13
    // characters: start 0 ends at 8, start 9 ends at 13, and start 14 leaves the loop.
    for (std::size_t start = 0; start <= folders.size();) {
        // After the last colon find() returns npos, which min() cuts down to the length of the
        // string.
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const fs::path candidate = fs::path(folders.substr(start, end - start)) / name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
        start = end + 1;
    }
    // An empty answer means that the tool was not found; the callers skip their test on it.
    return {};
}

// Every test gets an install of its own: the constructor runs it before the test body and only
// notes in installed whether it worked. Tests assert that flag before they read installed files,
// with the install log as the message.
class InstallTest : public ::testing::Test {
protected:
    InstallTest() {
        installed = Install(prefix);
        fs::create_directory(dir / "run");
        // The XDG rules ask for a runtime folder that its owner alone may enter, so the umask must
        // not decide the mode.
        fs::permissions(dir / "run", fs::perms::owner_all);
    }

    // True only for exit status 0 within a minute: Wait() gives an optional, and an empty one
    // never equals 0. It takes the prefix as an argument because the gtk-launch test installs a
    // second time, elsewhere.
    bool Install(const std::string& into) {
        // Every rule is of the default component; naming it keeps the
        // list of installed files of the build (install_manifest.txt) the
        // user's own.
        testing::ChildProcess install(
            KORIMBA_CMAKE,
            {"--install", KORIMBA_BUILD_DIR, "--prefix", into, "--component", "Unspecified"}, {},
            {dir / "install.log", dir / "install.log"});
        return install.Wait(60s) == 0;
    }

    std::string Share(const std::string& name) const { return prefix + "/share/" + name; }

    // The installed program with the user's folders of this test.
    std::unique_ptr<testing::ChildProcess> Start(const std::vector<std::string>& arguments,
                                                 const std::string& configHome,
                                                 const testing::ChildOutput& output = {}) {
        // Offscreen Qt and SDL's dummy driver let the program run without a screen or a sound
        // card. Programs started by one test share the runtime folder "run", which is where a
        // later start finds the player already running.
        auto child = std::make_unique<testing::ChildProcess>(
            prefix + "/bin/korimba", arguments,
            std::map<std::string, std::string>{{"QT_QPA_PLATFORM", "offscreen"},
                                               {"SDL_AUDIODRIVER", "dummy"},
                                               {"XDG_CONFIG_HOME", configHome},
                                               {"XDG_RUNTIME_DIR", dir / "run"}},
            output);
        // An ASSERT would not compile here, since it returns void from a function that gives back
        // the child.
        EXPECT_TRUE(child->Started());
        return child;
    }
    // Looks through the whole tree under "run" for a name that begins with the receiver's;
    // rfind(..., 0) == 0 is a test for a prefix, so whatever follows the name does not matter.
    bool ReceiverExists() const {
        // With an error code the walk ends instead of throwing when a folder is missing or
        // vanishes while the programs change the tree.
        std::error_code error;
        for (auto it = fs::recursive_directory_iterator(dir / "run", error);
             it != fs::recursive_directory_iterator(); it.increment(error))
            if (it->path().filename().string().rfind("window.RADAZ3CENTER", 0) == 0) return true;
        return false;
    }
    void Quit(testing::ChildProcess& player) {
        player.Signal(SIGTERM);
        EXPECT_EQ(player.Wait(5s), 0);
    }
    static std::string Tone() { return std::string(KORIMBA_TONES) + "/tone_440.mp3"; }

    // Must stay the first member: prefix is built from it, and both are ready before the
    // constructor body installs.
    testing::TempDir dir;
    const std::string prefix = dir / "prefix";
    bool installed = false;
};

TEST_F(InstallTest, ProgramDesktopEntryMimeTypeAndMetainfoLandUnderThePrefix) {
    ASSERT_TRUE(installed) << testing::ReadFile(dir / "install.log");
    EXPECT_EQ(::access((prefix + "/bin/korimba").c_str(), X_OK), 0);

    const std::string entry = testing::ReadFile(Share("applications/korimba.desktop"));
    const std::string exec = "\nExec=" + prefix + "/bin/korimba %F\n";
    // The newline at both ends makes each text match a whole line. "\nName=KORIMBA\n" is thus not
    // satisfied by a GenericName line that ends the same way.
    for (const std::string& line :
         {std::string("\nName=KORIMBA\n"), exec, std::string("\nIcon=korimba\n"),
          std::string("\nCategories=AudioVideo;Audio;Player;\n"),
          std::string("\nGenericName=MP3 Player\n"),
          std::string("\nGenericName[ja]=MP3プレーヤー\n"),
          std::string("\nComment[ja]=スライムが育つ小さなMP3プレーヤー\n"),
          std::string("\nStartupWMClass=korimba\n"),
          std::string("\nActions=play-pause;next;previous;\n")})
        EXPECT_NE(entry.find(line), std::string::npos) << line << entry;
    // The actions reach the running player through the options of its program.
    for (const auto& [action, name] :
         {std::pair<std::string, std::string>{"play-pause", "再生/一時停止"},
          {"next", "次の曲"},
          {"previous", "前の曲"}}) {
        // Takes the group header and its Name key as one text, so Name has to be the first key of
        // the group.
        const std::string group = "\n[Desktop Action " + action + "]\nName=";
        const std::size_t at = entry.find(group);
        ASSERT_NE(at, std::string::npos) << action << entry;
        // The group reaches to the next blank line, which keeps a key of a later action from
        // passing for this one. For the last group find() may return npos, and substr() then takes
        // the rest of the entry.
        const std::string body = entry.substr(at, entry.find("\n\n", at + 1) - at);
        EXPECT_NE(body.find("\nName[ja]=" + name + "\n"), std::string::npos) << body;
        // No newline closes this text, so the line may go on after the option.
        EXPECT_NE(body.find("\nExec=" + prefix + "/bin/korimba --" + action), std::string::npos)
            << body;
    }
    const std::size_t types = entry.find("\nMimeType=");
    ASSERT_NE(types, std::string::npos);
    std::set<std::string> typeSet;
    // 10 is the length of "\nMimeType=". For "\nMimeType=a;b;\n" at 0 the closing newline is at
    // 14, and 14 - 0 - 10 leaves the four characters "a;b;". The semicolon at the end adds no
    // empty type, as getline() stops when nothing is left.
    std::stringstream typeList(entry.substr(types + 10, entry.find('\n', types + 1) - types - 10));
    for (std::string type; std::getline(typeList, type, ';');) typeSet.insert(type);
    for (const char* type : {"audio/mpeg", "audio/x-mpegurl", "audio/x-scpls", "audio/x-rmp",
                             "audio/flac", "audio/x-vorbis+ogg", "audio/x-opus+ogg"})
        EXPECT_TRUE(typeSet.count(type)) << type;

    EXPECT_EQ(
        testing::ReadFile(Share("mime/packages/korimba-rmp.xml")),
        testing::ReadFile(std::string(KORIMBA_SOURCE_DIR) + "/resources/mime/korimba-rmp.xml"));
    EXPECT_NE(testing::ReadFile(Share("metainfo/korimba.metainfo.xml"))
                  .find("<launchable type=\"desktop-id\">korimba.desktop</launchable>"),
              std::string::npos);
}

// 64, 128 and 256 are 2, 4 and 8 times 32, and scaled() without a mode repeats pixels, so equality
// means that each small pixel became a square block. 48 is no whole multiple and gets only the
// checks of size and transparency.
TEST_F(InstallTest, IconsAreTheSlimeAtEverySizeWithSharpPixels) {
    ASSERT_TRUE(installed) << testing::ReadFile(dir / "install.log");
    // One common format is needed because QImage's == also compares formats, and PNG files may
    // load in different ones.
    const auto icon = [&](int size) {
        const std::string side = std::to_string(size);
        return QImage(QString::fromStdString(
                          Share("icons/hicolor/" + side + "x" + side + "/apps/korimba.png")))
            .convertToFormat(QImage::Format_ARGB32);
    };
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        const QImage image = icon(size);
        // A missing icon loads as a null image of size 0 by 0; stopping here keeps the pixel reads
        // below inside the image.
        ASSERT_EQ(image.size(), QSize(size, size)) << size;
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << size;
        // A little below the middle, for example (8, 9) at 16 pixels and (128, 144) at 256, the
        // slime has to be opaque.
        EXPECT_EQ(qAlpha(image.pixel(size / 2, size * 9 / 16)), 255) << size;
    }
    // The large ones are the 32 pixel slime in whole steps, not blurred.
    for (const int size : {64, 128, 256})
        EXPECT_EQ(icon(size), icon(32).scaled(size, size)) << size;
}

TEST_F(InstallTest, DesktopEntryPassesDesktopFileValidate) {
    const std::string validate = ToolOnPath("desktop-file-validate");
    // Comes before the check of the install, so that a machine without the tool skips the test
    // whatever the install did.
    if (validate.empty()) GTEST_SKIP() << "desktop-file-validate is not installed";
    ASSERT_TRUE(installed) << testing::ReadFile(dir / "install.log");
    testing::ChildProcess check(validate, {Share("applications/korimba.desktop")}, {},
                                {dir / "validate.log", dir / "validate.log"});
    EXPECT_EQ(check.Wait(30s), 0);
    // The validator can print warnings and still end with 0, so the log has to be empty too.
    EXPECT_EQ(testing::ReadFile(dir / "validate.log"), "");
}

// The entry names the program by its full path, quoted where the prefix
// holds a blank, so that gtk-launch starts it although its folder is not on
// PATH (as ~/.local/bin often is not). The installed program is replaced by
// one that writes down its arguments.
TEST_F(InstallTest, GtkLaunchStartsTheInstalledProgramOffThePath) {
    const std::string gtkLaunch = ToolOnPath("gtk-launch");
    const std::string validate = ToolOnPath("desktop-file-validate");
    if (gtkLaunch.empty() || validate.empty() || ToolOnPath("Xvfb").empty())
        GTEST_SKIP() << "gtk-launch, desktop-file-validate or Xvfb is not installed";
    ASSERT_TRUE(installed) << testing::ReadFile(dir / "install.log");
    const testing::VirtualDisplay display;  // gtk-launch opens one before it starts anything
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not come up";
    const std::string song = dir.Write("a song.mp3", "");
    const std::string arguments = dir / "arguments";
    struct Row {
        std::string prefix;
        std::string exec;
    };
    // A plain prefix expects a bare path, one with a blank expects quotes around the program but
    // not around %F. The / binds before the +, so the quote is put in front of the finished path.
    const Row rows[] = {{prefix, prefix + "/bin/korimba %F"},
                        {dir / "my prefix", "\"" + dir / "my prefix/bin/korimba\" %F"}};
    for (const Row& row : rows) {
        const std::string& into = row.prefix;
        // The fixture has already installed into the first prefix.
        if (into != prefix) {
            ASSERT_TRUE(Install(into)) << testing::ReadFile(dir / "install.log");
        }
        const std::string entry = into + "/share/applications/korimba.desktop";
        EXPECT_NE(testing::ReadFile(entry).find("\nExec=" + row.exec + "\n"), std::string::npos)
            << testing::ReadFile(entry);
        testing::ChildProcess check(validate, {entry}, {},
                                    {dir / "validate.log", dir / "validate.log"});
        EXPECT_EQ(check.Wait(30s), 0) << testing::ReadFile(dir / "validate.log");

        // Truncating keeps the file's mode, so the script stays executable. The unnamed stream
        // closes at the end of the statement; a file still open for writing could not be executed.
        std::ofstream(into + "/bin/korimba", std::ios::trunc)
            << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << arguments << "'\n";
        // Both rounds expect the same text, so a record left by the first would let the second
        // pass without a launch.
        fs::remove(arguments);
        // env -i clears the environment, and the data folders given here lead to this prefix
        // alone, so no other korimba entry can be found. PATH leaves out the prefix's bin folder;
        // gtk-launch itself is named by its full path.
        testing::ChildProcess launch(
            "/usr/bin/env",
            {"-i", "PATH=/usr/bin:/bin", "HOME=" + dir.Path(), "DISPLAY=" + display.Name(),
             "XDG_DATA_DIRS=" + into + "/share", "XDG_DATA_HOME=" + dir / "data",
             "XDG_CONFIG_HOME=" + dir / "config", gtkLaunch, "korimba", song},
            {}, {dir / "launch.log", dir / "launch.log"});
        EXPECT_EQ(launch.Wait(30s), 0) << into << ": " << testing::ReadFile(dir / "launch.log");
        // gtk-launch may end before the program it started has written, hence the wait. The script
        // prints one line per argument, so a path split at its blank would give two lines and
        // never match.
        EXPECT_TRUE(
            testing::WaitUntil([&] { return testing::ReadFile(arguments) == song + "\n"; }, 5s))
            << into << ": " << testing::ReadFile(entry);
    }
}

TEST_F(InstallTest, MetainfoPassesAppstreamValidation) {
    const std::string appstream = ToolOnPath("appstreamcli");
    if (appstream.empty()) GTEST_SKIP() << "appstreamcli is not installed";
    ASSERT_TRUE(installed) << testing::ReadFile(dir / "install.log");
    testing::ChildProcess check(appstream,
                                {"validate", "--no-net", Share("metainfo/korimba.metainfo.xml")},
                                {}, {dir / "validate.log", dir / "validate.log"});
    EXPECT_EQ(check.Wait(60s), 0) << testing::ReadFile(dir / "validate.log");
}

// The manual page is installed where man finds it, and groff renders it
// without a warning.
TEST_F(InstallTest, ManualPageRendersWithoutWarnings) {
    const std::string groff = ToolOnPath("groff");
    if (groff.empty()) GTEST_SKIP() << "groff is not installed";
    ASSERT_TRUE(installed) << testing::ReadFile(dir / "install.log");
    const std::string page = Share("man/man1/korimba.1");
    ASSERT_TRUE(fs::exists(page));
    // -ww turns on all warnings and -z drops the rendered page, which leaves only messages for the
    // log. Warnings do not change groff's status, so the log is checked as well.
    testing::ChildProcess check(groff, {"-ww", "-z", "-man", page}, {},
                                {dir / "groff.log", dir / "groff.log"});
    EXPECT_EQ(check.Wait(30s), 0);
    EXPECT_EQ(testing::ReadFile(dir / "groff.log"), "");
}

TEST_F(InstallTest, InstalledProgramKeepsItsStateInTheConfigurationFolder) {
    ASSERT_TRUE(installed) << testing::ReadFile(dir / "install.log");
    const std::string config = dir / "config";
    auto help = Start({"--help"}, config, {dir / "help.txt", ""});
    EXPECT_EQ(help->Wait(5s), 0);
    EXPECT_NE(testing::ReadFile(dir / "help.txt").find("  " + config + "/korimba/\n"),
              std::string::npos)
        << testing::ReadFile(dir / "help.txt");

    auto player = Start({}, config);
    // Without this wait the second start might find no player and become one itself, and then not
    // end.
    ASSERT_TRUE(testing::WaitUntil([&] { return ReceiverExists(); }, 5s));
    auto sender = Start({Tone()}, config);
    EXPECT_EQ(sender->Wait(5s), 0);
    // Gives the player time to take the handed over file before it is told to quit.
    EXPECT_TRUE(testing::WaitUntil([&] { return !fs::exists(config + "/korimba/add.dat"); }, 5s));
    Quit(*player);

    // Read after Quit(), because the player saves this section when it exits.
    EXPECT_NE(testing::ReadFile(config + "/korimba/dor3_setting.ini").find("[Main]\n"),
              std::string::npos);
    // The mask leaves out set-id and sticky bits, which a folder can inherit from its parent.
    EXPECT_EQ(fs::status(config + "/korimba").permissions() & fs::perms::all, fs::perms::owner_all);
    std::vector<std::string> besideTheProgram;
    for (const auto& entry : fs::directory_iterator(prefix + "/bin"))
        besideTheProgram.push_back(entry.path().filename().string());
    // The program alone in its folder shows that neither the player nor the sender wrote state
    // beside it.
    EXPECT_EQ(besideTheProgram, std::vector<std::string>{"korimba"});
}

// A configuration folder that cannot be made: the player still runs and says
// so, and a file handed to it is refused aloud, named, with a failing status.
TEST_F(InstallTest, AStateFolderThatCannotBeMadeLosesNoHandOverSilently) {
    ASSERT_TRUE(installed) << testing::ReadFile(dir / "install.log");
    // The parent is a regular file, so making the folder fails for root too, which missing
    // permissions would not ensure.
    const std::string config = dir.Write("not-a-folder", "") + "/config";
    auto player = Start({}, config, {"", dir / "player.err"});
    ASSERT_TRUE(testing::WaitUntil([&] { return ReceiverExists(); }, 5s));
    // Read once, without waiting: the player has to report the folder before its receiver appears.
    EXPECT_NE(testing::ReadFile(dir / "player.err").find(config + "/korimba/"), std::string::npos)
        << testing::ReadFile(dir / "player.err");

    auto sender = Start({Tone()}, config, {"", dir / "sender.err"});
    const std::optional<int> status = sender->Wait(5s);
    // An empty optional compares unequal to 0, so a sender that hung would pass the next check
    // without this one.
    ASSERT_TRUE(status.has_value());
    EXPECT_NE(*status, 0);
    const std::string said = testing::ReadFile(dir / "sender.err");
    EXPECT_NE(said.find(std::string(kNoStateFolder) + config + "/korimba/"), std::string::npos)
        << said;
    EXPECT_NE(said.find(Tone()), std::string::npos) << said;
    Quit(*player);
}

}  // namespace
}  // namespace korimba
