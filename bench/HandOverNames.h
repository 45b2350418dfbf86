#pragma once

#include <sys/types.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/PlayerRun.h"
#include "tests/support/FolderEventCounter.h"

namespace korimba::bench {

// Empty playlist files in a folder of their own within a program folder, to
// be handed over to its player. The player reads a playlist file once each
// time its name arrives, so the opens show from outside which names arrived,
// and how often.
class HandOverNames {
public:
    HandOverNames(const ProgramFolder& folder, const std::string& listsName, int count)
        : m_handOverFile(folder.path + "/add.dat"),
          m_names(MadeFiles(folder.path + "/" + listsName, count)),
          m_opens(folder.path + "/" + listsName, IN_OPEN) {}

    // One start of the program per name, all at once.
    std::vector<pid_t> StartSenders(const std::string& program,
                                    const std::vector<std::string>& env) const {
        std::vector<pid_t> started;
        for (const std::string& name : m_names) started.push_back(Spawn({program, name}, env));
        return started;
    }

    // Every name read and nothing left waiting in the hand-over file.
    bool AllRead() {
        return m_opens.Counts().size() == m_names.size() &&
               !std::filesystem::exists(m_handOverFile);
    }

    // The names not read exactly once.
    int Lost() {
        int lost = 0;
        for (const std::string& name : m_names) {
            const auto found = m_opens.Counts().find(std::filesystem::path(name).filename());
            lost += found == m_opens.Counts().end() || found->second != 1;
        }
        return lost;
    }

private:
    // Made before the counter watches, so that making them counts no open.
    static std::vector<std::string> MadeFiles(const std::string& lists, int count) {
        std::filesystem::create_directory(lists);
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i) {
            names.push_back(lists + "/list" + std::to_string(i) + ".m3u");
            std::ofstream{names.back()};
        }
        return names;
    }

    std::string m_handOverFile;
    std::vector<std::string> m_names;
    testing::FolderEventCounter m_opens;
};

}  // namespace korimba::bench
