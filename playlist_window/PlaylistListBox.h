#pragma once

#include <QListView>

namespace korimba {

// The playlist window's list box: rows of one height, so that a change of
// some rows' text (a move up or down) repaints those rows instead of laying
// out all of up to 30,000 again, as QListView does for any change. Only the
// last row, whose size Qt takes for every row, is laid out anew.
class PlaylistListBox : public QListView {
public:
    explicit PlaylistListBox(QWidget* parent);

protected:
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles) override;
};

}  // namespace korimba
