#pragma once

#include <functional>
#include <string>
#include <vector>

#include "message_boxes/MessageBoxes.h"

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
        if (onShow) onShow();
    }

    std::vector<Shown> shown;
    // Runs while a box is up, where the event loop would run.
    std::function<void()> onShow;
};

}  // namespace korimba::testing
