#pragma once

#include <optional>
#include <string>

#include "common/RandomGenerator.h"
#include "pet/PetState.h"

namespace korimba {

// Where a save file that holds no pet goes (path + this, then path + this +
// "2", "3"... when that name is taken), so that the next save never writes
// over what may still be someone's pet.
inline constexpr const char* kSetAsideSuffix = ".bad";

enum class PetLoad {
    NoFile,      // no save file: the pet stays as it was
    Loaded,      // pet holds the saved pet
    Unreadable,  // the file could not be read: left where it is, the pet as it was
    SetAside,    // the file held no pet (short, damaged, foreign): moved aside
};

// The start of the file at path, at most kSaveFileSize bytes; nothing when
// it cannot be read.
using FileReader = std::optional<std::string> (*)(const std::string& path);

// The reader of the save file: its record and trailer, and nothing past them
// however long the file is; nothing when it is missing, is no regular file or
// cannot be read.
std::optional<std::string> ReadSaveFile(const std::string& path);

// Writes pet to path with a freshly drawn Seed, replacing the file whole
// (a temporary file renamed over it). Without an owner nothing is written.
// Returns false when nothing was written; an old file then stays as it was.
bool SavePet(PetState& pet, const std::string& path, RandomGenerator& random);

// Reads the pet saved at path with read. A file that is there but gives no
// pet (its CRC does not match after the trailer, or a value is out of range)
// leaves pet as it was and is renamed aside. A file that cannot be read is
// no proof of damage: it stays where it is.
PetLoad LoadPet(PetState& pet, const std::string& path, FileReader read = ReadSaveFile);

}  // namespace korimba
