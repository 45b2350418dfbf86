#include "playlist/PlaylistFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "common/Cp932.h"
#include "common/FileIo.h"
#include "common/TextHelpers.h"
#include "common/Utf8.h"
#include "playlist/FolderSearch.h"
#include "playlist/Playlist.h"
#include "playlist/PlsFile.h"

namespace korimba {

namespace {

// Only the accepted lines up to this many are remembered for choosing
// startPath; lines beyond it are still added to the playlist.
constexpr std::size_t kAcceptedLinesCapacity = 1000;
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
// Tracks taken since the repeats were last left out, so that the steps hold
// at most this many besides a list's worth.
constexpr std::size_t kRepeatsBeforeLeavingOut = std::size_t(2) * Playlist::kCapacity;

bool Exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

std::string Resolved(std::string line, const std::filesystem::path& folder) {
    if (line.front() == '/') return line;
    return (folder / line).lexically_normal().string();
}

std::string WithSlashes(std::string line) {
    std::replace(line.begin(), line.end(), '\\', '/');
    return line;
}

// The path a cleaned line names. Linux names are bytes in no particular
// encoding, so a line whose bytes name something that exists is that, first
// as they stand ("\" may be part of a name, and it is the second byte of CP932
// characters such as "ソ"), then with "\" as "/"; any other line is text,
// UTF-8 when valid, else CP932 as old Japanese playlists are.
std::string TrackPathOf(const std::string& line, const std::filesystem::path& folder) {
    const bool utf8 = IsValidUtf8(line);
    const bool backslash = line.find('\\') != std::string::npos;
    std::string asWritten = Resolved(line, folder);
    if (utf8 && !backslash) return asWritten;  // every reading gives this path
    if (Exists(asWritten)) return asWritten;
    std::string withSlashes = Resolved(WithSlashes(line), folder);
    if (utf8 || (backslash && Exists(withSlashes))) return withSlashes;
    return Resolved(WithSlashes(Cp932ToUtf8(line)), folder);
}

// Reads a playlist file and the files it names, as AddEntry would take
// each line, into steps for AddPlaylistFile.
class PlaylistCollector {
public:
    explicit PlaylistCollector(const std::atomic<bool>* stop) : m_stop(stop) {}

    std::optional<PlaylistFileContents> Collect(const std::string& path) {
        PlaylistFileContents contents;
        if (!Read(path, contents.acceptedLines, kAcceptedLinesCapacity)) return std::nullopt;
        contents.steps = std::move(m_steps);
        return contents;
    }

private:
    // False when the file is not read. Its first keep accepted lines go to
    // accepted.
    bool Read(const std::string& path, std::vector<std::string>& accepted, std::size_t keep) {
        if (!FileExists(path)) return false;
        if (m_depth >= kMaxPlaylistNesting) return false;
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0) return false;
        if (!m_filesRead.insert({info.st_dev, info.st_ino}).second) return false;

        // A first pass takes the lines within the budget, so that the files
        // this one names are read with what is left after it; the second
        // reads the same bytes of the same open file. Each line is decoded on
        // its own, once it is parted: the bytes that part it (CR, LF, NUL,
        // blanks, "#", "=") lie below 0x40 and so are never part of a CP932
        // character.
        LineFile file(path);
        const std::optional<std::size_t> size =
            file.ForEachLine(m_bytesLeft, [](std::string_view) {});
        if (!size) return false;
        m_bytesLeft -= *size;
        const std::filesystem::path folder = std::filesystem::path(path).parent_path();

        const auto accept = [&](const std::string& line) {
            if (Stopped()) return;
            std::string trackPath = TrackPathOf(line, folder);
            if (accepted.size() < keep) accepted.push_back(trackPath);
            Take(trackPath);
        };
        bool firstLine = true;
        bool firstEntry = true;
        bool pls = false;
        std::vector<PlsFileEntry> plsEntries;
        ++m_depth;
        file.ForEachLine(*size, [&](std::string_view raw) {
            if (std::exchange(firstLine, false) && raw.substr(0, kUtf8Bom.size()) == kUtf8Bom)
                raw.remove_prefix(kUtf8Bom.size());
            const std::string line = CleanText(std::string(raw));
            if (line.empty() || line.front() == '#') return;
            if (std::exchange(firstEntry, false) && IsPlsHeader(line)) pls = true;
            if (!pls) {
                accept(line);
            } else if (std::optional<PlsFileEntry> entry = PlsFileEntryOf(line)) {
                plsEntries.push_back(std::move(*entry));
            }
        });
        for (const std::string& line : PlsFilePaths(std::move(plsEntries))) accept(line);
        --m_depth;
        return true;
    }

    // What AddEntry does with a path, but for its test of the list's own
    // entries, which AddPlaylistFile makes: an entry never names a playlist
    // file, since AddEntry reads those.
    void Take(const std::string& path) {
        std::string cleaned = CleanText(std::string(path));
        if (NamesPlaylistFile(cleaned)) {
            std::vector<std::string> accepted;
            if (Read(cleaned, accepted, 1) && !accepted.empty())
                m_steps.push_back({PlaylistFileStep::kNestedFile, std::move(accepted), nullptr});
            return;
        }
        if (m_folderTest.IsFolder(cleaned)) {
            TakeFolder(std::move(cleaned));
            return;
        }
        TakeTrack(std::move(cleaned));
    }

    // A folder without tracks chooses an empty start path, which the file
    // that names it replaces: it leaves no trace.
    void TakeFolder(std::string cleaned) {
        std::shared_ptr<const PlaylistFileStep::Folder>& folder = m_folders[cleaned];
        if (!folder) {
            std::vector<std::string> tracks = TracksOfFolder(cleaned, m_stop);
            folder = std::make_shared<const PlaylistFileStep::Folder>(
                PlaylistFileStep::Folder{std::move(cleaned), std::move(tracks)});
        }
        if (!folder->tracks.empty()) m_steps.push_back({PlaylistFileStep::kFolder, {}, folder});
    }

    // A track met before is in the list by then, or the list is full; so is
    // the list after as many tracks as it holds. Either way a later track
    // changes nothing. Such tracks are left out only once they are many (a
    // file of one line over and over), since telling them costs more than
    // adding them does.
    void TakeTrack(std::string cleaned) {
        if (m_listFilled) return;
        if (m_steps.empty() || m_steps.back().kind != PlaylistFileStep::kTracks)
            m_steps.push_back({PlaylistFileStep::kTracks, {}, nullptr});
        m_steps.back().paths.push_back(std::move(cleaned));
        if (++m_tracksTaken >= m_tracksKept + kRepeatsBeforeLeavingOut) LeaveOutRepeats();
    }

    void LeaveOutRepeats() {
        std::unordered_set<std::string> seen;
        for (PlaylistFileStep& step : m_steps) {
            if (step.kind != PlaylistFileStep::kTracks) continue;
            std::vector<std::string> first;
            for (std::string& path : step.paths)
                if (seen.size() < std::size_t(Playlist::kCapacity) && seen.insert(path).second)
                    first.push_back(std::move(path));
            step.paths = std::move(first);
        }
        m_tracksKept = m_tracksTaken = seen.size();
        m_listFilled = seen.size() >= std::size_t(Playlist::kCapacity);
    }

    bool Stopped() const { return m_stop != nullptr && m_stop->load(std::memory_order_relaxed); }

    const std::atomic<bool>* m_stop;
    std::vector<PlaylistFileStep> m_steps;
    // Playlist files (device, inode) read: each is read at most once per
    // outermost read, which also ends files that list themselves or each
    // other.
    std::set<std::pair<dev_t, ino_t>> m_filesRead;
    int m_depth = 0;
    std::size_t m_bytesLeft = kMaxPlaylistReadBytes;
    std::unordered_map<std::string, std::shared_ptr<const PlaylistFileStep::Folder>> m_folders;
    std::size_t m_tracksTaken = 0;  // in the steps
    std::size_t m_tracksKept = 0;   // all different at the last LeaveOutRepeats
    bool m_listFilled = false;      // it found as many different tracks as a list holds
    FolderTest m_folderTest;
};

}  // namespace

bool NamesPlaylistFile(const std::string& path) {
    if (path.size() < 3) return false;
    const std::string suffix = UpperCase(path.substr(path.size() - 3));
    return suffix == "M3U" || suffix == "PLS";
}

std::optional<PlaylistFileContents> CollectPlaylistFile(const std::string& path,
                                                        const std::atomic<bool>* stop) {
    return PlaylistCollector(stop).Collect(path);
}

void AddPlaylistFile(Playlist& playlist, const PlaylistFileContents& contents) {
    const Playlist::ChangeBatch batch(playlist);  // the whole file is one change to show
    for (const PlaylistFileStep& step : contents.steps) {
        switch (step.kind) {
        case PlaylistFileStep::kTracks: playlist.AddFoundTracks(step.paths); break;
        case PlaylistFileStep::kFolder:
            if (playlist.FindEntry(step.folder->path) == 0)
                playlist.AddFolderTracks(step.folder->tracks);
            break;
        case PlaylistFileStep::kNestedFile: playlist.ChooseStartPath(step.paths); break;
        }
    }
    playlist.ChooseStartPath(contents.acceptedLines);
}

void ReadPlaylistFile(Playlist& playlist, const std::string& path) {
    if (const std::optional<PlaylistFileContents> contents = CollectPlaylistFile(path))
        AddPlaylistFile(playlist, *contents);
}

std::string PlaylistFileText(const Playlist& playlist) {
    std::string content;
    for (const PlaylistEntry& entry : playlist.Entries()) {
        content += entry.path;
        content += "\r\n";
    }
    return content;
}

bool WritePlaylistFile(const Playlist& playlist, const std::string& path) {
    RemoveLeftoverTemporaryFiles(path);
    return WriteFileAtomically(path, PlaylistFileText(playlist));
}

}  // namespace korimba
