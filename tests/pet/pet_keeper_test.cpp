#include "pet/PetKeeper.h"

#include <gtest/gtest.h>

#include "pet/PetFile.h"
#include "pet/PetGrowth.h"
#include "tests/pet/PetTestSupport.h"
#include "tests/support/TempDir.h"

namespace korimba {
namespace {

class PetKeeperTest : public ::testing::Test {
protected:
    testing::TempDir dir;
    const std::string petPath = dir / "data.dat";
    RandomGenerator random;
    TrackInfo trackInfo;
    std::int32_t loudCount = 0;
    PetKeeper keeper{{trackInfo, loudCount, petPath, random}};
};

TEST_F(PetKeeperTest, GrowsFromTheTrackAsItIsWhenTheTrackEnds) {
    CreatePet(keeper.petState, "ぽるかどん", random);
    keeper.petState.MinorCarry1 = keeper.petState.MinorCarry3 = 0;
    trackInfo.TrackLength = 240;
    trackInfo.BitRateText = "320kbit";
    loudCount = 3360;  // r 14, e 8
    keeper.GrowPet();
    EXPECT_EQ(keeper.petState.MinorCarry1, 24);
    EXPECT_EQ(keeper.petState.MinorCarry3, 8);
    EXPECT_EQ(keeper.petState.LevelCarry, 1);
}

TEST_F(PetKeeperTest, ThePetSurvivesARestart) {
    keeper.LoadPet();
    EXPECT_EQ(keeper.petState, PetState{});
    keeper.SavePet();
    EXPECT_FALSE(std::filesystem::exists(petPath)) << "no owner, no file";

    CreatePet(keeper.petState, "ぽるかどん", random);
    trackInfo.TrackLength = 200;
    trackInfo.BitRateText = "128kbit";
    keeper.GrowPet();
    keeper.SavePet();

    PetKeeper restarted{{trackInfo, loudCount, petPath, random}};
    restarted.LoadPet();
    EXPECT_EQ(restarted.petState, keeper.petState);
}

TEST_F(PetKeeperTest, ASaveFileThatCannotBeReadIsNotWrittenOver) {
    PetState saved = testing::OwnedPet();
    ASSERT_TRUE(korimba::SavePet(saved, petPath, random));
    const std::string bytes = testing::ReadFile(petPath);

    PetKeeper unlucky{{trackInfo, loudCount, petPath, random, testing::ReadFails}};
    unlucky.LoadPet();
    EXPECT_EQ(unlucky.petState, PetState{});
    CreatePet(unlucky.petState, "new", random);  // a new owner in the about box
    unlucky.SavePet();
    EXPECT_EQ(testing::ReadFile(petPath), bytes);
    EXPECT_FALSE(std::filesystem::exists(petPath + ".bad"));
}

}  // namespace
}  // namespace korimba
