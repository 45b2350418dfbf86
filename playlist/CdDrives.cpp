/*
 * Turns the system's optical-drive and mount tables into the list of drive roots, and looks drives
 * up in that list. Each device name becomes a path under /dev, which is matched against the source
 * column of the mounts; the target column of the match is the root. Whether a disc is in is not
 * decided here but asked later, through DiscMounted.
 */
#include "playlist/CdDrives.h"

#include <sys/stat.h>

#include <optional>
#include <sstream>

#include "common/FileIo.h"
#include "common/TextHelpers.h"

namespace korimba {

namespace {

// Device names from the "drive name:" line, such as "sr0 sr1".
std::vector<std::string> OpticalDeviceNames(const std::string& info) {
    std::istringstream lines(info);
    std::string line;
    while (std::getline(lines, line)) {
        const std::string label = "drive name:";
        if (line.compare(0, label.size(), label) != 0) continue;
        std::istringstream words(line.substr(label.size()));
        std::vector<std::string> names;
        for (std::string name; words >> name;) names.push_back(name);
        return names;
    }
    return {};
}

// Mount tables escape blanks and a few other characters as \ooo.
std::string Unescaped(const std::string& field) {
    std::string result;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // Three characters must follow the backslash: in "\040" at i = 0, 3 < 4 holds, and octal
        // 040 gives 32, a blank. Anything else keeps its backslash.
        if (field[i] == '\\' && i + 3 < field.size()) {
            const std::string octal = field.substr(i + 1, 3);
            if (octal.find_first_not_of("01234567") == std::string::npos) {
                result += char(std::stoi(octal, nullptr, 8));
                i += 3;
                continue;
            }
        }
        result += field[i];
    }
    return result;
}

// The first line whose source equals device wins. The match is literal, so an fstab line that
// names its source as UUID=... is not found.
std::optional<std::string> MountPointOf(const std::string& device, const std::string& table) {
    std::istringstream lines(table);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string source, target;
        if (!(fields >> source >> target) || source.empty() || source[0] == '#') continue;
        if (source == device) return Unescaped(target);
    }
    return std::nullopt;
}

}  // namespace

bool DiscMounted(const std::string& root) {
    struct stat folder {
    }, parent{};
    if (::stat(root.c_str(), &folder) != 0 || ::stat((root + "/..").c_str(), &parent) != 0)
        return false;
    // A mounted root lies on another device than its parent. "/" is its own parent, so there the
    // equal inode tells.
    return folder.st_dev != parent.st_dev || folder.st_ino == parent.st_ino;
}

void DetectCdDrives(CdDriveList& list, const std::string& cdromInfoPath,
                    const std::string& mountsPath, const std::string& fstabPath) {
    std::vector<std::string> roots;
    const std::optional<std::string> info = ReadWholeFile(cdromInfoPath);
    if (!info) {
        list.SetDrives({});
        return;
    }
    const std::string mounts = ReadWholeFile(mountsPath).value_or("");
    const std::string fstab = ReadWholeFile(fstabPath).value_or("");
    for (const std::string& name : OpticalDeviceNames(*info)) {
        // Counts roots, not names: a drive without a mount point takes no place.
        if (roots.size() >= CdDriveList::kMaxDrives) break;
        const std::string device = "/dev/" + name;
        std::optional<std::string> root = MountPointOf(device, mounts);
        // fstab tells where a disc will appear while none is mounted.
        if (!root) root = MountPointOf(device, fstab);
        if (!root || root->empty()) continue;
        roots.push_back(WithTrailingSlash(*root));
    }
    list.SetDrives(std::move(roots));
}

void CdDriveList::SetDrives(std::vector<std::string> roots) {
    if (roots.size() > kMaxDrives) roots.resize(kMaxDrives);
    m_drives = std::move(roots);
}

// The whole root is compared, so text needs its closing "/" too.
std::int16_t CdDriveList::IndexOf(const std::string& text) const {
    const std::string wanted = UpperCase(text);
    for (int i = 0; i < CdCount(); ++i)
        if (UpperCase(m_drives[i]) == wanted) return static_cast<std::int16_t>(i + 1);
    return 1;
}

}  // namespace korimba
