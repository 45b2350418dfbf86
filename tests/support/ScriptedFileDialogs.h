#pragma once

#include <optional>
#include <string>
#include <vector>

#include "file_dialogs/FileDialogs.h"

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

    std::optional<std::string> AskOpenFile(const std::string& startFrom,
                                           const std::string& filter) override {
        return One("open", startFrom, filter, {});
    }
    std::vector<std::string> AskOpenFiles(const std::string& startFrom,
                                          const std::string& filter) override {
        shown.push_back({"openMany", startFrom, filter, {}});
        return answer;
    }
    std::optional<std::string> AskSaveFile(const std::string& startFrom, const std::string& filter,
                                           const std::string& defaultExtension) override {
        return One("save", startFrom, filter, defaultExtension);
    }
    std::optional<std::string> BrowseForFolder(const std::string& startFrom,
                                               const std::string& title) override {
        return One("folder", startFrom, title, {});
    }

    // The chosen paths; the dialogs of one path take the first.
    std::vector<std::string> answer;
    std::vector<Shown> shown;

private:
    std::optional<std::string> One(const char* dialog, const std::string& startFrom,
                                   const std::string& filter, const std::string& defaultExtension) {
        shown.push_back({dialog, startFrom, filter, defaultExtension});
        if (answer.empty()) return std::nullopt;
        return answer.front();
    }
};

}  // namespace korimba::testing
