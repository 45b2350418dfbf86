#include "fuzz/FuzzInput.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace korimba::fuzz {

namespace {

// A new folder of ours under parent; nothing when it cannot be made.
std::string* MadeFolderIn(const std::filesystem::path& parent) {
    auto* made = new std::string(parent / "korimba-fuzz-XXXXXX");
    if (::mkdtemp(made->data()) != nullptr) return made;
    delete made;
    return nullptr;
}

}  // namespace

const std::string& ScratchFolder() {
    // Never destroyed, so that the exit handler can still read it. In memory
    // where the system has a folder there: on a disk the creation of each
    // file and the sync of each atomic write cost many times the readers'
    // own work, and made the hand-over list's target six times slower.
    static const std::string* folder = [] {
        std::string* made = MadeFolderIn("/dev/shm");
        if (made == nullptr) made = MadeFolderIn(std::filesystem::temp_directory_path());
        if (made == nullptr) {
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
