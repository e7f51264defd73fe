#include "app/Document.h"

#include "app/AppDelegate.h"
#include "app/MxDocumentController.h"
#include "document/ui/DocumentCodec.h"
#include "document/ui/DocumentFiles.h"
#include "exports/ui/MqlWindow.h"
#include "exports/ui/SclWindow.h"
#include "instrumentation/ui/InstWindow.h"
#include "movie/ui/MvWindow.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/ProgramWide.h"
#include "platform/TextNumbers.h"
#include "platform/ui/AfterFirstPaint.h"
#include "platform/ui/BringForward.h"
#include "platform/ui/IdleFreeMemory.h"
#include "platform/ui/LocalFileNames.h"
#include "projects/WfUndo.h"
#include "projects/ui/WfWindow.h"
#include "spotting/ui/SnWindow.h"
#include "state/HeaderRow.h"
#include "state/NotificationNames.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"
#include "timingwindows/ui/TnWindow.h"

#include <QFileInfo>
#include <chrono>
#include <cstdio>

namespace tavrine {

Document::Document(MxDocumentController* controller, QObject* parent)
    : QObject(parent), controller_(controller) {
    undo_.onChange = [this] { emit stateChanged(); };
    wfUndo_ = std::make_unique<WfUndoRegistrar>(&undo_);
}

Document::~Document() {
    updateMeWorkItem_.cancel();
    undo_.onChange = nullptr;
    delete mqlWindow_.data();
    delete sclWindow_.data();
    delete wfWindow_.data();
    delete instWindow_.data();
    delete tnWindow_.data();
    delete mvWindow_.data();
    delete snWindow_.data();
    wfUndo_.reset();
    // The models went back to their defaults when the document closed, and its windows are gone now:
    // what they held, and the next document does not take, goes back to the system rather than staying
    // with the process.
    giveFreeMemoryBackWhenIdle();
}

WfWindow* Document::wfWindow() const {
    return wfWindow_.data();
}

InstWindow* Document::instWindow() const {
    return instWindow_.data();
}

void Document::showInstWindow() {
    makeHiddenWindows();
    if (instWindow_)
        instWindow_->showForSpottingNotes();
}

void Document::showWfWindow() {
    makeHiddenWindows();
    if (wfWindow_)
        wfWindow_->showForSpottingNotes();
}

SnWindow* Document::snViewCntrlrDoc() const {
    return snWindow_.data();
}

TnWindow* Document::tnWindow() const {
    return tnWindow_.data();
}

MvWindow* Document::mvWindow() const {
    return mvWindow_.data();
}

SclWindow* Document::sclWindow() const {
    return sclWindow_.data();
}

void Document::showSclWindow() {
    makeHiddenWindows();
    if (sclWindow_)
        sclWindow_->showForSpottingNotes();
}

MqlWindow* Document::mqlWindow() const {
    return mqlWindow_.data();
}

void Document::showMqlWindow() {
    if (closed_)
        return;
    if (mqlWindow_ && mqlWindow_->isVisible()) {
        bringForward(*mqlWindow_);
        return;
    }
    // A closed window deletes itself; a new one shows the models as they are now.
    if (mqlWindow_)
        mqlWindow_->deleteLater();
    mqlWindow_ = new MqlWindow(*this);
    bringForward(*mqlWindow_);
}

// ---- what the windows ask of their document -------------------------------------------------------

void Document::whenStateChanges(QObject* receiver, std::function<void()> changed) {
    connect(this, &Document::stateChanged, receiver, std::move(changed));
}

void Document::showWindow(DocumentWindow which) {
    switch (which) {
    case DocumentWindow::TimingNotes:
        if (tnWindow_)
            tnWindow_->showForCue();
        break;
    case DocumentWindow::Movie:
        if (mvWindow_)
            mvWindow_->orderFront();
        break;
    case DocumentWindow::ProjectManagement:
        showWfWindow();
        break;
    case DocumentWindow::Instrumentation:
        showInstWindow();
        break;
    case DocumentWindow::SuperCueList:
        showSclWindow();
        break;
    case DocumentWindow::MasterCueList:
        showMqlWindow();
        break;
    }
}

QWidget* Document::window(DocumentWindow which) const {
    switch (which) {
    case DocumentWindow::TimingNotes:
        return tnWindow_;
    case DocumentWindow::Movie:
        return mvWindow_;
    case DocumentWindow::ProjectManagement:
        return wfWindow_;
    case DocumentWindow::Instrumentation:
        return instWindow_;
    case DocumentWindow::SuperCueList:
        return sclWindow_;
    case DocumentWindow::MasterCueList:
        return mqlWindow_;
    }
    return nullptr;
}

void Document::installMainMenu(QMainWindow& window) {
    if (AppDelegate* app = AppDelegate::current())
        app->installMainMenu(window, *this);
}

void Document::installMainKeys(QWidget& window) {
    if (AppDelegate* app = AppDelegate::current())
        app->installMainKeys(window, *this);
}

void Document::addTnVersionMenuItem(QMenuBar& bar) {
    if (AppDelegate* app = AppDelegate::current())
        app->addTnVersionMenuItem(bar);
}

void Document::quitPlease() {
    if (AppDelegate* app = AppDelegate::current())
        app->quitPlease();
}

void Document::quitTavrine() {
    // Without an application (a test of the windows) the program is only marked as quitting.
    if (AppDelegate* app = AppDelegate::current())
        app->QuitTavrine();
    else
        sOTO.willQuit = true;
}

void Document::setFileUrl(const QString& path) {
    fileUrl_ = path.isEmpty() ? QString() : absoluteFileName(path);
    emit stateChanged();
}

QString Document::displayName() const {
    if (fileUrl_.isEmpty())
        return QStringLiteral("Untitled");
    return shownFileName(QFileInfo(fileUrl_).completeBaseName());
}

bool Document::isDocumentEdited() const {
    return undo_.isEdited() || sOTO.unsavedGlblData;
}

// ---- reading ---------------------------------------------------------------------------------------

void Document::readFrom(DecodedDocument& decoded) {
    logLine(logcat::document, "read called");
    const std::optional<QString> current =
        fileUrl_.isEmpty() ? std::nullopt : std::optional<QString>(fileUrl_);
    sOTO.fileOpening = prevUrl_ != current; // a first read, or a different file
    sOTO.fileClosing = false;
    decoded.apply();
    sOTO.setDateStr(headerDate());
    if (!sOTO.fileOpening && !sOTO.willQuit)
        postUpdateMe(); // the same file again: its windows reload; a new file's windows load themselves
    sOTO.crrntFileName = fileUrl_.isEmpty() ? std::string() : displayName().toStdString();
    prevUrl_ = current;
    sOTO.firstSaveHappened = true;
    undo_.removeAllActions();
    undo_.markSaved();
    emit stateChanged();
}

bool Document::readFromFile(const QString& path, std::string* reason) {
    DecodeResult result;
    const FileResult read = readDocumentInto(path, decodingInto(result));
    if (!read.ok) {
        *reason = read.reason.toStdString();
        return false;
    }
    if (!result.document) {
        logLine(logcat::document, "bad stuff");
        *reason = result.reason;
        return false;
    }
    if (absoluteFileName(path) != fileUrl_)
        setFileUrl(path);
    readFrom(*result.document);
    return true;
}

// ---- writing ---------------------------------------------------------------------------------------

std::string Document::stampSaveDate() {
    // A document whose header was never built (nothing entered yet) gets its header row first, so the
    // stamp has a row to go into.
    if (sOTO.fileArray.empty())
        sOTO.buildFileArray(sNA.spNtArray);
    auto& header = sOTO.fileArray.front();
    if (header.size() <= header::Date)
        header.resize(header::CellCount);
    return text::headerDate(std::chrono::system_clock::now());
}

std::string Document::headerDate() {
    if (sOTO.fileArray.empty() || sOTO.fileArray.front().size() <= header::Date)
        return {};
    return sOTO.fileArray.front()[header::Date];
}

bool Document::writeToFile(const QString& path, SaveOperation operation, std::string* reason,
                           const FileWriteCalls& writer) {
    // Written whenever the user saves, with or without cues: header, tasks and sessions count too. The
    // stamp goes into the bytes; the document takes it only once its own file holds them.
    const std::string stamp = stampSaveDate();
    EncodeResult encoded = DocumentCodec::current().encode(stamp);
    FileResult written{false, {}};
    if (encoded.ok())
        written = writeDocumentBytes(path, encoded.bytes, writer);
    else
        written.reason = QString::fromStdString(encoded.reason);
    if (!written.ok) {
        logLine(logcat::document, "Exception during custom saving: " + written.reason.toStdString());
        *reason = written.reason.toStdString();
        return false;
    }
    // Only a save that reached the disk counts; a copy leaves the document's own file unsaved.
    if (operation != SaveOperation::SaveTo) {
        sOTO.unsavedGlblData = false;
        sOTO.setDateStr(stamp);
        MainQueue::main().post([] {
            if (sNA.snDelegate)
                sNA.snDelegate->enterSavedTime();
        });
    }
    sOTO.firstSaveHappened = true;
    return true;
}

void Document::commitEditing() {
    if (snWindow_)
        snWindow_->commitEditing();
}

void Document::postUpdateMe() {
    updateMeWorkItem_.cancel();
    updateMeWorkItem_ = MainQueue::main().postAfter(
        kUpdateMeDelay, [] { NotificationCenter::defaultCenter().post(notification::updateMe); });
}

// ---- windows and closing ---------------------------------------------------------------------------

void Document::makeWindowControllers(bool hiddenWindowsLater) {
    if (!snWindow_)
        snWindow_ = new SnWindow(*this);
    if (hiddenWindowsLater)
        afterFirstPaint(this, [this] { makeHiddenWindows(); });
    else
        makeHiddenWindows();
}

void Document::makeHiddenWindows() {
    if (closed_)
        return;
    // The Timing Notes window is created with the document and stays hidden until the spotting notes
    // show it for a cue.
    if (!tnWindow_) {
        tnWindow_ = new TnWindow(*this);
        tnWindow_->instantiate();
    }
    if (!wfWindow_) {
        sOTO.instantiateWf = true;
        sOTO.wfHasOpnd = false;
        wfWindow_ = new WfWindow(*this);
        wfWindow_->instantiate();
    }
    // The instrumentation window too: its loading makes the sessions follow cue changes.
    if (!instWindow_) {
        instWindow_ = new InstWindow(*this);
        instWindow_->instantiate();
    }
    // The Super Cue List: made hidden, shown on request from the spotting notes.
    if (!sclWindow_) {
        sOTO.instantiateScl = true;
        sOTO.sclHasOpnd = false;
        sclWindow_ = new SclWindow(*this);
        sclWindow_->instantiate();
    }
    // The movie window too: hidden until a movie is shown.
    if (!mvWindow_)
        mvWindow_ = new MvWindow(*this);
}

void Document::prepareWindows() {
    if (snWindow_)
        snWindow_->prepareHidden();
}

void Document::showWindows() {
    if (snWindow_)
        snWindow_->showAndLoad();
}

void Document::discardUnshown() {
    close();
    sOTO.fileClosing = false;
}

void Document::close() {
    if (closed_)
        return;
    closed_ = true;
    updateMeWorkItem_.cancel();
    if (snWindow_)
        snWindow_->closeForDocument();
    if (sclWindow_)
        sclWindow_->closeForDocument();
    auto& center = NotificationCenter::defaultCenter();
    center.post(notification::closingFile);
    center.post(notification::tellMv);
    // "closingFile" has closed the Timing Notes window; later notices are for the next document.
    if (tnWindow_)
        tnWindow_->closeForDocument();
    // "closingFile" has made the movie window let go of its player; the header stays as it is.
    if (mvWindow_)
        mvWindow_->closeForDocument();
    // Every model goes back to its defaults, so the next document, new or read, starts clean; nothing
    // is registered with the undo manager while closing.
    undo_.onChange = nullptr;
    undo_.removeAllActions();
    resetProgramWide();
    sOTO.fileClosing = true;
    controller_->documentDidClose(this);
}

} // namespace tavrine
