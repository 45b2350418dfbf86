/*
 * Checks how the keeper carries one pet through loading, growth and saving, with a save file in a
 * temporary directory. Each test loads first, then lets growth or a new owner change the state in
 * memory, and looks at that state or at the file. What an earlier load found also decides whether
 * a later save may write.
 */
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
    PetKeeper keeper{{petPath, random}};
};

TEST_F(PetKeeperTest, GrowsFromTheHeardTrack) {
    PetState saved;
    CreatePet(saved, "ぽるかどん", random);
    // Starting at zero makes the values checked below the growth itself.
    saved.MinorCarry1 = saved.MinorCarry3 = 0;
    ASSERT_TRUE(korimba::SavePet(saved, petPath, random));
    keeper.LoadPet();
    keeper.GrowPet(240, "320kbit", 3360);  // loud count: r 14, e 8
    EXPECT_EQ(keeper.State().MinorCarry1, 24);
    EXPECT_EQ(keeper.State().MinorCarry3, 8);
    EXPECT_EQ(keeper.State().LevelCarry, 1);
}

TEST_F(PetKeeperTest, ThePetSurvivesARestart) {
    keeper.LoadPet();
    EXPECT_EQ(keeper.State(), PetState{});
    keeper.SavePet();
    EXPECT_FALSE(std::filesystem::exists(petPath)) << "no owner, no file";

    keeper.NewPet("ぽるかどん");
    EXPECT_EQ(keeper.State().OwnerName, "ぽるかどん");
    keeper.GrowPet(200, "128kbit", 0);
    keeper.SavePet();

    // A second keeper on the same path plays the restarted program; it shares nothing with the
    // first but the file and the generator.
    PetKeeper restarted{{petPath, random}};
    restarted.LoadPet();
    EXPECT_EQ(restarted.State(), keeper.State());
}

TEST_F(PetKeeperTest, ASaveFileThatCannotBeReadIsNotWrittenOver) {
    PetState saved = testing::OwnedPet();
    ASSERT_TRUE(korimba::SavePet(saved, petPath, random));
    const std::string bytes = testing::ReadFile(petPath);

    PetKeeper unlucky{{petPath, random, testing::ReadFails}};
    // The keeper has to remember this failed load: the later save must write nothing, even though
    // the new pet has an owner.
    unlucky.LoadPet();
    EXPECT_EQ(unlucky.State(), PetState{});
    unlucky.NewPet("new");  // a new owner in the about box
    unlucky.SavePet();
    EXPECT_EQ(testing::ReadFile(petPath), bytes);
    EXPECT_FALSE(std::filesystem::exists(petPath + ".bad"));
}

}  // namespace
}  // namespace korimba
