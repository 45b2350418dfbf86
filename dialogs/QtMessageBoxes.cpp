#include "dialogs/QtMessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QWindow>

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
    Run(new QMessageBox(QtIcon(icon), QString::fromStdString(caption), QString::fromStdString(text),
                        QMessageBox::Ok, m_parent.Choose()));
}

bool QtQuestions::AskYesNo(const std::string& text, const std::string& caption) {
    // Qt breaks lines at LF alone.
    auto* box = new QMessageBox(QMessageBox::NoIcon, QString::fromStdString(caption),
                                QString::fromStdString(text).replace("\r\n", "\n"),
                                QMessageBox::Yes | QMessageBox::No, m_parent.Choose());
    box->setDefaultButton(QMessageBox::Yes);
    return Run(box) == QMessageBox::Yes;
}

void StderrMessageBoxes::ShowMessage(const std::string& text, const std::string& caption,
                                     MessageIcon) {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

}  // namespace korimba
