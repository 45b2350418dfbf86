#include "common/SystemErrors.h"

#include <cerrno>
#include <system_error>

namespace korimba {

namespace {

struct ErrorWords {
    int errorNumber;
    const char* text;
};

constexpr ErrorWords kErrorWords[] = {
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

}  // namespace

std::string SystemErrorText(int errorNumber) {
    for (const ErrorWords& words : kErrorWords)
        if (words.errorNumber == errorNumber) return words.text;
    // std::strerror may share one buffer between threads; the category's words do not.
    return std::generic_category().message(errorNumber);
}

}  // namespace korimba
