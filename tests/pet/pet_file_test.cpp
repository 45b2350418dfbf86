/*
 * Saves and loads a pet through a real file in a temporary directory and checks the result
 * reported, the state filled in and what is left on disk. The fixture starts with a seeded
 * generator and a created pet; most tests save that pet, then change, cut or lock the file and
 * load it into a fresh state. A load that gives no pet has to leave that state at its defaults.
 * Damaged files are moved aside under a new name, while a file that cannot be read stays in place.
 */
#include "pet/PetFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "pet/KeyTable.h"
#include "pet/PetRecord.h"
#include "tests/pet/PetTestSupport.h"
#include "tests/support/AddressSpaceLimit.h"
#include "tests/support/TempDir.h"

namespace korimba {
namespace {

using testing::ReadFile;

class PetFileTest : public ::testing::Test {
protected:
    // A fixed start, so that each case sees the same bytes on every run.
    PetFileTest() {
        random.Seed(1);
        CreatePet(pet, "ぽるかどん", random);
    }

    // Each call draws a new seed and leaves it in pet, so two calls give different bytes and
    // pet.Seed belongs to the latest file.
    std::string SavedFile() {
        EXPECT_TRUE(SavePet(pet, path, random));
        return ReadFile(path);
    }

    testing::TempDir dir;
    const std::string path = dir / "data.dat";
    RandomGenerator random;
    PetState pet;
};

TEST_F(PetFileTest, RoundTripsManyRandomPetsThroughTheFile) {
    random.Seed(5);
    for (int i = 0; i < 200; ++i) {
        pet = testing::RandomPet(random);
        ASSERT_TRUE(SavePet(pet, path, random));
        // New in every round, so that no value left from the round before can hide a field that
        // was not loaded.
        PetState loaded;
        ASSERT_EQ(LoadPet(loaded, path), PetLoad::Loaded);
        ASSERT_EQ(loaded, pet) << i;
    }
}

TEST_F(PetFileTest, DrawsAFreshPlainSeedAtEverySave) {
    random.Seed(3);
    const std::string first = SavedFile();
    const std::string second = SavedFile();
    ASSERT_EQ(first.size(), kSaveFileSize);
    const auto seedOf = [](const std::string& file) {
        // The seed is stored low byte first: 0x34 0x12 reads as 0x1234. The unsigned casts keep
        // bytes above 127 from turning negative.
        return static_cast<std::uint8_t>(file[0]) | static_cast<std::uint8_t>(file[1]) << 8;
    };
    EXPECT_EQ(seedOf(second), pet.Seed);
    EXPECT_LE(seedOf(second), 32767);
    EXPECT_NE(seedOf(first), seedOf(second));
    // Nothing but the seed changed between the saves, so the differing rest shows that the stored
    // bytes depend on it.
    EXPECT_NE(first.substr(2), second.substr(2));
}

TEST_F(PetFileTest, WithoutOwnerWritesNothing) {
    PetState noOwner;
    EXPECT_FALSE(SavePet(noOwner, path, random));
    EXPECT_FALSE(std::filesystem::exists(path));

    const std::string saved = SavedFile();
    // The refusal has to come before the file is opened for writing, or the earlier pet would be
    // lost.
    EXPECT_FALSE(SavePet(noOwner, path, random));
    EXPECT_EQ(ReadFile(path), saved);
}

TEST_F(PetFileTest, AFailedWriteLeavesTheOldFile) {
    const std::string saved = SavedFile();
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    pet.Level = 9;
    EXPECT_FALSE(SavePet(pet, path, random));
    EXPECT_EQ(ReadFile(path), saved);
    EXPECT_FALSE(SavePet(pet, dir / "missing/data.dat", random));
}

TEST_F(PetFileTest, MissingFileGivesNoPetAndCreatesNothing) {
    PetState fresh;
    EXPECT_EQ(LoadPet(fresh, path), PetLoad::NoFile);
    EXPECT_EQ(fresh, PetState{});
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));

    // A folder in the file's place counts as no file and is not moved aside as damaged.
    std::filesystem::create_directory(path);
    EXPECT_EQ(LoadPet(fresh, path), PetLoad::NoFile);
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

TEST_F(PetFileTest, ReadsARecordWithoutTrailerThatHoldsNo255) {
    pet.MajorStat1 = 200;
    pet.MajorStat2 = 201;
    // Rebuilds the record with the seed of the last save, so it matches the file just written. The
    // two seed bytes are skipped.
    const auto holds255 = [this] {
        const PetRecord record = RecordOf(pet);
        return std::count(record.begin() + 2, record.end(), 255) != 0;
    };
    std::string file;
    // Another save means another seed and so other bytes; this repeats until none of them is 255.
    // The trailer marks the 255s, so only such a record can do without it.
    do file = SavedFile();
    while (holds255());
    dir.Write("data.dat", file.substr(0, kRecordSize));
    PetState loaded;
    ASSERT_EQ(LoadPet(loaded, path), PetLoad::Loaded);
    EXPECT_EQ(loaded, pet);
}

// Only a file that was read and proved damaged is set aside; one that could
// not be read may hold a pet that a later start reads.
TEST_F(PetFileTest, AFileThatCannotBeReadStaysWhereItIs) {
    const std::string saved = SavedFile();
    PetState fresh;
    // The reader passed in replaces the real one, so the load fails although the file on disk is
    // intact.
    EXPECT_EQ(LoadPet(fresh, path, testing::ReadFails), PetLoad::Unreadable);
    EXPECT_EQ(fresh, PetState{});
    EXPECT_EQ(ReadFile(path), saved);
    EXPECT_FALSE(std::filesystem::exists(path + ".bad"));
}

TEST_F(PetFileTest, AFileWithoutReadPermissionStaysWhereItIs) {
    if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not stop root from reading";
    const std::string saved = SavedFile();
    std::filesystem::permissions(path, std::filesystem::perms::owner_write);
    PetState fresh;
    EXPECT_EQ(LoadPet(fresh, path), PetLoad::Unreadable);
    EXPECT_EQ(fresh, PetState{});
    // Reading has to be allowed again before the bytes can be compared.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    EXPECT_EQ(ReadFile(path), saved);
    EXPECT_FALSE(std::filesystem::exists(path + ".bad"));
}

TEST_F(PetFileTest, TheReaderTakesNoMoreThanTheRecordAndItsTrailer) {
    // 73 bytes are a whole save file, so the other 927 are left unread.
    EXPECT_EQ(ReadSaveFile(dir.Write("long", std::string(1000, 'a'))), std::string(73, 'a'));
    EXPECT_EQ(ReadSaveFile(dir.Write("short", "abc")), "abc");
    // An empty file was read, so it gives an empty string and not nullopt; a load then treats it
    // as damaged.
    EXPECT_EQ(ReadSaveFile(dir.Write("empty", "")), "");
    std::filesystem::create_directory(dir / "folder");
    // Opening a pipe that has no writer normally blocks, so a reader that did not turn it down
    // would hang this test.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    for (const std::string& none : {dir / "missing", dir / "folder", dir / "pipe", std::string()})
        EXPECT_EQ(ReadSaveFile(none), std::nullopt) << none;
}

// 4 GiB behind a saved pet, nearly all of it a hole.
TEST_F(PetFileTest, AHugeFileIsNotReadBeyondThePet) {
    // This style starts the program anew for the child instead of only forking, and the address
    // space limit stays in that child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SavedFile();
    // The cast makes the shift 64 bits wide; 4 << 30 does not fit an int.
    std::filesystem::resize_file(path, std::uintmax_t(4) << 30);
    const auto load = [&] {
        // Under the limit, a reader that tried to hold the whole file would run out of memory and
        // never reach the exit code 0.
        testing::LimitAddressSpace();
        PetState loaded;
        // The child's memory is lost when it ends, so the result travels as its exit code.
        std::exit(LoadPet(loaded, path) == PetLoad::Loaded && loaded == pet ? 0 : 1);
    };
    EXPECT_EXIT(load(), ::testing::ExitedWithCode(0), "");
}

// damage gets its own copy of the good file and returns the bytes to write. It is a plain function
// pointer, so the lambdas in the table cannot capture anything.
struct DamageCase {
    const char* what;
    std::string (*damage)(std::string good);
};
void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.what; }

// Flipping one bit changes the byte whatever it held: 0xFF becomes 0xEF. The position must lie
// inside the file.
std::string Flip(std::string file, std::size_t at) {
    file[at] = static_cast<char>(file[at] ^ 0x10);
    return file;
}

// Positions count from the start of the file: the seed at 0 and 1, the CRC at 63 and 64, the
// trailer from kRecordSize on. A cut at kRecordSize therefore removes exactly the trailer.
const DamageCase kDamageCases[] = {
    {"empty", [](std::string) { return std::string(); }},
    {"short", [](std::string good) { return good.substr(0, 40); }},
    {"one byte short", [](std::string good) { return good.substr(0, kRecordSize - 1); }},
    {"random bytes",
     [](std::string) {
         // Fixed bytes 11, 48, 85 and so on, wrapping at 256. They have the full length of a save
         // file, so the length alone does not give them away.
         std::string bytes;
         for (int i = 0; i < 73; ++i) bytes += static_cast<char>(i * 37 + 11);
         return bytes;
     }},
    {"text", [](std::string) { return std::string(100, 'a'); }},
    {"seed changed", [](std::string good) { return Flip(good, 0); }},
    {"level carry changed", [](std::string good) { return Flip(good, 12); }},
    {"name changed", [](std::string good) { return Flip(good, 40); }},
    {"CRC low byte wrong", [](std::string good) { return Flip(good, 63); }},
    {"CRC high byte wrong", [](std::string good) { return Flip(good, 64); }},
    {"trailer marks a byte that was no 255", [](std::string good) { return Flip(good, 65); }},
    {"trailer dropped while a 255 was there",
     [](std::string good) { return good.substr(0, kRecordSize); }},
};

class DamagedFileTest : public PetFileTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedFileTest, GivesNoPetAndKeepsTheFileAside) {
    pet.Level = 255;  // so that the trailer marks a 255
    random.Seed(11);
    const std::string good = SavedFile();
    // Guards the test's own setup, since a zero key here would leave the dropped trailer case
    // without its point. Seed 12345 would look at entry 2347.
    ASSERT_NE(KeyTable()[static_cast<std::size_t>(pet.Seed % 10000 + 2)], 0)
        << "a 255 that needs the trailer";
    const std::string bad = GetParam().damage(good);
    dir.Write("data.dat", bad);

    PetState fresh;
    EXPECT_EQ(LoadPet(fresh, path), PetLoad::SetAside);
    EXPECT_EQ(fresh, PetState{});
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(ReadFile(path + ".bad"), bad);

    // A new owner's pet is saved beside it, not over it.
    CreatePet(fresh, "new", random);
    EXPECT_TRUE(SavePet(fresh, path, random));
    EXPECT_EQ(ReadFile(path + ".bad"), bad);
}

INSTANTIATE_TEST_SUITE_P(PetFile, DamagedFileTest, ::testing::ValuesIn(kDamageCases));

TEST_F(PetFileTest, ASecondBadFileDoesNotReplaceTheFirst) {
    PetState fresh;
    dir.Write("data.dat", "first");
    EXPECT_EQ(LoadPet(fresh, path), PetLoad::SetAside);
    dir.Write("data.dat", "second");
    EXPECT_EQ(LoadPet(fresh, path), PetLoad::SetAside);
    dir.Write("data.dat", "third");
    EXPECT_EQ(LoadPet(fresh, path), PetLoad::SetAside);
    // The first file takes .bad and later ones count up from .bad2, so none replaces an earlier
    // one.
    EXPECT_EQ(ReadFile(path + ".bad"), "first");
    EXPECT_EQ(ReadFile(path + ".bad2"), "second");
    EXPECT_EQ(ReadFile(path + ".bad3"), "third");
}

}  // namespace
}  // namespace korimba
