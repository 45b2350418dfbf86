#pragma once

#include <string>

#include "common/RandomGenerator.h"
#include "pet/PetState.h"

namespace korimba {

// Where a save file that holds no pet goes (path + this, then path + this +
// "2", "3"... when that name is taken), so that the next save never writes
// over what may still be someone's pet.
inline constexpr const char* kSetAsideSuffix = ".bad";

enum class PetLoad {
    NoFile,    // no save file: the pet stays as it was
    Loaded,    // pet holds the saved pet
    SetAside,  // the file held no pet (short, damaged, foreign): moved aside
};

// Writes pet to path with a freshly drawn Seed, replacing the file whole
// (a temporary file renamed over it). Without an owner nothing is written.
// Returns false when nothing was written; an old file then stays as it was.
bool SavePet(PetState& pet, const std::string& path, RandomGenerator& random);

// Reads the pet saved at path. A file that is there but gives no pet (its
// CRC does not match after the trailer, or a value is out of range) leaves
// pet as it was and is renamed aside.
PetLoad LoadPet(PetState& pet, const std::string& path);

}  // namespace korimba
