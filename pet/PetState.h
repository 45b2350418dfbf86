#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace korimba {

inline constexpr int kItemSlots = 15;
inline constexpr int kOwnerNameBytes = 30;
inline constexpr std::int16_t kMajorStatLimit = 10000;

// The pet, one record for the whole program, kept by PetKeeper. A fresh
// record (all zero, no owner) is no pet: it neither grows nor is saved.
struct PetState {
    std::int16_t Seed = 0;  // scramble offset of the save file, drawn at every save
    std::uint8_t Level = 0;
    std::int16_t MajorStat1 = 0;  // never above kMajorStatLimit
    std::int16_t MajorStat2 = 0;
    std::uint8_t MinorStat1 = 0;
    std::uint8_t MinorStat2 = 0;
    std::uint8_t MinorStat3 = 0;
    std::uint8_t MinorStat4 = 0;
    std::uint8_t MinorStat5 = 0;
    std::uint8_t LevelCarry = 0;  // finished tracks toward the next level, 0 to 99
    // Accumulators of the minor stats, MinorCarry1 feeding MinorStat1 and so
    // on; 0 to 255, see AddToMinorStat.
    std::uint8_t MinorCarry1 = 0;
    std::uint8_t MinorCarry2 = 0;
    std::uint8_t MinorCarry3 = 0;
    std::uint8_t MinorCarry4 = 0;
    std::uint8_t MinorCarry5 = 0;
    // Item numbers 1 to 99 from slot 0 on; 0 marks an empty slot.
    std::array<std::uint8_t, kItemSlots> Items{};
    // OwnerName in CP932, zero-padded; what the save file keeps of the name.
    std::array<std::uint8_t, kOwnerNameBytes> OwnerNameBytes{};
    std::string OwnerName;  // UTF-8; empty while there is no pet

    bool operator==(const PetState&) const = default;
};

}  // namespace korimba
