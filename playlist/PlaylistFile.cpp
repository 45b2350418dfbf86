#include "playlist/PlaylistFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "common/Cp932.h"
#include "common/FileIo.h"
#include "common/TextHelpers.h"
#include "common/Utf8.h"
#include "playlist/Playlist.h"
#include "playlist/PlsFile.h"

namespace korimba {

namespace {

// Only the accepted lines up to this many are remembered for choosing
// startPath; lines beyond it are still added to the playlist.
constexpr std::size_t kAcceptedLinesCapacity = 1000;
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool Exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

std::string Resolved(std::string line, const std::filesystem::path& folder) {
    if (line.front() == '/') return line;
    return (folder / line).lexically_normal().string();
}

std::string WithSlashes(std::string line) {
    std::replace(line.begin(), line.end(), '\\', '/');
    return line;
}

// The path a cleaned line names. Linux names are bytes in no particular
// encoding, so a line whose bytes name something that exists is that, first
// as they stand ("\" may be part of a name, and it is the second byte of CP932
// characters such as "ソ"), then with "\" as "/"; any other line is text,
// UTF-8 when valid, else CP932 as old Japanese playlists are.
std::string TrackPathOf(const std::string& line, const std::filesystem::path& folder) {
    const bool utf8 = IsValidUtf8(line);
    const bool backslash = line.find('\\') != std::string::npos;
    std::string asWritten = Resolved(line, folder);
    if (utf8 && !backslash) return asWritten;  // every reading gives this path
    if (Exists(asWritten)) return asWritten;
    std::string withSlashes = Resolved(WithSlashes(line), folder);
    if (utf8 || (backslash && Exists(withSlashes))) return withSlashes;
    return Resolved(WithSlashes(Cp932ToUtf8(line)), folder);
}

}  // namespace

void ReadPlaylistFile(Playlist& playlist, const std::string& path) {
    if (!FileExists(path)) return;
    if (playlist.m_playlistReadDepth >= kMaxPlaylistNesting) return;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return;
    if (playlist.m_playlistReadDepth == 0) playlist.m_playlistBytesLeft = kMaxPlaylistReadBytes;
    if (!playlist.m_playlistFilesRead.insert({info.st_dev, info.st_ino}).second) return;

    // A first pass takes the lines within the budget, so that the files this
    // one names are read with what is left after it; the second reads the
    // same bytes of the same open file. Each line is decoded on its own, once
    // it is parted: the bytes that part it (CR, LF, NUL, blanks, "#", "=") lie
    // below 0x40 and so are never part of a CP932 character.
    LineFile file(path);
    const std::optional<std::size_t> size =
        file.ForEachLine(playlist.m_playlistBytesLeft, [](std::string_view) {});
    if (!size) {
        if (playlist.m_playlistReadDepth == 0) playlist.m_playlistFilesRead.clear();
        return;
    }
    playlist.m_playlistBytesLeft -= *size;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();

    std::vector<std::string> acceptedLines;
    const auto accept = [&](const std::string& line) {
        std::string trackPath = TrackPathOf(line, folder);
        if (acceptedLines.size() < kAcceptedLinesCapacity) acceptedLines.push_back(trackPath);
        playlist.AddEntry(trackPath);
    };
    bool firstLine = true;
    bool firstEntry = true;
    bool pls = false;
    std::vector<PlsFileEntry> plsEntries;
    const Playlist::ChangeBatch batch(playlist);  // the whole file is one change to show
    ++playlist.m_playlistReadDepth;
    file.ForEachLine(*size, [&](std::string_view raw) {
        if (std::exchange(firstLine, false) && raw.substr(0, kUtf8Bom.size()) == kUtf8Bom)
            raw.remove_prefix(kUtf8Bom.size());
        const std::string line = CleanText(std::string(raw));
        if (line.empty() || line.front() == '#') return;
        if (std::exchange(firstEntry, false) && IsPlsHeader(line)) pls = true;
        if (!pls) {
            accept(line);
        } else if (std::optional<PlsFileEntry> entry = PlsFileEntryOf(line)) {
            plsEntries.push_back(std::move(*entry));
        }
    });
    for (const std::string& line : PlsFilePaths(std::move(plsEntries))) accept(line);
    if (--playlist.m_playlistReadDepth == 0) playlist.m_playlistFilesRead.clear();

    switch (playlist.m_playMode) {
    case Playlist::kList:
    case Playlist::kRepeat:
        playlist.m_startPath = acceptedLines.empty() ? std::string() : acceptedLines.front();
        break;
    case Playlist::kRandom:
        playlist.m_startPath =
            acceptedLines.empty()
                ? std::string()
                : acceptedLines[playlist.RandomIndex(static_cast<int>(acceptedLines.size())) - 1];
        break;
    default: break;
    }
}

bool WritePlaylistFile(const Playlist& playlist, const std::string& path) {
    std::string content;
    for (const PlaylistEntry& entry : playlist.Entries()) {
        content += entry.path;
        content += "\r\n";
    }
    RemoveLeftoverTemporaryFiles(path);
    return WriteFileAtomically(path, content);
}

}  // namespace korimba
