/*
 * Builds the popup menu once, with its control and scale submenus, and ties each item to a
 * caller's function. The constructor also records the font and the menu widths at scale 1, and
 * ScaleMenus works from those records. MarkScale only moves the check mark; resizing the menus is
 * a separate call.
 */
#include "mainwindow/MainMenu.h"

#include <QActionGroup>

#include "form_font/FormScale.h"

namespace korimba {

namespace {

constexpr const char* kScaleMenu = "表示倍率(&Z)";
// One item per scale, from 1.
constexpr const char* kScaleItems[] = {"等倍(&1)", "2倍(&2)", "3倍(&3)"};

}  // namespace

MainMenu::MainMenu(Actions actions) : m_actions(std::move(actions)), m_font(topMenu.font()) {
    controlMenu = topMenu.addMenu(QString::fromUtf8("操作(&C)"));
    Item(*controlMenu, "ﾛｰﾄﾞ(&L)", m_actions.load);
    Item(*controlMenu, "再生(&P)", m_actions.play);
    Item(*controlMenu, "一時停止(&A)", m_actions.pause);
    Item(*controlMenu, "停止(&S)", m_actions.stop);
    controlMenu->addSeparator();
    Item(*controlMenu, "次の曲(&N)", m_actions.next);
    Item(*controlMenu, "前の曲(&B)", m_actions.back);
    controlMenu->addSeparator();
    Item(*controlMenu, "終了(&X)", m_actions.exit);
    topMenu.addSeparator();
    Item(topMenu, "ﾌﾟﾚｲﾘｽﾄ(&P)", m_actions.playListWindow);
    Item(topMenu, "ｲｺﾗｲｻﾞ(&E)", m_actions.equalizerWindow);
    topMenu.addSeparator();
    Item(topMenu, "ｵﾌﾟｼｮﾝ(&O)", m_actions.option);
    Item(topMenu, "ﾊﾞｰｼﾞｮﾝ情報(&V)", m_actions.version);

    topMenu.addSeparator();
    scaleMenu = topMenu.addMenu(QString::fromUtf8(kScaleMenu));
    auto* scales = new QActionGroup(scaleMenu);
    for (int scale = 1; const char* caption : kScaleItems) {
        // Captures scale by value, so each item keeps its own number while the loop counts on. The
        // action group is exclusive by default, so choosing one item unchecks the others.
        QAction* item = Item(*scaleMenu, caption, [this, scale] {
            if (m_actions.scale) m_actions.scale(scale);
        });
        item->setCheckable(true);
        scales->addAction(item);
        m_scaleItems.push_back(item);
        ++scale;
    }
    // Measured only after all items are in, since a later item could be wider. ScaleMenus must
    // walk the menus in this same order to match the widths.
    for (const QMenu* menu : {&topMenu, controlMenu, scaleMenu})
        m_widths.push_back(menu->sizeHint().width());
}

void MainMenu::MarkScale(int scale) {
    // Item 0 stands for scale 1. setChecked does not emit triggered, so marking a scale does not
    // run the scale action again.
    for (size_t index = 0; index < m_scaleItems.size(); ++index)
        m_scaleItems[index]->setChecked(int(index) + 1 == scale);
}

// The style's margins beside an item's text grow with the font but not the
// width it asks for, so a menu only as wide as it asks would cut its widest
// item short.
void MainMenu::ScaleMenus(int factor) {
    for (size_t index = 0; QMenu * menu : {&topMenu, controlMenu, scaleMenu}) {
        // Always scaled from the recorded values, so repeated calls do not add up: a width of 120
        // becomes 240 at factor 2 and 120 again at factor 1.
        menu->setFont(ScaledFont(m_font, factor));
        menu->setMinimumWidth(m_widths[index++] * factor);
    }
}

QAction* MainMenu::Item(QMenu& menu, const char* caption, const std::function<void()>& action) {
    QAction* item = menu.addAction(QString::fromUtf8(caption));
    // The lambda holds its own copy of the function, and an empty one makes the item do nothing.
    QObject::connect(item, &QAction::triggered, item, [action] {
        if (action) action();
    });
    return item;
}

}  // namespace korimba
