#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korimba {

// True for the "[playlist]" header (in any letter case) that opens a PLS
// file; a file whose first line is anything else is a plain list of paths.
bool IsPlsHeader(std::string_view line);

// The values of the FileN keys among the cleaned lines of a PLS file, in the
// order of N. Keys match in any letter case and blanks around "=" are
// dropped; of a repeated N the first value counts. Every other line (the
// header, TitleN, LengthN, NumberOfEntries, Version, a key without a value,
// junk) gives nothing.
std::vector<std::string> PlsFileValues(const std::vector<std::string>& lines);

}  // namespace korimba
