/*
 * Edits and reads desktop-style key files line by line. SplitLines cuts the content into views
 * that keep each line's own ending, GroupOf and EntryOf interpret a single line, and both public
 * functions track which group they are in. WithDefaultApplication goes over the lines twice: the
 * first pass collects the applications already named and the place for a new line, the second
 * copies the text and puts the new line in. The result is only returned; saving it is up to the
 * caller.
 */
#include "associations/MimeAppsList.h"

#include <optional>
#include <string_view>
#include <vector>

#include "associations/DesktopEntry.h"
#include "common/FileIo.h"

namespace korimba {

namespace {

constexpr std::string_view kBlanks = " \t";

// Both views point into the content given to SplitLines, which must outlive them. Joined, text and
// end give back the exact bytes of the line.
struct Line {
    std::string_view text;  // without its end
    std::string_view end;   // "\n", "\r\n" or nothing for a last line without one
};

std::vector<Line> SplitLines(std::string_view content) {
    std::vector<Line> lines;
    while (!content.empty()) {
        const std::size_t newline = content.find('\n');
        if (newline == std::string_view::npos) {
            lines.push_back({content, {}});
            break;
        }
        std::size_t textEnd = newline;
        if (textEnd > 0 && content[textEnd - 1] == '\r') --textEnd;
        lines.push_back(
            {content.substr(0, textEnd), content.substr(textEnd, newline + 1 - textEnd)});
        content.remove_prefix(newline + 1);
    }
    return lines;
}

std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// The group a line starting with "[" opens, as xdg-mime reads it: the name up
// to "]"; a line without "]" ends the group before and opens none that can
// be named.
std::optional<std::string_view> GroupOf(std::string_view line) {
    if (line.empty() || line.front() != '[') return std::nullopt;
    const std::size_t close = line.find(']');
    if (close == std::string_view::npos) return line;
    return line.substr(1, close - 1);
}

// Key and value of a "key=value" line; nothing for any other line.
std::optional<std::pair<std::string_view, std::string_view>> EntryOf(std::string_view line) {
    const std::size_t equals = line.find('=');
    // The test for "=" comes first, so front() is not reached for an empty line.
    if (equals == std::string_view::npos || line.front() == '#') return std::nullopt;
    return std::pair{Trimmed(line.substr(0, equals)), Trimmed(line.substr(equals + 1))};
}

}  // namespace

std::string WithDefaultApplication(const std::string& content, const std::string& mimeType,
                                   const std::string& desktopId) {
    const std::vector<Line> lines = SplitLines(content);
    // The applications named before, and where a new line would go: after
    // the last entry of the first group of defaults.
    std::string value = desktopId + ";";
    // Empty until a group of defaults is seen. The group's header sets it first, so a group
    // without entries gets the new line right below its header.
    std::optional<std::size_t> insertAfter;
    bool inDefaults = false;
    bool firstGroupDone = false;
    bool found = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (const auto group = GroupOf(lines[i].text)) {
            firstGroupDone = firstGroupDone || (inDefaults && insertAfter);
            inDefaults = *group == kDefaultApplicationsGroup;
            if (inDefaults && !insertAfter) insertAfter = i;
            continue;
        }
        if (!inDefaults) continue;
        // Blank lines do not move the place, so a new line lands before the gap that separates the
        // next group.
        if (!firstGroupDone && !Trimmed(lines[i].text).empty()) insertAfter = i;
        const auto entry = EntryOf(lines[i].text);
        if (!entry || entry->first != mimeType) continue;
        found = true;
        // The ";" on both sides makes the search match whole names only. The first name in value
        // has none before it, but that is desktopId, which the other test leaves out. With
        // desktopId x, the old list "a;x;a" gives "x;a;".
        for (const std::string& app : SplitDesktopList(std::string(entry->second)))
            if (app != desktopId && value.find(";" + app + ";") == std::string::npos)
                value += app + ";";
    }
    const std::string newLine = mimeType + "=" + value;

    std::string result;
    inDefaults = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        if (const auto group = GroupOf(line.text)) inDefaults = *group == kDefaultApplicationsGroup;
        const auto entry = GroupOf(line.text) ? std::nullopt : EntryOf(line.text);
        // Repeated lines for the type all get the same merged list, whichever of them a reader
        // takes.
        if (inDefaults && entry && entry->first == mimeType)
            result += newLine;
        else
            result += line.text;
        result += line.end;
        if (!found && insertAfter == i) {
            // The last line of the content may lack an end; without this the new line would be
            // joined to it.
            if (line.end.empty()) result += '\n';
            result += newLine + "\n";
        }
    }
    if (found || insertAfter) return result;
    // No group of defaults exists, so one is added at the end, set off by a blank line unless the
    // content was empty.
    if (!result.empty() && result.back() != '\n') result += '\n';
    if (!result.empty()) result += '\n';
    return result + "[" + kDefaultApplicationsGroup + "]\n" + newLine + "\n";
}

std::string ReadDefaultValue(const std::string& path, const std::string& group,
                             const std::string& key) {
    const std::optional<std::string> content = ReadWholeFile(path);
    if (!content) return {};
    bool inGroup = false;
    for (const Line& line : SplitLines(*content)) {
        if (const auto name = GroupOf(line.text)) {
            if (inGroup) break;  // the first group of the name wins
            inGroup = *name == group;
        } else if (const auto entry = EntryOf(line.text); inGroup && entry && entry->first == key) {
            return std::string(entry->second);
        }
    }
    return {};
}

}  // namespace korimba
