#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace korimba {

inline constexpr std::size_t kKeyTableSize = 18168;

// The fixed table that scrambles the pet save file, made once by
// pet/tools/make_key_table.py and compiled into the program. Changing it
// makes every saved pet unreadable.
std::span<const std::uint8_t> KeyTable();

}  // namespace korimba
