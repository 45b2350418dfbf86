/*
 * Test double that opens no window: requests for windows are appended to one list in the order
 * they arrive, scale factors to another, for a test to read afterwards.
 */
#pragma once

#include <string>
#include <vector>

#include "window_opener/WindowOpener.h"

namespace korimba::testing {

// Records which secondary windows were asked for, and by whom.
class RecordingWindowOpener : public WindowOpener {
public:
    void ShowPlayList() override { calls.push_back({"playList", nullptr, {}}); }
    void ShowAbout(QWidget& owner) override { calls.push_back({"about", &owner, {}}); }
    void ShowSettings(QWidget& owner) override { calls.push_back({"settings", &owner, {}}); }
    void ShowEqualizer(QWidget* owner) override { calls.push_back({"equalizer", owner, {}}); }
    void OpenTagEditor(const std::string& path) override {
        calls.push_back({"tagEditor", nullptr, path});
    }
    void ScaleWindows(int factor) override { scales.push_back(factor); }

    struct Call {
        std::string window;
        // Null for playList and tagEditor, which are given no owner; not owned, so it dangles once
        // that widget is destroyed.
        const QWidget* owner;
        std::string path;  // of a tag editor
    };
    std::vector<Call> calls;
    // Kept apart from calls, so the order between a scaling and a window request is lost.
    std::vector<int> scales;
};

}  // namespace korimba::testing
