/*
 * Shows messages and yes/no questions in modal Qt boxes, whose exec holds the caller until the
 * user answers, or prints messages as one "caption: text" entry on standard error.
 */
#include "dialogs/QtMessageBoxes.h"

#include <QMessageBox>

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

}  // namespace

void QtMessageBoxes::ShowMessage(const std::string& text, const std::string& caption,
                                 MessageIcon icon) {
    QMessageBox box(QtIcon(icon), QString::fromStdString(caption), QString::fromStdString(text),
                    QMessageBox::Ok);
    box.exec();
}

bool QtQuestions::AskYesNo(const std::string& text, const std::string& caption) {
    // Qt breaks lines at LF alone.
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(caption),
                    QString::fromStdString(text).replace("\r\n", "\n"),
                    QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
    // Escape or closing the box counts as No, since Qt takes the single button with the no role as
    // the escape button.
    return box.exec() == QMessageBox::Yes;
}

void StderrMessageBoxes::ShowMessage(const std::string& text, const std::string& caption,
                                     MessageIcon) {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

}  // namespace korimba
