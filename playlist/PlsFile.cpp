/*
 * Picks the numbered file entries out of the lines of a PLS playlist. The caller passes single
 * lines, collects the entries they yield, and has them ordered and stripped of repeats at the end.
 * Nothing is kept between calls.
 */
#include "playlist/PlsFile.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <utility>

#include "common/TextHelpers.h"

namespace korimba {

namespace {

// Both texts are in capitals because they are compared with upper-cased input.
constexpr std::string_view kPlsHeader = "[PLAYLIST]";
constexpr std::string_view kFileKey = "FILE";
constexpr std::string_view kBlanks = " \t";

std::string_view TrimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// N of a key "FileN", N being decimal digits only; none for any other key
// and for an N too large to hold.
std::optional<std::uint64_t> FileNumberOf(std::string_view key) {
    if (key.size() <= kFileKey.size()) return std::nullopt;
    if (UpperCase(std::string(key.substr(0, kFileKey.size()))) != kFileKey) return std::nullopt;
    const std::string_view digits = key.substr(kFileKey.size());
    std::uint64_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // The digits must reach the end of the key: "File12" gives 12, while "File1x" and "File-1"
    // give none. Leading zeros do not count, so "File07" is the same as "File7".
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return number;
}

}  // namespace

bool IsPlsHeader(std::string_view line) { return UpperCase(std::string(line)) == kPlsHeader; }

std::optional<PlsFileEntry> PlsFileEntryOf(std::string_view line) {
    // The first "=" splits the line, so a path may contain more of them: "File1=/a=b.mp3" gives
    // "/a=b.mp3".
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    const std::optional<std::uint64_t> number = FileNumberOf(TrimBlanks(line.substr(0, equals)));
    const std::string_view value = TrimBlanks(line.substr(equals + 1));
    if (!number || value.empty()) return std::nullopt;
    return PlsFileEntry{*number, std::string(value)};
}

std::vector<std::string> PlsFilePaths(std::vector<PlsFileEntry> entries) {
    const auto byNumber = [](const auto& a, const auto& b) { return a.number < b.number; };
    // unique drops neighbours only and keeps the first, so the sort must come before it and be
    // stable. File2=b, File1=a, File2=c sorts to a, b, c and leaves a, b.
    std::stable_sort(entries.begin(), entries.end(), byNumber);
    const auto sameNumber = [](const auto& a, const auto& b) { return a.number == b.number; };
    entries.erase(std::unique(entries.begin(), entries.end(), sameNumber), entries.end());

    std::vector<std::string> paths;
    paths.reserve(entries.size());
    for (PlsFileEntry& entry : entries) paths.push_back(std::move(entry.path));
    return paths;
}

}  // namespace korimba
