#pragma once

#include <string>
#include <vector>

namespace korimba {

// The program as the Exec key of a desktop entry names it, followed by the
// field code of one file: the path in double quotes when it holds a
// character the format reserves (a blank, a quote, "$", ...), with the
// format's escapes inside the quotes and a literal "%" doubled.
std::string DesktopExecLine(const std::string& programPath);

// Whether every launcher starts the program at path when Exec names it as
// it is: an absolute path of valid UTF-8 that holds no blank, quote, "%" or
// other sign beyond "/", ".", "_", "-" and "+". GLib finds no program whose
// "%" is doubled, and xdg-open's own launcher cuts a quoted path at its
// blanks.
bool IsPlainExecPath(const std::string& path);

// A string value of a desktop entry or of mimeapps.list as written in the
// file: backslash, line break, tab and carriage return escaped.
std::string EscapeDesktopValue(const std::string& value);

// The desktop entry that opens files of the given MIME types with the
// program: Name is the caption that file managers show for it.
std::string DesktopEntryText(const std::string& caption, const std::string& programPath,
                             const std::vector<std::string>& mimeTypes);

// The items of a list value ("a;b;" or "a;b"), empty ones left out.
std::vector<std::string> SplitDesktopList(const std::string& value);

}  // namespace korimba
