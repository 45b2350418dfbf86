/*
 * Checks how the program is made the default for its file types, from the text helpers up to a
 * whole registration. The first tests feed literal strings to the helpers that quote a program
 * path, build a desktop entry and edit a mimeapps.list. The fixture's tests then call
 * RegisterFileType on a temporary data and config folder, with a lookup of types served from a map
 * and a tool runner that records its calls. What was written is read back from disk and compared
 * byte for byte, so a change of line order or spacing fails here.
 */
#include "associations/FileAssociations.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>

#include "associations/DesktopEntry.h"
#include "associations/MimeAppsList.h"
#include "tests/support/TempDir.h"

namespace korimba {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;

// The order matters beyond this test: the fixture below picks a row by its index, 0 for mp3 up to
// 3 for pls.
TEST(FileAssociations, TheFourButtonsInTheirOrder) {
    std::vector<std::string> extensions;
    for (const FileTypeRow& row : kFileTypeRows) extensions.push_back(row.extension);
    EXPECT_EQ(extensions, (std::vector<std::string>{"mp3", "rmp", "m3u", "pls"}));
    // Only .rmp is unknown to the shared database; its package is the one
    // the install uses too.
    EXPECT_EQ(kFileTypeRows[1].ownMimeType, std::string("audio/x-rmp"));
    // KORIMBA_SOURCE_DIR has to be a string literal, since it is joined to the path at compile
    // time. The comparison covers the whole file, so an edit to the XML needs the same edit in the
    // table.
    EXPECT_EQ(std::string(kFileTypeRows[1].package),
              ReadFile(KORIMBA_SOURCE_DIR "/resources/mime/korimba-rmp.xml"));
}

// The extension goes in without a dot, and the lines inside the question end in CR LF.
TEST(FileAssociations, TheQuestionNamesTheExtension) {
    for (const char* extension : {"mp3", "rmp", "m3u", "pls"})
        EXPECT_EQ(AssociationQuestion(extension),
                  std::string("このアプリでは関連付けの解除はサポートしていません\r\n"
                              "解除する場合は手動で行ってもらうことになります\r\n拡張子 ") +
                      extension + " に関連付けてよろしいですか？");
}

// Two layers are checked apart. DesktopExecLine quotes the path for the launcher, then
// EscapeDesktopValue doubles the backslashes for the file. A path with a "$" shows both:
// /tmp/a$b/k becomes "/tmp/a\$b/k" in quotes for the launcher, and the file holds two backslashes
// before the "$".
TEST(DesktopEntry, ExecQuotesOnlyWhatTheFormatRequires) {
    struct Row {
        const char* program;
        const char* exec;     // as the launcher reads it
        const char* written;  // as the file holds it
    };
    // A backslash in the path grows at both layers: one becomes two inside the quotes and four in
    // the file. A "%" is doubled but asks for no quotes, and neither do the Japanese letters.
    const Row rows[] = {
        {"/opt/korimba/korimba", "/opt/korimba/korimba %f", "/opt/korimba/korimba %f"},
        {"/home/u/My Apps/korimba", "\"/home/u/My Apps/korimba\" %f",
         "\"/home/u/My Apps/korimba\" %f"},
        {"/tmp/a$b/k", "\"/tmp/a\\$b/k\" %f", "\"/tmp/a\\\\$b/k\" %f"},
        {"/tmp/a\\b/k", "\"/tmp/a\\\\b/k\" %f", "\"/tmp/a\\\\\\\\b/k\" %f"},
        {"/tmp/\"q\"/`k`", "\"/tmp/\\\"q\\\"/\\`k\\`\" %f",
         "\"/tmp/\\\\\"q\\\\\"/\\\\`k\\\\`\" %f"},
        {"/tmp/100%/k", "/tmp/100%%/k %f", "/tmp/100%%/k %f"},
        {"/tmp/it's (1)/k", "\"/tmp/it's (1)/k\" %f", "\"/tmp/it's (1)/k\" %f"},
        {"/tmp/日本語/こりんば", "/tmp/日本語/こりんば %f", "/tmp/日本語/こりんば %f"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(DesktopExecLine(row.program), row.exec) << row.program;
        EXPECT_EQ(EscapeDesktopValue(DesktopExecLine(row.program)), row.written) << row.program;
    }
}

// A path is plain when it is absolute and needs neither quotes nor escapes. The Japanese path
// passes while the byte 0xFF, which UTF-8 does not use, fails, so a test for ASCII alone would not
// do. The relative name and the empty path are refused too.
TEST(DesktopEntry, APlainPathHoldsNothingALauncherCouldReadOtherwise) {
    struct Row {
        const char* path;
        bool plain;
    };
    const Row rows[] = {
        {"/opt/korimba/korimba", true},
        {"/home/u/.local/share/korimba/bin/korimba", true},
        {"/a/b-c_d+e.f/k", true},
        {"/tmp/日本語/こりんば", true},
        {"/home/u/My Apps/korimba", false},
        {"/tmp/100%/k", false},
        {"/tmp/a$b/k", false},
        {"/tmp/it's/k", false},
        {"/tmp/a\\b/k", false},
        {"/tmp/[1]/k", false},
        {"/tmp/a=b/k", false},
        {"/tmp/\xff/k", false},
        {"korimba", false},
        {"", false},
    };
    for (const Row& row : rows) EXPECT_EQ(IsPlainExecPath(row.path), row.plain) << row.path;
}

// The types are joined in the order given, with a ";" after the last one as well. The "%f" is what
// makes a launcher hand over a single file.
TEST(DesktopEntry, TheEntryOpensOneFileWithTheProgram) {
    EXPECT_EQ(
        DesktopEntryText("いでよ！！こりんばくん", "/opt/k/korimba", {"audio/mpeg", "audio/x-rmp"}),
        "[Desktop Entry]\nType=Application\nName=いでよ！！こりんばくん\n"
        "Exec=/opt/k/korimba %f\nIcon=korimba\nTerminal=false\n"
        "MimeType=audio/mpeg;audio/x-rmp;\n");
}

// The program goes to the front of the type's line and the programs already there keep their order
// behind it. A program listed further back is moved, not doubled: "vlc.desktop;korimba.desktop;"
// turns into "korimba.desktop;vlc.desktop;".
TEST(MimeAppsList, TheDefaultLineIsSetAndEveryOtherLineKept) {
    struct Row {
        const char* before;
        const char* after;
    };
    // The rows also fix the layout: a rewritten line loses the blanks around "=" and ends in ";",
    // a new group follows a blank line unless the text was empty, and the line ends of a CR LF
    // file are kept. The key is compared whole, so audio/mpeg-x and a commented line do not count
    // as audio/mpeg.
    const Row rows[] = {
        {"", "[Default Applications]\naudio/mpeg=korimba.desktop;\n"},
        {"[Default Applications]\naudio/mpeg=vlc.desktop;mpv.desktop\n",
         "[Default Applications]\naudio/mpeg=korimba.desktop;vlc.desktop;mpv.desktop;\n"},
        {"[Default Applications]\naudio/mpeg=vlc.desktop;korimba.desktop;\n",
         "[Default Applications]\naudio/mpeg=korimba.desktop;vlc.desktop;\n"},
        // Junk, comments and the other groups stay; the new line goes after
        // the last entry of the group.
        {"# mine\n[Added Associations]\naudio/mpeg=vlc.desktop;\n\n[Default Applications]\n"
         "text/plain=gedit.desktop\n\x01junk without equals\n\n[Removed Associations]\nx=y\n",
         "# mine\n[Added Associations]\naudio/mpeg=vlc.desktop;\n\n[Default Applications]\n"
         "text/plain=gedit.desktop\n\x01junk without equals\naudio/mpeg=korimba.desktop;\n\n"
         "[Removed Associations]\nx=y\n"},
        {"[Added Associations]\naudio/mpeg=vlc.desktop;",
         "[Added Associations]\naudio/mpeg=vlc.desktop;\n\n[Default Applications]\n"
         "audio/mpeg=korimba.desktop;\n"},
        {"[Default Applications]", "[Default Applications]\naudio/mpeg=korimba.desktop;\n"},
        // A line opening with "[" ends the group, as xdg-mime reads it.
        {"[Default Applications]\nx/y=a\n[broken\nz=1\n",
         "[Default Applications]\nx/y=a\naudio/mpeg=korimba.desktop;\n[broken\nz=1\n"},
        {"[Default Applications]\r\ntext/plain=gedit.desktop\r\naudio/mpeg = vlc.desktop\r\n",
         "[Default Applications]\r\ntext/plain=gedit.desktop\r\n"
         "audio/mpeg=korimba.desktop;vlc.desktop;\r\n"},
        // Every line of the type in a group of defaults names the same.
        {"[Default Applications]\naudio/mpeg=a.desktop\n[Default Applications]\n"
         "audio/mpeg=b.desktop\n",
         "[Default Applications]\naudio/mpeg=korimba.desktop;a.desktop;b.desktop;\n"
         "[Default Applications]\naudio/mpeg=korimba.desktop;a.desktop;b.desktop;\n"},
        {"[Default Applications]\naudio/mpeg-x=other.desktop\n#audio/mpeg=old\n",
         "[Default Applications]\naudio/mpeg-x=other.desktop\n#audio/mpeg=old\n"
         "audio/mpeg=korimba.desktop;\n"},
    };
    for (const Row& row : rows) {
        const std::string once =
            WithDefaultApplication(row.before, "audio/mpeg", "korimba.desktop");
        EXPECT_EQ(once, row.after) << row.before;
        // The result is fed back in, because a second registration has to leave the text as it is.
        EXPECT_EQ(WithDefaultApplication(once, "audio/mpeg", "korimba.desktop"), once)
            << row.before;
    }
}

// The first group of the asked name decides: Icon stands in a second [Desktop Entry] group and is
// not found. The MimeType of [Other] is passed over, and blanks around "=" are dropped.
TEST(MimeAppsList, ReadDefaultValueReadsOneKeyOfOneGroup) {
    testing::TempDir dir;
    const std::string path = dir.Write("k.desktop",
                                       "[Other]\nMimeType=no\n[Desktop Entry]\nName=x\n"
                                       "MimeType = audio/mpeg;\n[Desktop Entry]\nIcon=late\n");
    EXPECT_EQ(ReadDefaultValue(path, "Desktop Entry", "MimeType"), "audio/mpeg;");
    EXPECT_EQ(ReadDefaultValue(path, "Desktop Entry", "Icon"), "");
    EXPECT_EQ(ReadDefaultValue(path, "Desktop Entry", "Exec"), "");
    // A missing file and a folder in the place of a file give the same empty answer as a missing
    // key.
    EXPECT_EQ(ReadDefaultValue(dir / "missing", "Desktop Entry", "Name"), "");
    EXPECT_EQ(ReadDefaultValue(dir.Path(), "Desktop Entry", "Name"), "");
}

// Every file under a folder with its bytes.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
    // Folders themselves are not listed, so an empty folder leaves no trace in the map.
    std::map<std::string, std::string> files;
    // The iterator would throw on a folder that does not exist.
    if (!fs::exists(folder)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files[entry.path().string()] = ReadFile(entry.path().string());
    return files;
}

// Holds the temporary folders and the two doubles of the desktop: known answers which type an
// extension has, tools collects what would have been run. Both are members, so a test can change
// or read them between registrations.
class RegisterFileTypeTest : public ::testing::Test {
protected:
    // Built anew on each call, but the lambdas hold this and not copies, so the systems share one
    // map and one list. The result must not outlive the fixture.
    MimeSystem System() {
        // For an extension that is not in the map, operator[] adds an empty string and returns it,
        // which is how an unknown type is reported.
        return {{dir / "data", dir / "config"},
                [this](const std::string& extension) { return known[extension]; },
                [this](const std::string& program, const std::vector<std::string>& arguments) {
                    // Only the first argument is recorded, and at() throws if a tool is called
                    // with none.
                    tools.push_back(program + " " + arguments.at(0));
                }};
    }
    // The program's path is plain here, so these registrations need no link.
    void Register(int index) {
        RegisterFileType(kFileTypeRows[index], kAssociationCaption, "/opt/k/korimba", System());
    }
    // Registers mp3 alone, for the tests where the program's path is what varies.
    void RegisterProgram(const std::string& program) {
        RegisterFileType(kFileTypeRows[0], kAssociationCaption, program, System());
    }
    std::string Data(const std::string& name) { return ReadFile(dir / ("data/" + name)); }
    std::string MimeApps() { return ReadFile(dir / "config/mimeapps.list"); }
    std::string Exec(const std::string& data = "data") {
        return ReadDefaultValue(dir / (data + "/applications/korimba.desktop"), "Desktop Entry",
                                "Exec");
    }
    // The names in the folder of our link to the program.
    std::vector<std::string> LinkFolder() {
        // Listing the whole folder, not just looking for the link, also shows a temporary name
        // left beside it. The iterator throws if the folder was never made.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir / "data/korimba/bin"))
            names.push_back(entry.path().filename().string());
        return names;
    }

    testing::TempDir dir;
    // rmp is left out on purpose: its row then has to fall back on its own type and package.
    std::map<std::string, std::string> known{
        {"mp3", "audio/mpeg"}, {"m3u", "audio/x-mpegurl"}, {"pls", "audio/x-scpls"}};
    // Kept in the order of the calls, which the tests compare as well.
    std::vector<std::string> tools;
};

TEST_F(RegisterFileTypeTest, AKnownTypeGetsTheProgramAndKeepsItsOwnDescription) {
    Register(0);
    EXPECT_EQ(Data("applications/korimba.desktop"),
              "[Desktop Entry]\nType=Application\nName=いでよ！！こりんばくん\n"
              "Exec=/opt/k/korimba %f\nIcon=korimba\nTerminal=false\nMimeType=audio/mpeg;\n");
    EXPECT_EQ(MimeApps(), "[Default Applications]\naudio/mpeg=korimba.desktop;\n");
    EXPECT_FALSE(fs::exists(dir / "data/mime"));     // nothing of the type itself is written
    EXPECT_FALSE(fs::exists(dir / "data/korimba"));  // its path needs no link
    // The "/" binds before the "+", so the folder's path is complete before it is joined to the
    // tool's name.
    EXPECT_EQ(tools,
              (std::vector<std::string>{"update-desktop-database " + dir / "data/applications"}));
}

TEST_F(RegisterFileTypeTest, AnUnknownExtensionGetsTheTypeOfItsOwn) {
    Register(1);
    EXPECT_EQ(Data("mime/packages/korimba-rmp.xml"), std::string(kFileTypeRows[1].package));
    EXPECT_EQ(MimeApps(), "[Default Applications]\naudio/x-rmp=korimba.desktop;\n");
    // The type's package is announced before the desktop entry that refers to the type.
    EXPECT_EQ(tools,
              (std::vector<std::string>{"update-mime-database " + dir / "data/mime",
                                        "update-desktop-database " + dir / "data/applications"}));

    // Where the database already knows .rmp, that type is taken as it is.
    testing::TempDir other;
    // The lookup passed on below reads this same map through this, so it sees the new entry.
    known["rmp"] = "audio/x-pn-realaudio-plugin";
    RegisterFileType(kFileTypeRows[1], kAssociationCaption, "/opt/k/korimba",
                     {{other / "data", other / "config"},
                      System().typeOfExtension,
                      [](const std::string&, const std::vector<std::string>&) {}});
    EXPECT_FALSE(fs::exists(other / "data/mime"));
    EXPECT_EQ(ReadFile(other / "config/mimeapps.list"),
              "[Default Applications]\naudio/x-pn-realaudio-plugin=korimba.desktop;\n");
}

// Presses the four buttons twice over a list that holds another program, a line of junk and a
// second group.
TEST_F(RegisterFileTypeTest, EveryButtonAddsItsTypeAndASecondPressChangesNothing) {
    dir.Write("keep", "");
    fs::create_directories(dir / "config");
    dir.Write(
        "config/mimeapps.list",
        "[Default Applications]\naudio/mpeg=vlc.desktop;\n\x7f\xff junk\n[Added Associations]\n"
        "audio/x-scpls=vlc.desktop;\n");
    // The mp3 line exists and gets the program in front of vlc. The other three types have no
    // default yet, so their lines are added in turn after the junk line, which is the last of the
    // group.
    for (int index = 0; index < 4; ++index) Register(index);
    const auto once = Snapshot(dir.Path());
    EXPECT_EQ(
        ReadDefaultValue(dir / "data/applications/korimba.desktop", "Desktop Entry", "MimeType"),
        "audio/mpeg;audio/x-rmp;audio/x-mpegurl;audio/x-scpls;");
    // audio/x-scpls under [Added Associations] is no default: it stays untouched and its
    // vlc.desktop is not copied into the new line.
    EXPECT_EQ(MimeApps(),
              "[Default Applications]\naudio/mpeg=korimba.desktop;vlc.desktop;\n\x7f\xff junk\n"
              "audio/x-rmp=korimba.desktop;\naudio/x-mpegurl=korimba.desktop;\n"
              "audio/x-scpls=korimba.desktop;\n[Added Associations]\naudio/x-scpls=vlc.desktop;\n");

    // Compared by bytes, so writing a file again with the same content would pass, while a doubled
    // type or program would not.
    for (int index = 0; index < 4; ++index) Register(index);
    EXPECT_EQ(Snapshot(dir.Path()), once);
}

// GLib takes no program whose path holds a "%", xdg-open's own launcher none
// in quotes: Exec names our link, which points at the program.
TEST_F(RegisterFileTypeTest, AProgramWhosePathNeedsQuotesIsStartedThroughALink) {
    const std::string link = dir / "data/korimba/bin/korimba";
    // The programs follow one another in the same data folder, so the second and third also
    // replace the link of the one before.
    for (const char* program :
         {"/home/u/My Apps/korimba", "/tmp/100%/korimba", "/tmp/it's $HOME (1)/korimba"}) {
        RegisterProgram(program);
        EXPECT_EQ(fs::read_symlink(link), program);
        EXPECT_EQ(Exec(), link + " %f") << program;
        // One name in the folder means that replacing the link left nothing else behind.
        EXPECT_EQ(LinkFolder(), std::vector<std::string>{"korimba"}) << program;
    }
}

// A link that already points at the program is left as it is; one that
// points elsewhere is replaced.
TEST_F(RegisterFileTypeTest, TheLinkIsReplacedOnlyWhenItPointsElsewhere) {
    const std::string link = dir / "data/korimba/bin/korimba";
    fs::create_directories(dir / "data/korimba/bin");
    // The targets need not exist: a link to a missing program can be made, read and replaced like
    // any other.
    fs::create_symlink("/old place/korimba", link);
    RegisterProgram("/new place/korimba");
    EXPECT_EQ(fs::read_symlink(link), "/new place/korimba");
    struct stat before {};
    // lstat describes the link itself, while stat would follow it to a program that is not there.
    ASSERT_EQ(::lstat(link.c_str(), &before), 0);
    RegisterProgram("/new place/korimba");
    struct stat after {};
    ASSERT_EQ(::lstat(link.c_str(), &after), 0);
    // A new link renamed over this one would bring its own inode, so the same number shows that
    // the link was left alone.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(LinkFolder(), std::vector<std::string>{"korimba"});
}

// Where the link's own path would need quotes, or its place is taken by a
// folder, Exec names the program in quotes as before.
TEST_F(RegisterFileTypeTest, WithoutALinkOfPlainPathExecQuotesTheProgram) {
    const std::string program = "/home/u/My Apps/korimba";
    // The blank in "my data" would be part of the link's path as well, so a link would gain
    // nothing and none is made.
    RegisterFileType(kFileTypeRows[0], kAssociationCaption, program,
                     {{dir / "my data", dir / "config"},
                      System().typeOfExtension,
                      [](const std::string&, const std::vector<std::string>&) {}});
    EXPECT_EQ(Exec("my data"), "\"/home/u/My Apps/korimba\" %f");
    EXPECT_FALSE(fs::exists(dir / "my data/korimba"));

    // The folder inside keeps the place from being empty, so neither a rename nor a plain removal
    // could clear it for the link.
    fs::create_directories(dir / "data/korimba/bin/korimba/inside");
    RegisterProgram(program);
    EXPECT_EQ(Exec(), "\"/home/u/My Apps/korimba\" %f");
    EXPECT_TRUE(fs::is_directory(dir / "data/korimba/bin/korimba/inside"));
    EXPECT_EQ(LinkFolder(), std::vector<std::string>{"korimba"});
}

// Folders that cannot be written, and a mimeapps.list that cannot be read,
// are left as they are.
TEST_F(RegisterFileTypeTest, WhatCannotBeWrittenStaysAsItWas) {
    // A file in the place of the data folder makes creating anything below it fail, whatever
    // rights the test runs with.
    dir.Write("data", "a file where the folder should be");
    fs::create_directories(dir / "config/mimeapps.list");
    // The rmp row is used because it has the most to write: a package, a desktop entry and a
    // default.
    Register(1);
    EXPECT_EQ(ReadFile(dir / "data"), "a file where the folder should be");
    EXPECT_TRUE(fs::is_directory(dir / "config/mimeapps.list"));
    // With nothing written, no database tool is started either.
    EXPECT_TRUE(tools.empty());
    // Snapshot counts regular files, so zero shows that no half-written list was left in the
    // config folder.
    EXPECT_EQ(Snapshot(dir / "config").size(), 0u);
}

}  // namespace
}  // namespace korimba
