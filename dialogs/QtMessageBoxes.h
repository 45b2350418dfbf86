#pragma once

#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include "form_font/FormScale.h"

#include "message_boxes/MessageBoxes.h"

namespace korimba {

// The window a box opens centred on, the one that asked: the active modal
// dialog, else the program's active window. While none is active (just
// after a box has closed, or the program in the background) the window the
// user was in last, else the main window; with none of them shown, the box
// opens at the screen's centre. Needs the QApplication to exist.
class BoxParent {
public:
    BoxParent();
    ~BoxParent();
    BoxParent(const BoxParent&) = delete;
    BoxParent& operator=(const BoxParent&) = delete;

    QWidget* Choose() const;
    void SetMainWindow(QWidget* window) { m_mainWindow = window; }

private:
    QPointer<QWidget> m_lastActive;
    QPointer<QWidget> m_mainWindow;
    QMetaObject::Connection m_activation;
};

// Message boxes shown with Qt: the text, the caption and an OK button, at
// the forms' scale, and wide enough for the caption in a title bar.
class QtMessageBoxes : public MessageBoxes {
public:
    explicit QtMessageBoxes(const FormScale& scale) : m_scale(scale) {}

    void ShowMessage(const std::string& text, const std::string& caption,
                     MessageIcon icon) override;
    // Where boxes go while the program has no active window (it plays in the
    // background).
    void SetMainWindow(QWidget* window) { m_parent.SetMainWindow(window); }

private:
    BoxParent m_parent;
    const FormScale& m_scale;
};

// Questions shown with Qt: the text, the caption, Yes (the default) and No;
// sized as the message boxes.
class QtQuestions : public Questions {
public:
    explicit QtQuestions(const FormScale& scale) : m_scale(scale) {}

    bool AskYesNo(const std::string& text, const std::string& caption) override;

private:
    BoxParent m_parent;
    const FormScale& m_scale;
};

// For a process without windows (a second instance handing its files
// over): the message goes to standard error.
class StderrMessageBoxes : public MessageBoxes {
public:
    void ShowMessage(const std::string& text, const std::string& caption,
                     MessageIcon icon) override;
};

}  // namespace korimba
