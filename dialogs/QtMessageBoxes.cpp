#include "dialogs/QtMessageBoxes.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

#include <cstdio>

namespace korimba {

namespace {

QMessageBox::Icon QtIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Exclamation: return QMessageBox::Warning;
    case MessageIcon::Critical: return QMessageBox::Critical;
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

}  // namespace

void QtMessageBoxes::ShowMessage(const std::string& text, const std::string& caption,
                                 MessageIcon icon) {
    QMessageBox box(QtIcon(icon), QString::fromStdString(caption), QString::fromStdString(text),
                    QMessageBox::Ok);
    FitToScale(box, m_scale.Factor());
    box.exec();
}

bool QtQuestions::AskYesNo(const std::string& text, const std::string& caption) {
    // Qt breaks lines at LF alone.
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(caption),
                    QString::fromStdString(text).replace("\r\n", "\n"),
                    QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
    FitToScale(box, m_scale.Factor());
    return box.exec() == QMessageBox::Yes;
}

void StderrMessageBoxes::ShowMessage(const std::string& text, const std::string& caption,
                                     MessageIcon) {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

}  // namespace korimba
