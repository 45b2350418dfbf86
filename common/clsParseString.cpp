/*
 * Splits text by characters rather than bytes. DoParse first lists where each character starts,
 * then moves a 1-based position from piece to piece and uses the list to cut out the bytes. Both
 * position and count must stay within 16 bits, or the split is abandoned with a message.
 */
#include "common/clsParseString.h"

#include <limits>
#include <string_view>

#include "common/Utf8.h"

namespace korimba {

namespace {

constexpr long kInt16Max = std::numeric_limits<std::int16_t>::max();

// Byte offsets of every character of text, plus one past the end.
std::vector<std::size_t> CharOffsets(std::string_view text) {
    std::vector<std::size_t> offsets;
    for (std::size_t pos = 0; pos < text.size(); pos += CharLengthAt(text, pos))
        offsets.push_back(pos);
    // The extra entry lets the last character, and a piece that runs to the end, find their end
    // offset.
    offsets.push_back(text.size());
    return offsets;
}

bool IsSingleChar(std::string_view text) {
    return !text.empty() && CharLengthAt(text, 0) == text.size();
}

}  // namespace

std::int16_t clsParseString::DoParse(const std::string& Strg, const std::string& Delimiter,
                                     std::vector<std::string>& StrArray) {
    const std::vector<std::size_t> offsets = CharOffsets(Strg);
    const long length = static_cast<long>(offsets.size()) - 1;  // in characters
    const bool canMatch = IsSingleChar(Delimiter);
    const std::string_view strg(Strg);

    auto isDelimiterAt = [&](long index) {  // index is 0-based
        const std::size_t begin = offsets[index];
        return canMatch && strg.substr(begin, offsets[index + 1] - begin) == Delimiter;
    };

    // For "a,b" the position goes 1, 3, 5 and two pieces result. For "a," it goes from 1 to 3,
    // already past length 2, so no empty piece follows.
    long position = 1;  // 1-based character position
    long count = 0;
    for (;;) {
        StrArray.resize(count + 1);
        long end = position - 1;  // 0-based index one past the piece
        while (end < length && !isDelimiterAt(end)) ++end;
        const long pieceLength = position > length ? 0 : end - (position - 1);
        StrArray[count] = pieceLength == 0
                              ? std::string()
                              : std::string(strg.substr(offsets[position - 1],
                                                        offsets[end] - offsets[position - 1]));

        position += pieceLength + 1;
        ++count;
        // Tested before the normal return: 32,766 characters without a delimiter bring position to
        // 32,768 and fail, while 32,765 still pass.
        if (position > kInt16Max || count > kInt16Max) {
            m_messages.ShowMessage(kOverflowText, kDoParseCaption, MessageIcon::Exclamation);
            return 0;
        }
        if (position > length) return static_cast<std::int16_t>(count);
    }
}

}  // namespace korimba
