#pragma once

#include <string>

namespace korimba {

// Where the program keeps its files. Set once at the very start and never
// changed.
//
// The state files live in the program's own folder when it is a folder for
// state (see MakeStateFolder) that this user may write into, and it is not
// the bin folder of an installation (an installation puts kInstalledMarker
// beside it): a build folder, or a copy the user keeps in a folder of their
// own. Otherwise, as for a program installed under /usr or /usr/local or one
// in a folder that others may write too, they live in "korimba/" under the
// user's configuration folder ($XDG_CONFIG_HOME, else ~/.config). Without a
// configuration folder they stay in the program's folder, if it may keep
// them.
struct AppPaths {
    std::string folder;        // the program's folder; ends in "/"
    std::string stateFolder;   // the folder of the files below; ends in "/"
    std::string settingsPath;  // "dor3_setting.ini"
    std::string lockPath;      // "rock.txt", hand-over lock
    std::string listPath;      // "add.dat", hand-over list
    std::string petPath;       // "data.dat", the pet save file
    std::string lastListPath;  // "last.m3u", the list kept between runs
};

// What an installation puts beside its bin folder, relative to that folder.
inline constexpr const char* kInstalledMarker = "../share/metainfo/korimba.metainfo.xml";

// The paths for a program whose executable file is executablePath, with its
// state files in stateFolder (ending in "/"), or in its own folder when
// stateFolder is empty.
AppPaths BuildAppPaths(const std::string& executablePath, const std::string& stateFolder = {});

// The folder of the state files of a program in programFolder (ending in
// "/") by the rule above, with configHome the user's configuration folder
// (ending in "/", empty when there is none).
std::string StateFolderFor(const std::string& programFolder, const std::string& configHome);

// The user's configuration folder: $XDG_CONFIG_HOME when it is absolute,
// else ".config" in the home folder ($HOME, else the user's entry in the
// password database); ends in "/"; empty when none is known.
std::string ConfigHome();

// Makes the state folder, private to this user (0700), with any missing
// folders above it, when it does not exist yet, and tells whether it may
// keep the state: no one else may put names or links among the state files
// or rename the folder and put another in its place. So it must be a folder
// of this user's that neither its group nor others may write, in a folder
// whose names are kept from others (NamesKeptFromOthers, common/FileIo.h);
// a link to it counts only when this user made it in such a folder too.
// Empty when it may; otherwise why not, for the user: the system's reason
// when it cannot be made, or what is wrong with the one that stands there.
std::string MakeStateFolder(const AppPaths& paths);

// The paths of a player whose state folder cannot be used: no state file is
// named, so none is read or written; the folders stay.
AppPaths WithoutStateFiles(const AppPaths& paths);

// The running executable, from /proc/self/exe; empty if that cannot be read.
std::string RunningExecutablePath();

// The paths of the running program, its state folder chosen by the rule.
AppPaths RunningAppPaths();

}  // namespace korimba
