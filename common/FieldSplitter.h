#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korimba {

// Splits a text into the fields between single delimiters (an ASCII
// character): adjacent delimiters give an empty field between them, a
// delimiter at the end adds no field, and an empty text is one empty field.
// The split has always counted in signed 16-bit positions, so it takes a text
// only when its fields fit one split (FieldsFitOneSplit); a longer text gives
// nothing, and the caller tells the user: kSplitOverflowText captioned
// kSplitOverflowCaption, with an exclamation mark.
std::optional<std::vector<std::string>> SplitFields(std::string_view text, char delimiter);

// True when the fields, each with one delimiter after it (the last one too),
// hold at most kSplitRoom characters.
bool FieldsFitOneSplit(const std::vector<std::string>& fields);

inline constexpr std::size_t kSplitRoom = 32766;
inline constexpr const char* kSplitOverflowCaption = "DoParse";
inline constexpr const char* kSplitOverflowText = "Overflow";

}  // namespace korimba
