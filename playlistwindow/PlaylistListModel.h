#pragma once

#include <QAbstractListModel>

#include <string>

#include "playlist/Playlist.h"

namespace korimba {

// The playlist as the list box shows it: row k - 1 is entry k's path. The
// rows follow the playlist only at a refill, so a batch of adds costs one
// reset of the view each, not a row insertion per line drawn.
class PlaylistListModel : public QAbstractListModel {
public:
    explicit PlaylistListModel(const Playlist& playlist) : m_playlist(playlist) {}

    // Shows the playlist anew; the view loses its selection.
    void Refill();

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    const Playlist& m_playlist;
    int m_rows = 0;
};

// A stored path as text to show: file names are bytes, usually UTF-8, and
// those made on Japanese Windows are CP932.
QString ShownPath(const std::string& path);

}  // namespace korimba
