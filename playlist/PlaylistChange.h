#pragma once

namespace korimba {

// What one change of the playlist did to its entries, for whoever shows
// them. Indexes are 1-based, as the playlist's.
struct PlaylistChange {
    enum Kind {
        kInserted,  // entries first .. first + count - 1 are new
        kRemoved,   // the count entries that stood from first on are gone
        kChanged,   // entries first .. first + count - 1 hold other paths
        kReset,     // anything else: the list is now entries 1 .. count
    };
    Kind kind;
    int first;
    int count;

    friend bool operator==(const PlaylistChange&, const PlaylistChange&) = default;
};

// The one change that does what earlier and then later did, to a list that
// holds countAfter entries after both: appends after appends stay one
// insertion, anything else becomes a reset.
PlaylistChange Coalesced(const PlaylistChange& earlier, const PlaylistChange& later,
                         int countAfter);

// Told of each change of the playlist once it is made; the changes of a
// batch (Playlist::ChangeBatch) are told as one at its end.
class PlaylistObserver {
public:
    virtual void PlaylistChanged(const PlaylistChange& change) = 0;

protected:
    ~PlaylistObserver() = default;
};

}  // namespace korimba
