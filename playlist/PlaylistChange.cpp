/*
 * Tells the observer of each change at once or, while a ChangeBatch lives, merges it into one
 * pending change that the outermost batch's destructor delivers.
 */
#include "playlist/PlaylistChange.h"

#include <optional>
#include <utility>

#include "playlist/Playlist.h"

namespace korimba {

// Three rows inserted at 5 and then two at 8 merge to first 5, count 5; two at 9 would leave a gap
// and give a reset.
PlaylistChange Coalesced(const PlaylistChange& earlier, const PlaylistChange& later,
                         int countAfter) {
    // Rows inserted inside or at either end of an inserted block make one
    // longer block.
    if (earlier.kind == PlaylistChange::kInserted && later.kind == PlaylistChange::kInserted &&
        later.first >= earlier.first && later.first <= earlier.first + earlier.count)
        return {PlaylistChange::kInserted, earlier.first, earlier.count + later.count};
    return {PlaylistChange::kReset, 1, countAfter};
}

void Playlist::SetObserver(PlaylistObserver* observer) {
    m_observer = observer;
    m_pendingChange.reset();  // a new observer starts from the list as it stands
}

void Playlist::Notify(const PlaylistChange& change) {
    if (!m_observer) return;
    if (m_batchDepth > 0) {
        // Count() is read here, so the entries must already be changed when Notify is called.
        m_pendingChange = m_pendingChange ? Coalesced(*m_pendingChange, change, Count()) : change;
        return;
    }
    m_observer->PlaylistChanged(change);
}

Playlist::ChangeBatch::ChangeBatch(Playlist& playlist) : m_playlist(playlist) {
    ++m_playlist.m_batchDepth;
}

Playlist::ChangeBatch::~ChangeBatch() {
    if (--m_playlist.m_batchDepth > 0 || !m_playlist.m_pendingChange) return;
    // Emptied before the call, so that a change the observer makes in turn is not merged with this
    // one.
    const PlaylistChange change = *std::exchange(m_playlist.m_pendingChange, std::nullopt);
    if (m_playlist.m_observer) m_playlist.m_observer->PlaylistChanged(change);
}

}  // namespace korimba
