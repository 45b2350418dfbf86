/*
 * Converts between the text of the settings file and typed values. Reads go through Read, which
 * applies the key's length limit and default, and then through a tolerant parser, so odd text
 * still gives a usable value. Writes go through Write, one key at a time. No values are cached
 * here: each read loads the file again through ReadProfileString.
 */
#include "settings/SettingsFile.h"

#include <array>
#include <charconv>

#include "common/TextHelpers.h"
#include "settings/NumberRule.h"
#include "settings/Profile.h"

namespace korimba {

namespace {

// Decimal, with a fraction only when the number has one.
std::string DecimalText(double value) {
    // to_chars gives the shortest text that reads back as the same double, independent of the
    // locale: 1500.0 becomes "1500" and 1500.5 stays "1500.5". It writes no NUL, so the length
    // comes from result.ptr.
    std::array<char, 64> buffer{};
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

// Anything but 1 becomes "stereo", so the text is one that ParseChannels knows.
std::string ChannelsText(int value) { return value == 1 ? "mono" : "stereo"; }

int ParseOnOff(const std::string& text, const std::string& fallback) {
    const std::string upper = UpperCase(text);
    if (upper == "ON") return 1;
    if (upper == "OFF") return 0;
    return UpperCase(fallback) == "ON" ? 1 : 0;
}

std::string OnOffText(int value) { return value == 1 ? "ON" : "OFF"; }

std::string SettingsFile::Read(const settings_keys::Key& key) const {
    // A std::string must not be built from a null pointer, and keys such as kLeft have no default
    // text.
    return Read(key, key.defaultText ? key.defaultText : "");
}

std::string SettingsFile::Read(const settings_keys::Key& key,
                               const std::string& defaultText) const {
    return ReadProfileString(m_path, key.section, key.name, defaultText, key.readLength);
}

void SettingsFile::Write(const settings_keys::Key& key, const std::string& value) const {
    WriteProfileString(m_path, key.section, key.name, value);
}

std::int32_t SettingsFile::ReadPosition(const settings_keys::Key& key, std::int32_t current) const {
    // The current position passes through as text, so it must fit the key's read length;
    // "-2147483648" takes exactly the 11 characters. Only a missing key or unreadable file gives
    // the current position: a stored "abc" gives 0.
    return RoundToInt32(LeadingNumber(Read(key, std::to_string(current))));
}

std::int32_t SettingsFile::ReadLeft(std::int32_t currentLeft) const {
    return ReadPosition(settings_keys::kLeft, currentLeft);
}

std::int32_t SettingsFile::ReadTop(std::int32_t currentTop) const {
    return ReadPosition(settings_keys::kTop, currentTop);
}

bool SettingsFile::ReadWindowShade() const {
    // The key's default is "False", so a missing key means not shaded.
    return UpperCase(CleanText(Read(settings_keys::kWindowShade))) != "FALSE";
}

std::int16_t SettingsFile::ReadPlayMode() const {
    return RoundToInt16(LeadingNumber(Read(settings_keys::kPlayMode)));
}

void SettingsFile::WriteLeft(double left) const { Write(settings_keys::kLeft, DecimalText(left)); }

void SettingsFile::WriteTop(double top) const { Write(settings_keys::kTop, DecimalText(top)); }

void SettingsFile::WriteWindowShade(bool shaded) const {
    Write(settings_keys::kWindowShade, shaded ? "True" : "False");
}

void SettingsFile::WritePlayMode(std::int16_t playMode) const {
    Write(settings_keys::kPlayMode, std::to_string(playMode));
}

void ReadOptionSection(const SettingsFile& file, Settings& settings) {
    using namespace settings_keys;
    // No range check here: a stored "5" stays 5, and users of the value must allow for that.
    settings.reduction = RoundToInt16(LeadingNumber(file.Read(kReduction)));
    // A missing key already yields the key's default text, so the empty fallback matters only for
    // unknown words, which give 0.
    settings.monoOutput = ParseChannels(CleanText(file.Read(kChannels)), "");
    // The length limit applies before parsing: "44100 Hz" is cut to "44100 H" and still gives
    // 44100.
    settings.outputRate = RoundToInt32(LeadingNumber(file.Read(kBitRate)));
    settings.fadeIn = ParseOnOff(CleanText(file.Read(kFadeIn)), "");
    settings.fadeOut = ParseOnOff(CleanText(file.Read(kFadeOut)), "");
    settings.cdDrive = CleanText(file.Read(kCdDrive));
}

}  // namespace korimba
