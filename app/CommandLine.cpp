#include "app/CommandLine.h"

#include "common/TextHelpers.h"
#include "common/Utf8.h"
#include "common/clsParseString.h"

namespace korimba {

namespace {

constexpr std::size_t kLongestSingleName = 255;

}  // namespace

std::vector<std::string> CommandNames(const std::vector<std::string>& arguments,
                                      MessageBoxes& messages) {
    std::vector<std::string> names;
    clsParseString parser(messages);
    for (const std::string& raw : arguments) {
        if (raw.empty()) continue;
        const std::string cleaned = CleanText(std::string(raw));
        if (CharCount(raw) <= kLongestSingleName && FileExists(cleaned)) {
            names.push_back(cleaned);
            continue;
        }
        std::vector<std::string> pieces;
        const int count = parser.DoParse(raw, " ", pieces);
        names.insert(names.end(), pieces.begin(), pieces.begin() + count);
    }
    return names;
}

std::string JoinedCommandLine(const std::vector<std::string>& arguments) {
    std::string joined;
    for (const std::string& argument : arguments) {
        if (!joined.empty()) joined += ' ';
        joined += argument;
    }
    return joined;
}

}  // namespace korimba
