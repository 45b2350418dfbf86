/*
 * Reads and changes single values in INI files. Both public functions load the whole file, split
 * it into lines and let Locate find the section and key, with Parse classifying one line at a
 * time. A write rebuilds the text from the untouched lines plus the new one and hands it to
 * WriteFileAtomically. Lines and parsed names are views into the loaded text, so that string must
 * stay alive and unchanged until the result is built.
 */
#include "settings/Profile.h"

#include <sys/stat.h>

#include <optional>
#include <string_view>
#include <vector>

#include "common/FileIo.h"
#include "common/TextHelpers.h"
#include "common/Utf8.h"

namespace korimba {

namespace {

struct Line {
    std::string_view text;    // without its line end
    std::string_view ending;  // "\r\n", "\r", "\n" or empty at the end of the file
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

std::vector<Line> SplitLines(std::string_view content) {
    content.remove_prefix(ByteOrderMarkOf(content).size());
    std::vector<Line> lines;
    std::size_t start = 0;
    while (start < content.size()) {
        const std::size_t end = content.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back({content.substr(start), {}});
            break;
        }
        // At the end of the text compare sees just one character, so a final "\r" counts as an
        // ending of length 1.
        const std::size_t endingLength = content.compare(end, 2, "\r\n") == 0 ? 2 : 1;
        lines.push_back({content.substr(start, end - start), content.substr(end, endingLength)});
        start = end + endingLength;
    }
    return lines;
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

// Where a section and a key sit among the lines.
struct Location {
    std::optional<std::size_t> sectionLine;
    std::size_t sectionEnd = 0;  // one past its last line
    std::optional<std::size_t> keyLine;
    std::optional<std::size_t> lastContentLine;  // last non-blank line of the section
};

// Keys count only after the first matching section line, and the search ends at the next section
// line, even one of the same name.
Location Locate(const std::vector<Line>& lines, std::string_view section, std::string_view key) {
    Location found;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const ParsedLine line = Parse(lines[i].text);
        if (!found.sectionLine) {
            if (line.kind == LineKind::Section && SameName(line.name, section)) {
                found.sectionLine = i;
                // The section line counts as content, so lastContentLine is set whenever
                // sectionLine is; the write depends on that.
                found.lastContentLine = i;
            }
            continue;
        }
        if (line.kind == LineKind::Section) {
            found.sectionEnd = i;
            return found;
        }
        if (!Trim(lines[i].text).empty()) found.lastContentLine = i;
        if (!found.keyLine && line.kind == LineKind::Key && SameName(line.name, key))
            found.keyLine = i;
    }
    found.sectionEnd = lines.size();
    return found;
}

bool HasForbiddenChar(std::string_view text) {
    // The length is given because the NUL would otherwise end the literal.
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// lstat does not follow links, so a symbolic link counts as existing even when its target is
// missing.
bool Exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace

std::string ReadProfileString(const std::string& path, const std::string& section,
                              const std::string& key, const std::string& defaultValue,
                              std::size_t maxChars) {
    // The view points into defaultValue or content, and both last until the return copies it. A
    // key that is present with nothing after "=" gives an empty string, not the default.
    std::string_view value = defaultValue;
    const std::optional<std::string> content = ReadWholeFile(path);
    if (content) {
        const std::vector<Line> lines = SplitLines(*content);
        const Location found = Locate(lines, section, key);
        if (found.keyLine) value = Parse(lines[*found.keyLine].text).value;
    }
    return std::string(FirstChars(value, maxChars));
}

bool WriteProfileString(const std::string& path, const std::string& section, const std::string& key,
                        const std::string& value) {
    // An "=" in the key would move the split: key "a=b" with value "1" would read back as key "a"
    // with value "b=1".
    if (HasForbiddenChar(section) || HasForbiddenChar(key) || HasForbiddenChar(value) ||
        key.find('=') != std::string::npos || Trim(key).empty())
        return false;

    std::string content;
    if (Exists(path)) {
        std::optional<std::string> old = ReadWholeFile(path);
        if (!old) return false;  // never replace what could not be read
        content = std::move(*old);
    }
    const std::vector<Line> lines = SplitLines(content);
    const Location found = Locate(lines, section, key);
    // Added lines take the ending of the first line that has one, so a file with "\r\n" keeps its
    // style; a new file gets "\n".
    std::string_view newline = "\n";
    for (const Line& line : lines)
        if (!line.ending.empty()) {
            newline = line.ending;
            break;
        }

    std::string result;
    auto appendLines = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            result += lines[i].text;
            result += lines[i].ending;
        }
    };
    // Closes an unfinished last line first, or the added text would become part of it.
    auto appendNewLine = [&](std::string_view text) {
        if (!result.empty() && result.back() != '\n' && result.back() != '\r') result += newline;
        result += text;
        result += newline;
    };

    if (found.keyLine) {
        const std::size_t at = *found.keyLine;
        appendLines(0, at);
        // Keeps the file's own spelling of the key but not its spacing or quotes: writing 7 to
        // "left = '5'" gives "left=7".
        const std::string_view oldKey = Parse(lines[at].text).name;
        result += std::string(oldKey) + "=" + value;
        result += lines[at].ending.empty() ? newline : lines[at].ending;
        appendLines(at + 1, lines.size());
    } else if (found.sectionLine) {
        // Goes in after the last non-blank line, so blank lines before the next section stay where
        // they are.
        const std::size_t after = *found.lastContentLine + 1;
        appendLines(0, after);
        appendNewLine(key + "=" + value);
        appendLines(after, lines.size());
    } else {
        appendLines(0, lines.size());
        // Sets the new section off with a blank line, except in an empty file.
        if (!result.empty()) appendNewLine("");
        appendNewLine("[" + section + "]");
        appendNewLine(key + "=" + value);
    }
    return WriteFileAtomically(path, std::string(ByteOrderMarkOf(content)) + result);
}

}  // namespace korimba
