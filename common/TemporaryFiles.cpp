#include "common/TemporaryFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "common/FileIo.h"

namespace korimba {

namespace {

constexpr mode_t kTemporaryFileMode = 0600;
constexpr int kMaxNameAttempts = 1000;
// The letters a temporary name ends in.
constexpr std::string_view kTemporaryLetters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::size_t kTemporaryLetterCount = 6;
constexpr std::string_view kDigits = "0123456789";
// As many links as the kernel follows in one name.
constexpr int kMaxLinks = 40;

// A digit among them: a name that a user gives, such as
// "a.mp3.korimba-backup", has none.
bool IsTemporaryLetters(std::string_view letters) {
    return letters.size() == kTemporaryLetterCount &&
           letters.find_first_not_of(kTemporaryLetters) == std::string_view::npos &&
           letters.find_first_of(kDigits) != std::string_view::npos;
}

}  // namespace

std::string ResolvedTarget(const std::string& path) {
    char resolved[PATH_MAX];
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode) &&
        ::realpath(path.c_str(), resolved) != nullptr)
        return resolved;
    return path;
}

std::optional<std::string> TrustedTarget(const std::string& path) {
    std::filesystem::path current(path);
    for (int links = 0; links <= kMaxLinks; ++links) {
        struct stat named {};
        // A missing file, or one that cannot be looked at, is where the
        // write goes and fails, as it would without a link.
        if (::lstat(current.c_str(), &named) != 0 || !S_ISLNK(named.st_mode))
            return current.string();
        const std::filesystem::path folder =
            current.has_parent_path() ? current.parent_path() : std::filesystem::path(".");
        if (named.st_uid != ::geteuid() || !NamesKeptFromOthers(folder.string()))
            return std::nullopt;
        std::error_code error;
        const std::filesystem::path to = std::filesystem::read_symlink(current, error);
        if (error) return std::nullopt;
        current = to.is_absolute() ? to : folder / to;
    }
    return std::nullopt;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool StillNamed(int fd, const std::string& path) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 &&
           SameFile(opened, named);
}

std::string NewTemporaryName(const std::string& target) {
    thread_local std::mt19937 draws{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> letter(0, kTemporaryLetters.size() - 1);
    std::uniform_int_distribution<std::size_t> place(0, kTemporaryLetterCount - 1);
    std::uniform_int_distribution<std::size_t> digit(0, kDigits.size() - 1);
    std::string letters(kTemporaryLetterCount, '\0');
    for (char& c : letters) c = kTemporaryLetters[letter(draws)];
    letters[place(draws)] = kDigits[digit(draws)];
    return target + std::string(kTemporaryInfix) + letters;
}

int CreateLockedTemporary(const std::string& target, std::string& temporary) {
    for (int attempt = 0; attempt < kMaxNameAttempts;) {
        // Every name made has its digit from the start: a writer killed at
        // any moment leaves nothing that a clean-up would not take.
        temporary = NewTemporaryName(target);
        const int fd =
            ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, kTemporaryFileMode);
        if (fd < 0) {
            if (errno != EEXIST) return -1;
            ++attempt;
            continue;
        }
        int locked;
        while ((locked = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {}
        if (locked != 0 || StillNamed(fd, temporary)) return fd;
        ::close(fd);
    }
    return -1;
}

std::optional<std::string_view> TargetOfTemporaryName(std::string_view name) {
    const std::size_t suffixSize = kTemporaryInfix.size() + kTemporaryLetterCount;
    if (name.size() <= suffixSize) return std::nullopt;
    const std::size_t targetSize = name.size() - suffixSize;
    if (name.substr(targetSize, kTemporaryInfix.size()) != kTemporaryInfix ||
        !IsTemporaryLetters(name.substr(targetSize + kTemporaryInfix.size())))
        return std::nullopt;
    return name.substr(0, targetSize);
}

int HoldLeftover(const std::string& file) {
    struct stat named {};
    if (::lstat(file.c_str(), &named) != 0 || !S_ISREG(named.st_mode) || named.st_nlink != 1 ||
        named.st_uid != ::geteuid())
        return -1;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return -1;
    // Taken while the flock is held here: a writer that has just created
    // the file and waits for its flock then finds it gone and makes another.
    struct stat opened {};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 &&
        SameFile(opened, named) && StillNamed(fd, file))
        return fd;
    ::close(fd);
    return -1;
}

void RemoveIfLeftover(const std::string& file) {
    const int fd = HoldLeftover(file);
    if (fd < 0) return;
    ::unlink(file.c_str());
    ::close(fd);
}

}  // namespace korimba
