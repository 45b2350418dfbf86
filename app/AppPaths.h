#pragma once

#include <string>

namespace korimba {

// Where the program keeps its files: all of them live in the program's own
// folder. Set once at the very start and never changed.
struct AppPaths {
    std::string folder;        // ends in "/"
    std::string settingsPath;  // "dor3_setting.ini"
    std::string lockPath;      // "rock.txt", hand-over lock
    std::string listPath;      // "add.dat", hand-over list
    std::string petPath;       // "data.dat", the pet save file
};

// The paths for a program whose executable file is executablePath.
AppPaths BuildAppPaths(const std::string& executablePath);

// The running executable, from /proc/self/exe; empty if that cannot be read.
std::string RunningExecutablePath();

}  // namespace korimba
