/*
 * Checks the path of a pet to its save file and back. RecordOf packs the pet into 65 bytes with a
 * CRC, ScrambleRecord adds key bytes chosen by the seed and appends a trailer, and
 * UnscrambleRecord and PetOf undo these steps in reverse order. UnscrambleRecord only needs enough
 * bytes, while PetOf rejects a wrong CRC or values outside a pet's range.
 */
#include "pet/PetRecord.h"

#include <gtest/gtest.h>

#include <vector>

#include "pet/KeyTable.h"
#include "tests/pet/PetTestSupport.h"

namespace korimba {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::span<const std::uint8_t> AsBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The nine digits are the customary check input for CRCs. Empty input gives back the starting
// value, 0xFFFF.
TEST(Crc16Mcrf4xx, MatchesTheCatalogue) {
    EXPECT_EQ(Crc16Mcrf4xx(AsBytes("123456789")), 0x6F91);
    EXPECT_EQ(Crc16Mcrf4xx(AsBytes("")), 0xFFFF);
}

// Storing adds the key and takes off 255 when the sum is above 255: 200 + 100 = 300 is stored as
// 45. Reading subtracts the key and adds 255 when the result is below 0: 45 - 100 = -55 becomes
// 200. A plain 255 with key 1 is stored as 1 and reads back as 0.
struct ScrambleCase {
    std::uint8_t plain, key, stored, readBack;
};
void PrintTo(const ScrambleCase& c, std::ostream* out) {
    *out << int{c.plain} << " with key " << int{c.key};
}

// The wrap is by 255: a plain 255 survives only a key of 0 (the trailer
// carries the others).
const ScrambleCase kScrambleCases[] = {
    {200, 100, 45, 200}, {255, 0, 255, 255},   {0, 255, 255, 0}, {1, 255, 1, 1},
    {254, 1, 255, 254},  {100, 100, 200, 100}, {255, 1, 1, 0},   {255, 200, 200, 0},
};

class ScrambleTest : public ::testing::TestWithParam<ScrambleCase> {};

TEST_P(ScrambleTest, WrapsByTwoHundredFiftyFive) {
    const ScrambleCase& c = GetParam();
    EXPECT_EQ(ScrambleByte(c.plain, c.key), c.stored);
    EXPECT_EQ(UnscrambleByte(c.stored, c.key), c.readBack);
}

INSTANTIATE_TEST_SUITE_P(PetRecord, ScrambleTest, ::testing::ValuesIn(kScrambleCases));

TEST(KeyTable, IsOursAndCompiledIn) {
    const auto table = KeyTable();
    ASSERT_EQ(table.size(), kKeyTableSize);
    // The first bytes pet/tools/make_key_table.py writes.
    EXPECT_EQ(Bytes(table.begin(), table.begin() + 4), (Bytes{0x2E, 0x97, 0x5E, 0x99}));
}

PetRecord WithSeed(std::uint16_t seed) {
    PetRecord record{};
    // The seed is stored low byte first: 12345, or 0x3039, becomes 0x39 and 0x30.
    record[0] = static_cast<std::uint8_t>(seed & 0xFF);
    record[1] = static_cast<std::uint8_t>(seed >> 8);
    return record;
}

// A key table that is 0 everywhere but 100 at the bytes that offset uses.
Bytes KeysAt(std::size_t offset) {
    Bytes keys(kKeyTableSize, 0);
    // Record byte j takes its key from offset + j, and j starts at 2 because the seed bytes use no
    // key. The table therefore has to reach past offset + 64, which is 10063 for the largest
    // offset.
    for (std::size_t j = 2; j < kRecordSize; ++j) keys[offset + j] = 100;
    return keys;
}

TEST(ScrambleRecord, UsesTheSeedModuloTenThousandAsOffsetAndKeepsItPlain) {
    for (const auto& [seed, offset] :
         {std::pair{0, 0}, {9999, 9999}, {10000, 0}, {12345, 2345}, {32767, 2767}}) {
        PetRecord plain = WithSeed(static_cast<std::uint16_t>(seed));
        // Bytes 2 and 64 are the first and last scrambled ones, so an offset wrong by one, either
        // way, meets a key of 0 at one end. With key 100, 200 is stored as 45, an empty byte as
        // 100 and 7 as 107.
        plain[2] = 200;
        plain[64] = 7;
        const std::string file = ScrambleRecord(plain, KeysAt(static_cast<std::size_t>(offset)));
        ASSERT_EQ(file.size(), kSaveFileSize);
        EXPECT_EQ(static_cast<std::uint8_t>(file[0]), plain[0]) << seed;
        EXPECT_EQ(static_cast<std::uint8_t>(file[1]), plain[1]) << seed;
        EXPECT_EQ(static_cast<std::uint8_t>(file[2]), 45) << seed;
        EXPECT_EQ(static_cast<std::uint8_t>(file[3]), 100) << seed;
        EXPECT_EQ(static_cast<std::uint8_t>(file[64]), 107) << seed;
        EXPECT_EQ(UnscrambleRecord(file, KeysAt(static_cast<std::size_t>(offset))), plain) << seed;
    }
}

TEST(ScrambleRecord, CarriesEveryTwoHundredFiftyFiveInTheTrailer) {
    RandomGenerator random;
    random.Seed(99);
    const auto byte = [&random] { return static_cast<std::uint8_t>(random.NextUnit() * 256); };
    Bytes keys(kKeyTableSize);
    // About a tenth of the keys are 0, the one key under which a 255 survives without the trailer,
    // so both cases occur.
    for (auto& key : keys) key = random.NextUnit() < 0.1 ? 0 : byte();

    std::vector<PetRecord> records;
    // Starts at 2 because the seed bytes are stored plain. The 63 positions with 20 rounds each,
    // and the record of 255s added below, make 1261 records.
    for (std::size_t position = 2; position < kRecordSize; ++position)
        for (int round = 0; round < 20; ++round) {
            PetRecord plain;
            for (auto& b : plain) b = byte();
            plain[position] = 255;
            records.push_back(plain);
        }
    PetRecord all;
    all.fill(255);
    records.push_back(all);

    for (const PetRecord& plain : records) {
        const std::string file = ScrambleRecord(plain, keys);
        ASSERT_EQ(UnscrambleRecord(file, keys), plain);
        // A reader of the 65-byte record alone gets every other byte back
        // unchanged, and a 255 as 0 or, with key 0, as 255.
        const auto alone = UnscrambleRecord(std::string_view(file).substr(0, kRecordSize), keys);
        ASSERT_TRUE(alone);
        for (std::size_t j = 0; j < kRecordSize; ++j)
            if (plain[j] != 255)
                ASSERT_EQ((*alone)[j], plain[j]) << j;
            else
                ASSERT_TRUE((*alone)[j] == 0 || (*alone)[j] == 255) << j;
    }
}

TEST(UnscrambleRecord, NeedsSixtyFiveBytes) {
    const Bytes keys(kKeyTableSize, 3);
    EXPECT_FALSE(UnscrambleRecord("", keys));
    EXPECT_FALSE(UnscrambleRecord(std::string(kRecordSize - 1, 'x'), keys));
    // The length alone decides here; the content is not judged until PetOf checks the CRC.
    EXPECT_TRUE(UnscrambleRecord(std::string(kRecordSize, 'x'), keys));
}

TEST(PetRecord, RoundTripsManyRandomPets) {
    RandomGenerator random;
    random.Seed(2024);
    for (int i = 0; i < 3000; ++i) {
        PetState pet = testing::RandomPet(random);
        // Stays within 0 to 32767, since PetOf takes no seed outside that range.
        pet.Seed = static_cast<std::int16_t>(random.NextUnit() * 32768);
        const auto file = ScrambleRecord(RecordOf(pet), KeyTable());
        const auto record = UnscrambleRecord(file, KeyTable());
        ASSERT_TRUE(record);
        ASSERT_EQ(PetOf(*record), pet) << i;
    }
}

TEST(PetRecord, KeepsAThirtyByteNameWhole) {
    RandomGenerator random;
    PetState pet;
    // Fifteen characters of two bytes fill all 30 bytes, so no zero byte marks the end and the
    // reader has to stop at the field's length.
    CreatePet(pet, "ぽるかどんぽるかどんぽるかどん", random);
    ASSERT_EQ(std::count(pet.OwnerNameBytes.begin(), pet.OwnerNameBytes.end(), 0), 0);
    const auto read = PetOf(RecordOf(pet));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->OwnerName, "ぽるかどんぽるかどんぽるかどん");
}

// A character that CP932 lacks, such as the emoji, is stored as a question mark.
struct NameCase {
    const char* typed;
    const char* readBack;
};
void PrintTo(const NameCase& c, std::ostream* out) { *out << "[" << c.typed << "]"; }

// Read back as CP932 up to the first zero byte and trimmed, except that a
// name of blanks only stays, or the pet would be lost.
const NameCase kNameCases[] = {
    {"ぽるかどん", "ぽるかどん"},
    {"  ｶﾀｶﾅ  ", "ｶﾀｶﾅ"},
    {"   ", "   "},
    {"a\tb", "a\tb"},
    {"①②", "①②"},
    {"😀x", "?x"},
};

class OwnerNameReadBackTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(OwnerNameReadBackTest, ReadsTheNameFromItsBytes) {
    RandomGenerator random;
    PetState pet;
    CreatePet(pet, GetParam().typed, random);
    const auto read = PetOf(RecordOf(pet));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->OwnerName, GetParam().readBack);
}

INSTANTIATE_TEST_SUITE_P(PetRecord, OwnerNameReadBackTest, ::testing::ValuesIn(kNameCases));

struct OutOfRangeCase {
    const char* what;
    void (*spoil)(PetState&);
};
void PrintTo(const OutOfRangeCase& c, std::ostream* out) { *out << c.what; }

// Records with a matching CRC that no pet can hold.
const OutOfRangeCase kOutOfRangeCases[] = {
    {"seed above 32767", [](PetState& p) { p.Seed = -1; }},
    {"major stat 1 above 10000", [](PetState& p) { p.MajorStat1 = 10001; }},
    {"major stat 2 negative", [](PetState& p) { p.MajorStat2 = -300; }},
    {"level carry 100", [](PetState& p) { p.LevelCarry = 100; }},
    {"item 100", [](PetState& p) { p.Items[0] = 100; }},
    {"an item twice",
     [](PetState& p) {
         p.Items = {4, 5, 4};
     }},
    {"an item after an empty slot",
     [](PetState& p) {
         p.Items = {4, 0, 5};
     }},
    {"no owner name", [](PetState& p) { p.OwnerNameBytes.fill(0); }},
};

class OutOfRangeTest : public ::testing::TestWithParam<OutOfRangeCase> {};

// RecordOf computes the CRC after the pet is spoiled, so the CRC matches and only the range check
// can refuse the record. The ASSERT before it shows that the same pet was accepted until then.
TEST_P(OutOfRangeTest, GivesNoPet) {
    RandomGenerator random;
    PetState pet;
    CreatePet(pet, "ぽるかどん", random);
    ASSERT_TRUE(PetOf(RecordOf(pet)));
    GetParam().spoil(pet);
    EXPECT_FALSE(PetOf(RecordOf(pet)));
}

INSTANTIATE_TEST_SUITE_P(PetRecord, OutOfRangeTest, ::testing::ValuesIn(kOutOfRangeCases));

// Covers the CRC's own bytes as well. A 16-bit CRC notices any change confined to a single byte,
// so none of the three flips can slip through.
TEST(PetRecord, AnyChangedByteBreaksTheCrc) {
    RandomGenerator random;
    PetState pet;
    CreatePet(pet, "ぽるかどん", random);
    const PetRecord good = RecordOf(pet);
    for (std::size_t j = 0; j < kRecordSize; ++j)
        for (const std::uint8_t flip : {0x01, 0x80, 0xFF}) {
            PetRecord bad = good;
            bad[j] ^= flip;
            EXPECT_FALSE(PetOf(bad)) << j << " " << int{flip};
        }
}

}  // namespace
}  // namespace korimba
