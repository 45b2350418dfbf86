#include "pet/PetFile.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "common/FileIo.h"
#include "common/TextHelpers.h"
#include "pet/KeyTable.h"
#include "pet/PetRecord.h"

namespace korimba {

namespace {

constexpr double kSeedRange = 32767;

// The first free name for a file set aside. Renaming only fails where
// nothing could be saved in that folder either, so the file is then safe
// where it is.
void SetAside(const std::string& path) {
    const auto taken = [](const std::string& name) {
        std::error_code ignored;
        return std::filesystem::exists(std::filesystem::symlink_status(name, ignored));
    };
    std::string aside = path + kSetAsideSuffix;
    for (int n = 2; taken(aside); ++n) aside = path + kSetAsideSuffix + std::to_string(n);
    std::rename(path.c_str(), aside.c_str());
}

}  // namespace

bool SavePet(PetState& pet, const std::string& path, RandomGenerator& random) {
    if (pet.OwnerName.empty()) return false;
    pet.Seed = static_cast<std::int16_t>(std::nearbyint(random.NextUnit() * kSeedRange));
    return WriteFileAtomically(path, ScrambleRecord(RecordOf(pet), KeyTable()));
}

PetLoad LoadPet(PetState& pet, const std::string& path, FileReader read) {
    if (!FileExists(path)) return PetLoad::NoFile;
    const std::optional<std::string> file = read(path);
    if (!file) return PetLoad::Unreadable;
    std::optional<PetState> saved;
    if (const std::optional<PetRecord> record = UnscrambleRecord(*file, KeyTable()))
        saved = PetOf(*record);
    if (!saved) {
        SetAside(path);
        return PetLoad::SetAside;
    }
    pet = *saved;
    return PetLoad::Loaded;
}

}  // namespace korimba
