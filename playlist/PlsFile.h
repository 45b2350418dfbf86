#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korimba {

// True for the "[playlist]" header (in any letter case) that opens a PLS
// file; a file whose first line is anything else is a plain list of paths.
bool IsPlsHeader(std::string_view line);

// A FileN line of a PLS file: N and the path it gives.
struct PlsFileEntry {
    std::uint64_t number = 0;
    std::string path;
};

// The entry a cleaned line of a PLS file holds. Keys match in any letter
// case and blanks around "=" are dropped. Every other line (the header,
// TitleN, LengthN, NumberOfEntries, Version, a key without a value, junk)
// holds none.
std::optional<PlsFileEntry> PlsFileEntryOf(std::string_view line);

// The paths of a PLS file's entries in the order of N; of a repeated N the
// first counts.
std::vector<std::string> PlsFilePaths(std::vector<PlsFileEntry> entries);

}  // namespace korimba
