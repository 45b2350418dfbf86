/*
 * Works out where the program's files lie and makes the folder they need. RunningAppPaths ties the
 * steps together: it builds the paths once to learn the program's folder, lets StateFolderFor
 * weigh that against ConfigHome, then builds them again with the folder chosen. Only
 * MakeStateFolder changes the disk, so it has to succeed before files can be written to a state
 * folder that is new.
 */
#include "app/AppPaths.h"

#include "common/TextHelpers.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace korimba {

namespace {

constexpr const char* kConfigHomeVariable = "XDG_CONFIG_HOME";
constexpr const char* kHomeVariable = "HOME";
constexpr const char* kConfigInHome = ".config/";
constexpr const char* kStateFolderName = "korimba/";

// Creating a file in a folder takes search permission as well as write permission, hence both
// flags. AT_EACCESS tests the effective user, the same one the owner is compared with. A folder
// that cannot be examined gives false.
bool OwnWritableFolder(const std::string& folder) {
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid() &&
           ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

bool Installed(const std::string& programFolder) {
    std::error_code error;
    return std::filesystem::is_regular_file(programFolder + kInstalledMarker, error);
}

std::string HomeFolder() {
    const char* home = std::getenv(kHomeVariable);
    if (home != nullptr && home[0] == '/') return home;
    const struct passwd* entry = ::getpwuid(::geteuid());
    return entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] == '/' ? entry->pw_dir
                                                                                   : "";
}

}  // namespace

AppPaths BuildAppPaths(const std::string& executablePath, const std::string& stateFolder) {
    AppPaths paths;
    paths.folder = WithTrailingSlash(std::filesystem::path(executablePath).parent_path().string());
    paths.stateFolder = stateFolder.empty() ? paths.folder : WithTrailingSlash(stateFolder);
    paths.settingsPath = paths.stateFolder + "dor3_setting.ini";
    paths.lockPath = paths.stateFolder + "rock.txt";
    paths.listPath = paths.stateFolder + "add.dat";
    paths.petPath = paths.stateFolder + "data.dat";
    return paths;
}

std::string StateFolderFor(const std::string& programFolder, const std::string& configHome) {
    // The marker counts even in a writable folder: root owns /usr/bin, and without that test would
    // keep its state there.
    if (configHome.empty() || (OwnWritableFolder(programFolder) && !Installed(programFolder)))
        return programFolder;
    return configHome + kStateFolderName;
}

std::string ConfigHome() {
    // A relative value is invalid by the XDG rules and is ignored.
    const char* config = std::getenv(kConfigHomeVariable);
    if (config != nullptr && config[0] == '/') return WithTrailingSlash(config);
    const std::string home = HomeFolder();
    return home.empty() ? std::string() : WithTrailingSlash(home) + kConfigInHome;
}

std::string MakeStateFolder(const AppPaths& paths) {
    std::error_code error;
    if (std::filesystem::is_directory(paths.stateFolder, error)) return {};
    // Made one level after the other, each for this user alone, as the XDG
    // rules want the configuration folder made.
    std::filesystem::path made;
    // "/home/a/.config/korimba/" comes as "/", "home", "a", ".config", "korimba" and an empty part
    // for the final slash; the first and last need no mkdir.
    for (const std::filesystem::path& part : std::filesystem::path(paths.stateFolder)) {
        made /= part;
        if (part.empty() || part == "/") continue;
        if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) return std::strerror(errno);
    }
    // EEXIST is also what mkdir reports for a plain file of that name, so the loop alone does not
    // prove that a folder stands here.
    if (std::filesystem::is_directory(paths.stateFolder, error)) return {};
    return std::strerror(ENOTDIR);
}

std::string RunningExecutablePath() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : exe.string();
}

AppPaths RunningAppPaths() {
    const std::string executable = RunningExecutablePath();
    const AppPaths beside = BuildAppPaths(executable);
    return BuildAppPaths(executable, StateFolderFor(beside.folder, ConfigHome()));
}

}  // namespace korimba
