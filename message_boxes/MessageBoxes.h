#pragma once

#include <string>

namespace korimba {

enum class MessageIcon { None, Information, Exclamation, Critical };

// The one way the program tells the user of a failure: a message box with a
// fixed text and an OK button. Windows show it with a real dialog; tests
// record what would have been shown.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    virtual void ShowMessage(const std::string& text, const std::string& caption,
                             MessageIcon icon) = 0;
};

// A question the user answers with Yes or No, behind an interface like the
// messages, so that tests answer it.
class Questions {
public:
    virtual ~Questions() = default;
    // True for Yes. Lines of text are separated by CR LF.
    virtual bool AskYesNo(const std::string& text, const std::string& caption) = 0;
};

inline constexpr const char* kProgramCaption = "KORIMBA";

}  // namespace korimba
