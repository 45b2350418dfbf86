/*
 * Keeps the current track's picture as a single file in a private folder: Write drops the file
 * before, checks the folder, clears other processes' leftovers once and writes, and m_current
 * remembers what Clear has to unlink.
 */
#include "mpris/CoverArt.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <regex>
#include <utility>

#include "common/FileIo.h"

namespace korimba {

bool CoverArt::FolderUsable() const {
    if (m_folder.empty()) return false;
    ::mkdir(m_folder.c_str(), 0700);
    // mkdir's result is not looked at, since it also fails when the folder exists; lstat judges
    // what is there and does not follow a link.
    struct stat info {};
    return ::lstat(m_folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::getuid() && (info.st_mode & 0077) == 0;
}

// Only names of the form we write are looked at; a process that no longer
// exists left its picture behind.
void CoverArt::RemoveLeftovers() const {
    static const std::regex kArtName("art-([0-9]{1,9})-[0-9]+\\.[a-z]+");
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder, error)) {
        const std::string name = entry.path().filename().string();
        std::smatch match;
        if (!std::regex_match(name, match, kArtName)) continue;
        // At most nine digits match, so the number fits a pid_t.
        const pid_t owner = static_cast<pid_t>(std::stol(match[1].str()));
        // Signal 0 only probes; EPERM means the process lives under another user, and its file
        // stays.
        if (owner != ::getpid() && ::kill(owner, 0) != 0 && errno == ESRCH)
            ::unlink(entry.path().c_str());
    }
}

std::string CoverArt::Write(std::uint64_t trackNumber, const engine::TagPicture& picture) {
    Clear();
    if (picture.bytes.empty() || picture.extension.empty() || !FolderUsable()) return {};
    // Set only once the folder has proved usable, so an early failure does not use up the one
    // sweep.
    if (!std::exchange(m_leftoversRemoved, true)) RemoveLeftovers();
    const std::string path = m_folder + "/art-" + std::to_string(::getpid()) + "-" +
                             std::to_string(trackNumber) + "." + picture.extension;
    if (!WriteFileAtomically(path, picture.bytes)) return {};
    m_current = path;
    return path;
}

void CoverArt::Clear() {
    if (m_current.empty()) return;
    ::unlink(m_current.c_str());
    m_current.clear();
}

std::string ArtFolderIn(const char* runtimeFolder) {
    if (!runtimeFolder || *runtimeFolder != '/') return {};
    return std::string(runtimeFolder) + "/korimba";
}

}  // namespace korimba
