// The tags of a file as mutagen, an independent reader, sees them: the
// name=value lines of read_tags.py.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

namespace korimba::engine::test {

inline std::map<std::string, std::string> ReadByMutagen(const std::string& path) {
    const std::string command = std::string(KORIMBA_TAG_READER) + " '" + path + "'";
    std::map<std::string, std::string> values;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return values;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::string text(line);
        if (!text.empty() && text.back() == '\n') text.pop_back();
        const size_t equals = text.find('=');
        if (equals != std::string::npos) values[text.substr(0, equals)] = text.substr(equals + 1);
    }
    EXPECT_EQ(::pclose(pipe), 0) << command;
    return values;
}

}  // namespace korimba::engine::test
