/*
 * Tests where the program keeps its state files, when it may use that folder, and how it reads its
 * command line. The path tests compare names built from a given executable path, while the folder
 * tests make real folders with chosen owners and modes in a temporary folder. MakeStateFolder
 * answers with an empty string when the folder can be used, otherwise with a reason. Most tests
 * walk a table of rows, and some rows depend on whether the test runs as root.
 */
#include "app_core/AppPaths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

#include "app_core/Help.h"
#include "app_core/QtOptions.h"
#include "tests/support/AnotherUser.h"
#include "tests/support/TempDir.h"

namespace korimba {
namespace {

namespace fs = std::filesystem;

// The first argument is the executable's path, and its folder keeps the closing slash. A second
// argument moves the state files only, never folder, and gets a slash added:
// "/home/u/.config/korimba" becomes "/home/u/.config/korimba/".
TEST(AppPaths, StateFilesLiveInTheProgramsFolderUnlessGivenAnother) {
    const AppPaths paths = BuildAppPaths("/opt/korimba/bin/korimba");
    EXPECT_EQ(paths.folder, "/opt/korimba/bin/");
    EXPECT_EQ(paths.stateFolder, "/opt/korimba/bin/");
    EXPECT_EQ(paths.settingsPath, "/opt/korimba/bin/dor3_setting.ini");
    EXPECT_EQ(paths.lockPath, "/opt/korimba/bin/rock.txt");
    EXPECT_EQ(paths.listPath, "/opt/korimba/bin/add.dat");
    EXPECT_EQ(paths.petPath, "/opt/korimba/bin/data.dat");
    EXPECT_EQ(paths.lastListPath, "/opt/korimba/bin/last.m3u");
    // An executable right under the root has to give "/", neither an empty string nor "//".
    EXPECT_EQ(BuildAppPaths("/korimba").folder, "/");

    const AppPaths elsewhere = BuildAppPaths("/usr/bin/korimba", "/home/u/.config/korimba");
    EXPECT_EQ(elsewhere.folder, "/usr/bin/");
    EXPECT_EQ(elsewhere.stateFolder, "/home/u/.config/korimba/");
    EXPECT_EQ(elsewhere.settingsPath, "/home/u/.config/korimba/dor3_setting.ini");
    EXPECT_EQ(elsewhere.lockPath, "/home/u/.config/korimba/rock.txt");
    EXPECT_EQ(elsewhere.listPath, "/home/u/.config/korimba/add.dat");
    EXPECT_EQ(elsewhere.petPath, "/home/u/.config/korimba/data.dat");
    EXPECT_EQ(elsewhere.lastListPath, "/home/u/.config/korimba/last.m3u");
}

TEST(AppPaths, RunningExecutableIsThisTest) {
    const std::string exe = RunningExecutablePath();
    // The name of the test binary is part of this check, so renaming the build target means
    // changing it here too.
    EXPECT_EQ(std::filesystem::path(exe).filename(), "app_test");
    // parent_path() drops the closing slash that folder keeps, hence the one added.
    EXPECT_EQ(BuildAppPaths(exe).folder, std::filesystem::path(exe).parent_path().string() + "/");
}

// The program's folder keeps the state when it is a folder of this user's
// that they may write and no installation's bin folder.
TEST(AppPaths, StateFolderRule) {
    testing::TempDir dir;
    // Ends in a slash because the expected result is made by appending "korimba/" to it. Only the
    // chosen path is compared, so the test need not create this folder.
    const std::string config = dir / "config/";
    struct Case {
        const char* name;
        std::function<std::optional<std::string>()> programFolder;  // nothing: not on this machine
        bool beside;
    };
    // Makes the folder with any missing parents and returns it with the closing slash that program
    // folders have.
    const auto folder = [&](const std::string& name) {
        fs::create_directories(dir / name);
        return dir / name + "/";
    };
    const Case cases[] = {
        {"OwnWritableFolder", [&] { return folder("build/program"); }, true},
        {"InstalledInAFolderOfTheUsers",
         [&] {
             // The marker of an installation is sought beside bin: for prefix/bin/ it is
             // prefix/share/metainfo/korimba.metainfo.xml. With it there, even a writable folder
             // of the user's own is passed over.
             fs::create_directories(dir / "prefix/share/metainfo");
             dir.Write("prefix/share/metainfo/korimba.metainfo.xml", "<component/>");
             return folder("prefix/bin");
         },
         false},
        {"MarkerThatIsAFolder",
         [&] {
             // The name is right but it is a folder, not a file, so it does not mark an
             // installation and the state stays beside the program.
             fs::create_directories(dir / "other/share/metainfo/korimba.metainfo.xml");
             return folder("other/bin");
         },
         true},
        {"AnotherUsersFolder",
         [&]() -> std::optional<std::string> {
             // For an ordinary user the root folder serves as one owned by somebody else. Root has
             // to make such a folder by giving one away, and the row is skipped where that is not
             // allowed.
             if (::geteuid() != 0) return "/";
             const std::string given = folder("given");
             if (::chown(given.c_str(), 54321, 54321) != 0) return std::nullopt;
             return given;
         },
         false},
        // Another user could put links or names among the state files.
        {"OwnFolderOthersMayWrite",
         [&] {
             // The mode is set by a chmod afterwards, since the umask would take the write bits of
             // others away from a newly made folder.
             const std::string shared = folder("shared");
             ::chmod(shared.c_str(), 0777);
             return shared;
         },
         false},
        {"OwnFolderTheGroupMayWrite",
         [&] {
             // Mode 0770 shuts out all others, so this row fails the folder for the group's write
             // bit alone.
             const std::string grouped = folder("grouped");
             ::chmod(grouped.c_str(), 0770);
             return grouped;
         },
         false},
        {"InAFolderOthersMayWrite",
         [&] {
             // The bin folder keeps its ordinary mode and only its parent is opened up: who can
             // write the parent could rename bin and put another in its place.
             const std::string inside = folder("open/bin");
             ::chmod((dir / "open").c_str(), 0777);
             return inside;
         },
         false},
        {"OwnFolderWithoutWriteRights",
         [&]() -> std::optional<std::string> {
             if (::geteuid() == 0) return std::nullopt;  // root writes it anyway
             const std::string locked = folder("locked");
             // Replaces the whole mode with 0500. The folder stays empty, and removing an empty
             // folder needs write rights on its parent only.
             fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
             return locked;
         },
         false},
        {"MissingFolder", [&] { return dir / "gone/"; }, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const std::optional<std::string> programFolder = row.programFolder();
        if (!programFolder) continue;
        // A row with beside set expects its own folder back; for the others the answer is the
        // configuration folder plus "korimba/".
        EXPECT_EQ(StateFolderFor(*programFolder, config),
                  row.beside ? *programFolder : config + "korimba/");
        // Without a configuration folder there is no other place.
        EXPECT_EQ(StateFolderFor(*programFolder, ""), *programFolder);
    }
}

// Sets an environment variable for the life of the object.
class ScopedVariable {
public:
    // A null value removes the variable for the object's life, which differs from setting it to an
    // empty string.
    ScopedVariable(const char* name, const char* value) : m_name(name) {
        // Copied, because the text getenv points to may change with the setenv below. When the
        // variable was not set, m_old stays without a value.
        if (const char* old = std::getenv(name)) m_old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // Puts the old value back, or removes the variable again if there was none, so later tests see
    // the environment they would have seen anyway.
    ~ScopedVariable() {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object, as a string literal does.
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST(AppPaths, ConfigHomeFollowsTheXdgRules) {
    const ScopedVariable home("HOME", "/home/porka");
    struct Case {
        const char* configHome;
        const char* expected;
    };
    const Case cases[] = {
        {"/home/porka/settings", "/home/porka/settings/"},
        {"/x/", "/x/"},
        {"relative/config", "/home/porka/.config/"},
        {"", "/home/porka/.config/"},
        {nullptr, "/home/porka/.config/"},
    };
    for (const Case& row : cases) {
        // Made anew in each round, so a row's value is undone before the next row sets its own.
        const ScopedVariable config("XDG_CONFIG_HOME", row.configHome);
        EXPECT_EQ(ConfigHome(), row.expected) << (row.configHome ? row.configHome : "unset");
    }
}

TEST(AppPaths, StateFolderIsMadePrivateWithTheFoldersAboveIt) {
    testing::TempDir dir;
    const AppPaths paths = BuildAppPaths("/usr/bin/korimba", dir / "home/.config/korimba");
    // None of the three folders exists yet, so this one call has to make them all.
    EXPECT_EQ(MakeStateFolder(paths), "");
    for (const char* made : {"home", "home/.config", "home/.config/korimba"}) {
        struct stat info {};
        ASSERT_EQ(::stat((dir / made).c_str(), &info), 0) << made;
        // st_mode also holds the file type; the mask leaves the nine permission bits, so a
        // folder's 040700 becomes 0700.
        EXPECT_EQ(info.st_mode & 0777, 0700u) << made;
    }
    EXPECT_EQ(MakeStateFolder(paths), "");  // there already

    // A plain file stands where the parent folder should be. No folder can be made below it, not
    // even by root, so a reason must come back.
    dir.Write("file", "");
    const std::string reason =
        MakeStateFolder(BuildAppPaths("/usr/bin/korimba", dir / "file/korimba"));
    EXPECT_FALSE(reason.empty());
}

// A state folder is used only when it is ours, no one else may write into
// it, and no one else may rename it or put another in its place: the folder
// it sits in lets nobody else change its names (it is ours, or has the
// sticky bit). A link to one is used only when this user made it, in such a
// folder too.
TEST(AppPaths, StateFolderThatOthersMayChangeIsRefused) {
    testing::TempDir dir;
    // The chmod gives the last folder exactly this mode, free of the umask; parents made on the
    // way keep the default. Called again for an existing folder, it only changes the mode.
    const auto folderIn = [&](const std::string& name, mode_t mode) {
        fs::create_directories(dir / name);
        ::chmod((dir / name).c_str(), mode);
        return dir / name;
    };
    struct Case {
        const char* name;
        std::function<std::string()> stateFolder;  // made as the case says
        bool used;
    };
    const Case cases[] = {
        {"OwnPrivateFolder", [&] { return folderIn("a/korimba", 0700); }, true},
        {"OwnFolderOthersMayRead", [&] { return folderIn("b/korimba", 0755); }, true},
        {"OthersMayWrite", [&] { return folderIn("c/korimba", 0777); }, false},
        {"TheGroupMayWrite", [&] { return folderIn("d/korimba", 0770); }, false},
        {"InAFolderOthersMayWrite",
         [&] {
             const std::string state = folderIn("e/korimba", 0700);
             // The state folder itself stays private at 0700. Only the folder around it is opened,
             // so the refusal comes from the parent alone.
             folderIn("e", 0777);
             return state;
         },
         false},
        {"InASharedFolderWithTheStickyBit",
         [&] {
             const std::string state = folderIn("f/korimba", 0700);
             // 01777 is 0777 with the sticky bit: everyone may add names, but a user can rename or
             // remove only their own, so the state folder stays in its place.
             folderIn("f", 01777);
             return state;
         },
         true},
        {"MissingInAFolderOthersMayWrite", [&] { return folderIn("g", 0777) + "/korimba"; }, false},
        {"OwnLinkToAFolderOfOurs",
         [&] {
             // The first argument is the target, the second the link. Making h/kept also makes h,
             // which has to exist before the link can be put there.
             fs::create_directory_symlink(folderIn("h/kept", 0700), dir / "h/korimba");
             return dir / "h/korimba";
         },
         true},
        {"OwnLinkToAFolderOthersMayWrite",
         [&] {
             // The link is as good as in the row before, but it leads to a folder with mode 0777:
             // the target's rights count as well.
             fs::create_directory_symlink(folderIn("i/kept", 0777), dir / "i/korimba");
             return dir / "i/korimba";
         },
         false},
        {"OwnLinkInAFolderOthersMayWrite",
         [&] {
             // Here the target is private and lies outside j. What refuses it is the link's own
             // place, where others could swap the link for another.
             fs::create_directory_symlink(folderIn("kept", 0700), folderIn("j", 0777) + "/korimba");
             return dir / "j/korimba";
         },
         false},
        {"File",
         [&] {
             // The parent is private, so the only thing wrong is that the name belongs to a file.
             folderIn("k", 0700);
             return dir.Write("k/korimba", "");
         },
         false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const std::string state = row.stateFolder();
        const std::string reason = MakeStateFolder(BuildAppPaths("/usr/bin/korimba", state));
        // On a mismatch the reason is printed; it is empty when a folder was accepted that should
        // have been refused.
        EXPECT_EQ(reason.empty(), row.used) << reason;
    }
}

// The same check with owners instead of modes. Giving files away and acting as another user take
// root, so the test is skipped for anyone else.
TEST(AppPaths, StateFolderOfAnotherUserIsRefused) {
    if (!testing::CanActAsAnotherUser()) GTEST_SKIP() << "only root can act as another user";
    testing::TempDir dir;
    ::chmod(dir.Path().c_str(), 0711);  // the other user may pass through
    struct Case {
        const char* name;
        // Returns nothing because the ASSERT macros need a void function. A failed one leaves only
        // the lambda, not the test around it.
        std::function<void(const std::string& stateFolder)> arrange;
    };
    const Case cases[] = {
        {"TheirFolder",
         [&](const std::string& state) {
             fs::create_directory(state);
             ::chmod(state.c_str(), 0700);
             ASSERT_EQ(::chown(state.c_str(), testing::kOtherUser, testing::kOtherGroup), 0);
         }},
        {"TheirLinkToAFolderOfOurs",
         [&](const std::string& state) {
             fs::create_directory(state + "-kept");
             ::chmod((state + "-kept").c_str(), 0700);
             // The target is ours and private, so the link's owner is the only ground for refusing
             // it.
             fs::create_directory_symlink(state + "-kept", state);
             // lchown changes the link itself; chown would follow it and give away the folder it
             // leads to.
             ASSERT_EQ(::lchown(state.c_str(), testing::kOtherUser, testing::kOtherGroup), 0);
         }},
        // Such as /tmp, where others cannot rename what is ours.
        {"MadeByThemInASharedFolderWithTheStickyBit",
         [&](const std::string& state) {
             fs::create_directory(dir / "shared");
             ::chmod((dir / "shared").c_str(), 01777);
             // The sticky bit lets the other user add a name here, so the folder is theirs from
             // the start and its mode of 0700 does not help.
             ASSERT_TRUE(testing::AsAnotherUser([&] { return ::mkdir(state.c_str(), 0700) == 0; }));
         }},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // The row's name picks the path: one beginning with "Made" lies in the shared folder that
        // its arrange step creates, the others directly in the temporary folder. Renaming a row
        // can therefore change what it tests.
        const std::string state =
            std::string(row.name).starts_with("Made") ? dir / "shared/korimba" : dir / row.name;
        row.arrange(state);
        EXPECT_NE(MakeStateFolder(BuildAppPaths("/usr/bin/korimba", state)), "");
    }
}

// A player whose state folder cannot be used has no state file to read or
// write, and the scope stays that of its state folder.
TEST(AppPaths, WithoutStateFilesNoStateFileIsNamed) {
    const AppPaths paths = WithoutStateFiles(BuildAppPaths("/usr/bin/korimba", "/home/u/korimba"));
    EXPECT_EQ(paths.folder, "/usr/bin/");
    EXPECT_EQ(paths.stateFolder, "/home/u/korimba/");
    // The five file paths must be empty, while folder and stateFolder above keep their values.
    for (const std::string* file : {&paths.settingsPath, &paths.lockPath, &paths.listPath,
                                    &paths.petPath, &paths.lastListPath})
        EXPECT_EQ(*file, "");
}

// The help, version and player command options are never names to play,
// wherever they stand, unless a file of that name exists.
TEST(Help, TheFirstOptionDecides) {
    // The first argument that is a known option decides, so -V before --help asks for the version.
    // Options match whole and by case: -v and --helpful are no options, and leave the answer at
    // kPlay.
    const struct {
        std::vector<std::string> arguments;
        Asked asked;
    } cases[] = {
        {{}, Asked::kPlay},
        {{"a.mp3"}, Asked::kPlay},
        {{"--help"}, Asked::kHelp},
        {{"-h"}, Asked::kHelp},
        {{"a.mp3", "--help"}, Asked::kHelp},
        {{"--version"}, Asked::kVersion},
        {{"-V"}, Asked::kVersion},
        {{"-V", "--help"}, Asked::kVersion},
        {{"-v"}, Asked::kPlay},
        {{"--helpful"}, Asked::kPlay},
        {{"--play-pause"}, Asked::kPlayPause},
        {{"a.mp3", "--next"}, Asked::kNext},
        {{"--previous", "--help"}, Asked::kPrevious},
        {{"--play"}, Asked::kPlay},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WhatIsAsked(c.arguments), c.asked) << ::testing::PrintToString(c.arguments);

    testing::TempDir dir;
    const fs::path before = fs::current_path();
    // The names are looked up relative to the current folder, so the test moves to where it makes
    // files called --help and --next.
    fs::current_path(dir.Path());
    dir.Write("--help", "");
    dir.Write("--next", "");
    EXPECT_EQ(WhatIsAsked({"--help"}), Asked::kPlay);
    // --help is a file here and counts as a name, which leaves -V as the first option.
    EXPECT_EQ(WhatIsAsked({"--help", "-V"}), Asked::kVersion);
    EXPECT_EQ(WhatIsAsked({"--next", "--previous"}), Asked::kPrevious);
    // The current folder belongs to the whole process, so it is put back for the tests that follow
    // and before the temporary folder goes.
    fs::current_path(before);
}

// Qt takes these options itself: none of them, nor its value, is a name.
TEST(QtOptions, NeverBecomeNames) {
    // An option that takes a value removes the next argument too, unless the value follows an
    // equals sign. -reverse and -widgetcount take none, so a.mp3 after them stays. Names must
    // match whole: -styles is not -style and is kept, as is a lone dash.
    const struct {
        std::vector<std::string> arguments;
        std::vector<std::string> names;
    } cases[] = {
        {{"a.mp3", "b.mp3"}, {"a.mp3", "b.mp3"}},
        {{"-style", "fusion", "a.mp3"}, {"a.mp3"}},
        {{"--style", "fusion", "a.mp3"}, {"a.mp3"}},
        {{"-style=fusion", "a.mp3"}, {"a.mp3"}},
        {{"a.mp3", "-stylesheet", "my.qss"}, {"a.mp3"}},
        {{"-platform", "xcb", "-display", ":1", "a.mp3"}, {"a.mp3"}},
        {{"-reverse", "-widgetcount", "a.mp3", "-qmljsdebugger=port:1"}, {"a.mp3"}},
        {{"a.mp3", "-geometry"}, {"a.mp3"}},  // a value missing at the end
        {{"-styles", "-"}, {"-styles", "-"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithoutQtOptions(c.arguments), c.names) << ::testing::PrintToString(c.arguments);
}

TEST(Help, ShowsTheStateFolderAndWhy) {
    // With no second path the state folder is the program's own, and the text has to say so below
    // the path.
    const std::string beside = HelpText(BuildAppPaths("/opt/k/korimba"));
    EXPECT_NE(beside.find("  /opt/k/\n  (プログラムのフォルダ)\n"), std::string::npos) << beside;
    const std::string config =
        HelpText(BuildAppPaths("/usr/bin/korimba", "/home/u/.config/korimba"));
    // The path and the note are sought as one string, so the note must stand on the line right
    // after the path.
    EXPECT_NE(config.find("  /home/u/.config/korimba/\n  (ユーザーの設定フォルダ)\n"),
              std::string::npos)
        << config;
    for (const char* option : {"--help", "--version", "--play-pause", "--next", "--previous"})
        EXPECT_NE(config.find(option), std::string::npos) << option;
}

}  // namespace
}  // namespace korimba
