/*
 * Turns the playlist's 1-based change notices into Qt's 0-based row signals, and fetches each
 * row's text from the playlist when the view asks for it.
 */
#include "playlist_window/PlaylistListModel.h"

#include "common/Cp932.h"
#include "common/Utf8.h"

namespace korimba {

void PlaylistListModel::PlaylistChanged(const PlaylistChange& change) {
    // Both ends are inclusive: a change at entry 3 with count 2 covers rows 2 to 3.
    const int first = change.first - 1;
    const int last = first + change.count - 1;
    switch (change.kind) {
    case PlaylistChange::kInserted:
        beginInsertRows({}, first, last);
        // The count moves between the begin and end calls, because the view may ask for rowCount
        // once the end call signals.
        m_rows += change.count;
        endInsertRows();
        break;
    case PlaylistChange::kRemoved:
        beginRemoveRows({}, first, last);
        m_rows -= change.count;
        endRemoveRows();
        break;
    case PlaylistChange::kChanged:
        emit dataChanged(index(first), index(last), {Qt::DisplayRole});
        break;
    case PlaylistChange::kReset:
        beginResetModel();
        // For a reset, count is the new total, not a difference.
        m_rows = change.count;
        endResetModel();
        break;
    }
}

int PlaylistListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

QVariant PlaylistListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || index.row() < 0 || index.row() >= m_rows) return {};
    return ShownPath(m_playlist.PathAt(index.row() + 1));
}

QString ShownPath(const std::string& path) {
    return QString::fromStdString(IsValidUtf8(path) ? path : Cp932ToUtf8(path));
}

}  // namespace korimba
