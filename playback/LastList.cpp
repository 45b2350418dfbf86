#include "playback/LastList.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "common/FileIo.h"
#include "playlist/PlaylistFile.h"

namespace korimba {

namespace {

constexpr std::string_view kEntryKey = "#LastEntry=";
constexpr std::string_view kPositionKey = "#LastPosition=";
constexpr std::string_view kLineEnd = "\r\n";

// The entry's index once the list is read back: a blank entry is an empty
// line, which a read passes over.
std::int16_t IndexReadBack(const Playlist& playlist, const std::string& path) {
    const std::int16_t index = path.empty() ? 0 : playlist.FindEntry(path);
    std::int16_t readBack = 0;
    for (int i = 1; i <= index; ++i)
        if (!playlist.PathAt(i).empty()) ++readBack;
    return readBack;
}

// The number of a line of key and a decimal number, nothing else.
template <typename Number>
std::optional<Number> KeyValue(std::string_view line, std::string_view key) {
    if (line.substr(0, key.size()) != key) return std::nullopt;
    const char* end = line.data() + line.size();
    Number value{};
    const auto [next, error] = std::from_chars(line.data() + key.size(), end, value);
    if (error != std::errc() || next != end || value < 0) return std::nullopt;
    return value;
}

}  // namespace

bool WriteLastList(const Playlist& playlist, const std::string& currentPath,
                   std::int32_t milliseconds, const std::string& path) {
    if (path.empty()) return false;  // a run that keeps no state
    const std::int16_t entry = IndexReadBack(playlist, currentPath);
    std::string text = std::string(kEntryKey) + std::to_string(entry) + std::string(kLineEnd);
    text += std::string(kPositionKey) + std::to_string(entry == 0 ? 0 : std::max(milliseconds, 0)) +
            std::string(kLineEnd);
    text += PlaylistFileText(playlist);
    // A killed exit's temporary file is cleared by the next start, with the
    // other state files'.
    return WriteFileAtomically(path, text);
}

std::optional<LastPlace> ReadLastList(Playlist& playlist, const std::string& path) {
    std::size_t lines = 0;
    bool zeroBytes = false;
    std::optional<std::int16_t> entry;
    std::optional<std::int32_t> milliseconds;
    ForEachLineOfFile(path, kMaxPlaylistReadBytes, [&](std::string_view line) {
        zeroBytes = zeroBytes || line.find('\0') != std::string_view::npos;
        if (lines == 0) entry = KeyValue<std::int16_t>(line, kEntryKey);
        if (lines == 1) milliseconds = KeyValue<std::int32_t>(line, kPositionKey);
        ++lines;
    });
    if (zeroBytes || !entry || !milliseconds) return std::nullopt;
    ReadPlaylistFile(playlist, path);
    if (*entry < 1 || *entry > playlist.Count()) return std::nullopt;
    return LastPlace{*entry, *milliseconds};
}

}  // namespace korimba
