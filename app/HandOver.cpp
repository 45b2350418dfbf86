#include "app/HandOver.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <thread>

#include "app/HandOverFiles.h"
#include "app/TitleMarker.h"
#include "common/TextHelpers.h"

namespace korimba {

namespace {

std::chrono::milliseconds PauseBeforeRetest(RandomGenerator& random) {
    return std::chrono::milliseconds(static_cast<int>(std::floor(random.NextUnit() * 100)) + 10);
}

// Waits until this process has created the lock file. False when it cannot
// be created at all.
bool TakeLockFile(const std::string& path, OwnLockFile& lock, RandomGenerator& random,
                  std::chrono::milliseconds staleLockAge) {
    // The age counts from the first sight of one lock file: each new sender
    // makes a new file, so only a file that stays is ever taken for stale.
    std::optional<FileId> watched;
    auto watchedSince = std::chrono::steady_clock::now();
    for (;;) {
        if (const std::optional<FileId> current = RegularFileIdOf(path)) {
            const auto now = std::chrono::steady_clock::now();
            if (current != watched) {
                watched = current;
                watchedSince = now;
            } else if (now - watchedSince > staleLockAge && RemoveStaleLockFile(path, *current)) {
                continue;
            }
            // A sender has no windows, so there are no messages to handle
            // between two tests.
            std::this_thread::sleep_for(PauseBeforeRetest(random));
            continue;
        }
        switch (lock.Create(path)) {
        case LockFileTry::kCreated: return true;
        case LockFileTry::kExists: break;
        case LockFileTry::kFailed: return false;
        }
    }
}

// Line of the list file: the path normaliser, then the string cleaner.
std::string NormalisedLine(const std::string& line) { return CleanText(LongPathOf(line)); }

bool SenderAtWork(const AppPaths& paths, const InstanceScope& scope) {
    return FileExists(paths.lockPath) || TitleExists(scope, kFrmDummyTitle);
}

}  // namespace

int SendFiles(const AppPaths& paths, const InstanceScope& scope,
              const std::vector<std::string>& commandNames, RandomGenerator& random,
              std::chrono::milliseconds staleLockAge) {
    const TitleMarker marker(scope, kFrmDummyTitle);
    OwnLockFile lock;
    if (!TakeLockFile(paths.lockPath, lock, random, staleLockAge))
        return EXIT_FAILURE;
    std::string lines;
    for (const std::string& name : commandNames) {
        lines += LongPathOf(name);
        lines += kListLineEnd;
    }
    return AppendToListFile(paths.listPath, lines) ? EXIT_SUCCESS : EXIT_FAILURE;
}

void ReceiveFiles(const AppPaths& paths, const InstanceScope& scope, Playlist& playlist,
                  TrackPlayer& player, const std::function<void()>& handlePendingMessages) {
    if (SenderAtWork(paths, scope) || !FileExists(paths.listPath)) return;
    const std::optional<std::vector<std::string>> lines =
        TakeListLines(paths.listPath, kListLinesPerTick);
    if (!lines || lines->empty()) return;

    playlist.startPath = NormalisedLine(lines->front());
    for (const std::string& line : *lines) {
        const std::string path = NormalisedLine(line);
        if (!path.empty()) playlist.AddEntry(path);
    }
    handlePendingMessages();
    // A sender that started meanwhile brings the batch whose first file is
    // to play; it is read at a later tick.
    if (SenderAtWork(paths, scope)) return;
    const std::int16_t index = playlist.FindEntry(playlist.startPath);
    if (index > 0) playlist.PlayEntry(index, player);
}

void DeleteLeftoverHandOverFiles(const AppPaths& paths) {
    for (const std::string* path : {&paths.lockPath, &paths.listPath})
        if (FileExists(*path)) ::unlink(path->c_str());
}

}  // namespace korimba
