// The running player on a session bus of the test's own, as the desktop's
// media controls see it: playerctl judges what it tells and what its
// commands do, dbus-send calls each method as it stands.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <regex>

#include "mpris/MprisModel.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/SessionBus.h"
#include "tests/support/TempDir.h"

namespace korimba {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// dbus-send needs the full name; playerctl adds the org.mpris.MediaPlayer2 part itself and is told
// just korimba.
constexpr const char* kBusName = "org.mpris.MediaPlayer2.korimba";

// The same path goes to the player as an argument and, through FileUriOf, into the URL expected
// from the bus.
std::string Track(const std::string& name) { return std::string(KORIMBA_BUS_TRACKS) + "/" + name; }

// Each test gets a bus, a temporary folder and a copy of the program of its own. Start runs the
// player there, Playerctl and Call speak to it over that bus, and Becomes waits for the effect,
// which may show only after a command has been answered. Players are locals of the test, so they
// are destroyed before the folder and the bus.
class MprisProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp and the test's body is then not run, so a machine without
        // the tools skips these tests instead of failing them.
        for (const char* tool : {"dbus-daemon", "dbus-send", "playerctl"})
            if (!testing::OnPath(tool))
                GTEST_SKIP() << tool << " is missing (tools/debian-packages.txt installs it)";
        ASSERT_TRUE(bus.Running());
        // The player's scope is its program folder, so a copy in the temporary folder keeps it
        // apart from other players, and dor3_setting.ini is written and read there too.
        fs::copy_file(KORIMBA_PROGRAM, program);
        fs::create_directory(dir / "run");
        // A runtime folder is to be the user's alone, mode 0700.
        fs::permissions(dir / "run", fs::perms::owner_all);
    }

    // The address leads the player and the tools to the test's bus and not to the desktop's. The
    // offscreen and dummy drivers let the window and the sound run without a display or a sound
    // device.
    std::map<std::string, std::string> Environment() const {
        return {{"DBUS_SESSION_BUS_ADDRESS", bus.Address()},
                {"XDG_RUNTIME_DIR", dir / "run"},
                {"QT_QPA_PLATFORM", "offscreen"},
                {"SDL_AUDIODRIVER", "dummy"}};
    }
    // An empty executable means the fixture's copy. Started tells only of the process: the name on
    // the bus may come later, so the tests wait for an answer before they send the first command.
    std::unique_ptr<testing::ChildProcess> Start(const std::vector<std::string>& arguments,
                                                 const std::string& executable = {}) {
        auto child = std::make_unique<testing::ChildProcess>(
            executable.empty() ? program : executable, arguments, Environment(),
            testing::ChildOutput{{}, dir / "stderr.txt"});
        EXPECT_TRUE(child->Started());
        return child;
    }
    testing::CommandResult Run(const std::string& line) const {
        return testing::RunCommand(line, Environment());
    }
    // playerctl's answer, without its line break.
    std::string Playerctl(const std::string& arguments, const std::string& player = "korimba") {
        std::string output = Run("playerctl -p " + player + " " + arguments).output;
        if (!output.empty() && output.back() == '\n') output.pop_back();
        return output;
    }
    // Asks again until the answer fits or five seconds have passed. The whole answer is compared,
    // so wanted must be in playerctl's own format, such as 0.400000 for a volume of 0.4.
    bool Becomes(const std::string& arguments, const std::string& wanted) {
        return testing::WaitUntil([&] { return Playerctl(arguments) == wanted; }, 5s);
    }
    // With --print-reply dbus-send waits for the answer and fails on an error; without it the call
    // would be sent and its outcome never known. The argument is in dbus-send's notation,
    // type:value, and is added as it is, so one string can hold several arguments.
    testing::CommandResult Call(const std::string& member, const std::string& argument = {}) {
        return Run(std::string("dbus-send --session --print-reply --dest=") + kBusName +
                   " /org/mpris/MediaPlayer2 " + member + " " + argument);
    }

    testing::SessionBus bus;
    testing::TempDir dir;
    // Has to stand after dir: members are initialized in the order of their declaration, and this
    // one uses dir.
    const std::string program = dir / "korimba";
};

TEST_F(MprisProcessTest, PlayerctlSeesTheTrackAndCommandsIt) {
    auto player = Start({Track("tagged.mp3"), Track("second track #2.mp3")});
    ASSERT_TRUE(Becomes("status", "Playing"));
    // Japanese texts of the tag arrive as they were written.
    EXPECT_EQ(Playerctl("metadata xesam:title"), "夜明けのテスト");
    EXPECT_EQ(Playerctl("metadata xesam:artist"), "こりんば楽団");
    EXPECT_EQ(Playerctl("metadata xesam:album"), "試験の記録");
    EXPECT_EQ(Playerctl("metadata xesam:url"), FileUriOf(Track("tagged.mp3")));
    EXPECT_EQ(Playerctl("metadata mpris:length"), "3000000");
    // The tag's picture, written where only this user can read it.
    const std::string art = Playerctl("metadata mpris:artUrl");
    const std::string artFolder = FileUriOf(dir / "run/korimba/");
    // rfind from position 0 can match only at the very start, so this asks whether the URI begins
    // with the folder's.
    ASSERT_EQ(art.rfind(artFolder, 0), 0u) << art;
    const std::optional<std::string> artPath = PathOfFileUri(art);
    ASSERT_TRUE(artPath);
    // The bytes every PNG file begins with.
    EXPECT_EQ(testing::ReadFile(*artPath).substr(0, 4), "\x89PNG");
    const std::string firstId = Playerctl("metadata mpris:trackid");
    EXPECT_NE(firstId.find("/org/korimba/track/"), std::string::npos) << firstId;

    // A toggle depends on the state before it, so the first one must have taken effect before the
    // second is sent.
    Playerctl("play-pause");
    EXPECT_TRUE(Becomes("status", "Paused"));
    Playerctl("play-pause");
    EXPECT_TRUE(Becomes("status", "Playing"));

    Playerctl("next");
    EXPECT_TRUE(Becomes("metadata xesam:url", FileUriOf(Track("second track #2.mp3"))));
    // With the id unchanged, clients could take the new track for the old one.
    EXPECT_NE(Playerctl("metadata mpris:trackid"), firstId);
    // No tag: nothing made up, and the picture before is gone.
    EXPECT_EQ(Playerctl("metadata").find("xesam:title"), std::string::npos);
    EXPECT_EQ(Playerctl("metadata").find("mpris:artUrl"), std::string::npos);
    EXPECT_FALSE(fs::exists(*artPath));

    EXPECT_EQ(Playerctl("volume"), "1.000000");
    Playerctl("volume 0.4");
    EXPECT_TRUE(Becomes("volume", "0.400000"));
    // A value beyond the range is held at its end and not refused, as VolumeBarOf(1.7) gives 100.
    Playerctl("volume 7");
    EXPECT_TRUE(Becomes("volume", "1.000000"));
}

// Each method called as it stands; Raise unrolls the window and Quit exits
// as a close does, so the saved shade is off.
TEST_F(MprisProcessTest, EachMethodAnswersAndDoesWhatItsButtonDoes) {
    // Written before Start, so the player finds it when it starts. WindowShade=False at the end
    // then shows that the state was changed and saved.
    dir.Write("dor3_setting.ini", "[Main]\nWindowShade=True\n");
    auto player = Start({Track("tagged.mp3"), Track("plain.mp3")});
    ASSERT_TRUE(Becomes("status", "Playing"));
    // The rows build on one another, so their order matters: Stop leaves nothing playing and
    // PlayPause has to start the track again, Next and Previous go to the second track and back,
    // and OpenUri brings a file that was not among the arguments. Raise has no property to watch
    // here; its row checks that the playing goes on undisturbed.
    const struct {
        std::string member;
        std::string argument;
        std::string property;
        std::string wanted;
    } steps[] = {
        {"org.mpris.MediaPlayer2.Player.Pause", "", "status", "Paused"},
        {"org.mpris.MediaPlayer2.Player.Play", "", "status", "Playing"},
        {"org.mpris.MediaPlayer2.Player.Stop", "", "status", "Stopped"},
        {"org.mpris.MediaPlayer2.Player.PlayPause", "", "status", "Playing"},
        {"org.mpris.MediaPlayer2.Player.Next", "", "metadata xesam:url",
         FileUriOf(Track("plain.mp3"))},
        {"org.mpris.MediaPlayer2.Player.Previous", "", "metadata xesam:url",
         FileUriOf(Track("tagged.mp3"))},
        {"org.mpris.MediaPlayer2.Player.OpenUri",
         "string:" + FileUriOf(Track("second track #2.mp3")), "metadata xesam:url",
         FileUriOf(Track("second track #2.mp3"))},
        {"org.mpris.MediaPlayer2.Raise", "", "status", "Playing"},
    };
    for (const auto& step : steps) {
        const testing::CommandResult reply = Call(step.member, step.argument);
        EXPECT_EQ(reply.status, 0) << step.member << ": " << reply.output;
        // dbus-send prints the kind of message first, which tells a return from an error.
        EXPECT_EQ(reply.output.rfind("method return", 0), 0u) << reply.output;
        EXPECT_TRUE(Becomes(step.property, step.wanted)) << step.member;
    }

    // The scheme is not file, so the caller must get an error of a fitting kind, not a silent
    // success.
    const testing::CommandResult refused =
        Call("org.mpris.MediaPlayer2.Player.OpenUri", "string:http://example.org/a.mp3");
    EXPECT_NE(refused.status, 0);
    EXPECT_NE(refused.output.find("org.freedesktop.DBus.Error.NotSupported"), std::string::npos)
        << refused.output;

    // The answer has to leave before the process does; otherwise dbus-send would report an error
    // in place of the method return.
    const testing::CommandResult quit = Call("org.mpris.MediaPlayer2.Quit");
    EXPECT_EQ(quit.output.rfind("method return", 0), 0u) << quit.output;
    // The settings are read only after the exit, by which time they must have been saved.
    EXPECT_EQ(player->Wait(5s), 0);
    EXPECT_NE(testing::ReadFile(dir / "dor3_setting.ini").find("WindowShade=False"),
              std::string::npos);
}

// A message box holds the window's buttons, and the bus's commands with
// them; the window can still be raised.
TEST_F(MprisProcessTest, WhileAMessageBoxIsOpenCommandsAreRefused) {
    // A run of x holds no MPEG frame, so this file cannot be opened as a track, and being first in
    // the list it brings up the message box.
    const std::string broken = dir.Write("broken.mp3", std::string(4096, 'x'));
    auto player = Start({broken, Track("plain.mp3")});
    // The error's name counts, not just the failure: while the player has no bus name yet, calls
    // fail as well, but with another error, so the wait below cannot end too early on that.
    const auto refused = [&](const std::string& member, const std::string& argument = {}) {
        const testing::CommandResult reply = Call(member, argument);
        return reply.status != 0 &&
               reply.output.find("org.freedesktop.DBus.Error.Failed") != std::string::npos;
    };
    // The open's error stays on the screen: nobody closes it.
    ASSERT_TRUE(
        testing::WaitUntil([&] { return refused("org.mpris.MediaPlayer2.Player.Next"); }, 5s));
    EXPECT_TRUE(refused("org.mpris.MediaPlayer2.Player.PlayPause"));
    EXPECT_TRUE(refused("org.mpris.MediaPlayer2.Quit"));
    // The volume is changed by a property and not by a method, yet it is held back in the same
    // way.
    EXPECT_TRUE(refused("org.freedesktop.DBus.Properties.Set",
                        "string:org.mpris.MediaPlayer2.Player string:Volume variant:double:0.5"));
    EXPECT_EQ(Call("org.mpris.MediaPlayer2.Raise").status, 0);
    // Properties can still be read while the box is open, and these values show that the refused
    // calls changed nothing.
    EXPECT_EQ(Playerctl("status"), "Stopped");
    EXPECT_EQ(Playerctl("volume"), "1.000000");
}

TEST_F(MprisProcessTest, TheActionsOptionsReachTheRunningPlayer) {
    // With no player running there is nobody to command: the program returns with an error, its
    // message led by its own name.
    const testing::CommandResult alone = Run(program + " --play-pause");
    EXPECT_NE(alone.status, 0);
    EXPECT_NE(alone.output.find("korimba: "), std::string::npos) << alone.output;

    auto player = Start({Track("tagged.mp3"), Track("plain.mp3")});
    ASSERT_TRUE(Becomes("status", "Playing"));
    // This second process runs from the same folder as the player, and so reaches that one.
    EXPECT_EQ(Run(program + " --play-pause").status, 0);
    EXPECT_TRUE(Becomes("status", "Paused"));
    EXPECT_EQ(Run(program + " --next").status, 0);
    EXPECT_TRUE(Becomes("metadata xesam:url", FileUriOf(Track("plain.mp3"))));
    EXPECT_EQ(Run(program + " --previous").status, 0);
    EXPECT_TRUE(Becomes("metadata xesam:url", FileUriOf(Track("tagged.mp3"))));
    // Nothing was handed over as a name: the list still holds two tracks.
    EXPECT_EQ(Run(program + " --next").status, 0);
    EXPECT_TRUE(Becomes("metadata xesam:url", FileUriOf(Track("plain.mp3"))));
    // From the second of two tracks Next wraps round to the first; a third entry in the list would
    // turn up here instead.
    EXPECT_EQ(Run(program + " --next").status, 0);
    EXPECT_TRUE(Becomes("metadata xesam:url", FileUriOf(Track("tagged.mp3"))));
}

// Every property by a raw Get, with its D-Bus type; only the volume can be
// set.
TEST_F(MprisProcessTest, PropertiesHaveTheirTypesAndOnlyTheVolumeIsWritable) {
    auto running = Start({Track("tagged.mp3")});
    ASSERT_TRUE(Becomes("status", "Playing"));
    const std::string root = "string:org.mpris.MediaPlayer2";
    const std::string playerInterface = "string:org.mpris.MediaPlayer2.Player";
    // Each row has the interface and property for Get, then a regular expression for the value:
    // brackets are escaped, and \s* spans the line breaks dbus-send puts into arrays.
    const std::pair<std::string, std::string> table[] = {
        {root + " string:Identity", R"(string "KORIMBA")"},
        {root + " string:DesktopEntry", R"(string "korimba")"},
        {root + " string:CanQuit", "boolean true"},
        {root + " string:CanRaise", "boolean true"},
        {root + " string:HasTrackList", "boolean false"},
        {root + " string:SupportedUriSchemes", R"(array \[\s*string "file"\s*\])"},
        {root + " string:SupportedMimeTypes", R"(array \[\s*string "audio/mpeg")"},
        {playerInterface + " string:PlaybackStatus", R"(string "Playing")"},
        {playerInterface + " string:Position", "int64 (0|[0-9]+000)\n"},
        {playerInterface + " string:Volume", "double 1"},
        {playerInterface + " string:CanSeek", "boolean true"},
        {playerInterface + " string:CanControl", "boolean true"},
        {playerInterface + " string:CanPlay", "boolean true"},
        {playerInterface + " string:CanPause", "boolean true"},
        {playerInterface + " string:CanGoNext", "boolean true"},
        {playerInterface + " string:CanGoPrevious", "boolean true"},
        {playerInterface + " string:Metadata", R"(array \[\s*dict entry\()"},
    };
    for (const auto& [arguments, value] : table) {
        const std::string got = Call("org.freedesktop.DBus.Properties.Get", arguments).output;
        // Get wraps every value in a variant, so what follows that word is the property's own
        // type. The search need not reach the end of the text, so the MIME row checks only the
        // array's first entry. Position must be 0 or end in 000, such as 1250000: whole
        // milliseconds, told in microseconds.
        EXPECT_TRUE(std::regex_search(got, std::regex("variant\\s+" + value))) << arguments << got;
    }
    // Each entry is a variant too, with a type that MPRIS lays down: the id is an object path and
    // not a string, and the artist is an array even when there is one name.
    const std::string metadata =
        Call("org.freedesktop.DBus.Properties.Get", playerInterface + " string:Metadata").output;
    for (const char* entry : {R"("mpris:trackid"\s*variant\s*object path "/org/korimba/track/1")",
                              R"("mpris:length"\s*variant\s*int64 3000000)",
                              R"("xesam:artist"\s*variant\s*array \[\s*string ")",
                              R"("mpris:artUrl"\s*variant\s*string "file:///)"})
        EXPECT_TRUE(std::regex_search(metadata, std::regex(entry))) << entry << metadata;
    // CanSeek is true already, so this would change nothing; even so the answer must be an error
    // and not a silent success.
    EXPECT_NE(Call("org.freedesktop.DBus.Properties.Set",
                   playerInterface + " string:CanSeek variant:boolean:true")
                  .output.find("PropertyReadOnly"),
              std::string::npos);
    // MPRIS makes Rate optional. It is not offered here, and asking for it gives an error, not a
    // made-up value.
    EXPECT_NE(Call("org.freedesktop.DBus.Properties.Get", playerInterface + " string:Rate")
                  .output.find("UnknownProperty"),
              std::string::npos);
    // The same Set works for the volume, so the refusal above is due to the property and not to
    // the method.
    EXPECT_EQ(Call("org.freedesktop.DBus.Properties.Set",
                   playerInterface + " string:Volume variant:double:0.5")
                  .status,
              0);
    EXPECT_TRUE(Becomes("volume", "0.500000"));
}

// What a client that follows the player hears without asking: the
// properties' changes as they happen.
TEST_F(MprisProcessTest, StatusTrackAndVolumeChangesAreSignalled) {
    auto player = Start({Track("tagged.mp3"), Track("plain.mp3")});
    ASSERT_TRUE(Becomes("status", "Playing"));
    // Line by line, as a terminal would get it: a file would get it at the end.
    const auto follow = [&](const std::vector<std::string>& command, const std::string& into) {
        std::vector<std::string> arguments{"-oL", "playerctl", "-p", "korimba", "--follow"};
        arguments.insert(arguments.end(), command.begin(), command.end());
        return std::make_unique<testing::ChildProcess>("/usr/bin/stdbuf", arguments, Environment(),
                                                       testing::ChildOutput{dir / into, {}});
    };
    // One file for each follower, so a line heard for one property cannot pass for another's.
    auto status = follow({"status"}, "status.txt");
    auto url = follow({"metadata", "xesam:url"}, "url.txt");
    auto volume = follow({"volume"}, "volume.txt");
    // Each follower has printed what it found at its start.
    ASSERT_TRUE(testing::WaitUntil(
        [&] {
            // A follower that does not listen yet could miss a change, so no command goes out
            // before all three files hold something.
            return !testing::ReadFile(dir / "status.txt").empty() &&
                   !testing::ReadFile(dir / "url.txt").empty() &&
                   !testing::ReadFile(dir / "volume.txt").empty();
        },
        5s));
    // Each of the three commands changes what one follower watches: the status, the URL and the
    // volume, in that order.
    Call("org.mpris.MediaPlayer2.Player.Pause");
    Call("org.mpris.MediaPlayer2.Player.Next");
    Run("playerctl -p korimba volume 0.25");
    // With the line break in the search a line counts only when it is written whole. Other lines
    // may stand before or after it.
    const auto heard = [&](const std::string& file, const std::string& line) {
        return testing::WaitUntil(
            [&] { return testing::ReadFile(dir / file).find(line + "\n") != std::string::npos; },
            5s);
    };
    EXPECT_TRUE(heard("status.txt", "Paused")) << testing::ReadFile(dir / "status.txt");
    EXPECT_TRUE(heard("url.txt", FileUriOf(Track("plain.mp3"))))
        << testing::ReadFile(dir / "url.txt");
    EXPECT_TRUE(heard("volume.txt", "0.250000")) << testing::ReadFile(dir / "volume.txt");
}

// Seeking as the desktop's clients do it: playerctl to a place and by an
// offset, SetPosition and Seek as they stand; each move is told by Seeked,
// and the position is the place to the millisecond.
TEST_F(MprisProcessTest, SeeksMoveThePlaceAndAreSignalled) {
    if (!testing::OnPath("dbus-monitor"))
        GTEST_SKIP() << "dbus-monitor is missing (tools/debian-packages.txt installs it)";
    auto player = Start({Track("long.mp3"), Track("plain.mp3")});
    ASSERT_TRUE(Becomes("status", "Playing"));
    const std::string heardFile = dir / "signals.txt";
    // A message is shown if either rule fits. Seeked comes under the player's interface, but
    // PropertiesChanged belongs to org.freedesktop.DBus.Properties, so it needs a rule by its
    // name.
    testing::ChildProcess monitor(
        "/usr/bin/stdbuf",
        {"-oL", "dbus-monitor", "--session", "interface='org.mpris.MediaPlayer2.Player'",
         "member='PropertiesChanged'"},
        Environment(), testing::ChildOutput{heardFile, {}});
    // The monitor tells of its own name first.
    ASSERT_TRUE(testing::WaitUntil([&] { return !testing::ReadFile(heardFile).empty(); }, 5s));
    // Playing moves the position by itself; only when paused can the places below be compared
    // exactly.
    Playerctl("pause");
    ASSERT_TRUE(Becomes("status", "Paused"));

    // SetPosition names the track it means, so a call that comes after a change of track cannot
    // move the wrong one.
    const std::string trackId = "objpath:" + Playerctl("metadata mpris:trackid");
    // Each row goes on from the place the row before left. playerctl's 10 and 5+ give 15 s, and
    // SetPosition goes to 2.5 s wherever it was. Seek is relative: 5 s back from 2.5 s would be
    // -2.5 s and is held at 0, then 1.25 s forward gives 1.25 s. playerctl speaks in seconds, the
    // bus in microseconds.
    const struct {
        std::string how;
        std::string position;  // what playerctl says then
        std::string seeked;    // what Seeked told, empty: no move
    } steps[] = {
        {"position 10", "10.000000", "10000000"},
        {"position 5+", "15.000000", "15000000"},
        {"SetPosition " + trackId + " int64:2500000", "2.500000", "2500000"},
        // Another track's place, or one beyond the end (20 s): nothing moves.
        {"SetPosition objpath:/org/korimba/track/99 int64:7000000", "2.500000", ""},
        {"SetPosition " + trackId + " int64:20000001", "2.500000", ""},
        {"Seek int64:-5000000", "0.000000", "0"},
        {"Seek int64:1250000", "1.250000", "1250000"},
    };
    std::vector<std::string> wantedPlaces;
    for (const auto& step : steps) {
        // Rows that begin with position are for playerctl. The others are a method and its
        // argument, split at the first blank: "Seek int64:1250000" calls Player.Seek with
        // int64:1250000.
        if (step.how.rfind("position", 0) == 0) {
            Playerctl(step.how);
        } else {
            const std::string member = step.how.substr(0, step.how.find(' '));
            const testing::CommandResult reply =
                Call("org.mpris.MediaPlayer2.Player." + member, step.how.substr(member.size() + 1));
            // The calls that move nothing must succeed too: another track's id or a place beyond
            // the end is ignored and is no error.
            EXPECT_EQ(reply.status, 0) << step.how << ": " << reply.output;
        }
        EXPECT_TRUE(Becomes("position", step.position))
            << step.how << ": " << Playerctl("position");
        // Rows without a move add nothing, so a Seeked sent for one of them would make the lists
        // below differ.
        if (!step.seeked.empty()) wantedPlaces.push_back(step.seeked);
    }
    // Seeking must not set a paused track going.
    EXPECT_EQ(Playerctl("status"), "Paused");
    // The places Seeked told, in order.
    const auto seekedPlaces = [&] {
        const std::string heard = testing::ReadFile(heardFile);
        // dbus-monitor ends the signal's head line with the member and prints the argument,
        // indented, on the next.
        const std::string signal = "member=Seeked\n   int64 ";
        std::vector<std::string> places;
        // at is moved past the match before the next search, so no signal is found twice. If the
        // last number is not whole yet, the wait reads the file again.
        for (auto at = heard.find(signal); at != std::string::npos; at = heard.find(signal, at)) {
            at += signal.size();
            places.push_back(heard.substr(at, heard.find('\n', at) - at));
        }
        return places;
    };
    // Whole lists are compared, so order and number count: 10000000, 15000000, 2500000, 0,
    // 1250000.
    EXPECT_TRUE(testing::WaitUntil([&] { return seekedPlaces() == wantedPlaces; }, 5s))
        << testing::ReadFile(heardFile);

    // The text could be read as a number, but Seek takes an int64 and must go by the type.
    EXPECT_NE(Call("org.mpris.MediaPlayer2.Player.Seek", "string:10")
                  .output.find("org.freedesktop.DBus.Error.InvalidArgs"),
              std::string::npos);
    // Clients that know nothing of the player learn its members from here, so those for seeking
    // must be listed.
    const std::string described = Call("org.freedesktop.DBus.Introspectable.Introspect").output;
    for (const char* part :
         {R"(<method name="Seek">)", R"(<method name="SetPosition">)", R"(<signal name="Seeked">)"})
        EXPECT_NE(described.find(part), std::string::npos) << part;

    // Past the end is the end of the track: the next one plays.
    Playerctl("play");
    // From little more than 1.25 s, 30 s forward passes the end at 20 s. SetPosition ignores such
    // a place; Seek goes on to the next track.
    Call("org.mpris.MediaPlayer2.Player.Seek", "int64:30000000");
    EXPECT_TRUE(Becomes("metadata xesam:url", FileUriOf(Track("plain.mp3"))));
    EXPECT_TRUE(Becomes("status", "Playing"));
    // Stopped, there is no place to move, and followers are told.
    Playerctl("stop");
    ASSERT_TRUE(Becomes("status", "Stopped"));
    EXPECT_NE(Call("org.freedesktop.DBus.Properties.Get",
                   "string:org.mpris.MediaPlayer2.Player string:CanSeek")
                  .output.find("boolean false"),
              std::string::npos);
    // Get answers only those who ask; here the change must also have come as a PropertiesChanged
    // signal, caught by the monitor's second rule.
    EXPECT_TRUE(testing::WaitUntil(
        [&] {
            return std::regex_search(testing::ReadFile(heardFile),
                                     std::regex(R"("CanSeek"\s+variant\s+boolean false)"));
        },
        5s))
        << testing::ReadFile(heardFile);
}

// A player of another program folder is another scope: it takes a name of
// its own, and the options of each folder's program reach their own player.
TEST_F(MprisProcessTest, APlayerOfAnotherFolderTakesANameOfItsOwn) {
    auto first = Start({Track("tagged.mp3")});
    ASSERT_TRUE(Becomes("status", "Playing"));
    fs::create_directory(dir / "other");
    const std::string otherProgram = dir / "other/korimba";
    // The same program under the same file name, so only the folder tells the two apart.
    fs::copy_file(program, otherProgram);
    auto second = Start({Track("plain.mp3")}, otherProgram);
    // The first player holds the plain name, so the second adds its process number: as process
    // 4242 it would be korimba.instance4242.
    const std::string secondName = "korimba.instance" + std::to_string(second->Pid());
    EXPECT_TRUE(
        testing::WaitUntil([&] { return Playerctl("status", secondName) == "Playing"; }, 5s));
    EXPECT_EQ(Playerctl("metadata xesam:url", secondName), FileUriOf(Track("plain.mp3")));

    EXPECT_EQ(Run(otherProgram + " --play-pause").status, 0);
    EXPECT_TRUE(
        testing::WaitUntil([&] { return Playerctl("status", secondName) == "Paused"; }, 5s));
    // Asked once the second has paused: the command must have reached that player alone.
    EXPECT_EQ(Playerctl("status"), "Playing");
}

TEST_F(MprisProcessTest, WithoutASessionBusThePlayerRunsAndSaysSoOnce) {
    // Start would hand over the bus address, so this player gets an environment of its own. The
    // empty address counts as none, and the runtime folder has no bus socket.
    auto player = std::make_unique<testing::ChildProcess>(
        program, std::vector<std::string>{Track("tagged.mp3")},
        std::map<std::string, std::string>{{"DBUS_SESSION_BUS_ADDRESS", ""},
                                           {"XDG_RUNTIME_DIR", dir / "run"}},
        testing::ChildOutput{{}, dir / "stderr.txt"});
    // Without a bus playerctl cannot tell when the player is up, so a fixed time has to do.
    std::this_thread::sleep_for(1500ms);
    // Looks without waiting: a player that had given up for want of a bus would have ended by now.
    ASSERT_FALSE(player->Wait(0ms));
    player->Signal(SIGTERM);
    // SIGTERM must lead to an orderly end with exit code 0, not to death by the signal.
    EXPECT_EQ(player->Wait(5s), 0);
    const std::string said = testing::ReadFile(dir / "stderr.txt");
    const auto first = said.find("MPRIS");
    EXPECT_NE(first, std::string::npos) << said;
    // Were the word missing, first + 1 would wrap round to 0 and this search would find nothing as
    // well; the check before it catches that case.
    EXPECT_EQ(said.find("MPRIS", first + 1), std::string::npos) << said;
    // A single line break: the notice takes one line, and nothing else was written to the standard
    // error.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

}  // namespace
}  // namespace korimba
