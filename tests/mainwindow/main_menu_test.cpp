/*
 * Builds a MainMenu from callbacks and checks what a user would see and set off. One case compares
 * the captions of the three menus and triggers their items, with the callbacks adding to a shared
 * list whose order must match the items'. The other case drives MarkScale and reads back the check
 * marks.
 */
#include "mainwindow/MainMenu.h"

#include <gtest/gtest.h>

#include "tests/support/QtApplication.h"

namespace korimba {
namespace {

QStringList Captions(const QMenu& menu) {
    QStringList captions;
    for (const QAction* action : menu.actions())
        captions << (action->isSeparator() ? QString("-") : action->text());
    return captions;
}

TEST(MainMenu, ItemsCaptionsAndActions) {
    testing::NeedWidgets();

    QStringList ran;
    auto record = [&](const char* name) { return [&ran, name] { ran << name; }; };
    MainMenu menu({record("load"), record("play"), record("pause"), record("stop"), record("next"),
                   record("back"), record("exit"), record("playlist"), record("equalizer"),
                   record("option"), record("version"),
                   [&ran](int scale) { ran << "scale " + QString::number(scale); }});

    // The commands and windows in their order, then the window's scale last.
    EXPECT_EQ(Captions(menu.topMenu),
              (QStringList{"操作(&C)", "-", "ﾌﾟﾚｲﾘｽﾄ(&P)", "ｲｺﾗｲｻﾞ(&E)", "-", "ｵﾌﾟｼｮﾝ(&O)",
                           "ﾊﾞｰｼﾞｮﾝ情報(&V)", "-", "表示倍率(&Z)"}));
    EXPECT_EQ(Captions(*menu.scaleMenu), (QStringList{"等倍(&1)", "2倍(&2)", "3倍(&3)"}));
    EXPECT_EQ(Captions(*menu.controlMenu),
              (QStringList{"ﾛｰﾄﾞ(&L)", "再生(&P)", "一時停止(&A)", "停止(&S)", "-", "次の曲(&N)",
                           "前の曲(&B)", "-", "終了(&X)"}));

    for (QAction* action : menu.controlMenu->actions())
        if (!action->isSeparator()) action->trigger();
    for (QAction* action : menu.topMenu.actions())
        if (!action->isSeparator() && !action->menu()) action->trigger();
    // One callback serves all the scale items: each passes its own number, so the second item
    // records "scale 2".
    for (QAction* action : menu.scaleMenu->actions()) action->trigger();
    EXPECT_EQ(ran,
              (QStringList{"load", "play", "pause", "stop", "next", "back", "exit", "playlist",
                           "equalizer", "option", "version", "scale 1", "scale 2", "scale 3"}));
}

TEST(MainMenu, TheScaleOfTheWindowIsMarked) {
    testing::NeedWidgets();
    // No callback is given, since this case triggers nothing.
    MainMenu menu({});
    auto marked = [&] {
        QStringList checked;
        for (const QAction* action : menu.scaleMenu->actions())
            if (action->isChecked()) checked << action->text();
        return checked;
    };
    EXPECT_EQ(marked(), QStringList{});
    // Out of menu order, so that the mark moves both up and down. As marked() gathers every
    // checked item, an old mark left standing would give two captions and fail.
    for (const auto& [scale, caption] :
         {std::pair{2, "2倍(&2)"}, std::pair{1, "等倍(&1)"}, std::pair{3, "3倍(&3)"}}) {
        menu.MarkScale(scale);
        EXPECT_EQ(marked(), QStringList{caption});
    }
}

}  // namespace
}  // namespace korimba
