// The pet save file as the player loads it at start. The first byte picks
// what the rest is: the file itself, or a plain record that is given its CRC
// and scrambled first, so that the checks behind the CRC are reached too. A
// pet that loads must save and load again as the same pet.
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "common/RandomGenerator.h"
#include "fuzz/FuzzInput.h"
#include "pet/KeyTable.h"
#include "pet/PetFile.h"
#include "pet/PetRecord.h"

using namespace korimba;

namespace {

std::string FileOfPlainRecord(std::string_view bytes) {
    PetRecord record{};
    std::memcpy(record.data(), bytes.data(), std::min(bytes.size(), record.size()));
    const uint16_t crc = Crc16Mcrf4xx(std::span(record).first(kRecordSize - 2));
    record[kRecordSize - 2] = static_cast<uint8_t>(crc);
    record[kRecordSize - 1] = static_cast<uint8_t>(crc >> 8);
    return ScrambleRecord(record, KeyTable());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view bytes = fuzz::BytesOf(data + 1, size - 1);
    const std::string path = fuzz::WriteScratchFile(
        "data.dat", data[0] % 2 ? FileOfPlainRecord(bytes) : std::string(bytes));

    PetState pet;
    const PetLoad load = LoadPet(pet, path);
    // A file set aside would make every later one take a longer name.
    std::filesystem::remove(path + kSetAsideSuffix);
    if (load != PetLoad::Loaded) return 0;

    RandomGenerator random;
    random.Seed(data[0]);
    if (!SavePet(pet, path, random)) std::abort();
    PetState again;
    if (LoadPet(again, path) != PetLoad::Loaded || !(again == pet)) std::abort();
    return 0;
}
