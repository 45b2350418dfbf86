#pragma once

#include <string>
#include <vector>

#include "playlist/Playlist.h"
#include "playlist/TrackPlayer.h"

namespace korimba::testing {

// Stands in for the playback controller: records what the playlist asks
// for and, like the controller's Play, sets the playlist's position to the
// opened track's index.
class FakeTrackPlayer : public TrackPlayer {
public:
    explicit FakeTrackPlayer(Playlist& playlist) : m_playlist(playlist) {}

    void OpenTrack(const std::string& path) override {
        calls.push_back("open " + path);
        if (path.empty()) return;
        current = path;
        m_playlist.position = m_playlist.FindEntry(current);
    }
    void Stop() override { calls.push_back("stop"); }
    void Play() override {
        calls.push_back("play");
        m_playlist.position = m_playlist.FindEntry(current);
    }
    const std::string& CurrentPath() const override { return current; }

    std::string current;
    std::vector<std::string> calls;

private:
    Playlist& m_playlist;
};

}  // namespace korimba::testing
