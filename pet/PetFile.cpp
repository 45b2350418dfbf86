#include "pet/PetFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "common/FileIo.h"
#include "common/TextHelpers.h"
#include "pet/KeyTable.h"
#include "pet/PetRecord.h"

namespace korimba {

namespace {

constexpr double kSeedRange = 32767;

// The first free name for a file set aside. Renaming only fails where
// nothing could be saved in that folder either, so the file is then safe
// where it is.
void SetAside(const std::string& path) {
    const auto taken = [](const std::string& name) {
        std::error_code ignored;
        return std::filesystem::exists(std::filesystem::symlink_status(name, ignored));
    };
    std::string aside = path + kSetAsideSuffix;
    for (int n = 2; taken(aside); ++n) aside = path + kSetAsideSuffix + std::to_string(n);
    std::rename(path.c_str(), aside.c_str());
}

// Up to kSaveFileSize bytes from the start; nothing when a read fails.
std::optional<std::string> ReadRecordBytes(int fd) {
    std::string bytes(kSaveFileSize, '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

}  // namespace

// The open does not wait for a writer, so a pipe in the file's place is
// refused instead of blocking.
std::optional<std::string> ReadSaveFile(const std::string& path) {
    if (path.empty() || path.find('\0') != std::string::npos) return std::nullopt;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    std::optional<std::string> bytes;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) bytes = ReadRecordBytes(fd);
    ::close(fd);
    return bytes;
}

bool SavePet(PetState& pet, const std::string& path, RandomGenerator& random) {
    if (pet.OwnerName.empty()) return false;
    pet.Seed = static_cast<std::int16_t>(std::nearbyint(random.NextUnit() * kSeedRange));
    return WriteFileAtomically(path, ScrambleRecord(RecordOf(pet), KeyTable()));
}

PetLoad LoadPet(PetState& pet, const std::string& path, FileReader read) {
    if (!FileExists(path)) return PetLoad::NoFile;
    const std::optional<std::string> file = read(path);
    if (!file) return PetLoad::Unreadable;
    std::optional<PetState> saved;
    if (const std::optional<PetRecord> record = UnscrambleRecord(*file, KeyTable()))
        saved = PetOf(*record);
    if (!saved) {
        SetAside(path);
        return PetLoad::SetAside;
    }
    pet = *saved;
    return PetLoad::Loaded;
}

}  // namespace korimba
