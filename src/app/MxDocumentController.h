#pragma once
// Keeps at most one document open: every model is program-wide, so two documents would overwrite each
// other's data. Opening reads and decodes the new file before the open document is closed, so a file
// that cannot be read leaves the open document exactly as it was.

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace tavrine {

class Document;

class MxDocumentController : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxRecentDocuments = 10;

    explicit MxDocumentController(QObject* parent = nullptr);
    ~MxDocumentController() override;

    // The controller made at launch; none before.
    static MxDocumentController* shared();

    std::vector<Document*> documents() const;
    Document* currentDocument() const;

    // Readies the open documents for closing: an edited document with cues that has a file is saved to
    // it; other unsaved changes are asked about first ("Go on" discards them). False when the caller
    // must stop: a failed save (already reported) or the user chose to save through the save panel.
    bool prepareToClose(bool discardChanges = false);
    // Closes every open document (prepared or not) and runs `continuation` once.
    bool closeThenContinue(const std::function<void()>& continuation, bool discardChanges = false);

    // Opens the document at `path`, closing the open one first; null when it could not be opened (the
    // alert has been shown) or the user stopped the close.
    Document* openDocument(const QString& path, bool display = true, bool discardChanges = false);
    // A new untitled document with every model at its defaults. The launch's one makes its hidden
    // windows once the first window has been painted (`hiddenWindowsLater`).
    Document* openUntitledDocument(bool display = true, bool discardChanges = false,
                                   bool hiddenWindowsLater = false);

    // The open panel, then openDocument.
    Document* openDocumentWithPanel(bool discardChanges = false);

    QStringList recentDocumentPaths() const;
    void noteRecentDocument(const QString& path);
    void forgetRecentDocument(const QString& path);
    void clearRecentDocuments();

    // Called by a document when it has closed itself.
    void documentDidClose(Document* document);

signals:
    void currentDocumentChanged();
    void recentDocumentsChanged();

private:
    Document* adopt(std::unique_ptr<Document> document, bool display, bool hiddenWindowsLater = false);
    // A new document for the file at `absolutePath`, adopted; nothing read into it yet.
    Document* adoptNamed(const QString& absolutePath, bool display, bool hiddenWindowsLater = false);
    void closeAll();
    void keepRecentDocuments(const QStringList& paths);

    std::vector<std::unique_ptr<Document>> documents_;
};

} // namespace tavrine
