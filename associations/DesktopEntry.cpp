/*
 * Builds the text of a desktop entry and takes apart the lists that such files hold. A program
 * path passes through two layers: DesktopExecLine quotes it for Exec, then DesktopEntryText sends
 * the result through EscapeDesktopValue, since the value's own escapes are undone before the
 * command is split. All of it works on strings alone and writes no file.
 */
#include "associations/DesktopEntry.h"

#include <string_view>

#include "common/Utf8.h"

namespace korimba {

namespace {

// Characters that make an argument of Exec need quotes.
constexpr std::string_view kReservedInExec = " \t\n\"'\\><~|&;$*?#()`";
// Characters that take a backslash inside the quotes.
constexpr std::string_view kEscapedInQuotes = "\"`$\\";
// Signs besides letters and digits that a plain path may hold.
constexpr std::string_view kPlainSigns = "/._-+";
constexpr const char* kFileFieldCode = " %f";
constexpr const char* kIconName = "korimba";

}  // namespace

std::string DesktopExecLine(const std::string& programPath) {
    std::string argument;
    const bool quoted = programPath.find_first_of(kReservedInExec) != std::string::npos;
    if (quoted) argument += '"';
    // A "%" would start a field code, so it is doubled with or without quotes: /a b/5% becomes "/a
    // b/5%%" %f.
    for (const char c : programPath) {
        if (quoted && kEscapedInQuotes.find(c) != std::string_view::npos) argument += '\\';
        argument += c;
        if (c == '%') argument += '%';
    }
    if (quoted) argument += '"';
    return argument + kFileFieldCode;
}

bool IsPlainExecPath(const std::string& path) {
    if (path.empty() || path[0] != '/' || !IsValidUtf8(path)) return false;
    for (const char c : path) {
        // Bytes from 0x80 up pass, because the whole path was checked as UTF-8 above; the unsigned
        // type keeps them from comparing as negative numbers.
        const auto byte = static_cast<unsigned char>(c);
        const bool letterOrDigit = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                                   (byte >= '0' && byte <= '9');
        if (byte < 0x80 && !letterOrDigit && kPlainSigns.find(c) == std::string_view::npos)
            return false;
    }
    return true;
}

std::string EscapeDesktopValue(const std::string& value) {
    std::string escaped;
    for (const char c : value) {
        switch (c) {
        case '\\': escaped += "\\\\"; break;
        case '\n': escaped += "\\n"; break;
        case '\t': escaped += "\\t"; break;
        case '\r': escaped += "\\r"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

std::string DesktopEntryText(const std::string& caption, const std::string& programPath,
                             const std::vector<std::string>& mimeTypes) {
    std::string types;
    for (const std::string& type : mimeTypes) types += type + ";";
    // A "$" in the path stands as "\$" in the Exec argument and so as "\\$" in the file.
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" +
           EscapeDesktopValue(caption) +
           "\n"
           "Exec=" +
           EscapeDesktopValue(DesktopExecLine(programPath)) +
           "\n"
           "Icon=" +
           kIconName +
           "\n"
           "Terminal=false\n"
           "MimeType=" +
           types + "\n";
}

std::vector<std::string> SplitDesktopList(const std::string& value) {
    std::vector<std::string> items;
    std::size_t start = 0;
    while (start <= value.size()) {
        // Without a further ";" the item runs to the end of the value. For "a;b;" start goes 0, 2,
        // 4, 5: the pass at 4 finds an empty item and 5 ends the loop.
        const std::size_t end = std::min(value.find(';', start), value.size());
        if (end > start) items.push_back(value.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

}  // namespace korimba
