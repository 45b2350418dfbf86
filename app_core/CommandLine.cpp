#include "app_core/CommandLine.h"

#include <optional>

#include "common/FieldSplitter.h"
#include "common/TextHelpers.h"

namespace korimba {

std::vector<std::string> CommandNames(const std::vector<std::string>& arguments,
                                      MessageBoxes& messages) {
    std::vector<std::string> names;
    for (const std::string& raw : arguments) {
        // The shell hands over each name whole, so an argument that names an
        // existing file is that file however long it is; only the others may
        // be several names in one text.
        std::string cleaned = CleanText(std::string(raw));
        if (FileExists(cleaned)) {
            names.push_back(std::move(cleaned));
            continue;
        }
        if (raw.empty()) continue;
        const std::optional<std::vector<std::string>> more = SplitFields(raw, ' ');
        if (!more) {
            messages.ShowMessage(kSplitOverflowText, kSplitOverflowCaption,
                                 MessageIcon::Exclamation);
            continue;
        }
        names.insert(names.end(), more->begin(), more->end());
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
