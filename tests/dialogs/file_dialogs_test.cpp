#include "dialogs/QtFileDialogs.h"

#include <gtest/gtest.h>

namespace korimba {
namespace {

using namespace std::string_literals;

TEST(QtNameFilters, KeepTheCaptionsAndMatchEveryFileForStarDotStar) {
    EXPECT_EQ(QtNameFilters("MPEG-1 layer 3(*.mp3)|*.mp3|全てのﾌｧｲﾙ (*.*)|*.*"),
              (QStringList{"MPEG-1 layer 3(*.mp3)", "全てのﾌｧｲﾙ (*)"}));
    EXPECT_EQ(QtNameFilters("ﾌﾟﾚｲﾘｽﾄ(*.m3u)|*.m3u|全てのﾌｧｲﾙ (*.*)|*.*"),
              (QStringList{"ﾌﾟﾚｲﾘｽﾄ(*.m3u)", "全てのﾌｧｲﾙ (*)"}));
    EXPECT_EQ(QtNameFilters("Music|*.mp3;*.rmp"), (QStringList{"Music (*.mp3;*.rmp)"}));
    EXPECT_EQ(QtNameFilters(""), QStringList{});
}

TEST(SelectionText, OnePathOrTheFolderAndNamesAfterNuls) {
    EXPECT_EQ(SelectionText({"/m/a.mp3"}), "/m/a.mp3");
    EXPECT_EQ(SelectionText({"/m/a.mp3", "/m/b c.mp3", "/m/曲.mp3"}),
              "/m\0a.mp3\0b c.mp3\0曲.mp3"s);
}

}  // namespace
}  // namespace korimba
