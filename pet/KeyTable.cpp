#include "pet/KeyTable.h"

namespace korimba {

namespace {

// resources/pet/key_table.bin as a byte list, written by EmbedKeyTable.cmake.
constexpr std::uint8_t kKeyTable[] = {
#include "key_table.inc"
};
static_assert(sizeof(kKeyTable) == kKeyTableSize, "resources/pet/key_table.bin has the wrong size");

}  // namespace

std::span<const std::uint8_t> KeyTable() { return kKeyTable; }

}  // namespace korimba
