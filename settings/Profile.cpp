#include "settings/Profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>
#include <string_view>

#include "common/FileIo.h"
#include "common/TextHelpers.h"
#include "common/Utf8.h"

namespace korimba {

namespace {

constexpr std::size_t kReadChunk = std::size_t(1) << 16;

struct Line {
    std::size_t start = 0;    // where it starts in the content
    std::string_view text;    // without its line end
    std::string_view ending;  // "\r\n", "\r", "\n" or empty at the end of the file
    std::size_t End() const { return start + text.size() + ending.size(); }
};

enum class LineKind { Section, Key, Other };

struct ParsedLine {
    LineKind kind = LineKind::Other;
    std::string_view name;   // section or key name, trimmed
    std::string_view value;  // key lines only, trimmed
};

// Editors may start the file with a UTF-8 byte-order mark. It belongs to no
// line: reads look past it and writes put it back in front.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The result is a view of the mark, or an empty one, so a write can put it in front without a
// further check.
std::string_view ByteOrderMarkOf(std::string_view content) {
    return content.substr(0, content.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0);
}

// The line that starts at start, which lies within content.
Line LineAt(std::string_view content, std::size_t start) {
    const std::size_t end = content.find_first_of("\r\n", start);
    if (end == std::string_view::npos) return {start, content.substr(start), {}};
    const std::size_t endingLength = content.compare(end, 2, "\r\n") == 0 ? 2 : 1;
    return {start, content.substr(start, end - start), content.substr(end, endingLength)};
}

// The line end that added lines get: the file's first one, else LF.
std::string_view NewLineOf(std::string_view content) {
    const std::size_t end = content.find_first_of("\r\n");
    if (end == std::string_view::npos) return "\n";
    return content.substr(end, content.compare(end, 2, "\r\n") == 0 ? 2 : 1);
}

std::string_view Trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Removes one pair only. As trimming comes before, blanks inside the quotes survive: " a " in
// quotes keeps both. The size check keeps a lone quote from matching itself.
std::string_view Unquote(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// A section line may be indented, and without "]" the rest of the line is its name. Key lines
// split at the first "=", so a value may contain more of them. There is no comment syntax:
// ";Left=5" is a key named ";Left", which does not match "Left".
ParsedLine Parse(std::string_view text) {
    const std::string_view trimmed = Trim(text);
    if (!trimmed.empty() && trimmed.front() == '[') {
        const std::string_view inner = trimmed.substr(1);
        return {LineKind::Section, Trim(inner.substr(0, inner.find(']'))), {}};
    }
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) return {};
    return {LineKind::Key, Trim(text.substr(0, equals)), Unquote(Trim(text.substr(equals + 1)))};
}

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && LowerCase(std::string(a)) == LowerCase(std::string(b));
}

// Where a section and a key sit in the content.
struct Location {
    std::optional<Line> sectionLine;
    std::optional<Line> keyLine;
    Line lastContentLine;  // last non-blank line of the section before the key
};

Location Locate(std::string_view content, std::string_view section, std::string_view key) {
    Location found;
    for (std::size_t at = 0; at < content.size();) {
        const Line line = LineAt(content, at);
        at = line.End();
        const ParsedLine parsed = Parse(line.text);
        if (!found.sectionLine) {
            if (parsed.kind == LineKind::Section && SameName(parsed.name, section))
                found.sectionLine = found.lastContentLine = line;
            continue;
        }
        if (parsed.kind == LineKind::Section) break;
        if (parsed.kind == LineKind::Key && SameName(parsed.name, key)) {
            found.keyLine = line;
            break;
        }
        if (!Trim(line.text).empty()) found.lastContentLine = line;
    }
    return found;
}

bool HasForbiddenChar(std::string_view text) {
    // The length is given because the NUL would otherwise end the literal.
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

bool Refused(const ProfileEntry& entry) {
    return HasForbiddenChar(entry.section) || HasForbiddenChar(entry.key) ||
           HasForbiddenChar(entry.value) || entry.key.find('=') != std::string::npos ||
           Trim(entry.key).empty();
}

// lstat does not follow links, so a symbolic link counts as existing even when its target is
// missing.
bool Exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

struct ProfileBytes {
    std::string bytes;  // the lines that count, the byte-order mark included
    bool beyondLimit = false;
};

// Up to kProfileReadLimit bytes and one more, which tells whether the file
// goes on; nothing when a read fails.
std::optional<ProfileBytes> ReadUpToLimit(int fd) {
    constexpr std::size_t kWanted = kProfileReadLimit + 1;
    ProfileBytes read;
    std::array<char, kReadChunk> chunk;
    while (read.bytes.size() < kWanted) {
        const ssize_t got =
            ::read(fd, chunk.data(), std::min(chunk.size(), kWanted - read.bytes.size()));
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        read.bytes.append(chunk.data(), static_cast<std::size_t>(got));
    }
    if (read.bytes.size() > kProfileReadLimit) {
        read.beyondLimit = true;
        read.bytes.resize(kProfileReadLimit);
        const std::size_t lastEnd = read.bytes.find_last_of("\r\n");
        read.bytes.resize(lastEnd == std::string::npos ? 0 : lastEnd + 1);
    }
    return read;
}

// What counts of the regular file at path; nothing when it is missing, is no
// regular file or cannot be read. The open does not wait for a writer, so a
// pipe in its place is refused instead of blocking.
std::optional<ProfileBytes> ReadProfileBytes(const std::string& path) {
    if (path.empty() || path.find('\0') != std::string::npos) return std::nullopt;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    std::optional<ProfileBytes> read;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) read = ReadUpToLimit(fd);
    ::close(fd);
    return read;
}

// content, which starts after any byte-order mark, with the entry written.
std::string WithEntry(std::string_view content, const ProfileEntry& entry) {
    const Location found = Locate(content, entry.section, entry.key);
    const std::string_view newline = NewLineOf(content);
    std::string result;
    const auto endLastLine = [&] {
        if (!result.empty() && result.back() != '\n' && result.back() != '\r') result += newline;
    };
    const auto addLine = [&](std::string_view text) {
        result += text;
        result += newline;
    };
    if (found.keyLine) {
        const Line& line = *found.keyLine;
        result += content.substr(0, line.start);
        result += Parse(line.text).name;
        result += "=" + entry.value;
        result += line.ending.empty() ? newline : line.ending;
        result += content.substr(line.End());
    } else if (found.sectionLine) {
        const std::size_t after = found.lastContentLine.End();
        result += content.substr(0, after);
        endLastLine();
        addLine(entry.key + "=" + entry.value);
        result += content.substr(after);
    } else {
        result += content;
        if (!result.empty()) {
            endLastLine();
            result += newline;
        }
        addLine("[" + entry.section + "]");
        addLine(entry.key + "=" + entry.value);
    }
    return result;
}

}  // namespace

std::string ReadProfileString(const std::string& path, const std::string& section,
                              const std::string& key, const std::string& defaultValue,
                              std::size_t maxChars, bool* beyondLimit) {
    std::string_view value = defaultValue;
    const std::optional<ProfileBytes> read = ReadProfileBytes(path);
    if (beyondLimit) *beyondLimit = read && read->beyondLimit;
    if (read) {
        std::string_view content = read->bytes;
        content.remove_prefix(ByteOrderMarkOf(content).size());
        const Location found = Locate(content, section, key);
        if (found.keyLine) value = Parse(found.keyLine->text).value;
    }
    return std::string(FirstChars(value, maxChars));
}

ProfileWrite WriteProfileString(const std::string& path, const std::string& section,
                                const std::string& key, const std::string& value) {
    const ProfileEntry entry{section, key, value};
    return WriteProfileStrings(path, std::span(&entry, 1));
}

ProfileWrite WriteProfileStrings(const std::string& path, std::span<const ProfileEntry> entries) {
    if (std::all_of(entries.begin(), entries.end(), Refused)) return ProfileWrite::NotWritten;
    std::string content;
    if (Exists(path)) {
        std::optional<ProfileBytes> old = ReadProfileBytes(path);
        if (!old) return ProfileWrite::NotWritten;  // never replace what could not be read
        // Replacing it would drop what lies beyond the limit, the user's own
        // bytes, which this program never wrote.
        if (old->beyondLimit) return ProfileWrite::BeyondLimit;
        content = std::move(old->bytes);
    }
    const std::string_view mark = ByteOrderMarkOf(content);
    std::string lines = content.substr(mark.size());
    for (const ProfileEntry& entry : entries)
        if (!Refused(entry)) lines = WithEntry(lines, entry);
    return WriteFileAtomically(path, std::string(mark) + lines) ? ProfileWrite::Written
                                                                : ProfileWrite::NotWritten;
}

}  // namespace korimba
