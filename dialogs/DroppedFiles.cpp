/*
 * Filters what is dragged onto a window in two stages, loosely while it hovers and strictly at the
 * drop.
 */
#include "dialogs/DroppedFiles.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace korimba {

void AcceptFileDrag(QDragMoveEvent& event) {
    if (event.mimeData()->hasUrls()) event.acceptProposedAction();
}

std::vector<std::string> TakeDroppedFiles(QDropEvent& event) {
    std::vector<std::string> paths;
    for (const QUrl& url : event.mimeData()->urls())
        if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
    // A drop of web addresses alone ends here unaccepted, though its drag was welcomed.
    if (!paths.empty()) event.acceptProposedAction();
    return paths;
}

}  // namespace korimba
