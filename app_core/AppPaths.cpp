#include "app_core/AppPaths.h"

#include "common/FileIo.h"
#include "common/SystemErrors.h"
#include "common/TemporaryFiles.h"
#include "common/TextHelpers.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

namespace korimba {

namespace {

constexpr const char* kConfigHomeVariable = "XDG_CONFIG_HOME";
constexpr const char* kHomeVariable = "HOME";
constexpr const char* kConfigInHome = ".config/";
constexpr const char* kStateFolderName = "korimba/";
constexpr const char* kLinkOfOthers = "ほかのユーザーが置けたリンクです";
constexpr const char* kFolderOfAnotherUser = "ほかのユーザーのフォルダです";
constexpr const char* kFolderOthersMayWrite = "ほかのユーザーも書き込めるフォルダです";
constexpr const char* kInAFolderOthersMayChange =
    "ほかのユーザーが名前を変えられるフォルダの中にあります";

// Why an existing folder may not keep this user's state; empty when it may.
// Others must not be able to put names or links among the state files, nor
// to rename the folder and put one of theirs in its place: the folder is
// ours, no one else may write into it, and the folder it sits in keeps its
// names from others. A link to it counts only when nobody else could have
// put it there (TrustedTarget).
std::string Refusal(const std::string& folder) {
    std::string named = folder;
    while (named.size() > 1 && named.back() == '/') named.pop_back();
    const std::optional<std::string> trusted = TrustedTarget(named);
    if (!trusted) return kLinkOfOthers;
    struct stat info {};
    if (::lstat(trusted->c_str(), &info) != 0) return SystemErrorText(errno);
    if (!S_ISDIR(info.st_mode)) return SystemErrorText(ENOTDIR);
    if (info.st_uid != ::geteuid()) return kFolderOfAnotherUser;
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) return kFolderOthersMayWrite;
    const std::filesystem::path real(*trusted);
    if (!NamesKeptFromOthers(real.has_parent_path() ? real.parent_path().string() : "."))
        return kInAFolderOthersMayChange;
    return {};
}

bool OwnWritableFolder(const std::string& folder) {
    return Refusal(folder).empty() &&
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
    paths.lastListPath = paths.stateFolder + "last.m3u";
    return paths;
}

std::string StateFolderFor(const std::string& programFolder, const std::string& configHome) {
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
    if (!std::filesystem::exists(std::filesystem::symlink_status(paths.stateFolder, error))) {
        // Made one level after the other, each for this user alone, as the
        // XDG rules want the configuration folder made.
        std::filesystem::path made;
        for (const std::filesystem::path& part : std::filesystem::path(paths.stateFolder)) {
            made /= part;
            if (part.empty() || part == "/") continue;
            if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) return SystemErrorText(errno);
        }
    }
    return Refusal(paths.stateFolder);
}

AppPaths WithoutStateFiles(const AppPaths& paths) {
    AppPaths without = paths;
    without.settingsPath.clear();
    without.lockPath.clear();
    without.listPath.clear();
    without.petPath.clear();
    without.lastListPath.clear();
    return without;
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
