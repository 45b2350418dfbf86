// The text and path helpers every reader passes outside text through: the
// cleaning of fixed-size buffers, letter case, UTF-8 measures, CP932, the
// forms of a path and the program's own paths.
#include <cstdlib>
#include <string_view>

#include "app_core/AppPaths.h"
#include "common/Cp932.h"
#include "common/TextHelpers.h"
#include "common/Utf8.h"
#include "fuzz/FuzzInput.h"

using namespace korimba;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t maxChars = data[0];
    const std::string_view text = fuzz::BytesOf(data + 1, size - 1);

    std::string buffer(text);
    const std::string cleaned = CleanText(buffer);
    if (cleaned.find('\0') != std::string::npos) std::abort();
    CutAtZero(text);
    if (UpperCase(std::string(text)).size() != text.size() ||
        LowerCase(std::string(text)).size() != text.size())
        std::abort();

    if (CharCount(FirstChars(text, maxChars)) > maxChars) std::abort();
    IsValidUtf8(text);
    const std::string utf8 = Cp932ToUtf8(text);
    if (!IsValidUtf8(utf8)) std::abort();
    Utf8ToCp932(text);
    Utf8ToCp932(utf8);

    const std::string longPath = LongPathOf(cleaned);
    if (!longPath.empty() && longPath.front() != '/') std::abort();
    FileExists(cleaned);
    const AppPaths paths = BuildAppPaths(cleaned);
    if (!paths.folder.empty() && paths.folder.back() != '/') std::abort();
    return 0;
}
