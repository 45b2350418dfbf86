// The user's mimeapps.list as an association rewrites it: from any content,
// the type's default names the player first, as xdg-mime reads it, and a
// second association changes nothing more. The first byte picks the type.
#include <array>
#include <cstdlib>
#include <string>

#include "associations/MimeAppsList.h"
#include "fuzz/FuzzInput.h"

using namespace korimba;

namespace {

constexpr std::array kTypes = {"audio/mpeg", "audio/x-rmp", "audio/x-mpegurl", "audio/x-scpls"};
constexpr const char* kDesktopId = "korimba.desktop";

// The value xdg-mime takes: the first line starting with "type=" inside a
// group opened by a line starting with "[Default Applications]".
std::string XdgMimeDefault(const std::string& content, const std::string& type) {
    bool inDefaults = false;
    std::size_t start = 0;
    while (start < content.size()) {
        const std::size_t end = std::min(content.find('\n', start), content.size());
        const std::string line = content.substr(start, end - start);
        if (line.rfind("[Default Applications]", 0) == 0)
            inDefaults = true;
        else if (line.rfind("[", 0) == 0)
            inDefaults = false;
        else if (inDefaults && line.rfind(type + "=", 0) == 0)
            return line.substr(type.size() + 1);
        start = end + 1;
    }
    return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string type = kTypes[data[0] % kTypes.size()];
    const std::string content(fuzz::BytesOf(data + 1, size - 1));

    const std::string once = WithDefaultApplication(content, type, kDesktopId);
    if (WithDefaultApplication(once, type, kDesktopId) != once) std::abort();
    if (XdgMimeDefault(once, type).rfind(std::string(kDesktopId) + ";", 0) != 0) std::abort();

    ReadDefaultValue(fuzz::WriteScratchFile("mimeapps.list", content), kDefaultApplicationsGroup,
                     type);
    return 0;
}
