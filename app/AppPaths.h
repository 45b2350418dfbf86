#pragma once

#include <string>

namespace korimba {

// Where the program keeps its files. Set once at the very start and never
// changed.
//
// The state files live in the program's own folder when this user owns it
// and may write into it, and it is not the bin folder of an installation (an
// installation puts kInstalledMarker beside it): a build folder, or a copy
// the user keeps in a folder of their own. Otherwise, as for a program
// installed under /usr or /usr/local, they live in "korimba/" under the
// user's configuration folder ($XDG_CONFIG_HOME, else ~/.config). Without a
// configuration folder they stay in the program's folder.
struct AppPaths {
    std::string folder;        // the program's folder; ends in "/"
    std::string stateFolder;   // the folder of the files below; ends in "/"
    std::string settingsPath;  // "dor3_setting.ini"
    std::string lockPath;      // "rock.txt", hand-over lock
    std::string listPath;      // "add.dat", hand-over list
    std::string petPath;       // "data.dat", the pet save file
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
// folders above it, when it does not exist yet. Empty when it exists now;
// otherwise the system's reason.
std::string MakeStateFolder(const AppPaths& paths);

// The running executable, from /proc/self/exe; empty if that cannot be read.
std::string RunningExecutablePath();

// The paths of the running program, its state folder chosen by the rule.
AppPaths RunningAppPaths();

}  // namespace korimba
