#include "app/AppPaths.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace korimba {
namespace {

TEST(AppPaths, AllFilesLiveInTheProgramsFolder) {
    const AppPaths paths = BuildAppPaths("/opt/korimba/bin/korimba");
    EXPECT_EQ(paths.folder, "/opt/korimba/bin/");
    EXPECT_EQ(paths.settingsPath, "/opt/korimba/bin/dor3_setting.ini");
    EXPECT_EQ(paths.lockPath, "/opt/korimba/bin/rock.txt");
    EXPECT_EQ(paths.listPath, "/opt/korimba/bin/add.dat");
    EXPECT_EQ(paths.petPath, "/opt/korimba/bin/data.dat");
    EXPECT_EQ(BuildAppPaths("/korimba").folder, "/");
}

TEST(AppPaths, RunningExecutableIsThisTest) {
    const std::string exe = RunningExecutablePath();
    EXPECT_EQ(std::filesystem::path(exe).filename(), "app_test");
    EXPECT_EQ(BuildAppPaths(exe).folder, std::filesystem::path(exe).parent_path().string() + "/");
}

}  // namespace
}  // namespace korimba
