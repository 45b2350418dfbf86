#pragma once

#include <ostream>
#include <vector>

#include "playlist/PlaylistChange.h"

namespace korimba {

inline void PrintTo(const PlaylistChange& change, std::ostream* out) {
    static const char* const kKinds[] = {"inserted", "removed", "changed", "reset"};
    *out << kKinds[change.kind] << " " << change.first << "+" << change.count;
}

namespace testing {

// Keeps every change the playlist tells, in order.
class RecordingPlaylistObserver : public PlaylistObserver {
public:
    void PlaylistChanged(const PlaylistChange& change) override { changes.push_back(change); }

    std::vector<PlaylistChange> changes;
};

}  // namespace testing
}  // namespace korimba
