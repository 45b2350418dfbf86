/*
 * Reads playlist files into the playlist and writes them back. A read makes two passes over one
 * open file, the first to settle the encoding and the size, the second to decode lines and hand
 * their paths to AddEntry. AddEntry may call back into the reader for a nested playlist, so the
 * depth, the byte budget and the set of files read live in the Playlist and are shared by the
 * whole chain of reads.
 */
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

// The line must not be empty. It is already UTF-8 here, which matters because a CP932 character
// may contain the byte of "\". In folder "/music/lists", "..\a.mp3" becomes "/music/a.mp3".
std::string TrackPathOf(std::string line, const std::filesystem::path& folder) {
    std::replace(line.begin(), line.end(), '\\', '/');
    if (line.front() == '/') return line;
    return (folder / line).lexically_normal().string();
}

}  // namespace

void ReadPlaylistFile(Playlist& playlist, const std::string& path) {
    if (!FileExists(path)) return;
    if (playlist.m_playlistReadDepth >= kMaxPlaylistNesting) return;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return;
    // Nested reads draw on what the outermost one has left, so the budget is not renewed for them.
    if (playlist.m_playlistReadDepth == 0) playlist.m_playlistBytesLeft = kMaxPlaylistReadBytes;
    if (!playlist.m_playlistFilesRead.insert({info.st_dev, info.st_ino}).second) return;

    // The text is UTF-8 only when all of it is, so a first pass decides, and
    // the second reads the same bytes of the same open file. CR and LF are
    // never part of a character in either encoding, so lines can be decoded
    // one by one.
    LineFile file(path);
    bool utf8 = true;
    const std::optional<std::size_t> size =
        file.ForEachLine(playlist.m_playlistBytesLeft,
                         [&utf8](std::string_view line) { utf8 = utf8 && IsValidUtf8(line); });
    if (!size) {
        // The depth has not been raised yet, so 0 means the outermost read. Clearing the set lets
        // a later read try this file again.
        if (playlist.m_playlistReadDepth == 0) playlist.m_playlistFilesRead.clear();
        return;
    }
    playlist.m_playlistBytesLeft -= *size;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();

    std::vector<std::string> acceptedLines;
    const auto accept = [&](std::string line) {
        std::string trackPath = TrackPathOf(std::move(line), folder);
        // The path is remembered before AddEntry judges it, so startPath can name a track that was
        // already in the list.
        if (acceptedLines.size() < kAcceptedLinesCapacity) acceptedLines.push_back(trackPath);
        playlist.AddEntry(trackPath);
    };
    bool firstLine = true;
    bool firstEntry = true;
    bool pls = false;
    std::vector<PlsFileEntry> plsEntries;
    ++playlist.m_playlistReadDepth;
    file.ForEachLine(*size, [&](std::string_view raw) {
        // A mark left in place would hide a leading "#" or the PLS header from the tests below.
        if (firstLine && utf8 && raw.substr(0, kUtf8Bom.size()) == kUtf8Bom)
            raw.remove_prefix(kUtf8Bom.size());
        firstLine = false;
        std::string text = utf8 ? std::string(raw) : Cp932ToUtf8(raw);
        std::string line = CleanText(text);
        if (line.empty() || line.front() == '#') return;
        if (std::exchange(firstEntry, false) && IsPlsHeader(line)) pls = true;
        if (!pls) {
            accept(std::move(line));
        } else if (std::optional<PlsFileEntry> entry = PlsFileEntryOf(line)) {
            plsEntries.push_back(std::move(*entry));
        }
    });
    // PLS entries have to wait for the end of the file because their numbers, not their lines,
    // give the order. The depth is still raised, so playlists among them count as nested.
    for (std::string& line : PlsFilePaths(std::move(plsEntries))) accept(std::move(line));
    if (--playlist.m_playlistReadDepth == 0) playlist.m_playlistFilesRead.clear();

    // This runs after all nested reads and so replaces the startPath they chose. An unknown mode
    // leaves it alone.
    switch (playlist.playMode) {
    case Playlist::kList:
    case Playlist::kRepeat:
        playlist.startPath = acceptedLines.empty() ? std::string() : acceptedLines.front();
        break;
    case Playlist::kRandom:
        playlist.startPath =
            acceptedLines.empty()
                ? std::string()
                : acceptedLines[playlist.RandomIndex(static_cast<int>(acceptedLines.size())) - 1];
        break;
    default: break;
    }
}

bool WritePlaylistFile(const Playlist& playlist, const std::string& path) {
    std::string content;
    // A blank entry becomes an empty line, which a later read skips.
    for (const PlaylistEntry& entry : playlist.Entries()) {
        content += entry.path;
        content += "\r\n";
    }
    RemoveLeftoverTemporaryFiles(path);
    return WriteFileAtomically(path, content);
}

}  // namespace korimba
