#include "app/MxDocumentController.h"

#include "app/Document.h"
#include "app/DocumentPrefetch.h"
#include "app/ShellRules.h"
#include "app/ShellServices.h"
#include "document/ui/DocumentCodec.h"
#include "document/ui/DocumentFiles.h"
#include "platform/AlertPresenter.h"
#include "platform/Log.h"
#include "platform/ui/AfterFirstPaint.h"
#include "platform/ui/LocalFileNames.h"
#include "state/SpottingNotesArrays.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace tavrine {

namespace {
MxDocumentController* sharedController = nullptr;
const QString kRecentKey = QStringLiteral("recentDocuments");

// Why a file could not be read. A name that still holds U+FFFD came from a reading of its folder that
// lost bytes which are not UTF-8, and no one file there reads so: the reader's "does not exist" would
// be false.
std::string openFailure(const QString& absolute, const std::string& reason) {
    if (!absolute.contains(QChar(0xFFFD)) || fileExists(absolute))
        return reason;
    return "Its name has bytes that are not text, and no one file in its folder matches the name as shown. "
           "Rename the file with characters only, then open it.";
}
} // namespace

MxDocumentController::MxDocumentController(QObject* parent) : QObject(parent) {
    if (!sharedController)
        sharedController = this;
}

MxDocumentController::~MxDocumentController() {
    documents_.clear();
    if (sharedController == this)
        sharedController = nullptr;
}

MxDocumentController* MxDocumentController::shared() {
    return sharedController;
}

std::vector<Document*> MxDocumentController::documents() const {
    std::vector<Document*> list;
    for (const auto& d : documents_)
        if (!d->isClosed())
            list.push_back(d.get());
    return list;
}

Document* MxDocumentController::currentDocument() const {
    auto list = documents();
    return list.empty() ? nullptr : list.front();
}

bool MxDocumentController::prepareToClose(bool discardChanges) {
    for (Document* document : documents())
        document->commitEditing();
    if (discardChanges)
        return true;
    for (Document* document : documents()) {
        if (!document->isDocumentEdited())
            continue;
        if (!sNA.spNtArray.empty() && !document->fileUrl().isEmpty())
            return document->autosave(); // a failed save stops here: its changes must not be lost
        // Nowhere to save it without asking: untitled, or only header data so far.
        const int answer = AlertPresenter::current().runAlert(shell::saveChangesQuestion());
        if (answer == shell::kSaveChanges) {
            document->saveAs();
            return false;
        }
        if (answer != shell::kGoOn)
            return false; // no answer (the program is being ended): nothing is discarded
    }
    return true;
}

void MxDocumentController::closeAll() {
    for (Document* document : documents())
        document->close();
}

bool MxDocumentController::closeThenContinue(const std::function<void()>& continuation, bool discardChanges) {
    if (!prepareToClose(discardChanges))
        return false;
    closeAll();
    continuation();
    return true;
}

Document* MxDocumentController::openDocument(const QString& path, bool display, bool discardChanges) {
    // A name that a file panel read with U+FFFD for bytes that are not UTF-8 opens the file it stands for.
    const QString absolute = fileNameOnDisk(absoluteFileName(path));
    // Save or confirm first: when the file asked for is the open one, it is read back as saved.
    if (!prepareToClose(discardChanges))
        return nullptr;
    // The file named on the command line is being read while the application starts: its first window
    // is made meanwhile, hidden and over the empty models as for any file, and given up unseen when the
    // file cannot be read. The windows made hidden follow its first paint, as for the untitled document
    // of a launch: made now they hold up the main thread while the read has the memory it decodes into.
    Document* early = nullptr;
    if (DocumentPrefetch::pending(absolute)) {
        closeAll();
        early = adoptNamed(absolute, display, true);
        // The main thread waits for the read next: what showing the window costs without the document
        // is paid now, not after the read.
        if (display)
            early->prepareWindows();
    }
    std::optional<DecodeResult> prefetched = DocumentPrefetch::take(absolute);
    DecodeResult decoded = prefetched ? std::move(*prefetched) : readDocument(absolute);
    if (!decoded.document) {
        if (early)
            early->discardUnshown();
        logLine(logcat::document, "bad stuff");
        AlertPresenter::current().runAlert(
            shell::openFailedAlert(shownFileNameUtf8(absolute), openFailure(absolute, decoded.reason)));
        return nullptr;
    }
    Document* opened = early;
    if (!opened) {
        closeAll();
        opened = adoptNamed(absolute, display);
    }
    opened->readFrom(*decoded.document);
    if (display)
        opened->showWindows();
    if (early)
        // Writing the settings file waits until the launch's window is on screen.
        afterFirstPaint(this, [this, absolute] { noteRecentDocument(absolute); });
    else
        noteRecentDocument(absolute);
    // Said once, over the open document; leaving the part out changed nothing the user made, so the
    // document is not marked edited for it.
    if (!decoded.notice.empty())
        AlertPresenter::current().runAlert(
            shell::partLeftOutAlert(shownFileNameUtf8(absolute), decoded.notice));
    return opened;
}

Document* MxDocumentController::openUntitledDocument(bool display, bool discardChanges,
                                                     bool hiddenWindowsLater) {
    if (!prepareToClose(discardChanges))
        return nullptr;
    closeAll();
    Document* document = adopt(std::make_unique<Document>(this), display, hiddenWindowsLater);
    if (display)
        document->showWindows();
    return document;
}

Document* MxDocumentController::openDocumentWithPanel(bool discardChanges) {
    QString folder = QDir::homePath();
    if (Document* current = currentDocument(); current && !current->fileUrl().isEmpty())
        folder = QFileInfo(current->fileUrl()).absolutePath();
    std::optional<QString> path = ShellServices::current().askOpenPath(folder);
    if (!path)
        return nullptr;
    return openDocument(*path, true, discardChanges);
}

Document* MxDocumentController::adoptNamed(const QString& absolutePath, bool display,
                                           bool hiddenWindowsLater) {
    auto document = std::make_unique<Document>(this);
    document->setFileUrl(absolutePath);
    return adopt(std::move(document), display, hiddenWindowsLater);
}

Document* MxDocumentController::adopt(std::unique_ptr<Document> document, bool display,
                                      bool hiddenWindowsLater) {
    Document* raw = document.get();
    documents_.push_back(std::move(document));
    if (display)
        raw->makeWindowControllers(hiddenWindowsLater);
    emit currentDocumentChanged();
    return raw;
}

void MxDocumentController::documentDidClose(Document* document) {
    for (auto it = documents_.begin(); it != documents_.end(); ++it) {
        if (it->get() != document)
            continue;
        // The close may run inside one of the document's own windows' handlers: let the event loop
        // finish with them before the document goes.
        it->release()->deleteLater();
        documents_.erase(it);
        break;
    }
    emit currentDocumentChanged();
}

// ---- Open Recent -----------------------------------------------------------------------------------

// The settings file keeps each name as its bytes: as text it would keep a replacement character for each
// byte that is not UTF-8, and name no file after the next launch. A list an older release kept as texts
// is read as it stands.
QStringList MxDocumentController::recentDocumentPaths() const {
    // A list of one is kept as that one entry.
    const QVariant kept = QSettings().value(kRecentKey);
    const bool list = kept.typeId() == QMetaType::QVariantList || kept.typeId() == QMetaType::QStringList;
    const QVariantList entries = list ? kept.toList() : kept.isValid() ? QVariantList{kept} : QVariantList();
    QStringList paths;
    for (const QVariant& entry : entries) {
        if (entry.typeId() == QMetaType::QByteArray)
            paths << fileNameFromBytes(entry.toByteArray());
        else
            paths << fileNameOnDisk(entry.toString());
    }
    return paths;
}

void MxDocumentController::keepRecentDocuments(const QStringList& paths) {
    QVariantList entries;
    for (const QString& path : paths)
        entries << bytesOfFileName(path);
    QSettings().setValue(kRecentKey, entries);
    emit recentDocumentsChanged();
}

void MxDocumentController::noteRecentDocument(const QString& path) {
    QStringList list = recentDocumentPaths();
    list.removeAll(path);
    list.prepend(path);
    while (list.size() > kMaxRecentDocuments)
        list.removeLast();
    keepRecentDocuments(list);
}

void MxDocumentController::forgetRecentDocument(const QString& path) {
    QStringList list = recentDocumentPaths();
    if (list.removeAll(path) == 0)
        return;
    keepRecentDocuments(list);
}

void MxDocumentController::clearRecentDocuments() {
    QSettings().remove(kRecentKey);
    emit recentDocumentsChanged();
}

} // namespace tavrine
