/*
 * Splits a text into names with clsParseString, unless the whole text, once cleaned, is an
 * existing file.
 */
#include "common/NameList.h"

#include "common/TextHelpers.h"
#include "common/Utf8.h"
#include "common/clsParseString.h"

namespace korimba {

namespace {

constexpr std::size_t kLongestSingleName = 255;

}  // namespace

std::vector<std::string> NamesOf(const std::string& raw, const std::string& delimiter,
                                 MessageBoxes& messages) {
    if (raw.empty()) return {};
    std::string cleaned = CleanText(std::string(raw));
    // The raw text is measured and later split, not the cleaned one, which ends at the first NUL.
    if (CharCount(raw) <= kLongestSingleName && FileExists(cleaned)) return {std::move(cleaned)};
    std::vector<std::string> pieces;
    const std::int16_t count = clsParseString(messages).DoParse(raw, delimiter, pieces);
    // On overflow DoParse returns 0 but leaves pieces behind; this drops them.
    pieces.resize(count);
    return pieces;
}

}  // namespace korimba
