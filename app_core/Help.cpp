/*
 * Recognises the start options that ask for something other than playing, and puts together the
 * Japanese help text. The option table and the usage text are separate, so a new option has to be
 * entered in both. Neither function prints; each returns a value for its caller to act on.
 */
#include "app_core/Help.h"

#include <string_view>
#include <utility>

#include "common/TextHelpers.h"

namespace korimba {

namespace {

constexpr const char* kUsage =
    "使い方: korimba [ファイル]...\n"
    "       korimba --help | -h      この説明を表示します\n"
    "       korimba --version | -V   バージョンを表示します\n"
    "       korimba --play-pause     動いているプレーヤーを再生/一時停止します\n"
    "       korimba --next           動いているプレーヤーで次の曲へ進みます\n"
    "       korimba --previous       動いているプレーヤーで前の曲へ戻ります\n"
    "MP3、FLAC、Ogg Vorbis、Opus のファイルとプレイリスト (M3U、PLS) を再生します。\n"
    "ファイルを指定しないときは、前回のプレイリストを戻し、前回の曲をその位置で一時停止します。\n"
    "プレーヤーが動いているときは、ファイルをそのプレーヤーに渡して終わります。\n"
    "プレーヤーはセッションバスで MPRIS2 の操作を受けます (org.mpris.MediaPlayer2.korimba)。\n"
    "再生の操作は、動いているプレーヤーがないときは何もせずに失敗で終わります。\n"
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
    static const std::pair<std::string_view, Asked> kOptions[] = {
        {"--help", Asked::kHelp},
        {"-h", Asked::kHelp},
        {"--version", Asked::kVersion},
        {"-V", Asked::kVersion},
        {"--play-pause", Asked::kPlayPause},
        {"--next", Asked::kNext},
        {"--previous", Asked::kPrevious}};
    // The order of the arguments decides, not that of the table: "--next --help" gives kNext. A
    // file is looked for only after an option matches; when one exists, the search goes on with
    // the next argument.
    for (const std::string& argument : arguments)
        for (const auto& [option, asked] : kOptions)
            if (argument == option && !FileExists(argument)) return asked;
    return Asked::kPlay;
}

std::string HelpText(const AppPaths& paths) {
    const bool beside = paths.stateFolder == paths.folder;
    // kUsage ends with the heading for the folder, so the line with the state folder has to follow
    // it directly.
    return std::string(kUsage) + "  " + paths.stateFolder + "\n" +
           (beside ? kInProgramFolder : kInConfigFolder) + kRule + kKeys;
}

}  // namespace korimba
