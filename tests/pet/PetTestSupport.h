#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/RandomGenerator.h"
#include "pet/PetGrowth.h"
#include "pet/PetState.h"

namespace korimba::testing {

// A pet with an owner and everything else at zero, so growth shows as is.
inline PetState OwnedPet() {
    PetState pet;
    pet.OwnerName = "ぽるかどん";
    return pet;
}

// A pet with random values anywhere in their ranges, 255 included where a
// field can hold it.
inline PetState RandomPet(RandomGenerator& random) {
    const auto draw = [&random](int range) { return static_cast<int>(random.NextUnit() * range); };
    const auto byte = [&] { return static_cast<std::uint8_t>(draw(4) == 0 ? 255 : draw(256)); };
    PetState pet;
    CreatePet(pet, draw(2) ? "ぽるかどん" : "ｶﾀｶﾅ owner", random);
    pet.Level = byte();
    pet.MajorStat1 = static_cast<std::int16_t>(draw(4) == 0 ? 255 : draw(kMajorStatLimit + 1));
    pet.MajorStat2 = static_cast<std::int16_t>(draw(4) == 0 ? 511 : draw(kMajorStatLimit + 1));
    for (std::uint8_t* field :
         {&pet.MinorStat1, &pet.MinorStat2, &pet.MinorStat3, &pet.MinorStat4, &pet.MinorStat5,
          &pet.MinorCarry1, &pet.MinorCarry2, &pet.MinorCarry3, &pet.MinorCarry4, &pet.MinorCarry5})
        *field = byte();
    pet.LevelCarry = static_cast<std::uint8_t>(draw(100));
    const int items = draw(kItemSlots + 1);
    for (int slot = 0; slot < items; ++slot)
        pet.Items[static_cast<std::size_t>(slot)] =
            static_cast<std::uint8_t>(slot * 6 + 1 + draw(6));
    return pet;
}

// A read that fails as on a bad disk sector, which no permission bit (and
// so no test run as root) can stand in for.
inline std::optional<std::string> ReadFails(const std::string&) { return std::nullopt; }

}  // namespace korimba::testing
