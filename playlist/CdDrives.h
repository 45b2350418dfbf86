#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace korimba {

// True when a file system is mounted at root. The mount point of a drive
// without its disc is an empty folder of the file system above it.
bool DiscMounted(const std::string& root);

// The CD-ROM drives found at start-up, in the order the system lists them,
// each as the root of its mounted disc ending in "/". At most ten are kept.
class CdDriveList {
public:
    static constexpr int kMaxDrives = 10;

    using DiscCheck = std::function<bool(const std::string& root)>;

    // The drives' roots; Drives()[0] is drive 1.
    const std::vector<std::string>& Drives() const { return m_drives; }
    // The first kMaxDrives of roots.
    void SetDrives(std::vector<std::string> roots);
    std::int16_t CdCount() const { return static_cast<std::int16_t>(m_drives.size()); }
    // Whether the disc of the drive at root is in; tests stand in for the
    // mount table with SetDiscCheck.
    bool DiscIn(const std::string& root) const { return m_discCheck(root); }
    void SetDiscCheck(DiscCheck check) { m_discCheck = std::move(check); }
    // 1-based index of the drive the CD search uses; 1 until one is chosen.
    std::int16_t CdIndex() const { return m_cdIndex; }
    // The settings' drive or the one chosen in the settings dialog; the
    // search checks that it names a drive.
    void SelectDrive(std::int16_t index) { m_cdIndex = index; }
    // 1-based index of the drive named text, ignoring letter case; 1 when
    // there is none.
    std::int16_t IndexOf(const std::string& text) const;

private:
    std::vector<std::string> m_drives;
    DiscCheck m_discCheck = DiscMounted;
    std::int16_t m_cdIndex = 1;
};

// Fills the list from the kernel's optical-drive table (cdromInfoPath, as
// /proc/sys/dev/cdrom/info) and the mount tables (/proc/self/mounts, else
// /etc/fstab). A drive with no mount point has no root to search and is left
// out. Missing or unreadable files give no drives.
void DetectCdDrives(CdDriveList& list, const std::string& cdromInfoPath,
                    const std::string& mountsPath, const std::string& fstabPath);

}  // namespace korimba
