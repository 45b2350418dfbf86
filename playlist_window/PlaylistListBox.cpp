#include "playlist_window/PlaylistListBox.h"

namespace korimba {

PlaylistListBox::PlaylistListBox(QWidget* parent) : QListView(parent) { setUniformItemSizes(true); }

void PlaylistListBox::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                  const QList<int>& roles) {
    if (bottomRight.row() + 1 >= model()->rowCount(rootIndex())) {
        QListView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    // What QListView adds is the layout; the rows are repainted here.
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
}

}  // namespace korimba
