// The settings file as the player reads it at start and writes it when a
// value changes: every key of both sections is read from arbitrary content,
// then one key is written and must read back as written.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdlib>

#include "common/Utf8.h"
#include "fuzz/FuzzInput.h"
#include "settings/Profile.h"
#include "settings/SettingsFile.h"

using namespace korimba;

namespace {

constexpr std::array kKeys = {&settings_keys::kLeft,        &settings_keys::kTop,
                              &settings_keys::kWindowShade, &settings_keys::kPlayMode,
                              &settings_keys::kReduction,   &settings_keys::kChannels,
                              &settings_keys::kBitRate,     &settings_keys::kFadeIn,
                              &settings_keys::kFadeOut,     &settings_keys::kCdDrive};

// A value that reads back unchanged: no line break or NUL, no blank at either
// end and no quotes (reads drop both).
bool ReadsBackAsWritten(std::string_view value) {
    return value.find_first_of(std::string_view("\r\n\0\"' \t", 7)) == std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const settings_keys::Key& key =
        *kKeys[input.ConsumeIntegralInRange<size_t>(0, kKeys.size() - 1)];
    const std::string section = input.ConsumeRandomLengthString(16);
    const std::string name = input.ConsumeRandomLengthString(16);
    const std::string value = input.ConsumeRandomLengthString(64);
    const std::string path =
        fuzz::WriteScratchFile("dor3_setting.ini", input.ConsumeRemainingBytesAsString());

    const SettingsFile file(path);
    Settings settings;
    ReadOptionSection(file, settings);
    file.ReadLeft(0);
    file.ReadTop(0);
    file.ReadWindowShade();
    file.ReadPlayMode();
    ReadProfileString(path, section, name, "-", 255);
    WriteProfileString(path, section, name, value);

    file.Write(key, value);
    if (ReadsBackAsWritten(value) && file.Read(key, "\x01") != FirstChars(value, key.readLength))
        std::abort();
    return 0;
}
