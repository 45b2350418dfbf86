#include "dialogs/QtMessageBoxes.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QWindow>

#include <cstdio>

namespace korimba {

namespace {

QMessageBox::Icon QtIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Exclamation: return QMessageBox::Warning;
    case MessageIcon::Critical: return QMessageBox::Critical;
    // With None listed and no default case, a compiler can warn when a new icon is not handled.
    case MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// Room in a title bar beside the caption, at scale 1: the window's icon and
// buttons. Qt sizes a box for its text and leaves only 50 pixels beside the
// caption, so a short text hid the caption behind the buttons.
constexpr int kTitleBarRoom = 120;

// The box at the forms' scale, at least as wide as its caption and the
// title bar's buttons.
void FitToScale(QMessageBox& box, int factor) {
    box.setFont(ScaledFont(box.font(), factor));
    const QFontMetrics title(ScaledFont(QApplication::font("QMdiSubWindowTitleBar"), factor));
    const int width = title.horizontalAdvance(box.windowTitle()) + kTitleBarRoom * factor;
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(width, 0), grid->rowCount(), 0, 1, grid->columnCount());
}

// The parent may be closed and deleted while the box runs, and the box with it.
int Run(QMessageBox* box) {
    const QPointer<QMessageBox> running(box);
    const int answer = box->exec();
    delete running.data();
    return answer;
}

}  // namespace

BoxParent::BoxParent() {
    m_activation = QObject::connect(qApp, &QGuiApplication::focusWindowChanged, [this] {
        QWidget* active = QApplication::activeWindow();
        if (active != nullptr && qobject_cast<QMessageBox*>(active) == nullptr)
            m_lastActive = active;
    });
}

BoxParent::~BoxParent() { QObject::disconnect(m_activation); }

QWidget* BoxParent::Choose() const {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    if (QWidget* active = QApplication::activeWindow()) return active;
    for (QWidget* window : {m_lastActive.data(), m_mainWindow.data()})
        if (window != nullptr && window->isVisible()) return window;
    return nullptr;
}

void QtMessageBoxes::ShowMessage(const std::string& text, const std::string& caption,
                                 MessageIcon icon) {
    auto* box = new QMessageBox(QtIcon(icon), QString::fromStdString(caption),
                                QString::fromStdString(text), QMessageBox::Ok, m_parent.Choose());
    FitToScale(*box, m_scale.Factor());
    Run(box);
}

bool QtQuestions::AskYesNo(const std::string& text, const std::string& caption) {
    // Qt breaks lines at LF alone.
    auto* box = new QMessageBox(QMessageBox::NoIcon, QString::fromStdString(caption),
                                QString::fromStdString(text).replace("\r\n", "\n"),
                                QMessageBox::Yes | QMessageBox::No, m_parent.Choose());
    box->setDefaultButton(QMessageBox::Yes);
    FitToScale(*box, m_scale.Factor());
    return Run(box) == QMessageBox::Yes;
}

void StderrMessageBoxes::ShowMessage(const std::string& text, const std::string& caption,
                                     MessageIcon) {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

}  // namespace korimba
