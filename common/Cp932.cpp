#include "common/Cp932.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

#include "common/Utf8.h"

namespace korimba {

namespace {

constexpr const char* kReplacement = "\xEF\xBF\xBD";
constexpr char kCp932Default = '?';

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

std::string Utf8ToCp932(std::string_view text) {
    iconv_t converter = ::iconv_open("CP932", "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1)) return std::string(text);

    std::string result;
    result.reserve(text.size());
    std::vector<char> chunk(4096);
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    while (inLeft > 0) {
        char* out = chunk.data();
        std::size_t outLeft = chunk.size();
        const std::size_t done = ::iconv(converter, &in, &inLeft, &out, &outLeft);
        result.append(chunk.data(), out);
        if (done != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) continue;
        // EILSEQ: a character CP932 lacks, or no UTF-8; EINVAL: cut off.
        result += kCp932Default;
        const std::size_t skip = CharLengthAt(std::string_view(in, inLeft), 0);
        in += skip;
        inLeft -= skip;
        ::iconv(converter, nullptr, nullptr, nullptr, nullptr);
    }
    ::iconv_close(converter);
    return result;
}

}  // namespace korimba
