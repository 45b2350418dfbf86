/*
 * Converts Latin-1 tag bytes to UTF-8 and places UTF-8 text in fixed-width fields. Reading cuts at
 * the first zero byte, tries CP932 only when a lead byte turns up, and falls back to Latin-1 when
 * that conversion fails.
 */
#include "engine/TagText.h"

#include "common/Cp932.h"
#include "common/Utf8.h"

#include <iconv.h>

#include <algorithm>
#include <cstring>

namespace korimba::engine {
namespace {

// Empty when the bytes are not valid CP932.
std::string DecodeCp932(std::string_view bytes) {
    iconv_t cd = iconv_open("UTF-8", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    std::string in(bytes);
    // A CP932 byte gives at most three UTF-8 bytes (half-width katakana does), so one iconv call
    // has room enough: 10 bytes in get 34 out.
    std::string out(in.size() * 3 + 4, '\0');
    char* inPtr = in.data();
    char* outPtr = out.data();
    size_t inLeft = in.size();
    size_t outLeft = out.size();
    const size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (result == static_cast<size_t>(-1) || inLeft != 0) return {};
    out.resize(out.size() - outLeft);
    return out;
}

std::string Latin1ToUtf8(std::string_view bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // Two-byte UTF-8: 0xe9 becomes 0xc3 0xa9.
            out += static_cast<char>(0xc0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3f));
        }
    }
    return out;
}

}  // namespace

std::string TextFromLatin1Field(std::string_view bytes) {
    bytes = bytes.substr(0, std::min(bytes.find('\0'), bytes.size()));
    bool hasDoubleByte = false;
    // The last byte is not tested, since a lead byte there has no second byte.
    for (size_t i = 0; i + 1 < bytes.size(); ++i) {
        if (IsCp932LeadByte(static_cast<unsigned char>(bytes[i]))) {
            hasDoubleByte = true;
            break;
        }
    }
    if (hasDoubleByte) {
        std::string decoded = DecodeCp932(bytes);
        if (!decoded.empty()) return decoded;
    }
    return Latin1ToUtf8(bytes);
}

void CopyToField(char* field, size_t size, std::string_view utf8) {
    // One byte stays for the terminating zero, so size must be at least 1.
    const std::string_view text = FirstBytesWhole(utf8, size - 1);
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), text.size());
}

}  // namespace korimba::engine
