#pragma once

#include <QAbstractListModel>

#include <string>

#include "playlist/Playlist.h"
#include "playlist/PlaylistChange.h"

namespace korimba {

// The playlist as the list box shows it: row k - 1 is entry k's path. Told
// of the playlist's changes, it hands the view the rows inserted, removed or
// changed, so that the view updates those alone; a reset only where the
// playlist says so (a cleared list, or a batch that did more than append).
class PlaylistListModel : public QAbstractListModel, public PlaylistObserver {
public:
    explicit PlaylistListModel(const Playlist& playlist)
        : m_playlist(playlist), m_rows(playlist.Count()) {}

    void PlaylistChanged(const PlaylistChange& change) override;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    const Playlist& m_playlist;
    int m_rows;  // the rows the view knows of
};

// A stored path as text to show: file names are bytes, usually UTF-8, and
// those made on Japanese Windows are CP932.
QString ShownPath(const std::string& path);

}  // namespace korimba
