#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korimba {

class Playlist;

// Reads an .m3u or .pls file into the playlist, one path a line, as AddEntry
// takes each (so nested playlist files are followed, folders stand for their
// tracks and duplicates are skipped).
// Lines are cleaned; empty lines and lines starting with "#" are comments;
// "\" reads as "/"; a relative line is taken relative to the playlist's own
// folder. A file whose first line other than a comment is "[playlist]", in
// any extension, is a PLS file: its paths are the values of its FileN keys
// in the order of N, and its other lines are no entries. Linux names are
// bytes in no encoding, so each line is decided on its own: one whose bytes
// name something that exists, as they stand or with "\" as "/", is that,
// byte for byte; any other line is UTF-8 when valid, else CP932 (old
// Japanese playlists). A UTF-8 BOM before the first line is dropped; lines
// end in CR LF, CR or LF.
// Afterwards startPath is the first accepted path (list and repeat mode) or
// a random one (random mode). A missing or unreadable file, and anything
// that is no regular file (a pipe, a device), changes nothing.
//
// Limits no real playlist reaches, so that a file that only looks like one
// costs little: one read takes in at most kMaxPlaylistReadBytes, nested
// files included (30000 entries with their extended-m3u title lines are
// about 7 MB); the lines complete before that many bytes count, the rest is
// not read. Playlist files nested deeper than kMaxPlaylistNesting, the
// outermost counted as one, are not read, like a file already read.
constexpr std::size_t kMaxPlaylistReadBytes = std::size_t(16) << 20;
constexpr int kMaxPlaylistNesting = 64;
void ReadPlaylistFile(Playlist& playlist, const std::string& path);

// The read in two steps, so that the slow one, which needs no playlist, can
// run on another thread: CollectPlaylistFile reads the files and walks the
// folders they name, deciding each line (the tests of the file system it
// needs are made there); AddPlaylistFile then applies that to the playlist
// in one change, with its rules (duplicates, capacity, the start path and
// its random draws, in the order a read one line at a time would make them).

// What a line of a playlist file stands for, in the order they are applied.
struct PlaylistFileStep {
    enum Kind : std::uint8_t {
        kTracks,      // paths: tracks, cleaned, as AddEntry adds a path
        kFolder,      // folder: as AddEntry adds a folder, unless it is an entry
        kNestedFile,  // paths: the first accepted line of a nested file, which
                      // chooses (and draws) a start path the outer file replaces
    };
    struct Folder {
        std::string path;                 // cleaned
        std::vector<std::string> tracks;  // the folder alone
    };
    Kind kind;
    std::vector<std::string> paths;
    std::shared_ptr<const Folder> folder;  // one walk for every line naming it
};
struct PlaylistFileContents {
    std::vector<PlaylistFileStep> steps;
    // The outermost file's first accepted lines, from which the start path
    // is chosen.
    std::vector<std::string> acceptedLines;
};

// No value for a file that ReadPlaylistFile would leave unread. Once stop is
// set (from another thread) the rest is passed over: what it gives is then
// only fit to be dropped.
std::optional<PlaylistFileContents> CollectPlaylistFile(const std::string& path,
                                                        const std::atomic<bool>* stop = nullptr);
void AddPlaylistFile(Playlist& playlist, const PlaylistFileContents& contents);

// Whether a cleaned path is read as a playlist file: it ends in m3u or pls,
// in any letter case.
bool NamesPlaylistFile(const std::string& path);

// Writes every entry's path, in list order, each followed by CR LF, as its
// bytes (UTF-8 but for names in no encoding, which the reader takes back as
// they are), replacing the file through a temporary one. False when it could
// not be written; an old file is then left as it was. A playlist lies
// wherever the user saved it, where no clean-up at start-up looks, so each
// save first removes the temporary files that an earlier save of the same
// file left when its process was killed (RemoveLeftoverTemporaryFiles).
bool WritePlaylistFile(const Playlist& playlist, const std::string& path);
// What WritePlaylistFile writes.
std::string PlaylistFileText(const Playlist& playlist);

}  // namespace korimba
