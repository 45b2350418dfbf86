#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app_core/AppPaths.h"
#include "common/RandomGenerator.h"
#include "handover/HandOverFiles.h"
#include "handover/HandOverWatch.h"
#include "handover/InstanceLock.h"
#include "handover/InstanceScope.h"
#include "message_boxes/MessageBoxes.h"
#include "playlist/Playlist.h"
#include "playlist_worker/PlaylistWorker.h"

namespace korimba {

// The single-instance hand-over: a second start of the program writes its
// file names into the list file and ends; the running player picks them up
// as soon as its watch tells that the sender is done, or else within a tick
// of its receiver timer. The files and their races are
// described in HandOverFiles.h, the window markers in TitleMarker.h.

// A lock file that has stood this long without its creator is stale.
inline constexpr std::chrono::milliseconds kStaleLockAge{5000};
// One reading of the list file takes at most this many lines; the rest stay
// in the file for the next tick.
inline constexpr std::size_t kListLinesPerTick = 300;
// What a sender tells of a name it leaves out; the name follows, its line
// breaks written as \r and \n.
inline constexpr std::string_view kNameWithLineBreak = "改行を含むファイル名は渡せません: ";
// What a sender tells when it cannot hand its names over, each followed by
// what it is about and then kNamesNotSent: when it cannot write the lock file
// or the list file (the file and the system's reason), when a lock file's
// flock is held on for longer than the stale age (the lock file), and when
// the player keeps no state folder (the folder).
inline constexpr std::string_view kHandOverNotWritten = "ファイルを渡せません。書けないファイル: ";
inline constexpr std::string_view kLockFileHeldOn =
    "ファイルを渡せません。ロックファイルを放さないプロセスがあります: ";
inline constexpr std::string_view kNoStateFolder = "ファイルを渡せません。使えない状態フォルダ: ";
// Ends those messages; the names not sent follow, one a line.
inline constexpr std::string_view kNamesNotSent = "\n渡せなかったファイル:";

// Decides at the start of a process whether it is the running player or a
// second start that hands its names over. The player gets its instance lock,
// to hold for its whole life, and deletes the lock file and the list file
// left over from an earlier run, so that names written for a player that has
// since ended are not played by this one; names handed over to this player,
// however early, are kept. A second start gets nothing and touches nothing.
std::optional<InstanceLock> ClaimInstance(const AppPaths& paths, const InstanceScope& scope);

// The sender side, run by a second instance with the names of its command
// line. Holds the sender's window marker (kSenderTitle) for its whole run;
// waits for the lock file of other senders, a random 10 to 109 ms between
// two tests drawn from random, for staleLockAge at most: a lock file whose
// creator has been gone that long is removed, one whose flock is held that
// long makes the sender give up (a sender holds it for a moment only, so
// its holder hangs or means harm). Then appends every name through
// LongPathOf as one line (a missing file gives an empty line). A name that
// holds a line break would reach the player as several; it is left out,
// told through messages (the sender's write to standard error). Returns the
// process's exit status: EXIT_SUCCESS, or EXIT_FAILURE when a name was left
// out or nothing was handed over: the lock file or the list file could not
// be written, the lock file was held on, or there is no state folder
// (paths without state files, WithoutStateFiles). Those are told through
// messages too, with what went wrong and every name that was not sent. The
// caller ends the process with it.
int SendFiles(const AppPaths& paths, const InstanceScope& scope,
              const std::vector<std::string>& commandNames, RandomGenerator& random,
              MessageBoxes& messages, std::chrono::milliseconds staleLockAge = kStaleLockAge);

// The receiver side of the running player. A lock file that keeps a tick
// from reading is treated as the senders treat it: one whose creator has been
// gone for staleLockAge is removed, so that the names before it are read even
// when no further sender comes.
class HandOverReceiver {
public:
    HandOverReceiver(const AppPaths& paths, const InstanceScope& scope,
                     std::chrono::milliseconds staleLockAge = kStaleLockAge);

    // The body of one tick of the receiver timer: TakeFiles, then, when it
    // took a batch, play is handed EntryToPlay (0 for none) to open its
    // entry's track. A batch that names a playlist file or a folder is read
    // on the batches' worker first; then, in one step on the UI thread, it
    // is added and play is handed EntryToPlay, with no event loop run in
    // between. While the worker is busy (with this receiver's batch or a
    // drop's, which replaces the list) no lines are taken, so the handed
    // files keep their order. A drop that cancels the read drops its batch,
    // as the list it would have joined is replaced.
    void ReceiveFiles(Playlist& playlist, PlaylistWorker& batches,
                      std::function<void(std::int16_t entry)> play);
    // Does nothing while a sender is at work (the lock file or a sender's
    // marker exists); otherwise takes up to kListLinesPerTick lines of the
    // list file and adds them as one batch, its start the first line (only
    // the lines that name an existing file stay; a playlist file is read into
    // the list). Returns whether it took lines. Never waits for another
    // process and never shows anything.
    bool TakeFiles(Playlist& playlist);
    // The entry of the batch's start path, or 0 when a sender has started
    // since the batch was taken: the batch it brings has the first file to play.
    std::int16_t EntryToPlay(const Playlist& playlist);

    // Starts watching for senders that finish (HandOverWatch), so that their
    // files are taken at once rather than at the next tick. Returns the
    // descriptor that is readable while changes wait, or -1 when nothing can
    // be watched: the ticks alone then find the files.
    int Watch();
    // The body of a wake-up by the watch: reads the changes, and when one of
    // them may concern a sender, does what a tick does.
    void ReceiveChanges(Playlist& playlist, PlaylistWorker& batches,
                        std::function<void(std::int16_t entry)> play);

private:
    bool SenderAtWork();
    // TakeFiles' lines, normalised; none while a sender is at work or none
    // are there.
    std::optional<std::vector<std::string>> TakeBatch();

    const AppPaths& m_paths;
    const InstanceScope& m_scope;
    LockFileWatch m_lockFile;
    std::optional<HandOverWatch> m_watch;
    // False only while a complete watch has reported no lock file since the
    // last look found none.
    bool m_lockFileMayStand = true;
};

}  // namespace korimba
