#include "common/TextHelpers.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>
#include <utility>

namespace korimba {

namespace {

bool CannotBeFileName(const std::string& path) {
    // c_str() ends at the first NUL, so stat would otherwise test a shorter name than the one
    // given.
    return path.empty() || path.find('\0') != std::string::npos;
}

bool StatFollowingLinks(const std::string& path, struct stat& info) {
    return !CannotBeFileName(path) && ::stat(path.c_str(), &info) == 0;
}

}  // namespace

std::string CleanText(std::string& text) {
    if (text.find('\0') != std::string::npos) {
        // The explicit length 3 keeps the NUL in the set. With CR LF "ab" NUL "cd", text becomes
        // "ab" NUL "cd" and the result is "ab".
        const std::size_t first = text.find_first_not_of(std::string_view("\0\r\n", 3));
        text.erase(0, first == std::string::npos ? text.size() : first);
    }
    return CutAtZero(text);
}

std::string CleanText(std::string&& text) {
    const bool clean = text.find('\0') == std::string::npos &&
                       (text.empty() || (text.front() != ' ' && text.back() != ' '));
    return clean ? std::move(text) : CleanText(text);
}

std::string CutAtZero(std::string_view text) {
    text = text.substr(0, text.find('\0'));
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

std::string WithTrailingSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

std::string UpperCase(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return text;
}

std::string LowerCase(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

std::string LongPathOf(const std::string& path) {
    if (CannotBeFileName(path)) return {};
    std::filesystem::path full(path);
    if (full.is_relative()) {
        std::error_code error;
        full = std::filesystem::current_path(error) / full;
        if (error) return {};
    }
    // Normalising works on the text alone, so ".." removes the name before it even if that is a
    // link. It can leave a trailing slash, which the loop strips, except from the root "/".
    std::string result = full.lexically_normal().string();
    while (result.size() > 1 && result.back() == '/') result.pop_back();

    struct stat info {};
    if (!StatFollowingLinks(result, info)) return {};
    if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) return {};
    return result;
}

bool FileExists(const std::string& path) {
    struct stat info {};
    return StatFollowingLinks(path, info) && S_ISREG(info.st_mode);
}

}  // namespace korimba
