#pragma once
// The open document. It holds no model data of its own: reading fills the program-wide models,
// writing archives them, closing empties them. It owns the document's undo manager and its windows,
// answers what they ask of it (DocumentWindows), and carries the document commands of the File menu
// (New, Open, Save, Duplicate, Send by Email: DocumentCommands.cpp).

#include "platform/AtomicFile.h"
#include "platform/MainQueue.h"
#include "platform/UndoManager.h"
#include "platform/ui/DocumentWindows.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tavrine {

class DecodedDocument;
class MxDocumentController;
class SnWindow;
class TnWindow;
class WfUndoRegistrar;
class WfWindow;
class InstWindow;
class MvWindow;
class SclWindow;
class MqlWindow;

enum class SaveOperation {
    Save,     // to the document's own file
    SaveAs,   // to a new file that becomes the document's
    SaveTo,   // a copy; the document keeps its file and its edited state
    Autosave, // to the document's own file, before it is closed for another
};

class Document : public QObject, public DocumentWindows {
    Q_OBJECT
public:
    static constexpr const char* kTypeName = "tavrine-doc";
    static constexpr const char* kExtension = "tavrine";
    static constexpr double kUpdateMeDelay = 0.15; // seconds; repeated re-reads post one "updateMe"

    explicit Document(MxDocumentController* controller, QObject* parent = nullptr);
    ~Document() override;

    MxDocumentController* myDocCntrlr() const { return controller_; }
    SnWindow* snViewCntrlrDoc() const;
    // Readies the hidden spotting-notes window for showing, as far as it can be without the document.
    void prepareWindows();
    TnWindow* tnWindow() const;
    WfWindow* wfWindow() const;
    // The spotting notes' "showWrkFloSeg": shows the project-management window.
    void showWfWindow();
    InstWindow* instWindow() const;
    // The spotting notes' "showInstrmtSeg": the instrumentation window.
    void showInstWindow();
    MvWindow* mvWindow() const;
    SclWindow* sclWindow() const;
    // "showSprQList:": shows the Super Cue List, made hidden with the document.
    void showSclWindow();
    MqlWindow* mqlWindow() const;
    // "showMqlSeg": opens the master cue list (brought forward when it is open already).
    void showMqlWindow();

    const QString& fileUrl() const override { return fileUrl_; }
    void setFileUrl(const QString& path);
    QString fileType() const { return kTypeName; }
    QString displayName() const override;

    UndoManager& undoManager() override { return undo_; }
    bool isDocumentEdited() const override;

    // Takes over decoded contents as read from `fileUrl()` (the document's phase flags, the models,
    // the saved-state bookkeeping).
    void readFrom(DecodedDocument& decoded);
    // Reads the file again (or for the first time) into this document; on failure nothing changes.
    bool readFromFile(const QString& path, std::string* reason);
    // Writes the models to `path` by the calls `writer`; on failure the old file is left as it was.
    bool writeToFile(const QString& path, SaveOperation operation, std::string* reason,
                     const FileWriteCalls& writer = FileWriteCalls::system());
    // The save stamp for the bytes about to be written ("MM/dd/yyyy HH:mm", now); makes sure the header
    // row it goes into exists. The models keep their stamp until a save of the document's own file.
    std::string stampSaveDate();
    // The date cell of the header row as it stands: the file's stamp right after a read or a save.
    static std::string headerDate();
    // Text typed into the window and not yet committed becomes an edit (with its undo step) before any
    // command that saves, closes, quits or hands the file on looks at the document.
    void commitEditing() override;
    // Posts "updateMe" once, 0.15 s after the last of a burst of calls.
    void postUpdateMe();

    // File commands (DocumentCommands.cpp). Each shows what went wrong in an alert naming the file and
    // the reason. A save writes by the calls `writer` (the system's unless a test gives others).
    bool save(const FileWriteCalls& writer = FileWriteCalls::system());
    bool saveAs(const FileWriteCalls& writer = FileWriteCalls::system());
    bool autosave();
    void duplicateDocument();
    QString uniqueCopyUrl(const QString& path) const;
    void shareByMail();
    void showInFileManager();
    void preNew();
    void preOpen();
    void saveChangesAlert(int kind);
    void docAlert(const std::string& message, const std::string& informative);
    bool validateMenuItem(int tag) const;

    // The spotting notes and the windows made hidden with the document (timing notes, project
    // management, instrumentation, Super Cue List, movie). With `hiddenWindowsLater` (the untitled
    // document of a launch) the hidden ones follow once the first window has been painted, so that it
    // appears sooner; a command that shows one of them before then makes them at once.
    void makeWindowControllers(bool hiddenWindowsLater = false);
    void showWindows();
    // Closes the windows, tells every window the file is closing and empties every model.
    void close();
    // Closes a document made for a file that then could not be read, before anything of it was shown:
    // as `close`, but the program is left as it was before the document was made, not closing a file.
    void discardUnshown();
    bool isClosed() const { return closed_; }

    // ---- what the windows ask of their document ----
    void whenStateChanges(QObject* receiver, std::function<void()> changed) override;
    void showWindow(DocumentWindow which) override;
    QWidget* window(DocumentWindow which) const override;
    void installMainMenu(QMainWindow& window) override;
    void installMainKeys(QWidget& window) override;
    void addTnVersionMenuItem(QMenuBar& bar) override;
    void quitPlease() override;
    void quitTavrine() override;

signals:
    // The file, the display name or the edited state changed.
    void stateChanged();

private:
    void makeHiddenWindows();
    bool writeAndReport(const QString& path, SaveOperation operation,
                        const FileWriteCalls& writer = FileWriteCalls::system());
    void revealOrSaySo(const QString& path);

    MxDocumentController* controller_;
    QString fileUrl_;
    std::optional<QString> prevUrl_;
    CancelHandle updateMeWorkItem_;
    UndoManager undo_;
    // Registers project-management steps on "wfRegUndo", whether or not that window was ever shown.
    std::unique_ptr<WfUndoRegistrar> wfUndo_;
    QPointer<SnWindow> snWindow_;
    QPointer<WfWindow> wfWindow_;
    QPointer<InstWindow> instWindow_;
    QPointer<TnWindow> tnWindow_;
    QPointer<MvWindow> mvWindow_;
    QPointer<SclWindow> sclWindow_;
    QPointer<MqlWindow> mqlWindow_;
    bool closed_ = false;
};

} // namespace tavrine
