#include "dialogs/FileDialogView.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QScreen>
#include <QTreeView>

#include <algorithm>

namespace korimba {

namespace {

// QFileSystemModel's columns.
enum Column { kName, kSize, kType, kDateModified };

// Qt's file model writes sizes and dates in the system's locale, and its
// type of a folder is a word its Japanese catalogue lacks under that
// context; this view of it speaks the dialog's locale, and names folders
// and drives with the file dialog's own words.
class JapaneseColumns : public QIdentityProxyModel {
public:
    JapaneseColumns(QLocale locale, QObject* parent)
        : QIdentityProxyModel(parent), m_locale(std::move(locale)) {}

    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || files == nullptr)
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        switch (index.column()) {
        case kSize:
            if (files->isDir(source)) break;
            return m_locale.formattedDataSize(files->size(source));
        case kType:
            if (!files->isDir(source)) break;
            if (QDir(files->filePath(source)).isRoot())
                return QCoreApplication::translate("QFileDialog", "Drive");
            return QCoreApplication::translate("QFileDialog", "Folder");
        case kDateModified:
            return m_locale.toString(files->lastModified(source), QLocale::ShortFormat);
        default: break;
        }
        return QIdentityProxyModel::data(index, role);
    }

private:
    QLocale m_locale;
};

// Widens the dialog, about its centre and within its screen, until the view
// shows every column whole.
void WidenForColumns(QWidget& dialog, const QTreeView& view) {
    const int missing = view.header()->length() - view.viewport()->width();
    if (missing <= 0) return;
    const QRect room = dialog.screen()->availableGeometry();
    QRect frame = dialog.geometry();
    const int width = std::min(frame.width() + missing, room.width());
    frame.setLeft(frame.left() - (width - frame.width()) / 2);
    frame.setWidth(width);
    frame.moveLeft(std::clamp(frame.left(), room.left(), room.right() + 1 - width));
    dialog.setGeometry(frame);
}

// Qt gives the columns fixed widths for English texts; once the starting
// folder is listed they take the width of what it shows, and the dialog
// grows to show them. Later folders keep the widths, which the user may
// have changed.
void FitColumnsOnceListed(QFileDialog& dialog, QAbstractProxyModel& proxy) {
    auto* files = qobject_cast<QFileSystemModel*>(proxy.sourceModel());
    auto* view = dialog.findChild<QTreeView*>();
    if (files == nullptr || view == nullptr) return;
    auto* once = new QObject(&dialog);
    QObject::connect(files, &QFileSystemModel::directoryLoaded, once,
                     [once, files, view, &proxy, &dialog](const QString& folder) {
                         if (files->filePath(proxy.mapToSource(view->rootIndex())) != folder)
                             return;
                         for (const int column : {kSize, kType, kDateModified})
                             view->resizeColumnToContents(column);
                         WidenForColumns(dialog, *view);
                         once->deleteLater();
                     });
}

}  // namespace

void ShowFilesInJapanese(QFileDialog& dialog) {
    dialog.setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    auto* columns = new JapaneseColumns(dialog.locale(), &dialog);
    dialog.setProxyModel(columns);  // the dialog hands it the file model
    FitColumnsOnceListed(dialog, *columns);
}

}  // namespace korimba
