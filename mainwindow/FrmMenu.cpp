/*
 * Builds the popup menu once, in the constructor, and forwards each chosen entry to a callback in
 * Actions. The scale entries are also kept in order, so that MarkScale can later tick the one
 * matching the window.
 */
#include "mainwindow/FrmMenu.h"

#include <QActionGroup>

namespace korimba {

namespace {

constexpr const char* kScaleMenu = "表示倍率(&Z)";
// One item per scale, from 1.
constexpr const char* kScaleItems[] = {"等倍(&1)", "2倍(&2)", "3倍(&3)"};

}  // namespace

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

    mnuMain.addSeparator();
    mnuScale = mnuMain.addMenu(QString::fromUtf8(kScaleMenu));
    // The group is exclusive by default, so choosing one scale unticks the previous one. The
    // submenu owns it.
    auto* scales = new QActionGroup(mnuScale);
    for (int scale = 1; const char* caption : kScaleItems) {
        QAction* item = Item(*mnuScale, caption, [this, scale] {
            if (m_actions.scale) m_actions.scale(scale);
        });
        item->setCheckable(true);
        scales->addAction(item);
        m_scaleItems.push_back(item);
        ++scale;
    }
}

// Scale 2 ticks index 1; a scale outside the list leaves every item unticked. setChecked does not
// emit triggered, so marking never calls the scale callback back.
void FrmMenu::MarkScale(int scale) {
    for (size_t index = 0; index < m_scaleItems.size(); ++index)
        m_scaleItems[index]->setChecked(int(index) + 1 == scale);
}

QAction* FrmMenu::Item(QMenu& menu, const char* caption, const std::function<void()>& action) {
    QAction* item = menu.addAction(QString::fromUtf8(caption));
    // The lambda holds its own copy of the callback; an empty one makes the item do nothing.
    QObject::connect(item, &QAction::triggered, item, [action] {
        if (action) action();
    });
    return item;
}

}  // namespace korimba
