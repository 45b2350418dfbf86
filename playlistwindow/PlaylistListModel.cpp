/*
 * Feeds the list view from the playlist: Refill fixes the row count inside a model reset, and data
 * fetches paths on demand within that count, converting them to displayable text.
 */
#include "playlistwindow/PlaylistListModel.h"

#include "common/Cp932.h"
#include "common/Utf8.h"

namespace korimba {

void PlaylistListModel::Refill() {
    beginResetModel();
    m_rows = m_playlist.Count();
    endResetModel();
}

int PlaylistListModel::rowCount(const QModelIndex& parent) const {
    // The list is flat, so a valid parent has no children.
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
