#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/RandomGenerator.h"
#include "pet/PetState.h"

namespace korimba {

// Feeds the pet once for a track that played to its end: the minor stats by
// the track's size (length times the number that starts bitRateText) and its
// loudness (loudCount per second), one step toward the next level, then the
// item event. Does nothing without an owner, and nothing for a track of no
// length (trackLength 0 or less): such a track has no loudness ratio.
void GrowPet(PetState& pet, std::int32_t loudCount, std::int32_t trackLength,
             std::string_view bitRateText, RandomGenerator& random);

// Adds amount to the accumulator of minor stat n (1 to 5); a sum above 100
// gives the stat one point (at most one per call, the stat stops at 255)
// and keeps the rest. The accumulator is 8-bit: a sum beyond 255, which only
// a very long track at a high bit rate gives, is held at 255 rather than
// wrapped, so the surplus becomes points at the following calls; a sum
// below 0 is held at 0.
void AddToMinorStat(PetState& pet, int n, std::int16_t amount);

// The random item event, one chance in 200: re-seeds the generator from the
// clock, then may store a drawn item number in the first free slot.
void TryFindItem(PetState& pet, RandomGenerator& random);

// True, with slot set to the first free slot, when item is not yet among
// the Items and a slot is free. Slots are scanned in order and an owned item
// stops the scan before a free slot does, so item 0 (the empty mark) is
// never stored.
bool FindItemSlot(const PetState& pet, std::uint8_t item, std::int16_t& slot);

// Replaces the whole record with a new pet of that owner (kept as typed;
// its CP932 form, cut at 30 bytes, in OwnerNameBytes) and random starting
// stats, then runs the item event.
void CreatePet(PetState& pet, const std::string& name, RandomGenerator& random);

}  // namespace korimba
