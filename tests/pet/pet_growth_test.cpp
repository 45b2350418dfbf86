/*
 * Checks how a played track makes a pet grow, how items are found and how a new pet is drawn.
 * GrowPet turns loud count, length and bit rate text into amounts for five carries, each feeding
 * its own minor stat through AddToMinorStat, while a separate level carry counts tracks. Most
 * tests change a few fields of an owned pet and compare the outcome with a table. Tests of random
 * gains copy the generator before the call and repeat its draws, so the order of draws is part of
 * what they fix.
 */
#include "pet/PetGrowth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include "tests/pet/PetTestSupport.h"

namespace korimba {
namespace {

using Five = std::array<int, 5>;

Five Carries(const PetState& pet) {
    return {pet.MinorCarry1, pet.MinorCarry2, pet.MinorCarry3, pet.MinorCarry4, pet.MinorCarry5};
}
Five Stats(const PetState& pet) {
    return {pet.MinorStat1, pet.MinorStat2, pet.MinorStat3, pet.MinorStat4, pet.MinorStat5};
}
void SetCarries(PetState& pet, int value) {
    for (std::uint8_t* carry :
         {&pet.MinorCarry1, &pet.MinorCarry2, &pet.MinorCarry3, &pet.MinorCarry4, &pet.MinorCarry5})
        *carry = static_cast<std::uint8_t>(value);
}

// One call of GrowPet. In the rows, r is the loud count divided by the length and rounded down.
// The sizes fit b = length / 100 * kbit + 50, rounded, with e = b / 100 rounded down: 240 s at 320
// kbit gives 768 + 50 = 818 and e 8. An r of 14 then adds 3e to carry 1 and e to carry 3, which is
// 24 and 8.
struct FeedCase {
    const char* what;
    std::int32_t loudCount;
    std::int32_t trackLength;
    const char* bitRateText;
    // Given to all five carries before the call. At 150, even an amount of 0 moves 100 into a
    // point and leaves 50, while a stat that is not called keeps 150.
    int startCarry;
    Five carries;
    Five stats;
};
void PrintTo(const FeedCase& c, std::ostream* out) { *out << c.what; }

// e = 8 for 240 s at 320 kbit, so e/2 and e/4 differ from e; e = 3 for
// 240 s at 128 kbit truncates e/2 to 1 and e/4 to 0.
const FeedCase kFeedCases[] = {
    {"quiet 240 s at 128 kbit: r 0, e 3", 0, 240, "128kbit", 0, {0, 0, 0, 6, 6}, {}},
    {"r 10 is still the quiet row", 2400, 240, "320kbit", 0, {0, 0, 0, 16, 16}, {}},
    {"r is floored: 10.99 is 10", 2639, 240, "320kbit", 0, {0, 0, 0, 16, 16}, {}},
    {"r 11", 2640, 240, "320kbit", 0, {4, 4, 8, 8, 8}, {}},
    {"r 12", 2880, 240, "320kbit", 0, {8, 8, 8, 4, 4}, {}},
    {"r 13", 3120, 240, "320kbit", 0, {8, 16, 4, 2, 2}, {}},
    {"r 14", 3360, 240, "320kbit", 0, {24, 0, 8, 0, 0}, {}},
    {"r 90 takes the last row", 21600, 240, "320kbit", 0, {24, 0, 8, 0, 0}, {}},
    {"r 11 with e 3 truncates e/2", 2640, 240, "128kbit", 0, {1, 1, 3, 3, 3}, {}},
    {"r 13 with e 3 truncates e/4 to 0", 3120, 240, "128kbit", 0, {3, 6, 1, 0, 0}, {}},
    {"b 299.5 rounds to 300: e 3", 0, 50, "499kbit", 0, {0, 0, 0, 6, 6}, {}},
    {"length per hundred at single precision: b 99.4999 gives e 0",
     0,
     3,
     "1650kbit",
     0,
     {0, 0, 0, 0, 0},
     {}},
    {"-kbit has no number: e 0", 0, 240, "-kbit", 0, {0, 0, 0, 0, 0}, {}},
    // Carries above 100 show which cells call with amount 0 and which are
    // dashes (no call).
    {"-kbit, quiet: only stats 4 and 5 are called",
     0,
     240,
     "-kbit",
     150,
     {150, 150, 150, 50, 50},
     {0, 0, 0, 1, 1}},
    {"VBR形式, r 14: only stats 1 and 3 are called",
     3360,
     240,
     "VBR形式",
     150,
     {50, 150, 50, 150, 150},
     {1, 0, 1, 0, 0}},
    {"VBR形式, r 12: every stat is called",
     2880,
     240,
     "VBR形式",
     150,
     {50, 50, 50, 50, 50},
     {1, 1, 1, 1, 1}},
    {"a huge WAV rate saturates the accumulators",
     0,
     36000,
     "1411200bit/s",
     0,
     {0, 0, 0, 255, 255},
     {0, 0, 0, 1, 1}},
};

class FeedTest : public ::testing::TestWithParam<FeedCase> {};

TEST_P(FeedTest, FeedsTheMinorStatsByLoudnessAndSize) {
    const FeedCase& c = GetParam();
    RandomGenerator random;
    PetState pet = testing::OwnedPet();
    SetCarries(pet, c.startCarry);
    GrowPet(pet, c.loudCount, c.trackLength, c.bitRateText, random);
    EXPECT_EQ(Carries(pet), c.carries);
    EXPECT_EQ(Stats(pet), c.stats);
    // One track counts once towards the level, whatever its loudness or size.
    EXPECT_EQ(pet.LevelCarry, 1);
}

INSTANTIATE_TEST_SUITE_P(GrowPet, FeedTest, ::testing::ValuesIn(kFeedCases));

// With the level carry at 99, a single accepted track would raise the level, so one call that gets
// past the check shows at once. The loud count is divided by the length, so a length of 0 has to
// be turned away before that.
TEST(GrowPet, ChangesNothingWithoutOwnerOrLength) {
    RandomGenerator random;
    PetState noOwner;
    noOwner.LevelCarry = 99;
    const PetState before = noOwner;
    for (int i = 0; i < 1000; ++i) GrowPet(noOwner, 3360, 240, "320kbit", random);
    EXPECT_EQ(noOwner, before);

    PetState owned = testing::OwnedPet();
    owned.LevelCarry = 99;
    const PetState ownedBefore = owned;
    for (const std::int32_t length : {0, -5}) {
        GrowPet(owned, 3360, length, "320kbit", random);
        EXPECT_EQ(owned, ownedBefore) << length;
    }
}

// Above 100, the stat gains one point and the carry loses 100: 95 + 6 = 101 leaves 1. The cut to
// 255 comes after that step, so 200 + 32767 still gives one point and ends at 255, not at 155.
struct AddCase {
    int carry;
    int stat;
    int amount;
    int carryAfter;
    int statAfter;
};
void PrintTo(const AddCase& c, std::ostream* out) {
    *out << "carry " << c.carry << " stat " << c.stat << " plus " << c.amount;
}

const AddCase kAddCases[] = {
    {94, 0, 6, 100, 0},  // exactly 100 does not carry
    {95, 0, 6, 1, 1},    // 101 carries one point
    {100, 7, 0, 100, 7},     {101, 7, 0, 1, 8},
    {50, 255, 60, 10, 255},   // the stat stops at 255, the carry is still taken
    {0, 0, 250, 150, 1},      // one point per call at most
    {200, 3, 32767, 255, 4},  // the sum stays at 255 rather than wrapping
    {5, 3, -10, 0, 3},
};

class AddToMinorStatTest : public ::testing::TestWithParam<std::tuple<int, AddCase>> {};

// n counts from 1, hence the n - 1 in the arrays. The other four pairs must keep 33 and 0, which
// catches a write to the wrong field.
TEST_P(AddToMinorStatTest, CarriesAboveOneHundredIntoItsOwnStatOnly) {
    const auto [n, c] = GetParam();
    PetState pet = testing::OwnedPet();
    SetCarries(pet, 33);
    std::array<std::uint8_t*, 5> stats{&pet.MinorStat1, &pet.MinorStat2, &pet.MinorStat3,
                                       &pet.MinorStat4, &pet.MinorStat5};
    std::array<std::uint8_t*, 5> carries{&pet.MinorCarry1, &pet.MinorCarry2, &pet.MinorCarry3,
                                         &pet.MinorCarry4, &pet.MinorCarry5};
    *stats[n - 1] = static_cast<std::uint8_t>(c.stat);
    *carries[n - 1] = static_cast<std::uint8_t>(c.carry);

    AddToMinorStat(pet, n, static_cast<std::int16_t>(c.amount));

    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(*carries[i - 1], i == n ? c.carryAfter : 33) << "carry " << i;
        EXPECT_EQ(*stats[i - 1], i == n ? c.statAfter : 0) << "stat " << i;
    }
}

// Range leaves out its end, so n runs from 1 to 5, and eight rows make 40 tests.
INSTANTIATE_TEST_SUITE_P(GrowPet, AddToMinorStatTest,
                         ::testing::Combine(::testing::Range(1, 6),
                                            ::testing::ValuesIn(kAddCases)));

TEST(GrowPet, LevelRisesAtEveryHundredthTrackWithMajorGainsFromTwoDraws) {
    RandomGenerator random;
    random.Seed(7);
    PetState pet = testing::OwnedPet();
    pet.MajorStat1 = 200;
    pet.MajorStat2 = 300;
    // The second round shows that counting starts over after a level, not just from a new pet.
    for (int level = 1; level <= 2; ++level) {
        for (int track = 1; track < 100; ++track) GrowPet(pet, 0, 240, "128kbit", random);
        EXPECT_EQ(pet.Level, level - 1);
        EXPECT_EQ(pet.LevelCarry, 99);

        random.Seed(static_cast<std::uint64_t>(level));
        // The copy has to be taken after seeding and before GrowPet, so that it yields the same
        // two numbers, the first for stat 1 and the second for stat 2. A draw of 0.5 gives 10 + 15
        // = 25.
        RandomGenerator expected = random;
        const int gain1 = 10 + static_cast<int>(std::floor(expected.NextUnit() * 30));
        const int gain2 = 10 + static_cast<int>(std::floor(expected.NextUnit() * 30));
        const int major1 = pet.MajorStat1, major2 = pet.MajorStat2;
        GrowPet(pet, 0, 240, "128kbit", random);
        EXPECT_EQ(pet.Level, level);
        EXPECT_EQ(pet.LevelCarry, 0);
        EXPECT_EQ(pet.MajorStat1, major1 + gain1);
        EXPECT_EQ(pet.MajorStat2, major2 + gain2);
    }
}

TEST(GrowPet, CapsLevelAtTwoHundredFiftyFiveAndMajorStatsAtTenThousand) {
    RandomGenerator random;
    PetState top = testing::OwnedPet();
    top.Level = 255;
    top.LevelCarry = 99;
    top.MajorStat1 = 500;
    top.MajorStat2 = 600;
    // At the top level the hundredth track still resets the carry, but it brings no major gains.
    GrowPet(top, 0, 240, "128kbit", random);
    EXPECT_EQ(top.Level, 255);
    EXPECT_EQ(top.LevelCarry, 0);
    EXPECT_EQ(top.MajorStat1, 500);
    EXPECT_EQ(top.MajorStat2, 600);

    // The smallest gain is 10, so 9990 reaches the limit with any draw and the other starts would
    // pass it; the result does not depend on the generator.
    for (const std::int16_t start : {9990, 9999, 10000}) {
        PetState pet = testing::OwnedPet();
        pet.LevelCarry = 99;
        pet.MajorStat1 = start;
        pet.MajorStat2 = start;
        GrowPet(pet, 0, 240, "128kbit", random);
        EXPECT_EQ(pet.Level, 1);
        EXPECT_EQ(pet.MajorStat1, kMajorStatLimit) << start;
        EXPECT_EQ(pet.MajorStat2, kMajorStatLimit) << start;
    }
}

// A 0 in items marks an empty slot, and slots count from 0: with 5, 7 and 9 owned, a new item 3
// goes to slot 3. Item 0 is refused, as it could not be told from an empty slot.
struct SlotCase {
    const char* what;
    std::array<std::uint8_t, kItemSlots> items;
    std::uint8_t item;
    bool found;
    std::int16_t slot;
};
void PrintTo(const SlotCase& c, std::ostream* out) { *out << c.what; }

const SlotCase kSlotCases[] = {
    {"empty slots: the first", {}, 42, true, 0},
    {"after the owned ones", {5, 7, 9}, 3, true, 3},
    {"an owned item", {5, 7, 9}, 7, false, -1},
    {"full slots", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 99, false, -1},
    {"an owned item in the last slot",
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
     15,
     false,
     -1},
    {"item 0 with empty slots", {}, 0, false, -1},
    {"item 0 after owned ones", {5, 7}, 0, false, -1},
};

class FindItemSlotTest : public ::testing::TestWithParam<SlotCase> {};

TEST_P(FindItemSlotTest, FindsTheFirstFreeSlotForANewItem) {
    const SlotCase& c = GetParam();
    PetState pet = testing::OwnedPet();
    pet.Items = c.items;
    std::int16_t slot = -1;
    EXPECT_EQ(FindItemSlot(pet, c.item, slot), c.found);
    EXPECT_EQ(slot, c.slot);
}

INSTANTIATE_TEST_SUITE_P(GrowPet, FindItemSlotTest, ::testing::ValuesIn(kSlotCases));

// The event re-seeds from the clock, so only what it may store is fixed:
// about one find in 200 tries, never item 0, never an item twice, the
// filled slots first, nothing once all are full.
TEST(TryFindItem, StoresNewItemsAboutOnceInTwoHundredTries) {
    RandomGenerator random;
    PetState pet = testing::OwnedPet();
    int finds = 0;
    constexpr int kTries = 100000;
    for (int i = 0; i < kTries; ++i) {
        TryFindItem(pet, random);
        if (pet.Items[0] != 0) {
            EXPECT_LE(pet.Items[0], 99);
            ++finds;
            // Emptying the slot keeps the tries alike: the next find lands in slot 0 again, and no
            // owned item can turn it away.
            pet.Items[0] = 0;
        }
    }
    // 500 expected less the one in a hundred draws of item 0; 6 sigma apart.
    EXPECT_GT(finds, 360);
    // About 495 finds are expected with a deviation near 22, so six deviations reach from roughly
    // 362 to 628.
    EXPECT_LT(finds, 630);

    // Filling 15 slots takes about 15 * 200 = 3000 tries and some more for repeated items, far
    // below the limit.
    PetState filling = testing::OwnedPet();
    for (int i = 0; i < kTries; ++i) TryFindItem(filling, random);
    const auto& items = filling.Items;
    EXPECT_EQ(std::count(items.begin(), items.end(), 0), 0) << "all slots fill within 100000 tries";
    EXPECT_EQ(std::set<int>(items.begin(), items.end()).size(), items.size());
    EXPECT_LE(*std::max_element(items.begin(), items.end()), 99);

    const PetState full = filling;
    for (int i = 0; i < 20000; ++i) TryFindItem(filling, random);
    EXPECT_EQ(filling, full);
}

TEST(CreatePet, DrawsTheStartingStatsInOrderAndReplacesTheOldPet) {
    RandomGenerator random;
    random.Seed(1234);
    // Has to be copied before CreatePet draws from random. The old values set below differ from
    // what a new pet gets, so that leftovers show.
    RandomGenerator expected = random;
    PetState pet = testing::OwnedPet();
    pet.Level = 9;
    pet.LevelCarry = 50;
    pet.Seed = 77;
    pet.Items = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
    pet.OwnerNameBytes.fill(0x41);

    CreatePet(pet, " ぽるかどん ", random);

    const auto draw = [&expected](int range) {
        return static_cast<int>(std::floor(expected.NextUnit() * range));
    };
    Five stats, carries;
    for (int& stat : stats) stat = draw(5);
    for (int& carry : carries) carry = draw(80);
    EXPECT_EQ(Stats(pet), stats);
    EXPECT_EQ(Carries(pet), carries);
    // These draws go on from the ten above, so the two lines cannot change places.
    EXPECT_EQ(pet.MajorStat1, draw(150) + 150);
    EXPECT_EQ(pet.MajorStat2, draw(150) + 150);
    EXPECT_EQ(pet.Level, 0);
    EXPECT_EQ(pet.LevelCarry, 0);
    EXPECT_EQ(pet.Seed, 0);
    EXPECT_EQ(std::count(pet.Items.begin() + 1, pet.Items.end(), 0), kItemSlots - 1);
    EXPECT_EQ(pet.OwnerName, " ぽるかどん ");
    const std::string bytes(pet.OwnerNameBytes.begin(), pet.OwnerNameBytes.end());
    // Two blanks and five characters of two bytes each make 12 bytes in CP932; zeros fill the
    // field up to 30 and replace the 0x41 bytes set above.
    EXPECT_EQ(bytes,
              std::string(" \x82\xDB\x82\xE9\x82\xA9\x82\xC7\x82\xF1 ") + std::string(18, '\0'));
}

}  // namespace
}  // namespace korimba
