#pragma once

#include <string>

namespace korimba {

// The text of a mimeapps.list with desktopId made the default application
// of mimeType: its line in the group "[Default Applications]" names
// desktopId first, followed by the applications it named before (so they
// remain the next choices), or such a line is added, with the group when
// there is none. Every other line stays byte for byte, junk included.
std::string WithDefaultApplication(const std::string& content, const std::string& mimeType,
                                   const std::string& desktopId);

// The raw value of key in group of a desktop-style key file ("[Group]"
// lines, "key=value" lines); empty when the file, the group or the key is
// missing or the file cannot be read. The first group and key of the name win.
std::string ReadDefaultValue(const std::string& path, const std::string& group,
                             const std::string& key);

inline constexpr const char* kDefaultApplicationsGroup = "Default Applications";

}  // namespace korimba
