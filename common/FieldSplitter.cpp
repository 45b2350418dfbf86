/*
 * Cuts the whole text into fields first, then the size check accepts or refuses them.
 */
#include "common/FieldSplitter.h"

#include "common/Utf8.h"

namespace korimba {

std::optional<std::vector<std::string>> SplitFields(std::string_view text, char delimiter) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(delimiter, start)) != std::string_view::npos;
         start = at + 1)
        fields.emplace_back(text.substr(start, at - start));
    // For "a;" split at ';' start reaches 2, the size, so no field is added; empty text still gets
    // one.
    if (start < text.size() || fields.empty()) fields.emplace_back(text.substr(start));
    if (!FieldsFitOneSplit(fields)) return std::nullopt;
    return fields;
}

bool FieldsFitOneSplit(const std::vector<std::string>& fields) {
    std::size_t characters = 0;
    for (const std::string& field : fields) {
        // The fields "ab" and "c" come to 3 + 2 = 5.
        characters += CharCount(field) + 1;
        if (characters > kSplitRoom) return false;
    }
    return true;
}

}  // namespace korimba
