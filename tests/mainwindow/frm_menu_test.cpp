/*
 * Hands FrmMenu one recording callback per command, compares the captions of its two menus in
 * order, then triggers the plain items. The callbacks append to one shared list, so its final
 * content proves which command sits behind which item and that none ran twice.
 */
#include "mainwindow/FrmMenu.h"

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

TEST(FrmMenu, ItemsCaptionsAndActions) {
    testing::NeedWidgets();

    QStringList ran;
    auto record = [&](const char* name) { return [&ran, name] { ran << name; }; };
    FrmMenu menu({record("load"), record("play"), record("pause"), record("stop"), record("next"),
                  record("back"), record("exit"), record("playlist"), record("equalizer"),
                  record("option"), record("version")});

    EXPECT_EQ(Captions(menu.mnuMain), (QStringList{"操作(&C)", "-", "ﾌﾟﾚｲﾘｽﾄ(&P)", "ｲｺﾗｲｻﾞ(&E)",
                                                   "-", "ｵﾌﾟｼｮﾝ(&O)", "ﾊﾞｰｼﾞｮﾝ情報(&V)"}));
    EXPECT_EQ(Captions(*menu.mnuControl),
              (QStringList{"ﾛｰﾄﾞ(&L)", "再生(&P)", "一時停止(&A)", "停止(&S)", "-", "次の曲(&N)",
                           "前の曲(&B)", "-", "終了(&X)"}));

    for (QAction* action : menu.mnuControl->actions())
        if (!action->isSeparator()) action->trigger();
    // The entry that holds a submenu is left out, as its items ran in the loop before; the list
    // therefore has the seven control commands first, then these four.
    for (QAction* action : menu.mnuMain.actions())
        if (!action->isSeparator() && !action->menu()) action->trigger();
    EXPECT_EQ(ran, (QStringList{"load", "play", "pause", "stop", "next", "back", "exit", "playlist",
                                "equalizer", "option", "version"}));
}

}  // namespace
}  // namespace korimba
