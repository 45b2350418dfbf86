/*
 * Splits the arguments into the names to open, or joins them into one line that tells a second
 * start whether it has anything to hand over.
 */
#include "app/CommandLine.h"

#include "common/NameList.h"

namespace korimba {

std::vector<std::string> CommandNames(const std::vector<std::string>& arguments,
                                      MessageBoxes& messages) {
    std::vector<std::string> names;
    for (const std::string& raw : arguments) {
        const std::vector<std::string> more = NamesOf(raw, " ", messages);
        names.insert(names.end(), more.begin(), more.end());
    }
    return names;
}

std::string JoinedCommandLine(const std::vector<std::string>& arguments) {
    std::string joined;
    for (const std::string& argument : arguments) {
        // Empty arguments count only after text: "", "a" gives "a", but "a", "" gives "a ".
        if (!joined.empty()) joined += ' ';
        joined += argument;
    }
    return joined;
}

}  // namespace korimba
