#include "playlist/Playlist.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "common/TextHelpers.h"
#include "playlist/FolderSearch.h"
#include "playlist/PlaylistFile.h"

namespace korimba {

namespace {

const std::string kNoPath;

}  // namespace

const std::string& Playlist::PathAt(int index) const {
    if (index < 1 || index > Count()) return kNoPath;
    return m_entries[index - 1].path;
}

void Playlist::ClearList() {
    if (m_entries.empty()) return;
    m_entries.clear();
    m_firstIndex.clear();
    Notify({PlaylistChange::kReset, 1, 0});
}

void Playlist::AddEntry(const std::string& path) {
    // Everything is judged on the path as it would be stored, so " x" finds
    // an entry "x" and a playlist file named with blanks around it is read.
    std::string cleaned = CleanText(std::string(path));
    if (FindEntry(cleaned) != 0) return;
    if (NamesPlaylistFile(cleaned)) {
        ReadPlaylistFile(*this, cleaned);
        return;
    }
    // The user may name a folder, even one named like a track.
    if (IsFolder(cleaned)) {
        AddFolderTracks(TracksOfFolder(cleaned));
        return;
    }
    if (AppendTrack(std::move(cleaned))) Notify({PlaylistChange::kInserted, Count(), 1});
}

void Playlist::AddTrack(const std::string& path) {
    if (AppendTrack(path)) Notify({PlaylistChange::kInserted, Count(), 1});
}

void Playlist::AddFoundTracks(const std::vector<std::string>& paths) {
    const int before = Count();
    for (const std::string& path : paths) {
        if (Count() >= kCapacity) break;
        AppendTrack(path);
    }
    if (Count() > before) Notify({PlaylistChange::kInserted, before + 1, Count() - before});
}

bool Playlist::AppendTrack(std::string path) {
    std::string cleaned = CleanText(std::move(path));
    // A full list refuses further paths silently.
    if (FindEntry(cleaned) != 0 || Count() >= kCapacity) return false;
    m_entries.push_back({std::move(cleaned)});
    m_firstIndex.emplace(m_entries.back().path, Count());
    return true;
}

// A folder stands for its MP3 files, as the folder search finds them, and
// chooses what to play first as a playlist file does.
void Playlist::AddFolderTracks(const std::vector<std::string>& found) {
    AddFoundTracks(found);
    ChooseStartPath(found);
}

void Playlist::ChooseStartPath(const std::vector<std::string>& named) {
    switch (m_playMode) {
    case kList:
    case kRepeat: m_startPath = named.empty() ? std::string() : named.front(); break;
    case kRandom:
        m_startPath =
            named.empty() ? std::string() : named[RandomIndex(static_cast<int>(named.size())) - 1];
        break;
    default: break;
    }
}

void Playlist::AddBatch(const std::vector<std::string>& paths) {
    AddCollectedBatch(CollectBatch(paths));
}

void Playlist::AddCollectedBatch(const CollectedBatch& batch) {
    if (batch.paths.empty()) return;
    m_startPath = batch.paths.front();
    AddCollectedPaths(batch.collected);
}

void Playlist::AddCollectedPaths(const std::vector<CollectedPath>& collected) {
    const ChangeBatch batch(*this);
    for (const CollectedPath& path : collected) {
        if (FindEntry(path.path) != 0) continue;
        switch (path.kind) {
        case CollectedPath::kPlaylistFile:
            if (path.listFile) AddPlaylistFile(*this, *path.listFile);
            break;
        case CollectedPath::kFolder: AddFolderTracks(path.folderTracks); break;
        case CollectedPath::kTrack: AddTrack(path.path); break;
        }
    }
}

void Playlist::RemoveEntry(int index) {
    if (index < 1 || index > Count()) return;
    m_entries.erase(m_entries.begin() + (index - 1));
    RebuildIndex();
    Notify({PlaylistChange::kRemoved, index, 1});
}

void Playlist::SwapWithNext(int index) {
    if (index < 1 || index >= Count()) return;
    std::string& upper = m_entries[index - 1].path;
    std::string& lower = m_entries[index].path;
    if (upper == lower) return;
    // Only first occurrences can move: the upper one was first at index and
    // is now first at index + 1; the lower one may become first at index.
    if (m_firstIndex[upper] == index) m_firstIndex[upper] = static_cast<std::int16_t>(index + 1);
    if (m_firstIndex[lower] == index + 1) m_firstIndex[lower] = static_cast<std::int16_t>(index);
    std::swap(upper, lower);
    Notify({PlaylistChange::kChanged, index, 2});
}

std::int16_t Playlist::FindEntry(const std::string& text) const {
    const auto found = m_firstIndex.find(text);
    return found == m_firstIndex.end() ? 0 : found->second;
}

std::string Playlist::NextPath(int index) const {
    if (index < Count()) return PathAt(index + 1);
    return PathAt(1);  // wraps from the last entry to the first; empty list gives ""
}

std::string Playlist::PreviousPath(int index) const { return PathAt(PreviousIndex(index)); }

int Playlist::PreviousIndex(int index) const {
    if (index >= 2 && index <= Count()) return index - 1;
    return Count();  // wraps from the first entry to the last; empty list gives 0
}

std::int16_t Playlist::RandomIndex(int n) {
    const double r = m_random.NextUnit();
    return static_cast<std::int16_t>(std::floor(r * (n - 0.01)) + 1);
}

std::int16_t Playlist::Anchor(const std::string& currentPath) const {
    if (PathAt(m_position) == currentPath) return m_position;
    const std::int16_t found = FindEntry(currentPath);
    return found != 0 ? found : static_cast<std::int16_t>(m_position - 1);
}

PlayChoice Playlist::ChooseNext(const std::string& currentPath) {
    switch (m_playMode) {
    case kList: return NextInList(currentPath);
    case kRandom: return RandomEntry();
    case kRepeat: return RestartOrRandom(currentPath);
    default: return {};
    }
}

PlayChoice Playlist::ChoosePrevious(const std::string& currentPath) {
    switch (m_playMode) {
    case kList: {
        const int index = m_position < 1 ? Count() : PreviousIndex(Anchor(currentPath));
        if (PathAt(index).empty()) return {};
        return {PlayChoice::kOpen, static_cast<std::int16_t>(index)};
    }
    case kRandom: return RandomEntry();
    case kRepeat: return RestartOrRandom(currentPath);
    default: return {};
    }
}

// Steps from the anchor to the next entry with a path, wrapping past the last
// entry. Empty entries on the way are skipped, with the position moved on to
// the entry after each one; one pass over the list ends a list without any
// path. The walk goes on from the skipped entry itself rather than from a
// fresh anchor, which would fall back onto the playing track and never get
// past the empty entry.
PlayChoice Playlist::NextInList(const std::string& currentPath) {
    const int total = Count();
    int from = m_position < 1 ? 0 : Anchor(currentPath);
    for (int step = 0; step < total; ++step) {
        const int next = from < total ? from + 1 : 1;
        if (!PathAt(next).empty()) return {PlayChoice::kOpen, static_cast<std::int16_t>(next)};
        m_position = static_cast<std::int16_t>(next < total ? next + 1 : 1);
        from = next;
    }
    return {};
}

// The drawn entry may be one without a path, which then opens nothing.
PlayChoice Playlist::RandomEntry() {
    if (Count() == 0) return {};
    return {PlayChoice::kOpen, RandomIndex(Count())};
}

PlayChoice Playlist::RestartOrRandom(const std::string& currentPath) {
    if (currentPath.empty()) return RandomEntry();
    return {PlayChoice::kRestart, 0};
}

void Playlist::RebuildIndex() {
    m_firstIndex.clear();
    for (int i = 1; i <= Count(); ++i) m_firstIndex.emplace(m_entries[i - 1].path, i);
}

}  // namespace korimba
