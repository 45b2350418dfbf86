/*
 * Runs a Qt file dialog set up from the object's properties. FileName is both the starting point
 * and the result, and it changes only when the user confirms.
 */
#include "dialogs/CdlClass.h"

#include <QFileDialog>
#include <QFileInfo>

#include <vector>

#include "dialogs/QtFileDialogs.h"

namespace korimba {

bool CdlClass::ShowFileDialog(bool save) {
    QFileDialog dialog(hWnd);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // A typed name need not exist, except among several chosen files.
    dialog.setFileMode(!save && (flags & kAllowMultiSelect) ? QFileDialog::ExistingFiles
                                                            : QFileDialog::AnyFile);
    dialog.setNameFilters(QtNameFilters(Filter));
    if (!DefaultExt.empty()) dialog.setDefaultSuffix(QString::fromStdString(DefaultExt));
    if (FileName.empty()) {
        dialog.setDirectory(QString::fromStdString(InitDir));
    } else {
        // A relative FileName is resolved against the current folder, then split into the folder
        // to show and the name to preselect.
        const QFileInfo start(QString::fromStdString(FileName));
        dialog.setDirectory(start.absolutePath());
        dialog.selectFile(start.fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;

    std::vector<std::string> paths;
    for (const QString& path : dialog.selectedFiles()) paths.push_back(path.toStdString());
    // The flag alone decides the form of the result, for saving too. front() relies on the check
    // for an empty selection above.
    FileName = (flags & kAllowMultiSelect) ? SelectionText(paths) : paths.front();
    return true;
}

}  // namespace korimba
