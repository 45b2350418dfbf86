#include "mpris/CoverArt.h"

#include <sys/stat.h>
#include <unistd.h>

#include "common/FileIo.h"

namespace korimba {

bool CoverArt::FolderUsable() const {
    if (m_folder.empty()) return false;
    ::mkdir(m_folder.c_str(), 0700);
    struct stat info {};
    return ::lstat(m_folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::getuid() && (info.st_mode & 0077) == 0;
}

std::string CoverArt::Write(std::uint64_t trackNumber, const engine::TagPicture& picture) {
    Clear();
    if (picture.bytes.empty() || picture.extension.empty() || !FolderUsable()) return {};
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
