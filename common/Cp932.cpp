#include "common/Cp932.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace korimba {

namespace {

constexpr const char* kReplacement = "\xEF\xBF\xBD";

}  // namespace

std::string Cp932ToUtf8(std::string_view bytes) {
    iconv_t converter = ::iconv_open("UTF-8", "CP932");
    if (converter == reinterpret_cast<iconv_t>(-1)) return std::string(bytes);

    std::string result;
    result.reserve(bytes.size() * 3 / 2);
    std::vector<char> chunk(4096);
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    while (inLeft > 0) {
        char* out = chunk.data();
        std::size_t outLeft = chunk.size();
        const std::size_t done = ::iconv(converter, &in, &inLeft, &out, &outLeft);
        result.append(chunk.data(), out);
        if (done != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) continue;
        // EILSEQ, or EINVAL for a lead byte cut off at the end.
        result += kReplacement;
        ++in;
        --inLeft;
        ::iconv(converter, nullptr, nullptr, nullptr, nullptr);
    }
    ::iconv_close(converter);
    return result;
}

}  // namespace korimba
