#pragma once

#include <cstdint>
#include <string>

#include "common/RandomGenerator.h"
#include "pet/PetFile.h"
#include "pet/PetState.h"
#include "pet_care/PetCare.h"

namespace korimba {

// Keeps the program's one pet: loads it from the save file at start, feeds
// it from each track heard to its end, saves it at exit, unless the save
// file was there at start but could not be read. The about box shows its
// owner and makes a new pet for a new one. UI thread only.
class PetKeeper final : public PetCare {
public:
    struct Parts {
        const std::string& petPath;
        RandomGenerator& random;
        FileReader readFile = ReadSaveFile;  // how the save file is read
    };

    explicit PetKeeper(const Parts& parts) : m(parts) {}

    void LoadPet() override;
    void SavePet() override;
    void GrowPet(std::int32_t trackLength, const std::string& bitRateText,
                 std::int32_t loudCount) override;

    const PetState& State() const { return m_state; }
    // A new pet for the owner named, as the about box registers one.
    void NewPet(const std::string& ownerName);

private:
    Parts m;
    PetState m_state;
    bool m_keepFile = false;  // the save file was there but could not be read
};

}  // namespace korimba
