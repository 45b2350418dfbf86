#include "mainwindow/FrmMenu.h"

namespace korimba {

FrmMenu::FrmMenu(Actions actions) : m_actions(std::move(actions)) {
    mnuControl = mnuMain.addMenu(QString::fromUtf8("操作(&C)"));
    Item(*mnuControl, "ﾛｰﾄﾞ(&L)", m_actions.load);
    Item(*mnuControl, "再生(&P)", m_actions.play);
    Item(*mnuControl, "一時停止(&A)", m_actions.pause);
    Item(*mnuControl, "停止(&S)", m_actions.stop);
    mnuControl->addSeparator();
    Item(*mnuControl, "次の曲(&N)", m_actions.next);
    Item(*mnuControl, "前の曲(&B)", m_actions.back);
    mnuControl->addSeparator();
    Item(*mnuControl, "終了(&X)", m_actions.exit);
    mnuMain.addSeparator();
    Item(mnuMain, "ﾌﾟﾚｲﾘｽﾄ(&P)", m_actions.playListWindow);
    Item(mnuMain, "ｲｺﾗｲｻﾞ(&E)", m_actions.equalizerWindow);
    mnuMain.addSeparator();
    Item(mnuMain, "ｵﾌﾟｼｮﾝ(&O)", m_actions.option);
    Item(mnuMain, "ﾊﾞｰｼﾞｮﾝ情報(&V)", m_actions.version);
}

void FrmMenu::Item(QMenu& menu, const char* caption, const std::function<void()>& action) {
    QAction* item = menu.addAction(QString::fromUtf8(caption));
    QObject::connect(item, &QAction::triggered, item, [action] {
        if (action) action();
    });
}

}  // namespace korimba
