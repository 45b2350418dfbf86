#include "pet/PetKeeper.h"

#include "pet/PetFile.h"
#include "pet/PetGrowth.h"

namespace korimba {

// A file that held no pet is set aside by LoadPet itself; nothing is shown.
void PetKeeper::LoadPet() { korimba::LoadPet(petState, m.petPath); }

// A failed write leaves the old file; the program has no place to say so.
void PetKeeper::SavePet() { korimba::SavePet(petState, m.petPath, m.random); }

void PetKeeper::GrowPet() {
    korimba::GrowPet(petState, m.loudCount, m.trackInfo.TrackLength, m.trackInfo.BitRateText, m.random);
}

}  // namespace korimba
