/*
 * Walks a folder tree depth first and hands each track's path to a callback. WalkFolders lists the
 * start folder itself, since a failure there must reach the caller with errno, and gives the
 * listing to FolderWalk, which lists the folders below and passes over failures. TracksOfFolder
 * and FindSearchedTracks collect the paths into vectors. The stop flag is polled between entries,
 * and a stopped walk still counts as a success. FolderTest takes no part in the walk.
 */
#include "playlist/FolderSearch.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "common/AudioNames.h"
#include "common/SystemErrors.h"
#include "common/TextHelpers.h"

namespace korimba {

namespace {

struct FolderEntry {
    std::string name;
    bool folder;
};

using FolderId = std::pair<dev_t, ino_t>;

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

// Relaxed order is enough, as the flag hands over no other data. Without a flag the walk cannot be
// stopped.
bool Stopped(const std::atomic<bool>* stop) {
    return stop != nullptr && stop->load(std::memory_order_relaxed);
}

bool NamesTrack(const std::string& name) {
    // The size test keeps size() - 3 from wrapping below zero; the bare name "mp3" passes.
    return (name.size() >= 3 && LowerCase(name.substr(name.size() - 3)) == "mp3") ||
           NamesOtherAudio(name);
}

// The type from readdir saves a stat for most entries. Links must be followed, and some file
// systems report DT_UNKNOWN, so both are asked about.
bool EntryIsFolder(const std::string& path, unsigned char type) {
    if (type == DT_DIR) return true;
    if (type != DT_LNK && type != DT_UNKNOWN) return false;
    return IsFolder(path);
}

// The entries of folder but "." and "..", in byte order of their names; no
// value when it cannot be listed (errno tells why).
std::optional<std::vector<FolderEntry>> ListFolder(const std::string& prefix,
                                                   const std::atomic<bool>* stop) {
    const std::unique_ptr<DIR, DirCloser> dir(::opendir(prefix.c_str()));
    if (!dir) return std::nullopt;
    std::vector<FolderEntry> entries;
    while (const dirent* entry = ::readdir(dir.get())) {
        // The part read so far is still returned, so a stop is not taken for a folder that cannot
        // be listed.
        if (Stopped(stop)) break;
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        entries.push_back({name, EntryIsFolder(prefix + name, entry->d_type)});
    }
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    return entries;
}

// Device and inode together name a folder whatever path or link led to it.
std::optional<FolderId> IdOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return FolderId{info.st_dev, info.st_ino};
}

class FolderWalk {
public:
    FolderWalk(int maxDepth, std::function<void(std::string)> found, const std::atomic<bool>* stop)
        : m_maxDepth(maxDepth), m_found(std::move(found)), m_stop(stop) {}

    void Start(const std::string& prefix, const std::vector<FolderEntry>& entries) {
        // The start folder counts as entered, or a link back to it would walk it again.
        if (const std::optional<FolderId> id = IdOf(prefix)) m_entered.insert(*id);
        Walk(prefix, entries, 0);
    }

private:
    void Walk(const std::string& prefix, const std::vector<FolderEntry>& entries, int depth) {
        ScanFolderFiles(prefix, entries);
        // With m_maxDepth 1, the start folder (depth 0) goes on to its subfolders, and those, at
        // depth 1, end here since 2 > 1.
        if (depth + 1 > m_maxDepth) return;
        for (const FolderEntry& entry : entries) {
            if (!entry.folder) continue;
            if (Stopped(m_stop)) return;
            const std::string sub = prefix + entry.name + "/";
            const std::optional<FolderId> id = IdOf(sub);
            // Recorded before it is listed, so a folder that fails to list is not tried again
            // through another link.
            if (!id || !m_entered.insert(*id).second) continue;
            // ListFolder has closed its directory by now, so a deep tree does not pile up open
            // descriptors.
            if (const auto subEntries = ListFolder(sub, m_stop)) Walk(sub, *subEntries, depth + 1);
        }
    }

    void ScanFolderFiles(const std::string& prefix, const std::vector<FolderEntry>& entries) {
        for (const FolderEntry& entry : entries) {
            if (Stopped(m_stop)) return;
            if (!entry.folder && NamesTrack(entry.name)) m_found(prefix + entry.name);
        }
    }

    int m_maxDepth;
    std::function<void(std::string)> m_found;
    const std::atomic<bool>* m_stop;
    std::set<FolderId> m_entered;
};

}  // namespace

bool IsFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Every path in a folder is found through the folder, so where the folder
// cannot be found, neither can the path. The root always exists.
bool FolderTest::IsFolder(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0) {
        // For "/a/b/c.mp3" this is "/a/b/". The lookup takes the view as it is; a string is built
        // only for a folder not met before.
        const std::string_view folder = std::string_view(path).substr(0, slash + 1);
        auto known = m_folderExists.find(folder);
        if (known == m_folderExists.end()) {
            struct stat info {};
            const std::string name(folder);
            // The answer stays for the life of this object, so a folder created later goes
            // unnoticed.
            known = m_folderExists.emplace(name, ::stat(name.c_str(), &info) == 0).first;
        }
        if (!known->second) return false;
    }
    // Qualified, since the plain name would call this member again without end.
    return korimba::IsFolder(path);
}

bool WalkFolders(const std::string& folder, int maxDepth,
                 const std::function<void(std::string path)>& found,
                 const std::atomic<bool>* stop) {
    const std::string prefix = WithTrailingSlash(folder);
    const auto entries = ListFolder(prefix, stop);
    if (!entries) return false;
    FolderWalk(maxDepth, found, stop).Start(prefix, *entries);
    return true;
}

std::vector<std::string> TracksOfFolder(const std::string& folder, const std::atomic<bool>* stop) {
    std::vector<std::string> found;
    // A folder that cannot be listed gives an empty vector, like one without tracks.
    WalkFolders(
        folder, 0, [&found](std::string path) { found.push_back(std::move(path)); }, stop);
    return found;
}

std::string EnterSearchFolder(const std::string& start) {
    // The current folder belongs to the whole process, so relative paths on every thread resolve
    // from start afterwards.
    if (::chdir(WithTrailingSlash(start).c_str()) != 0) return SystemErrorText(errno);
    return {};
}

// errno is the walking thread's own; its words are taken there.
FolderSearchResult FindSearchedTracks(const std::string& start, int levels,
                                      const std::atomic<bool>* stop) {
    FolderSearchResult result;
    if (!WalkFolders(
            start, levels,
            [&result](std::string path) { result.tracks.push_back(std::move(path)); }, stop))
        result.error = SystemErrorText(errno);
    return result;
}

}  // namespace korimba
