#pragma once

#include <cstdint>
#include <string>

#include "common/RandomGenerator.h"
#include "pet/PetCare.h"
#include "pet/PetFile.h"
#include "pet/PetState.h"

namespace korimba {

// Keeps the program's one pet: loads it from the save file at start, feeds
// it from the current track when one has played to its end, saves it at
// exit, unless the save file was there at start but could not be read. The
// about box creates a new pet in petState. UI thread only.
class PetKeeper final : public PetCare {
public:
    // References to records owned elsewhere; they are read only when a
    // PetCare call runs, so they may still be under construction when passed.
    struct Parts {
        const std::int32_t& trackLength;  // of the current track, in seconds
        const std::string& bitRateText;   // of the current track, as displayed
        const std::int32_t& loudCount;
        const std::string& petPath;
        RandomGenerator& random;
        FileReader readFile = ReadSaveFile;  // how the save file is read
    };

    explicit PetKeeper(const Parts& parts) : m(parts) {}

    void LoadPet() override;
    void SavePet() override;
    void GrowPet() override;

    PetState petState;

private:
    Parts m;
    bool m_keepFile = false;  // the save file was there but could not be read
};

}  // namespace korimba
