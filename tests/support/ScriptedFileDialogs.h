#pragma once

#include <optional>
#include <string>
#include <vector>

#include "dialogs/FileDialogs.h"

namespace korimba::testing {

// File dialogs that record how they were shown and answer as scripted: with
// no answer, as if cancelled.
class ScriptedFileDialogs : public FileDialogs {
public:
    struct Shown {
        std::string dialog;  // "open", "openMany", "save" or "folder"
        std::string startedFrom;
        std::string filter;  // the filter, or the folder browser's title
        std::string defaultExtension;
    };

    bool AskOpenFile(std::string& fileName, const std::string& filter) override {
        return Answer("open", fileName, filter, {});
    }
    bool AskOpenFiles(std::string& fileName, const std::string& filter) override {
        return Answer("openMany", fileName, filter, {});
    }
    bool AskSaveFile(std::string& fileName, const std::string& filter,
                     const std::string& defaultExtension) override {
        return Answer("save", fileName, filter, defaultExtension);
    }
    bool BrowseForFolder(std::string& folder, const std::string& title) override {
        return Answer("folder", folder, title, {});
    }

    std::optional<std::string> answer;
    std::vector<Shown> shown;

private:
    bool Answer(const char* dialog, std::string& name, const std::string& filter,
                const std::string& defaultExtension) {
        shown.push_back({dialog, name, filter, defaultExtension});
        if (!answer) return false;
        name = *answer;
        return true;
    }
};

}  // namespace korimba::testing
