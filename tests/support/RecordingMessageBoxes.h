#pragma once

#include <string>
#include <vector>

#include "dialogs/MessageBoxes.h"

namespace korimba::testing {

// Records every message box instead of showing it.
class RecordingMessageBoxes : public MessageBoxes {
public:
    struct Shown {
        std::string text;
        std::string caption;
        MessageIcon icon;
    };

    void ShowMessage(const std::string& text, const std::string& caption,
                     MessageIcon icon) override {
        shown.push_back({text, caption, icon});
    }

    std::vector<Shown> shown;
};

}  // namespace korimba::testing
