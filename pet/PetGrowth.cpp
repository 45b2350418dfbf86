/*
 * Turns finished tracks into growth of the pet and sets up a new one, writing straight into the
 * caller's PetState and keeping no state of its own. Length and bit rate give a size factor,
 * loudness picks a row of the feeding table, and that row scales the factor into amounts for the
 * five accumulators, which turn every step past 100 into a stat point. Each feeding also advances
 * the level counter, and a new level draws random gains for the major stats. The item event
 * re-seeds the caller's generator, so growing and creating a pet both run it after their other
 * draws.
 */
#include "pet/PetGrowth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "common/Cp932.h"

namespace korimba {

namespace {

constexpr int kCarryStep = 100;
constexpr int kTracksPerLevel = 100;
constexpr std::uint8_t kStatLimit = 255;
constexpr std::uint8_t kLevelLimit = 255;
constexpr int kItemChances = 200;
constexpr int kItemHit = 100;
constexpr int kItemNumbers = 100;
// Beyond this the bit-rate number only makes the accumulators saturate
// sooner; the cap keeps the size arithmetic far from overflow.
constexpr std::int64_t kBitRateNumberCap = 1'000'000'000;

// One cell of the feeding table: amount = e * times / per, truncated;
// per 0 is a dash, no call at all (a call with amount 0 still carries an
// accumulator that stands above 100).
struct Share {
    int times;
    int per;
};
constexpr Share kDash{0, 0};
constexpr int kMinorStats = 5;
using FeedRow = std::array<Share, kMinorStats>;
// Rows by loudness ratio r: 0 to 10, 11, 12, 13, 14 and more; columns
// MinorStat1 to MinorStat5, fed in that order.
constexpr std::int64_t kQuietestRatio = 10;
constexpr std::int64_t kLoudestRatio = 14;
constexpr std::array<FeedRow, 5> kFeeds{{
    {{kDash, kDash, kDash, {2, 1}, {2, 1}}},
    {{{1, 2}, {1, 2}, {1, 1}, {1, 1}, {1, 1}}},
    {{{1, 1}, {1, 1}, {1, 1}, {1, 2}, {1, 2}}},
    {{{1, 1}, {2, 1}, {1, 2}, {1, 4}, {1, 4}}},
    {{{3, 1}, kDash, {1, 1}, kDash, kDash}},
}};
static_assert(kFeeds.size() == kLoudestRatio - kQuietestRatio + 1);

// Reads digits up to the first other character: "128 kbit" gives 128, while empty text or a
// leading space gives 0. Capping at every digit keeps a long run of digits from overflowing.
std::int64_t LeadingNumber(std::string_view text) {
    std::int64_t number = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') break;
        number = std::min(number * 10 + (c - '0'), kBitRateNumberCap);
    }
    return number;
}

// e: the track's length times its bit rate, in steps of 100 (a 240-second
// track at 128 kbit gives 3). The length per hundred seconds is rounded to
// single precision before the product, which decides e where b lies next to
// a half.
std::int64_t SizeFactor(std::int32_t trackLength, std::string_view bitRateText) {
    const float perHundred = static_cast<float>(trackLength / 100.0);
    // Adding 50 before the division by 100 rounds to the nearest hundred: 240 seconds at 128 give
    // 307.2, then 357, then 3.
    const double b = std::nearbyint(
        static_cast<double>(perHundred) * static_cast<double>(LeadingNumber(bitRateText)) + 50);
    return static_cast<std::int64_t>(b) / 100;
}

// Ratios outside the table use its end rows. Ratio 12 picks index 2, where e = 3 yields the
// amounts 3, 3, 3, 1, 1.
const FeedRow& FeedFor(std::int64_t ratio) {
    if (ratio <= kQuietestRatio) return kFeeds[0];
    return kFeeds[static_cast<std::size_t>(std::min(ratio, kLoudestRatio) - kQuietestRatio)];
}

std::int16_t Amount(std::int64_t e, Share share) {
    return static_cast<std::int16_t>(std::min<std::int64_t>(
        e * share.times / share.per, std::numeric_limits<std::int16_t>::max()));
}

struct MinorPair {
    std::uint8_t& stat;
    std::uint8_t& carry;
};

// Returns references into pet, so writing through the pair changes the record itself. Numbers
// other than 1 to 4 reach the fifth stat.
MinorPair Minor(PetState& pet, int n) {
    switch (n) {
    case 1: return {pet.MinorStat1, pet.MinorCarry1};
    case 2: return {pet.MinorStat2, pet.MinorCarry2};
    case 3: return {pet.MinorStat3, pet.MinorCarry3};
    case 4: return {pet.MinorStat4, pet.MinorCarry4};
    default: return {pet.MinorStat5, pet.MinorCarry5};
    }
}

// The sum is taken as int and limited before it is narrowed. A draw of 0.5 gives a gain of 25.
std::int16_t MajorGain(std::int16_t stat, RandomGenerator& random) {
    const int gain = 10 + static_cast<int>(std::floor(random.NextUnit() * 30));
    return static_cast<std::int16_t>(std::min(stat + gain, int{kMajorStatLimit}));
}

int Draw(RandomGenerator& random, int range) {
    return static_cast<int>(std::floor(random.NextUnit() * range));
}

}  // namespace

void GrowPet(PetState& pet, std::int32_t loudCount, std::int32_t trackLength,
             std::string_view bitRateText, RandomGenerator& random) {
    if (pet.OwnerName.empty() || trackLength <= 0) return;

    const std::int64_t e = SizeFactor(trackLength, bitRateText);
    const auto ratio =
        static_cast<std::int64_t>(std::floor(static_cast<double>(loudCount) / trackLength));
    const FeedRow& feed = FeedFor(ratio);
    for (int n = 1; n <= kMinorStats; ++n) {
        const Share share = feed[static_cast<std::size_t>(n - 1)];
        if (share.per != 0) AddToMinorStat(pet, n, Amount(e, share));
    }

    pet.LevelCarry = static_cast<std::uint8_t>(pet.LevelCarry + 1);
    if (pet.LevelCarry >= kTracksPerLevel) {
        // The counter restarts even at the top level, where the major stats no longer grow.
        pet.LevelCarry = static_cast<std::uint8_t>(pet.LevelCarry - kTracksPerLevel);
        if (pet.Level < kLevelLimit) {
            ++pet.Level;
            pet.MajorStat1 = MajorGain(pet.MajorStat1, random);
            pet.MajorStat2 = MajorGain(pet.MajorStat2, random);
        }
    }
    TryFindItem(pet, random);
}

void AddToMinorStat(PetState& pet, int n, std::int16_t amount) {
    const MinorPair minor = Minor(pet, n);
    int sum = minor.carry + amount;
    // A carry of 98 fed 3 makes 101, so one point is gained and 1 is kept; exactly 100 waits for
    // the next call. At the stat's limit the 100 is still taken off.
    if (sum > kCarryStep) {
        sum -= kCarryStep;
        if (minor.stat < kStatLimit) ++minor.stat;
    }
    minor.carry = static_cast<std::uint8_t>(std::clamp(sum, 0, 255));
}

void TryFindItem(PetState& pet, RandomGenerator& random) {
    random.SeedFromClock();
    if (Draw(random, kItemChances) != kItemHit) return;
    const auto item = static_cast<std::uint8_t>(Draw(random, kItemNumbers));
    std::int16_t slot = 0;
    if (FindItemSlot(pet, item, slot)) pet.Items[static_cast<std::size_t>(slot)] = item;
}

// Relies on the slots being filled from the front without gaps: an item behind an empty slot would
// not be noticed as owned.
bool FindItemSlot(const PetState& pet, std::uint8_t item, std::int16_t& slot) {
    for (std::int16_t i = 0; i < kItemSlots; ++i) {
        const std::uint8_t held = pet.Items[static_cast<std::size_t>(i)];
        if (held == item) return false;
        if (held == 0) {
            slot = i;
            return true;
        }
    }
    return false;
}

void CreatePet(PetState& pet, const std::string& name, RandomGenerator& random) {
    // The reset comes before name is read, so name must not refer to this pet's own OwnerName.
    pet = PetState{};
    pet.OwnerName = name;
    const std::string bytes = Utf8ToCp932(name);
    std::copy_n(bytes.begin(), std::min<std::size_t>(bytes.size(), kOwnerNameBytes),
                pet.OwnerNameBytes.begin());

    // All stats are drawn before all carries; merging the two loops would hand the same random
    // sequence to different fields.
    for (int n = 1; n <= kMinorStats; ++n)
        Minor(pet, n).stat = static_cast<std::uint8_t>(Draw(random, 5));
    for (int n = 1; n <= kMinorStats; ++n)
        Minor(pet, n).carry = static_cast<std::uint8_t>(Draw(random, 80));
    pet.MajorStat1 = static_cast<std::int16_t>(Draw(random, 150) + 150);
    pet.MajorStat2 = static_cast<std::int16_t>(Draw(random, 150) + 150);
    TryFindItem(pet, random);
}

}  // namespace korimba
