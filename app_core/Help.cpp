#include "app_core/Help.h"

#include "common/TextHelpers.h"

namespace korimba {

namespace {

constexpr const char* kUsage =
    "使い方: korimba [ファイル]...\n"
    "       korimba --help | -h      この説明を表示します\n"
    "       korimba --version | -V   バージョンを表示します\n"
    "MP3 ファイルとプレイリスト (M3U、PLS) を再生します。プレーヤーが動いているときは、\n"
    "ファイルをそのプレーヤーに渡して終わります。\n"
    "\n"
    "設定、ペット、ファイルの受け渡しのフォルダ:\n";
constexpr const char* kInProgramFolder = "  (プログラムのフォルダ)\n";
constexpr const char* kInConfigFolder = "  (ユーザーの設定フォルダ)\n";
constexpr const char* kRule =
    "プログラムのフォルダが自分のもので書き込めるときはそのフォルダを、そうでないときと\n"
    "インストールされたプログラムでは $XDG_CONFIG_HOME/korimba/ (既定は ~/.config/korimba/)\n"
    "を使います。\n";
constexpr const char* kKeys =
    "\n"
    "メインウィンドウのキー:\n"
    "  Z 前の曲   X 再生   C 一時停止   V 停止   B 次の曲   L 開く\n"
    "  ↑ 音量を上げる   ↓ 音量を下げる   メニューキー、Shift+F10 メニュー\n";

}  // namespace

Asked WhatIsAsked(const std::vector<std::string>& arguments) {
    for (const std::string& argument : arguments) {
        const bool help = argument == "--help" || argument == "-h";
        const bool version = argument == "--version" || argument == "-V";
        if ((help || version) && !FileExists(argument))
            return help ? Asked::kHelp : Asked::kVersion;
    }
    return Asked::kPlay;
}

std::string HelpText(const AppPaths& paths) {
    const bool beside = paths.stateFolder == paths.folder;
    return std::string(kUsage) + "  " + paths.stateFolder + "\n" +
           (beside ? kInProgramFolder : kInConfigFolder) + kRule + kKeys;
}

}  // namespace korimba
