/*
 * Pins down which text an error number gives. A listed set of failures gets fixed Japanese words,
 * and the numbers in the second test pass through to the C library's strerror.
 */
#include "common/SystemErrors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace korimba {
namespace {

TEST(SystemErrorText, TheFailuresAUserMeetsReadInJapanese) {
    const struct {
        int errorNumber;
        const char* text;
    } cases[] = {
        {ENOENT, "ファイルまたはフォルダが見つかりません"},
        {EACCES, "アクセスが拒否されました"},
        {EPERM, "アクセスが拒否されました"},
        {ENOMEDIUM, "ディスクが入っていません"},
        {EROFS, "読み取り専用のファイルシステムです"},
        {ENOSPC, "ディスクの空き容量が足りません"},
        {EDQUOT, "ディスクの空き容量が足りません"},
        {ENOTDIR, "フォルダではありません"},
        {EIO, "入出力エラーが発生しました"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SystemErrorText(c.errorNumber), c.text) << std::strerror(c.errorNumber);
        // Without this check a number that merely fell through to strerror could pass unnoticed.
        EXPECT_NE(SystemErrorText(c.errorNumber), std::strerror(c.errorNumber));
    }
}

TEST(SystemErrorText, OtherFailuresKeepTheSystemsWords) {
    // 0 and 100000 name no failure, yet must still yield strerror's text.
    for (const int errorNumber : {ELOOP, ENAMETOOLONG, EBUSY, EMFILE, 0, 100000})
        EXPECT_EQ(SystemErrorText(errorNumber), std::strerror(errorNumber)) << errorNumber;
}

}  // namespace
}  // namespace korimba
