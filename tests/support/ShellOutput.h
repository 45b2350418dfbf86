#pragma once

#include <cstdio>
#include <string>

namespace korimba::testing {

// What a shell command writes to standard output; empty when it cannot run.
inline std::string ShellOutput(const std::string& command) {
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
        ::pclose(pipe);
    }
    return output;
}

}  // namespace korimba::testing
