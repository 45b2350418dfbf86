#include "app/AppPaths.h"

#include <filesystem>
#include <system_error>

namespace korimba {

AppPaths BuildAppPaths(const std::string& executablePath) {
    AppPaths paths;
    paths.folder = std::filesystem::path(executablePath).parent_path().string();
    if (paths.folder.empty() || paths.folder.back() != '/') paths.folder += '/';
    paths.settingsPath = paths.folder + "dor3_setting.ini";
    paths.lockPath = paths.folder + "rock.txt";
    paths.listPath = paths.folder + "add.dat";
    paths.petPath = paths.folder + "data.dat";
    return paths;
}

std::string RunningExecutablePath() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : exe.string();
}

}  // namespace korimba
