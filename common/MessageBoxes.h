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

inline constexpr const char* kProgramCaption = "KORIMBA";

}  // namespace korimba
