#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/MessageBoxes.h"

namespace korimba {

// Splits texts at a one-character delimiter. Positions and the count are
// signed 16-bit numbers, so a text of about 32,766 characters or more makes
// the split fail with a message box captioned "DoParse".
class clsParseString {
public:
    explicit clsParseString(MessageBoxes& messages) : m_messages(messages) {}

    // Fills StrArray with the pieces of Strg (indexed from 0) and returns
    // their count. Only a Delimiter of exactly one character ever matches;
    // with any other the rest of the text is one piece. Consecutive
    // delimiters give an empty piece between them; a single trailing one
    // adds no piece; an empty Strg gives one empty piece. On failure returns
    // 0 and StrArray keeps the pieces stored so far.
    std::int16_t DoParse(const std::string& Strg, const std::string& Delimiter,
                         std::vector<std::string>& StrArray);

private:
    MessageBoxes& m_messages;
};

inline constexpr const char* kDoParseCaption = "DoParse";
inline constexpr const char* kOverflowText = "Overflow";

}  // namespace korimba
