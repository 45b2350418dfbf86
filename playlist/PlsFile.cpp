#include "playlist/PlsFile.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <utility>

#include "common/TextHelpers.h"

namespace korimba {

namespace {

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
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return number;
}

}  // namespace

bool IsPlsHeader(std::string_view line) {
    return UpperCase(std::string(line)) == kPlsHeader;
}

std::vector<std::string> PlsFileValues(const std::vector<std::string>& lines) {
    std::vector<std::pair<std::uint64_t, std::string>> numbered;
    for (const std::string& line : lines) {
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::optional<std::uint64_t> number =
            FileNumberOf(TrimBlanks(std::string_view(line).substr(0, equals)));
        const std::string_view value = TrimBlanks(std::string_view(line).substr(equals + 1));
        if (number && !value.empty()) numbered.emplace_back(*number, value);
    }
    const auto byNumber = [](const auto& a, const auto& b) { return a.first < b.first; };
    std::stable_sort(numbered.begin(), numbered.end(), byNumber);
    const auto sameNumber = [](const auto& a, const auto& b) { return a.first == b.first; };
    numbered.erase(std::unique(numbered.begin(), numbered.end(), sameNumber), numbered.end());

    std::vector<std::string> values;
    values.reserve(numbered.size());
    for (auto& [number, value] : numbered) values.push_back(std::move(value));
    return values;
}

}  // namespace korimba
