/*
 * Checks UTF-8 validation, two ways of shortening UTF-8 text, and the conversion from CP932. The
 * shortening tests separate a limit in characters, where damaged bytes count singly, from a limit
 * in bytes, where a character is kept whole or dropped. The conversion tests include damaged
 * input, which must yield replacement characters and not stop the decoding.
 */
#include <gtest/gtest.h>

#include "common/Cp932.h"
#include "common/Utf8.h"

namespace korimba {
namespace {

TEST(Utf8, ValidatesStrictly) {
    EXPECT_TRUE(IsValidUtf8(""));
    EXPECT_TRUE(IsValidUtf8("ascii"));
    EXPECT_TRUE(IsValidUtf8("秘密結社ぽるかどん ｶﾀｶﾅ 🎵"));
    // In order: a lone continuation byte, an overlong form, a sequence cut short, an encoded
    // surrogate and a value above U+10FFFF.
    for (const char* bad : {"\x80", "\xC0\xAF", "\xE3\x81", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                            "\x82\xA0"})  // the last is CP932 for "あ"
        EXPECT_FALSE(IsValidUtf8(bad)) << bad;
}

TEST(Utf8, FirstCharsCountsCodePointsAndDamagedBytes) {
    EXPECT_EQ(FirstChars("あいう", 2), "あい");
    EXPECT_EQ(FirstChars("ab", 5), "ab");
    EXPECT_EQ(FirstChars("\xFF\xFEx", 2), "\xFF\xFE");
    EXPECT_EQ(FirstChars("\xE3\x81", 1), "\xE3");  // a cut-off sequence is one byte each
}

TEST(Utf8, FirstBytesWholeCutsNoCharacterInHalf) {
    // Seven bytes hold two characters and one byte of the third, so the result is 6 bytes long.
    EXPECT_EQ(FirstBytesWhole("あいう", 7), "あい");  // 3 bytes each
    EXPECT_EQ(FirstBytesWhole("あいう", 6), "あい");
    EXPECT_EQ(FirstBytesWhole("aあ", 3), "a");
    EXPECT_EQ(FirstBytesWhole("ab", 5), "ab");
}

TEST(Cp932, DecodesJapaneseWindowsText) {
    EXPECT_EQ(Cp932ToUtf8("\x82\xA0\x83\x41 abc"), "あア abc");
    EXPECT_EQ(Cp932ToUtf8("\xB6\xC0\xB6\xC5"), "ｶﾀｶﾅ");  // half-width katakana
    EXPECT_EQ(Cp932ToUtf8("\x87\x40"), "①");             // a Microsoft extension
    EXPECT_EQ(Cp932ToUtf8("ok\x82"), "ok\xEF\xBF\xBD");  // cut-off lead byte
    // A byte that maps to nothing becomes U+FFFD by itself, and the "x" after it is still decoded.
    EXPECT_EQ(Cp932ToUtf8(std::string(1, '\xA0') + "x"), "\xEF\xBF\xBDx");
}

}  // namespace
}  // namespace korimba
