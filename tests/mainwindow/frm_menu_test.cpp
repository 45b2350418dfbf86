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
    FrmMenu::Actions actions;
    actions.load = [&] { ran << "load"; };
    actions.play = [&] { ran << "play"; };
    actions.back = [&] { ran << "back"; };
    actions.exit = [&] { ran << "exit"; };
    actions.version = [&] { ran << "version"; };
    FrmMenu menu(actions);

    EXPECT_EQ(Captions(menu.mnuMain),
              (QStringList{"操作(&C)", "-", "ﾌﾟﾚｲﾘｽﾄ(&P)", "ｲｺﾗｲｻﾞ(&E)", "-", "ｵﾌﾟｼｮﾝ(&O)",
                           "ﾊﾞｰｼﾞｮﾝ情報(&V)"}));
    EXPECT_EQ(Captions(*menu.mnuControl),
              (QStringList{"ﾛｰﾄﾞ(&L)", "再生(&P)", "一時停止(&A)", "停止(&S)", "-", "次の曲(&N)",
                           "前の曲(&B)", "-", "終了(&X)"}));

    for (QAction* action : menu.mnuControl->actions())
        if (!action->isSeparator()) action->trigger();
    for (QAction* action : menu.mnuMain.actions())
        if (!action->isSeparator() && !action->menu()) action->trigger();
    EXPECT_EQ(ran, (QStringList{"load", "play", "back", "exit", "version"}));
    // Items without an action are there, disabled.
    EXPECT_FALSE(menu.mnuControl->actions()[2]->isEnabled());
    EXPECT_FALSE(menu.mnuMain.actions()[2]->isEnabled());
}

}  // namespace
}  // namespace korimba
