// The associations judged by the desktop's own tools: xdg-mime answers the
// default application and xdg-open starts it, gio reads the type of a .rmp
// name and starts the program the way a file manager does, gtk-launch
// starts it by its desktop id.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "associations/FileAssociations.h"
#include "associations/MimeAppsList.h"
#include "associations/UserMimeSystem.h"
#include "tests/support/TempDir.h"
#include "tests/support/VirtualDisplay.h"

namespace korimba {
namespace {

namespace fs = std::filesystem;

std::string ShellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

class AssociationsProcessTest : public ::testing::Test {
protected:
    AssociationsProcessTest() {
        fs::create_directories(dir / "config");
        UseDataHome(dir / "data");
    }

    // The user's data folder of the tools and of the associations from now
    // on. No desktop session is named, so xdg-open uses its own launcher.
    void UseDataHome(const std::string& data) {
        fs::create_directories(data + "/applications");
        // The system's own MIME database (to know .mp3), none of its defaults.
        environment = "env -i PATH=/usr/bin:/bin HOME=" + ShellQuoted(dir.Path()) +
                      " XDG_DATA_HOME=" + ShellQuoted(data) +
                      " XDG_CONFIG_HOME=" + ShellQuoted(dir / "config") +
                      " XDG_DATA_DIRS=/usr/share XDG_CONFIG_DIRS=" + ShellQuoted(dir / "etc") + " ";
        ::setenv("XDG_DATA_HOME", data.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        system = UserMimeSystem();
        // The caches are made before the tools are asked.
        system.runTool = [this](const std::string& program,
                                const std::vector<std::string>& arguments) {
            Run(program + " " + ShellQuoted(arguments.at(0)) + " 2>/dev/null");
        };
    }

    // Standard output of a command in the test's XDG folders, without its
    // last line end.
    std::string Run(const std::string& command) {
        std::string output;
        if (FILE* pipe = ::popen((environment + command).c_str(), "r")) {
            char buffer[512];
            std::size_t got = 0;
            while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
                output.append(buffer, got);
            ::pclose(pipe);
        }
        while (!output.empty() && output.back() == '\n') output.pop_back();
        return output;
    }

    // A program that writes its arguments, one a line, to the file
    // "arguments" in its folder (named in full: a start through a link
    // names the link as $0).
    std::string Program(const std::string& folder) {
        fs::create_directories(folder);
        const std::string path = folder + "/korimba";
        const std::string script =
            "#!/bin/sh\nprintf '%s\\n' \"$@\" > " + ShellQuoted(folder + "/arguments") + "\n";
        std::FILE* file = std::fopen(path.c_str(), "w");
        std::fputs(script.c_str(), file);
        std::fclose(file);
        ::chmod(path.c_str(), 0755);
        return path;
    }

    // What the program of Program(folder) was started with, taken away for
    // the next start; empty when it has not run within two seconds.
    static std::string WaitForArguments(const std::string& folder) {
        std::string arguments;
        for (int tries = 0; tries < 200 && arguments.empty(); ++tries) {
            arguments = testing::ReadFile(folder + "/arguments");
            if (arguments.empty()) ::usleep(10'000);
        }
        fs::remove(folder + "/arguments");
        return arguments;
    }

    std::string TypeOf(const FileTypeRow& row) {
        const std::string known = system.typeOfExtension(row.extension);
        return known.empty() ? row.ownMimeType : known;
    }

    testing::TempDir dir;
    std::string environment;
    MimeSystem system;
};

TEST_F(AssociationsProcessTest, XdgMimeAnswersTheProgramForEveryType) {
    // .mp3 already belongs to another program.
    dir.Write("data/applications/other.desktop",
              "[Desktop Entry]\nType=Application\nName=Other\nExec=/bin/true %f\n"
              "MimeType=audio/mpeg;\n");
    dir.Write("config/mimeapps.list", "[Default Applications]\naudio/mpeg=other.desktop;\n");
    ASSERT_EQ(Run("xdg-mime query default audio/mpeg"), "other.desktop");

    const std::string program = Program(dir / "bin");
    for (const FileTypeRow& row : kFileTypeRows)
        RegisterFileType(row, kAssociationCaption, program, system);

    for (const FileTypeRow& row : kFileTypeRows)
        EXPECT_EQ(Run("xdg-mime query default " + TypeOf(row)), "korimba.desktop") << row.extension;
    // The user's database now gives .rmp names our type.
    dir.Write("song.rmp", "RIFF");
    EXPECT_EQ(Run("gio info -a standard::content-type " + ShellQuoted(dir / "song.rmp") +
                  " | sed -n 's/^ *standard::content-type: //p'"),
              "audio/x-rmp");
    // xdg-open hands a song to the program (it asks only that a display be named).
    const std::string song = dir.Write("my song.mp3", "");
    Run("DISPLAY=:0 xdg-open " + ShellQuoted(song));
    EXPECT_EQ(WaitForArguments(dir / "bin"), song + "\n");
    EXPECT_EQ(Run("desktop-file-validate " +
                  ShellQuoted(dir / "data/applications/korimba.desktop") + " && echo valid"),
              "valid");
}

// A file manager starts the program from a folder whose name holds blanks
// and characters the desktop entry format reserves: through our link, and
// quoted where the data folder itself holds a blank. (Not "%" there: GLib
// looks for the program before it reads the doubled "%" the format asks
// for.)
TEST_F(AssociationsProcessTest, TheDesktopEntryStartsAProgramInAnyFolder) {
    const std::string folder = dir / "My Apps $HOME 'a' \"b\" `c` (1); \\d";
    const std::string program = Program(folder);
    const std::string song = dir.Write("a song (1).mp3", "");
    for (const char* data : {"data", "my data"}) {
        UseDataHome(dir / data);
        RegisterFileType(kFileTypeRows[0], kAssociationCaption, program, system);
        Run("gio launch " + ShellQuoted(dir / data + "/applications/korimba.desktop") + " " +
            ShellQuoted(song));
        EXPECT_EQ(WaitForArguments(folder), song + "\n") << data;
    }
    EXPECT_TRUE(fs::is_symlink(dir / "data/korimba/bin/korimba"));
    EXPECT_FALSE(fs::exists(dir / "my data/korimba"));
}

// A program in a folder whose name holds a blank and a "%", where .mp3
// belonged to another program: the desktop's three ways of opening a file
// each hand it to the program.
TEST_F(AssociationsProcessTest, EveryLauncherStartsAProgramWithABlankAndAPercentInItsFolder) {
    dir.Write("data/applications/other.desktop",
              "[Desktop Entry]\nType=Application\nName=Other\nExec=/bin/true %f\n"
              "MimeType=audio/mpeg;\n");
    dir.Write("config/mimeapps.list", "[Default Applications]\naudio/mpeg=other.desktop;\n");
    const std::string folder = dir / "My Apps 100%";
    RegisterFileType(kFileTypeRows[0], kAssociationCaption, Program(folder), system);
    ASSERT_EQ(Run("xdg-mime query default audio/mpeg"), "korimba.desktop");

    const testing::VirtualDisplay display;  // gtk-launch opens one before it starts anything
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not come up";
    const std::string song = dir.Write("a song 100%.mp3", std::string("ID3\3\0\0\0\0\0\0", 10));
    const std::string launchers[] = {"gio open", "gtk-launch korimba", "xdg-open"};
    for (const std::string& launcher : launchers) {
        const std::string said =
            Run("DISPLAY=" + display.Name() + " " + launcher + " " + ShellQuoted(song) + " 2>&1");
        EXPECT_EQ(WaitForArguments(folder), song + "\n") << launcher << ": " << said;
    }
}

}  // namespace
}  // namespace korimba
