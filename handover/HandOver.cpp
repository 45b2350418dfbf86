#include "handover/HandOver.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <thread>

#include <functional>
#include <memory>
#include <utility>

#include "common/SystemErrors.h"
#include "common/TextHelpers.h"
#include "handover/HandOverFiles.h"
#include "handover/TitleMarker.h"
#include "playlist/PlaylistBatch.h"

namespace korimba {

namespace {

std::chrono::milliseconds PauseBeforeRetest(RandomGenerator& random) {
    return std::chrono::milliseconds(static_cast<int>(std::floor(random.NextUnit() * 100)) + 10);
}

enum class LockFileTake { kTaken, kFailed, kHeldOn };

// Waits until this process has created the lock file. kFailed when it
// cannot be created at all, kHeldOn when another holds on to one for longer
// than staleLockAge.
LockFileTake TakeLockFile(const std::string& path, OwnLockFile& lock, RandomGenerator& random,
                          std::chrono::milliseconds staleLockAge) {
    LockFileWatch watch(staleLockAge);
    for (;;) {
        switch (watch.Look(path)) {
        case LockFileSight::kNone: break;
        case LockFileSight::kAtWork:
            // A sender has no windows, so there are no messages to handle
            // between two tests.
            std::this_thread::sleep_for(PauseBeforeRetest(random));
            continue;
        case LockFileSight::kHeldOn: return LockFileTake::kHeldOn;
        }
        switch (lock.Create(path)) {
        case LockFileTry::kCreated: return LockFileTake::kTaken;
        case LockFileTry::kExists: break;
        case LockFileTry::kFailed: return LockFileTake::kFailed;
        }
    }
}

// The name with its line breaks written as \r and \n, to be shown on one line.
std::string ShownLineBreaks(const std::string& name) {
    std::string shown;
    for (const char c : name) {
        if (c == '\r')
            shown += "\\r";
        else if (c == '\n')
            shown += "\\n";
        else
            shown += c;
    }
    return shown;
}

// Line of the list file: the path normaliser, then the string cleaner.
std::string NormalisedLine(const std::string& line) { return CleanText(LongPathOf(line)); }

// A hand-over that fails is never lost without a word: the message says why
// and names every name that was not sent, one a line, so the user can open
// them another way.
int NotSent(std::string text, const std::vector<std::string>& names, MessageBoxes& messages) {
    text += kNamesNotSent;
    for (const std::string& name : names) text += "\n  " + name;
    messages.ShowMessage(text, kProgramCaption, MessageIcon::Critical);
    return EXIT_FAILURE;
}

// The failed call left the system's reason in errno.
int NotWritten(const std::string& path, const std::vector<std::string>& names,
               MessageBoxes& messages) {
    const std::string reason = SystemErrorText(errno);
    return NotSent(std::string(kHandOverNotWritten) + path + " (" + reason + ")", names, messages);
}

}  // namespace

std::optional<InstanceLock> ClaimInstance(const AppPaths& paths, const InstanceScope& scope) {
    // What stands in the hand-over files before the instance lock is taken
    // was written for a player that has ended: a second start hands over only
    // once it has seen this one's lock. Everything written later is kept.
    const std::optional<FileId> lockFileBefore = RegularFileIdOf(paths.lockPath);
    ListFileHold listBefore(paths.listPath);
    InstanceLock instance(scope);
    if (instance.AnotherInstanceRuns() || TitleExists(scope, kListenerTitle)) return std::nullopt;
    listBefore.Delete();
    // A lock file whose sender still lives is left to it.
    if (lockFileBefore) RemoveStaleLockFile(paths.lockPath, *lockFileBefore);
    return instance;
}

int SendFiles(const AppPaths& paths, const InstanceScope& scope,
              const std::vector<std::string>& commandNames, RandomGenerator& random,
              MessageBoxes& messages, std::chrono::milliseconds staleLockAge) {
    const TitleMarker marker(scope, kSenderTitle);
    std::string lines;
    std::vector<std::string> sendable;
    for (const std::string& name : commandNames) {
        const std::string line = LongPathOf(name);
        if (line.find_first_of("\r\n") != std::string::npos) {
            messages.ShowMessage(std::string(kNameWithLineBreak) + ShownLineBreaks(line),
                                 kProgramCaption, MessageIcon::Exclamation);
            continue;
        }
        sendable.push_back(name);
        lines += line;
        lines += kListLineEnd;
    }
    if (paths.lockPath.empty())
        return NotSent(std::string(kNoStateFolder) + paths.stateFolder, sendable, messages);
    OwnLockFile lock;
    switch (TakeLockFile(paths.lockPath, lock, random, staleLockAge)) {
    case LockFileTake::kTaken: break;
    case LockFileTake::kFailed: return NotWritten(paths.lockPath, sendable, messages);
    case LockFileTake::kHeldOn:
        return NotSent(std::string(kLockFileHeldOn) + paths.lockPath, sendable, messages);
    }
    if (!AppendToListFile(paths.listPath, lines))
        return NotWritten(paths.listPath, sendable, messages);
    return sendable.size() == commandNames.size() ? EXIT_SUCCESS : EXIT_FAILURE;
}

HandOverReceiver::HandOverReceiver(const AppPaths& paths, const InstanceScope& scope,
                                   std::chrono::milliseconds staleLockAge)
    : m_paths(paths), m_scope(scope), m_lockFile(staleLockAge) {}

bool HandOverReceiver::SenderAtWork() {
    return m_lockFile.LockFileStands(m_paths.lockPath) || TitleExists(m_scope, kSenderTitle);
}

bool HandOverReceiver::TakeFiles(Playlist& playlist) {
    const std::optional<std::vector<std::string>> batch = TakeBatch();
    if (!batch) return false;
    playlist.AddBatch(*batch);
    return true;
}

void HandOverReceiver::ReceiveFiles(Playlist& playlist, PlaylistWorker& batches,
                                    std::function<void(std::int16_t entry)> play) {
    if (batches.Busy()) return;
    std::optional<std::vector<std::string>> batch = TakeBatch();
    if (!batch) return;
    if (!NeedsCollecting(*batch)) {
        playlist.AddBatch(*batch);
        play(EntryToPlay(playlist));
        return;
    }
    batches.Start([this, &playlist, paths = std::move(*batch),
                   play = std::move(play)](const std::atomic<bool>& stop) {
        auto collected = std::make_shared<const CollectedBatch>(CollectBatch(paths, &stop));
        return std::function<void()>([this, &playlist, collected, play] {
            playlist.AddCollectedBatch(*collected);
            play(EntryToPlay(playlist));
        });
    });
}

int HandOverReceiver::Watch() {
    m_watch.emplace(m_paths, m_scope);
    return m_watch->Fd();
}

void HandOverReceiver::ReceiveChanges(Playlist& playlist, PlaylistWorker& batches,
                                      std::function<void(std::int16_t entry)> play) {
    if (!m_watch) return;
    const HandOverChanges changes = m_watch->Read();
    if (changes.lockFile) m_lockFileMayStand = true;
    if (changes.handOver) ReceiveFiles(playlist, batches, std::move(play));
}

std::optional<std::vector<std::string>> HandOverReceiver::TakeBatch() {
    // The same tests as SenderAtWork, but with nothing handed over the scan
    // of the markers is left out, and so is the lock file while the watch
    // vouches that none came: this runs every second of the player's life.
    // The list file is still tested, for whatever a watch may miss.
    if (!m_lockFileMayStand && !FileExists(m_paths.listPath)) return std::nullopt;
    const bool lockFileStands = m_lockFile.LockFileStands(m_paths.lockPath);
    m_lockFileMayStand = lockFileStands || !m_watch || !m_watch->Complete();
    if (lockFileStands || !FileExists(m_paths.listPath) || TitleExists(m_scope, kSenderTitle))
        return std::nullopt;
    const std::optional<std::vector<std::string>> lines =
        TakeListLines(m_paths.listPath, kListLinesPerTick);
    // The reading's own delete or replace would wake the watch, and the
    // lines it left would be taken at once rather than at the next tick.
    if (lines && m_watch && m_watch->Read().lockFile) m_lockFileMayStand = true;
    if (!lines || lines->empty()) return std::nullopt;

    std::vector<std::string> batch;
    batch.reserve(lines->size());
    for (const std::string& line : *lines) batch.push_back(NormalisedLine(line));
    return batch;
}

std::int16_t HandOverReceiver::EntryToPlay(const Playlist& playlist) {
    if (SenderAtWork()) return 0;
    return playlist.FindEntry(playlist.StartPath());
}

}  // namespace korimba
