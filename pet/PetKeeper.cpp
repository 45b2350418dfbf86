#include "pet/PetKeeper.h"

#include "pet/PetFile.h"
#include "pet/PetGrowth.h"

namespace korimba {

// A file that held no pet is set aside by LoadPet itself; nothing is shown.
void PetKeeper::LoadPet() {
    m_keepFile = korimba::LoadPet(petState, m.petPath, m.readFile) == PetLoad::Unreadable;
}

// A failed write leaves the old file; the program has no place to say so. A
// file that could not be read may still hold the pet, so it is left alone,
// even when a new owner was entered this run.
void PetKeeper::SavePet() {
    if (m_keepFile) return;
    korimba::SavePet(petState, m.petPath, m.random);
}

void PetKeeper::GrowPet() {
    korimba::GrowPet(petState, m.loudCount, m.trackLength, m.bitRateText, m.random);
}

}  // namespace korimba
