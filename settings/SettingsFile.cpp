/*
 * Turns the text kept in a profile file into typed settings and back. Reads end in the
 * two-argument Read, which gives the stored text or a default for the typed readers to parse.
 * Single values go out through Write, while the exit's values go out together through
 * WriteMainSection. These paths all report an oversized file to TellWhenBeyondLimit, whose flag is
 * mutable because reading and writing are const.
 */
#include "settings/SettingsFile.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <vector>

#include "common/TextHelpers.h"
#include "settings/NumberRule.h"
#include "settings/Profile.h"

namespace korimba {

namespace {

constexpr const char* kBeyondLimit =
    "korimba: %s は 1 MiB を超えています。先頭の 1 MiB の行だけを読み、設定はこのファイルに"
    "保存しません\n";

// Decimal, with a fraction only when the number has one.
std::string DecimalText(double value) {
    std::array<char, 64> buffer{};
    // to_chars writes no terminating null, so result.ptr marks the end of the text: 22.5 fills
    // four characters of the buffer and the other 60 are left out.
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

}  // namespace

int ParseChannels(const std::string& text, const std::string& fallback) {
    const std::string lower = LowerCase(text);
    if (lower == "mono") return 1;
    if (lower == "stereo") return 0;
    return LowerCase(fallback) == "mono" ? 1 : 0;
}

std::string ChannelsText(int value) { return value == 1 ? "mono" : "stereo"; }

int ParseOnOff(const std::string& text, const std::string& fallback) {
    const std::string upper = UpperCase(text);
    if (upper == "ON") return 1;
    if (upper == "OFF") return 0;
    return UpperCase(fallback) == "ON" ? 1 : 0;
}

std::string OnOffText(int value) { return value == 1 ? "ON" : "OFF"; }

std::string SettingsFile::Read(const settings_keys::Key& key) const {
    // Left and Top have no default text of their own, and a std::string must not be built from a
    // null pointer.
    return Read(key, key.defaultText ? key.defaultText : "");
}

std::string SettingsFile::Read(const settings_keys::Key& key,
                               const std::string& defaultText) const {
    bool beyondLimit = false;
    std::string value =
        ReadProfileString(m_path, key.section, key.name, defaultText, key.readLength, &beyondLimit);
    TellWhenBeyondLimit(beyondLimit);
    return value;
}

void SettingsFile::Write(const settings_keys::Key& key, const std::string& value) const {
    TellWhenBeyondLimit(WriteProfileString(m_path, key.section, key.name, value) ==
                        ProfileWrite::BeyondLimit);
}

// A file that size is no settings file of ours; the user learns once why
// nothing is remembered.
void SettingsFile::TellWhenBeyondLimit(bool beyondLimit) const {
    if (!beyondLimit || m_toldBeyondLimit) return;
    m_toldBeyondLimit = true;
    std::fprintf(stderr, kBeyondLimit, m_path.c_str());
}

std::int32_t SettingsFile::ReadPosition(const settings_keys::Key& key, std::int32_t current) const {
    // The current edge goes in as text, so a stored value and the default pass through the same
    // parsing and rounding.
    return RoundToInt32(LeadingNumber(Read(key, std::to_string(current))));
}

std::int32_t SettingsFile::ReadLeft(std::int32_t currentLeft) const {
    return ReadPosition(settings_keys::kLeft, currentLeft);
}

std::int32_t SettingsFile::ReadTop(std::int32_t currentTop) const {
    return ReadPosition(settings_keys::kTop, currentTop);
}

bool SettingsFile::ReadWindowShade() const {
    return UpperCase(CleanText(Read(settings_keys::kWindowShade))) != "FALSE";
}

std::int16_t SettingsFile::ReadPlayMode() const {
    return RoundToInt16(LeadingNumber(Read(settings_keys::kPlayMode)));
}

std::optional<int> SettingsFile::ReadScale() const {
    const std::string text = CleanText(Read(settings_keys::kScale));
    if (text.empty()) return std::nullopt;
    const double scale = LeadingNumber(text);
    // The range is tested first because converting a double too large for int is undefined. A
    // stored 2 gives 2; 2.5 passes the range but differs from int(2.5), and 7 fails the range, so
    // both give 1.
    if (scale >= 1 && scale <= kLargestScale && scale == int(scale)) return int(scale);
    return 1;
}

void SettingsFile::WriteScale(int scale) const {
    // The number is stored without a range check; ReadScale judges it when it is next read.
    Write(settings_keys::kScale, std::to_string(scale));
}

// One replace instead of one per key: each replace syncs the file to disk,
// and the exit should not wait for four of them.
void SettingsFile::WriteMainSection(const MainSection& main) const {
    using namespace settings_keys;
    std::vector<ProfileEntry> entries;
    // Without a position there is no entry for Left or Top, rather than one holding 0.
    if (main.position) {
        entries.push_back({kLeft.section, kLeft.name, DecimalText(main.position->left)});
        entries.push_back({kTop.section, kTop.name, DecimalText(main.position->top)});
    }
    entries.push_back(
        {kWindowShade.section, kWindowShade.name, main.windowShade ? "True" : "False"});
    entries.push_back({kPlayMode.section, kPlayMode.name, std::to_string(main.playMode)});
    TellWhenBeyondLimit(WriteProfileStrings(m_path, entries) == ProfileWrite::BeyondLimit);
}

void ReadOptionSection(const SettingsFile& file, Settings& settings) {
    using namespace settings_keys;
    // A missing key reads as its default text, so each of the six fields is replaced and nothing
    // from an earlier read survives.
    settings.reduction = RoundToInt16(LeadingNumber(file.Read(kReduction)));
    settings.monoOutput = ParseChannels(CleanText(file.Read(kChannels)), "");
    settings.outputRate = RoundToInt32(LeadingNumber(file.Read(kBitRate)));
    settings.fadeIn = ParseOnOff(CleanText(file.Read(kFadeIn)), "");
    settings.fadeOut = ParseOnOff(CleanText(file.Read(kFadeOut)), "");
    settings.cdDrive = CleanText(file.Read(kCdDrive));
}

}  // namespace korimba
