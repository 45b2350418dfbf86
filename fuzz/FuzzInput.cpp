/*
 * Keeps one scratch folder per process, created on first use, and writes named files into it.
 */
#include "fuzz/FuzzInput.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace korimba::fuzz {

const std::string& ScratchFolder() {
    // Never destroyed, so that the exit handler can still read it.
    static const std::string* folder = [] {
        // mkdtemp overwrites the six X in place, so the name needs a writable buffer.
        auto* made =
            new std::string(std::filesystem::temp_directory_path() / "korimba-fuzz-XXXXXX");
        if (::mkdtemp(made->data()) == nullptr) {
            std::perror("korimba fuzz: no scratch folder");
            std::abort();
        }
        return made;
    }();
    static const bool removedAtExit =
        std::atexit([] { std::filesystem::remove_all(*folder); }) == 0;
    (void)removedAtExit;
    return *folder;
}

std::string WriteScratchFile(const std::string& name, std::string_view bytes) {
    const std::string path = ScratchFolder() + "/" + name;
    // The temporary stream is closed at the end of this statement, so its buffer is flushed before
    // the path is returned.
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
    return path;
}

}  // namespace korimba::fuzz
