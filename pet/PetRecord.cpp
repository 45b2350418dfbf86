/*
 * Turns a pet into the bytes of its save file and back, in two stages each way. RecordOf lays the
 * fields out and adds the CRC, then ScrambleRecord hides the record behind the key table; loading
 * runs UnscrambleRecord first and PetOf second, because the CRC covers plain bytes. The seed ties
 * both directions together: it stays plain in the file, so the loader can find the key position
 * before anything is unscrambled. Nothing is kept between calls, and the caller passes the key
 * table in.
 */
#include "pet/PetRecord.h"

#include <algorithm>

#include "common/Cp932.h"
#include "common/TextHelpers.h"

namespace korimba {

namespace {

// Offsets of the layout in PetRecord.h.
constexpr std::size_t kSeedAt = 0;
constexpr std::size_t kLevelAt = 2;
constexpr std::size_t kMajorStat1At = 3;
constexpr std::size_t kMajorStat2At = 5;
constexpr std::size_t kMinorStatsAt = 7;
constexpr std::size_t kLevelCarryAt = 12;
constexpr std::size_t kItemsAt = 18;
constexpr std::size_t kOwnerNameAt = 33;
constexpr std::size_t kCrcAt = 63;
constexpr std::size_t kScrambledFrom = 2;
static_assert(kOwnerNameAt + kOwnerNameBytes == kCrcAt && kCrcAt + 2 == kRecordSize);
// 65 - 2 = 63 bytes are scrambled, so bits 0 to 62 of the mask are in use.
static_assert(kRecordSize - kScrambledFrom <= 64,
              "the trailer's mask has a bit for each scrambled byte");

// The offset is at most 9999 and the byte index at most 64, so the highest key byte read is 10063.
constexpr int kKeyOffsets = 10000;
constexpr std::uint16_t kSeedLimit = 32767;
constexpr std::uint8_t kLevelCarryLimit = 99;
constexpr std::uint8_t kItemLimit = 99;
constexpr std::uint8_t kWrapped = 255;

// Entry i is the CRC remainder of the single byte i, worked out at compile time, so the CRC loop
// needs one lookup per byte instead of eight shifts.
constexpr std::array<std::uint16_t, 256> kCrcTable = [] {
    std::array<std::uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned crc = i;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0x8408 : crc >> 1;
        table[i] = static_cast<std::uint16_t>(crc);
    }
    return table;
}();

void Put16(PetRecord& record, std::size_t at, std::uint16_t value) {
    record[at] = static_cast<std::uint8_t>(value & 0xFF);
    record[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

std::uint16_t Get16(const PetRecord& record, std::size_t at) {
    return static_cast<std::uint16_t>(record[at] | (record[at + 1] << 8));
}

std::uint16_t CrcOfBody(const PetRecord& record) {
    return Crc16Mcrf4xx(std::span(record).first(kCrcAt));
}

// Works on plain and scrambled records alike, since the two seed bytes are the same in both. Seed
// 12345 gives offset 2345.
std::size_t KeyOffset(const PetRecord& record) { return Get16(record, kSeedAt) % kKeyOffsets; }

// The byte fields in their record order from kMinorStatsAt on.
constexpr std::array<std::uint8_t PetState::*, 11> kByteFields{
    &PetState::MinorStat1,  &PetState::MinorStat2,  &PetState::MinorStat3,  &PetState::MinorStat4,
    &PetState::MinorStat5,  &PetState::LevelCarry,  &PetState::MinorCarry1, &PetState::MinorCarry2,
    &PetState::MinorCarry3, &PetState::MinorCarry4, &PetState::MinorCarry5};
static_assert(kMinorStatsAt + kByteFields.size() == kItemsAt);

// The value is unsigned here: a negative stat such as -1 reads as 65535 and fails the same single
// test.
bool MajorStatInRange(std::uint16_t value) { return value <= kMajorStatLimit; }

// Items are only ever stored in the first free slot and never removed: the
// filled slots come first, each number once.
bool ItemsInRange(const std::array<std::uint8_t, kItemSlots>& items) {
    const auto firstEmpty = std::find(items.begin(), items.end(), 0);
    // A number behind a gap, such as 5, 0, 7, rejects the whole record.
    if (std::any_of(firstEmpty, items.end(), [](std::uint8_t item) { return item != 0; }))
        return false;
    for (auto it = items.begin(); it != firstEmpty; ++it)
        if (*it > kItemLimit || std::find(items.begin(), it, *it) != it) return false;
    return true;
}

// All 30 bytes are converted, because a name that fills the field has no zero at its end. When
// cleaning leaves nothing, the uncleaned text up to its first zero is used instead.
std::string OwnerNameOf(const std::array<std::uint8_t, kOwnerNameBytes>& bytes) {
    std::string text =
        Cp932ToUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    std::string name = CleanText(text);
    if (name.empty()) name = text.substr(0, text.find('\0'));
    return name;
}

}  // namespace

// An empty span returns the start value 0xFFFF.
std::uint16_t Crc16Mcrf4xx(std::span<const std::uint8_t> bytes) {
    std::uint16_t crc = 0xFFFF;
    for (const std::uint8_t byte : bytes)
        crc = static_cast<std::uint16_t>((crc >> 8) ^ kCrcTable[(crc ^ byte) & 0xFF]);
    return crc;
}

// The sum is taken as int so that the overflow stays visible: 200 with key 100 gives 300, stored
// as 45. A sum of exactly 255 is stored unchanged.
std::uint8_t ScrambleByte(std::uint8_t plain, std::uint8_t key) {
    const int sum = plain + key;
    return static_cast<std::uint8_t>(sum > 255 ? sum - 255 : sum);
}

// Reverses the example of ScrambleByte: 45 - 100 is -55, plus 255 is 200. A plain 255 with key 100
// is stored as 100 and comes back as 0, which is why the mask exists.
std::uint8_t UnscrambleByte(std::uint8_t stored, std::uint8_t key) {
    const int difference = stored - key;
    return static_cast<std::uint8_t>(difference < 0 ? difference + 255 : difference);
}

PetRecord RecordOf(const PetState& pet) {
    PetRecord record{};
    Put16(record, kSeedAt, static_cast<std::uint16_t>(pet.Seed));
    record[kLevelAt] = pet.Level;
    Put16(record, kMajorStat1At, static_cast<std::uint16_t>(pet.MajorStat1));
    Put16(record, kMajorStat2At, static_cast<std::uint16_t>(pet.MajorStat2));
    for (std::size_t i = 0; i < kByteFields.size(); ++i)
        record[kMinorStatsAt + i] = pet.*kByteFields[i];
    std::copy(pet.Items.begin(), pet.Items.end(), record.begin() + kItemsAt);
    std::copy(pet.OwnerNameBytes.begin(), pet.OwnerNameBytes.end(), record.begin() + kOwnerNameAt);
    // Must come last: the CRC covers every byte written above.
    Put16(record, kCrcAt, CrcOfBody(record));
    return record;
}

std::optional<PetState> PetOf(const PetRecord& record) {
    if (Get16(record, kCrcAt) != CrcOfBody(record)) return std::nullopt;
    const std::uint16_t seed = Get16(record, kSeedAt);
    const std::uint16_t major1 = Get16(record, kMajorStat1At);
    const std::uint16_t major2 = Get16(record, kMajorStat2At);
    // The checks run on the unsigned values, before the casts below, so each cast to int16_t keeps
    // its value.
    if (seed > kSeedLimit || !MajorStatInRange(major1) || !MajorStatInRange(major2) ||
        record[kLevelCarryAt] > kLevelCarryLimit)
        return std::nullopt;

    PetState pet;
    pet.Seed = static_cast<std::int16_t>(seed);
    pet.Level = record[kLevelAt];
    pet.MajorStat1 = static_cast<std::int16_t>(major1);
    pet.MajorStat2 = static_cast<std::int16_t>(major2);
    for (std::size_t i = 0; i < kByteFields.size(); ++i)
        pet.*kByteFields[i] = record[kMinorStatsAt + i];
    std::copy_n(record.begin() + kItemsAt, kItemSlots, pet.Items.begin());
    // The raw name bytes are kept beside the decoded name; RecordOf writes these back, not a new
    // encoding of OwnerName.
    std::copy_n(record.begin() + kOwnerNameAt, kOwnerNameBytes, pet.OwnerNameBytes.begin());
    pet.OwnerName = OwnerNameOf(pet.OwnerNameBytes);
    if (!ItemsInRange(pet.Items) || pet.OwnerName.empty()) return std::nullopt;
    return pet;
}

std::string ScrambleRecord(const PetRecord& plain, std::span<const std::uint8_t> keyTable) {
    const std::size_t offset = KeyOffset(plain);
    std::string file(kSaveFileSize, '\0');
    std::uint64_t mask = 0;
    for (std::size_t j = 0; j < kRecordSize; ++j) {
        if (j < kScrambledFrom) {
            file[j] = static_cast<char>(plain[j]);
            continue;
        }
        // The key index uses j itself, not j - 2, so the first two key bytes at the offset go
        // unused.
        file[j] = static_cast<char>(ScrambleByte(plain[j], keyTable[offset + j]));
        // Set for every plain 255, whatever its key byte. A MinorStat1 of 255 sits at j = 7 and
        // sets bit 5, which makes the first trailer byte at least 0x20.
        if (plain[j] == kWrapped) mask |= std::uint64_t{1} << (j - kScrambledFrom);
    }
    for (std::size_t i = 0; i < kTrailerSize; ++i)
        file[kRecordSize + i] = static_cast<char>((mask >> (8 * i)) & 0xFF);
    return file;
}

std::optional<PetRecord> UnscrambleRecord(std::string_view file,
                                          std::span<const std::uint8_t> keyTable) {
    if (file.size() < kRecordSize) return std::nullopt;
    PetRecord record;
    for (std::size_t j = 0; j < kRecordSize; ++j) record[j] = static_cast<std::uint8_t>(file[j]);
    // Taken from the bytes as read; the loop below starts after the seed, so it never alters them.
    const std::size_t offset = KeyOffset(record);
    for (std::size_t j = kScrambledFrom; j < kRecordSize; ++j)
        record[j] = UnscrambleByte(record[j], keyTable[offset + j]);

    // A file of 65 to 72 bytes has no whole trailer and is taken without it.
    if (file.size() < kSaveFileSize) return record;
    std::uint64_t mask = 0;
    // char may be signed; the step through uint8_t keeps a byte such as 0xFF from spilling ones
    // into the higher mask bits.
    for (std::size_t i = 0; i < kTrailerSize; ++i)
        mask |= std::uint64_t{static_cast<std::uint8_t>(file[kRecordSize + i])} << (8 * i);
    // Runs after unscrambling, since it overwrites the zeros that the wrap left in place of 255.
    for (std::size_t j = kScrambledFrom; j < kRecordSize; ++j)
        if (mask & (std::uint64_t{1} << (j - kScrambledFrom))) record[j] = kWrapped;
    return record;
}

}  // namespace korimba
