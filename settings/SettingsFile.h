#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "settings/SettingsKeys.h"

namespace korimba {

// The values of the section "Option" in memory. It always mirrors what the
// file held when it was last read, never values the user has not confirmed.
struct Settings {
    std::int16_t reduction = 0;  // 0 1/1, 1 1/2, 2 1/4; others reach the engine unchanged
    int monoOutput = 0;          // 0 or 1
    std::int32_t outputRate = settings_keys::kDefaultOutputRate;  // Hz
    int fadeIn = 0;                                               // 0 or 1
    int fadeOut = 0;                                              // 0 or 1
    std::string cdDrive;  // root of the CD-ROM drive for the CD search
};

// 1 for "mono" and 0 for "stereo" in any letter case; otherwise 1 when the
// fallback is "mono", else 0.
int ParseChannels(const std::string& text, const std::string& fallback);
std::string ChannelsText(int value);

// 1 for "ON" and 0 for "OFF" in any letter case; otherwise 1 when the
// fallback is "ON", else 0.
int ParseOnOff(const std::string& text, const std::string& fallback);
std::string OnOffText(int value);

// What the exit keeps in the section "Main". Positions are in 1/1440 inch,
// 15 per pixel; a window that the system places has none to keep.
struct MainSection {
    struct Position {
        double left = 0;
        double top = 0;
    };
    std::optional<Position> position;
    bool windowShade = false;
    std::int16_t playMode = 0;
};

// The settings file "dor3_setting.ini". It is read key by key when a value
// is needed and written when one changes; nothing keeps it open. Write
// failures are ignored: the value is then simply not remembered. Of a file
// longer than kProfileReadLimit (settings/Profile.h) only its start is read and nothing is
// written to it, which standard error tells once.
class SettingsFile {
public:
    explicit SettingsFile(std::string path) : m_path(std::move(path)) {}

    const std::string& Path() const { return m_path; }

    // Section "Main". A missing position gives the one the window has when
    // it asks.
    std::int32_t ReadLeft(std::int32_t currentLeft) const;
    std::int32_t ReadTop(std::int32_t currentTop) const;
    bool ReadWindowShade() const;  // shaded unless the value is "FALSE" in any case
    std::int16_t ReadPlayMode() const;
    // The scale chosen for the windows: none while the user has chosen none
    // (the screen's then holds), 1 for anything but a whole 1 to kLargestScale.
    std::optional<int> ReadScale() const;
    // Written at once when chosen, as the dialogs' keys are.
    void WriteScale(int scale) const;
    static constexpr int kLargestScale = 3;

    // Left and Top (when there is a position), WindowShade and PlayMode, in
    // one replace of the file: the bytes that writing them one after another
    // gives.
    void WriteMainSection(const MainSection& main) const;

    // One key as stored: the value cut to the key's read length, or the
    // default (the key's own, or the one given) when it is missing.
    std::string Read(const settings_keys::Key& key) const;
    std::string Read(const settings_keys::Key& key, const std::string& defaultText) const;
    void Write(const settings_keys::Key& key, const std::string& value) const;

private:
    // A window edge, with the window's current one as the default.
    std::int32_t ReadPosition(const settings_keys::Key& key, std::int32_t current) const;
    void TellWhenBeyondLimit(bool beyondLimit) const;

    std::string m_path;
    mutable bool m_toldBeyondLimit = false;
};

// Reads the six keys of the section "Option" into settings, in the order
// reduction, Channels, BitRate, FadeIn, FadeOut, CDDrive.
void ReadOptionSection(const SettingsFile& file, Settings& settings);

}  // namespace korimba
