#pragma once

#include "message_boxes/MessageBoxes.h"

namespace korimba {

// Message boxes shown with Qt: the text, the caption and an OK button.
class QtMessageBoxes : public MessageBoxes {
public:
    void ShowMessage(const std::string& text, const std::string& caption,
                     MessageIcon icon) override;
};

// Questions shown with Qt: the text, the caption, Yes (the default) and No.
class QtQuestions : public Questions {
public:
    bool AskYesNo(const std::string& text, const std::string& caption) override;
};

// For a process without windows (a second instance handing its files
// over): the message goes to standard error.
class StderrMessageBoxes : public MessageBoxes {
public:
    void ShowMessage(const std::string& text, const std::string& caption,
                     MessageIcon icon) override;
};

}  // namespace korimba
