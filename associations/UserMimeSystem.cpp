/*
 * Supplies the MimeSystem of the running desktop: Qt's MIME database answers for extensions, and
 * the cache tools run as detached processes.
 */
#include "associations/UserMimeSystem.h"

#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>

namespace korimba {

namespace {

// Any name with the extension: only the name is looked at, never a file.
constexpr const char* kSampleName = "file.";

std::string TypeOfExtension(const std::string& extension) {
    const QMimeType type = QMimeDatabase().mimeTypeForFile(
        QString::fromStdString(kSampleName + extension), QMimeDatabase::MatchExtension);
    // Qt gives its default type for a name it cannot place, so that counts as unknown too.
    if (!type.isValid() || type.isDefault()) return {};
    return type.name().toStdString();
}

void StartTool(const std::string& program, const std::vector<std::string>& arguments) {
    const QString path = QStandardPaths::findExecutable(QString::fromStdString(program));
    if (path.isEmpty()) return;
    QStringList list;
    for (const std::string& argument : arguments) list << QString::fromStdString(argument);
    // Returns without waiting for the tool. The arguments go as a list, so blanks in a path need
    // no quotes.
    QProcess::startDetached(path, list);
}

}  // namespace

MimeSystem UserMimeSystem() { return {UserXdgFolders(), TypeOfExtension, StartTool}; }

}  // namespace korimba
