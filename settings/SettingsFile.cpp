#include "settings/SettingsFile.h"

#include <array>
#include <charconv>
#include <cmath>

#include "common/TextHelpers.h"
#include "settings/NumberRule.h"
#include "settings/Profile.h"

namespace korimba {

namespace {

std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return text;
}

// Decimal, with a fraction only when the number has one.
std::string DecimalText(double value) {
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

}  // namespace

int ParseChannels(const std::string& text, const std::string& fallback) {
    const std::string lower = Lower(text);
    if (lower == "mono") return 1;
    if (lower == "stereo") return 0;
    return Lower(fallback) == "mono" ? 1 : 0;
}

std::string ChannelsText(int value) { return value == 1 ? "mono" : "stereo"; }

int ParseOnOff(const std::string& text, const std::string& fallback) {
    const std::string upper = Upper(text);
    if (upper == "ON") return 1;
    if (upper == "OFF") return 0;
    return Upper(fallback) == "ON" ? 1 : 0;
}

std::string OnOffText(int value) { return value == 1 ? "ON" : "OFF"; }

std::string SettingsFile::Read(const settings_keys::Key& key) const {
    return Read(key, key.defaultText ? key.defaultText : "");
}

std::string SettingsFile::Read(const settings_keys::Key& key,
                               const std::string& defaultText) const {
    return ReadProfileString(m_path, key.section, key.name, defaultText, key.readLength);
}

void SettingsFile::Write(const settings_keys::Key& key, const std::string& value) const {
    WriteProfileString(m_path, key.section, key.name, value);
}

std::int32_t SettingsFile::ReadLeft(std::int32_t currentLeft) const {
    return RoundToInt32(LeadingNumber(Read(settings_keys::kLeft, std::to_string(currentLeft))));
}

std::int32_t SettingsFile::ReadTop(std::int32_t currentTop) const {
    return RoundToInt32(LeadingNumber(Read(settings_keys::kTop, std::to_string(currentTop))));
}

bool SettingsFile::ReadWindowShade() const {
    return Upper(CleanText(Read(settings_keys::kWindowShade))) != "FALSE";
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
    settings.reduction = RoundToInt16(LeadingNumber(file.Read(kReduction)));
    settings.monoOutput = ParseChannels(CleanText(file.Read(kChannels)), "");
    settings.outputRate = RoundToInt32(LeadingNumber(file.Read(kBitRate)));
    settings.fadeIn = ParseOnOff(CleanText(file.Read(kFadeIn)), "");
    settings.fadeOut = ParseOnOff(CleanText(file.Read(kFadeOut)), "");
    settings.cdDrive = CleanText(file.Read(kCdDrive));
}

}  // namespace korimba
