#include "common/Cp932.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

#include "common/Utf8.h"

namespace korimba {

namespace {

constexpr const char* kReplacement = "\xEF\xBF\xBD";
constexpr const char* kCp932Default = "?";

// Converts with iconv and never stops: where the input cannot be converted
// (EILSEQ, or EINVAL for a sequence cut off at the end), replacement goes
// out and skipLength(rest) bytes of input are passed over.
template <typename SkipLength>
std::string Converted(const char* to, const char* from, std::string_view input,
                      const char* replacement, SkipLength skipLength) {
    iconv_t converter = ::iconv_open(to, from);
    if (converter == reinterpret_cast<iconv_t>(-1)) return std::string(input);

    std::string result;
    result.reserve(input.size() * 3 / 2);
    std::vector<char> chunk(4096);
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    while (inLeft > 0) {
        char* out = chunk.data();
        std::size_t outLeft = chunk.size();
        const std::size_t done = ::iconv(converter, &in, &inLeft, &out, &outLeft);
        result.append(chunk.data(), out);
        if (done != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) continue;
        result += replacement;
        const std::size_t skip = skipLength(std::string_view(in, inLeft));
        in += skip;
        inLeft -= skip;
        ::iconv(converter, nullptr, nullptr, nullptr, nullptr);
    }
    ::iconv_close(converter);
    return result;
}

}  // namespace

std::string Cp932ToUtf8(std::string_view bytes) {
    return Converted("UTF-8", "CP932", bytes, kReplacement, [](std::string_view) { return 1; });
}

std::string Utf8ToCp932(std::string_view text) {
    // A character CP932 lacks, or a byte that is not UTF-8, goes as a whole.
    return Converted("CP932", "UTF-8", text, kCp932Default,
                     [](std::string_view rest) { return CharLengthAt(rest, 0); });
}

}  // namespace korimba
