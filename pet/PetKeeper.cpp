#include "pet/PetKeeper.h"

#include "pet/PetFile.h"
#include "pet/PetGrowth.h"

namespace korimba {

// A file that held no pet is set aside by LoadPet itself; nothing is shown.
void PetKeeper::LoadPet() {
    m_keepFile = korimba::LoadPet(m_state, m.petPath, m.readFile) == PetLoad::Unreadable;
}

// A failed write leaves the old file; the program has no place to say so. A
// file that could not be read may still hold the pet, so it is left alone,
// even when a new owner was entered this run.
void PetKeeper::SavePet() {
    if (m_keepFile) return;
    korimba::SavePet(m_state, m.petPath, m.random);
}

void PetKeeper::GrowPet(std::int32_t trackLength, const std::string& bitRateText,
                        std::int32_t loudCount) {
    korimba::GrowPet(m_state, loudCount, trackLength, bitRateText, m.random);
}

void PetKeeper::NewPet(const std::string& ownerName) { CreatePet(m_state, ownerName, m.random); }

}  // namespace korimba
