#pragma once

#include "form_font/FormScale.h"
#include "message_boxes/MessageBoxes.h"

namespace korimba {

// Message boxes shown with Qt: the text, the caption and an OK button, at
// the forms' scale, and wide enough for the caption in a title bar.
class QtMessageBoxes : public MessageBoxes {
public:
    explicit QtMessageBoxes(const FormScale& scale) : m_scale(scale) {}

    void ShowMessage(const std::string& text, const std::string& caption,
                     MessageIcon icon) override;

private:
    const FormScale& m_scale;
};

// Questions shown with Qt: the text, the caption, Yes (the default) and No;
// sized as the message boxes.
class QtQuestions : public Questions {
public:
    explicit QtQuestions(const FormScale& scale) : m_scale(scale) {}

    bool AskYesNo(const std::string& text, const std::string& caption) override;

private:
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
