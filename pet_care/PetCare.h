#pragma once

#include <cstdint>
#include <string>

namespace korimba {

// What the shell asks of the pet: load it at start, feed it when a track
// has played to its end, save it at exit.
class PetCare {
public:
    virtual ~PetCare() = default;
    virtual void LoadPet() = 0;
    virtual void SavePet() = 0;
    // The track heard: its length in seconds, its bit rate as the title
    // display showed it, and the loud spectrum steps while it played.
    virtual void GrowPet(std::int32_t trackLength, const std::string& bitRateText,
                         std::int32_t loudCount) = 0;
};

}  // namespace korimba
