#pragma once

namespace korimba {

// What the shell asks of the pet: load it at start, feed it when a track
// has played to its end, save it at exit.
class PetCare {
public:
    virtual ~PetCare() = default;
    virtual void LoadPet() = 0;
    virtual void SavePet() = 0;
    virtual void GrowPet() = 0;
};

}  // namespace korimba
