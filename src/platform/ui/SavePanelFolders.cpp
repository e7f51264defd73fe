/*
 * Keeps one folder per kind of panel in memory and picks a starting folder by falling back from
 * that one to the document's folder and then to home.
 */
#include "platform/ui/SavePanelFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace tavrine::savepanel {

namespace {

// A function-local static is built on first use, so callers don't depend on the initialisation
// order of globals.
QHash<QString, QString>& chosenFolders() {
    static QHash<QString, QString> folders;
    return folders;
}

std::function<QString()>& documentFileSource() {
    static std::function<QString()> source;
    return source;
}

} // namespace

QString startFolder(const QString& kind) {
    const QString chosen = chosenFolders().value(kind);
    // A remembered folder that has since been deleted is passed over but not forgotten, so it
    // counts again if it reappears.
    if (!chosen.isEmpty() && QFileInfo(chosen).isDir())
        return chosen;
    // The source is asked on each call, so a document saved meanwhile is taken into account.
    const QString document = documentFileSource() ? documentFileSource()() : QString();
    if (!document.isEmpty() && QFileInfo(document).absoluteDir().exists())
        return QFileInfo(document).absolutePath();
    return QDir::homePath();
}

QString startPath(const QString& kind, const QString& suggestedName) {
    return QDir(startFolder(kind)).filePath(suggestedName);
}

void remember(const QString& kind, const QString& folder) {
    if (!folder.isEmpty())
        chosenFolders().insert(kind, QFileInfo(folder).absoluteFilePath());
}

void rememberFile(const QString& kind, const QString& path) {
    if (!path.isEmpty())
        remember(kind, QFileInfo(path).absolutePath());
}

void setDocumentFile(std::function<QString()> documentFile) {
    documentFileSource() = std::move(documentFile);
}

void forgetFolders() {
    chosenFolders().clear();
}

} // namespace tavrine::savepanel
