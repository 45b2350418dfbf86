#include "playlist/PlaylistFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string_view>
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

std::string DecodedText(std::string bytes) {
    if (!IsValidUtf8(bytes)) return Cp932ToUtf8(bytes);
    if (std::string_view(bytes).substr(0, kUtf8Bom.size()) == kUtf8Bom)
        bytes.erase(0, kUtf8Bom.size());
    return bytes;
}

// Calls visit for every line of text; CR LF, a lone CR and a lone LF all end
// a line.
template <typename Visit>
void ForEachLine(std::string_view text, Visit visit) {
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            visit(text.substr(start));
            return;
        }
        visit(text.substr(start, end - start));
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
}

std::string TrackPathOf(std::string line, const std::filesystem::path& folder) {
    std::replace(line.begin(), line.end(), '\\', '/');
    if (line.front() == '/') return line;
    return (folder / line).lexically_normal().string();
}

}  // namespace

void ReadPlaylistFile(Playlist& playlist, const std::string& path) {
    if (!FileExists(path)) return;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return;
    if (!playlist.m_playlistFilesRead.insert({info.st_dev, info.st_ino}).second) return;

    std::optional<std::string> bytes = ReadWholeFile(path);
    if (!bytes) {
        if (playlist.m_playlistReadDepth == 0) playlist.m_playlistFilesRead.clear();
        return;
    }
    const std::string text = DecodedText(std::move(*bytes));
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();

    std::vector<std::string> lines;
    ForEachLine(text, [&](std::string_view rawLine) {
        std::string line = CleanText(std::string(rawLine));
        if (!line.empty() && line.front() != '#') lines.push_back(std::move(line));
    });
    if (!lines.empty() && IsPlsHeader(lines.front())) lines = PlsFileValues(lines);

    std::vector<std::string> acceptedLines;
    ++playlist.m_playlistReadDepth;
    for (std::string& line : lines) {
        std::string trackPath = TrackPathOf(std::move(line), folder);
        if (acceptedLines.size() < kAcceptedLinesCapacity) acceptedLines.push_back(trackPath);
        playlist.AddEntry(trackPath);
    }
    if (--playlist.m_playlistReadDepth == 0) playlist.m_playlistFilesRead.clear();

    switch (playlist.playMode) {
    case Playlist::kList:
    case Playlist::kRepeat:
        playlist.startPath = acceptedLines.empty() ? std::string() : acceptedLines.front();
        break;
    case Playlist::kRandom:
        playlist.startPath = acceptedLines.empty()
            ? std::string()
            : acceptedLines[playlist.RandomIndex(static_cast<int>(acceptedLines.size())) - 1];
        break;
    default: break;
    }
}

bool WritePlaylistFile(const Playlist& playlist, const std::string& path) {
    std::string content;
    for (const PlaylistEntry& entry : playlist.entries()) {
        content += entry.path;
        content += "\r\n";
    }
    return WriteFileAtomically(path, content);
}

}  // namespace korimba
