#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "pet/PetState.h"

namespace korimba {

// The pet save file data.dat. Existing files depend on every offset below:
// do not reorder, resize or insert.
//
//   offset size  content (16-bit values low byte first)     stored
//   0      2     Seed, 0 to 32767                           plain
//   2      1     Level                                      scrambled
//   3      2     MajorStat1                                 scrambled
//   5      2     MajorStat2                                 scrambled
//   7      5     MinorStat1 to MinorStat5                   scrambled
//   12     1     LevelCarry                                 scrambled
//   13     5     MinorCarry1 to MinorCarry5                 scrambled
//   18     15    Items, slot 0 first                        scrambled
//   33     30    OwnerNameBytes (CP932, zero-padded)        scrambled
//   63     2     CRC-16/MCRF4XX of the plain bytes 0 to 62  scrambled
//   65     8     trailer: the positions that held 255       plain
//
// Scrambling adds key byte KeyTable[Seed % 10000 + j] to byte j and wraps by
// 255, not 256, so a plain 255 comes back as 0 unless its key byte is 0.
// The trailer keeps those bytes: bit j - 2 of its 64-bit little-endian mask
// is set when plain byte j (2 to 64) was 255. Readers of the 65-byte record
// alone ignore it; a file without it reads as having no 255 bytes, and the
// CRC then tells whether that was so.
inline constexpr std::size_t kRecordSize = 65;
inline constexpr std::size_t kTrailerSize = 8;
inline constexpr std::size_t kSaveFileSize = kRecordSize + kTrailerSize;

using PetRecord = std::array<std::uint8_t, kRecordSize>;

// CRC-16/MCRF4XX: reflected polynomial 0x8408, start 0xFFFF, no final XOR.
std::uint16_t Crc16Mcrf4xx(std::span<const std::uint8_t> bytes);

std::uint8_t ScrambleByte(std::uint8_t plain, std::uint8_t key);
std::uint8_t UnscrambleByte(std::uint8_t stored, std::uint8_t key);

// The plain record of pet, its CRC filled in.
PetRecord RecordOf(const PetState& pet);

// The pet a plain record holds; nothing when the CRC does not match, a value
// lies outside what a pet can hold (Seed above 32767, a major stat outside
// 0 to 10000, LevelCarry above 99, items above 99, repeated or after an
// empty slot) or the owner name is empty, so such values never reach the
// model. The name is read as CP932 up to its first zero byte and trimmed; a
// name of blanks only keeps its blanks, since trimming it would end the pet.
std::optional<PetState> PetOf(const PetRecord& record);

// The bytes of the save file for a plain record: scrambled, then the
// trailer. keyTable holds at least 10,064 bytes.
std::string ScrambleRecord(const PetRecord& plain, std::span<const std::uint8_t> keyTable);

// The plain record of save file bytes, the trailer applied when it is there;
// nothing for fewer than 65 bytes.
std::optional<PetRecord> UnscrambleRecord(std::string_view file,
                                          std::span<const std::uint8_t> keyTable);

}  // namespace korimba
