// What the whole program writes when it exits: its settings, its pet and the
// list kept between runs, each in one replace, and nothing to a settings file beyond what it reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "common/RandomGenerator.h"
#include "pet/PetFile.h"
#include "pet/PetGrowth.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FolderEventCounter.h"
#include "tests/support/TempDir.h"

namespace korimba {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class ExitSavesTest : public ::testing::Test {
protected:
    ExitSavesTest() {
        fs::copy_file(KORIMBA_PROGRAM, program);
        fs::create_directory(dir / "run");
        fs::permissions(dir / "run", fs::perms::owner_all);
    }

    std::unique_ptr<testing::ChildProcess> Start() {
        auto child = std::make_unique<testing::ChildProcess>(
            program, std::vector<std::string>{},
            std::map<std::string, std::string>{{"QT_QPA_PLATFORM", "offscreen"},
                                               {"SDL_AUDIODRIVER", "dummy"},
                                               {"XDG_RUNTIME_DIR", dir / "run"}},
            testing::ChildOutput{"", dir / "stderr.txt"});
        EXPECT_TRUE(child->Started());
        return child;
    }

    // Up from the receiver on, the main window shortly after.
    void WaitUntilUp() {
        const auto receiverUp = [&] {
            std::error_code error;
            for (auto it = fs::recursive_directory_iterator(dir / "run", error);
                 it != fs::recursive_directory_iterator(); it.increment(error))
                if (it->path().filename().string().rfind("window.RADAZ3CENTER", 0) == 0)
                    return true;
            return false;
        };
        ASSERT_TRUE(testing::WaitUntil(receiverUp, 5s));
        std::this_thread::sleep_for(300ms);
    }

    std::string StartOf(const std::string& path, std::size_t size) const {
        std::ifstream in(path, std::ios::binary);
        std::string bytes(size, '\0');
        in.read(bytes.data(), std::streamsize(size));
        bytes.resize(static_cast<std::size_t>(in.gcount()));
        return bytes;
    }

    testing::TempDir dir;
    const std::string program = dir / "korimba";
    const std::string settingsPath = dir / "dor3_setting.ini";
};

// Every replace syncs its file to disk; under a busy disk each takes seconds
// after the user or the system asked the player to end.
TEST_F(ExitSavesTest, TheExitReplacesTheSettingsThePetAndTheListOnceEach) {
    dir.Write("dor3_setting.ini", "[Option]\nBitRate=24000\n");
    PetState pet;
    RandomGenerator random;
    CreatePet(pet, "ぽるかどん", random);
    ASSERT_TRUE(SavePet(pet, dir / "data.dat", random));
    auto player = Start();
    WaitUntilUp();
    testing::FolderEventCounter replaces(dir.Path(), IN_MOVED_TO);
    ASSERT_TRUE(replaces.Watching());
    player->Signal(SIGTERM);
    EXPECT_EQ(player->Wait(5s), 0);
    EXPECT_EQ(replaces.Counts(), (std::map<std::string, int>{
                                     {"dor3_setting.ini", 1}, {"data.dat", 1}, {"last.m3u", 1}}));
    PetState saved;
    EXPECT_EQ(LoadPet(saved, dir / "data.dat"), PetLoad::Loaded);
    EXPECT_EQ(saved.OwnerName, "ぽるかどん");
}

// 1 GiB, nearly all of it a hole after the player's own lines: read whole
// and rewritten at the exit, such a file once kept the player from ending.
TEST_F(ExitSavesTest, AHugeSettingsFileIsReadToItsLimitAndKept) {
    const std::string head = "[Option]\nBitRate=24000\n[Main]\nPlayMode=2\n";
    constexpr std::uintmax_t kHuge = std::uintmax_t(1) << 30;
    dir.Write("dor3_setting.ini", head);
    fs::resize_file(settingsPath, kHuge);
    auto player = Start();
    WaitUntilUp();
    player->Signal(SIGTERM);
    EXPECT_EQ(player->Wait(5s), 0);
    EXPECT_EQ(fs::file_size(settingsPath), kHuge);
    EXPECT_EQ(StartOf(settingsPath, head.size()), head);
    EXPECT_FALSE(fs::exists(dir / "data.dat"));  // no owner, no pet

    const std::string told = testing::ReadFile(dir / "stderr.txt");
    const std::string message = "korimba: " + settingsPath + " は 1 MiB を超えています";
    EXPECT_NE(told.find(message), std::string::npos) << told;
    EXPECT_EQ(told.find(message, told.find(message) + 1), std::string::npos) << told;
}

}  // namespace
}  // namespace korimba
