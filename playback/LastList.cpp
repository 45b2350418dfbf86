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

// The number of the line that text starts with, key and a decimal number
// and its end; the text after it is left in text.
template <typename Number>
std::optional<Number> TakeKeyLine(std::string_view& text, std::string_view key) {
    if (text.substr(0, key.size()) != key) return std::nullopt;
    const char* begin = text.data() + key.size();
    const char* end = text.data() + text.size();
    Number value{};
    const auto [next, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || value < 0 ||
        std::string_view(next, end - next).substr(0, 2) != kLineEnd)
        return std::nullopt;
    text.remove_prefix(std::size_t(next - text.data()) + kLineEnd.size());
    return value;
}

}  // namespace

bool WriteLastList(const Playlist& playlist, const std::string& currentPath, std::int32_t seconds,
                   const std::string& path) {
    if (path.empty()) return false;  // a run that keeps no state
    const std::int16_t entry = IndexReadBack(playlist, currentPath);
    std::string text = std::string(kEntryKey) + std::to_string(entry) + std::string(kLineEnd);
    text += std::string(kPositionKey) + std::to_string(entry == 0 ? 0 : std::max(seconds, 0)) +
            std::string(kLineEnd);
    text += PlaylistFileText(playlist);
    RemoveLeftoverTemporaryFiles(path);
    return WriteFileAtomically(path, text);
}

std::optional<LastPlace> ReadLastList(Playlist& playlist, const std::string& path) {
    const std::optional<std::string> bytes = ReadWholeFile(path);
    if (!bytes || bytes->find('\0') != std::string::npos) return std::nullopt;
    std::string_view text = *bytes;
    const std::optional<std::int16_t> entry = TakeKeyLine<std::int16_t>(text, kEntryKey);
    const std::optional<std::int32_t> seconds =
        entry ? TakeKeyLine<std::int32_t>(text, kPositionKey) : std::nullopt;
    if (!seconds) return std::nullopt;
    ReadPlaylistFile(playlist, path);
    if (*entry < 1 || *entry > playlist.Count()) return std::nullopt;
    return LastPlace{*entry, *seconds};
}

}  // namespace korimba
