// The document's commands of the File menu: Save, Save As, Duplicate, Send by Email, Show in File
// Manager, New and Open. Each commits the typing of the window first, and shows what went wrong in an
// alert naming the file and the reason.

#include "app/Document.h"

#include "app/MxDocumentController.h"
#include "app/ShellRules.h"
#include "app/ShellServices.h"
#include "platform/AlertPresenter.h"
#include "platform/Log.h"
#include "platform/ui/LocalFileNames.h"
#include "platform/ui/SavePanelFolders.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"

namespace tavrine {

// The reason is filled in by the write and read only when it fails. The alert is already shown
// when this returns false, so callers just stop, before they touch the document's saved state.
bool Document::writeAndReport(const QString& path, SaveOperation operation, const FileWriteCalls& writer) {
    std::string reason;
    if (writeToFile(path, operation, &reason, writer))
        return true;
    AlertPresenter::current().runAlert(shell::saveFailedAlert(shownFileNameUtf8(path), reason));
    return false;
}

// An untitled document has no file to write to, so it goes through the save panel, and the result
// is then that of saveAs.
bool Document::save(const FileWriteCalls& writer) {
    commitEditing();
    if (fileUrl_.isEmpty())
        return saveAs(writer);
    if (!writeAndReport(fileUrl_, SaveOperation::Save, writer))
        return false;
    // Reached only after a successful write: a failed one leaves the undo stack's saved mark,
    // prevUrl_ and the recent list as they were.
    undo_.markSaved();
    prevUrl_ = fileUrl_;
    controller_->noteRecentDocument(fileUrl_);
    emit stateChanged();
    return true;
}

bool Document::saveAs(const FileWriteCalls& writer) {
    commitEditing();
    const QString kind = "Save As";
    // An untitled document is offered its display name plus the extension; one with a file is
    // offered its own present path.
    const QString suggested =
        fileUrl_.isEmpty() ? savepanel::startPath(kind, displayName() + "." + kExtension) : fileUrl_;
    std::optional<QString> path = ShellServices::current().askSavePath(suggested);
    if (!path)
        return false;
    // Recorded before the write, so the choice made in the panel is kept even when the write
    // fails.
    savepanel::rememberFile(kind, *path);
    if (!writeAndReport(*path, SaveOperation::SaveAs, writer))
        return false;
    // The new path goes in first, because the lines below read fileUrl_ for prevUrl_ and the
    // recent list.
    setFileUrl(*path);
    prevUrl_ = fileUrl_;
    sOTO.crrntFileName = displayName().toStdString();
    undo_.markSaved();
    controller_->noteRecentDocument(fileUrl_);
    emit stateChanged();
    return true;
}

// Never opens a panel: an untitled document just gives false. Unlike save, it leaves prevUrl_ and
// the recent list alone. The controller's prepareToClose returns this result, so false stops the
// close.
bool Document::autosave() {
    commitEditing();
    if (fileUrl_.isEmpty())
        return false;
    if (!writeAndReport(fileUrl_, SaveOperation::Autosave))
        return false;
    undo_.markSaved();
    emit stateChanged();
    return true;
}

QString Document::uniqueCopyUrl(const QString& path) const {
    // The search for a free name works on the bytes of the path, so each candidate is turned back
    // into a QString before it is looked up on disk.
    const std::string copy =
        shell::uniqueCopyPath(bytesOfFileName(path).toStdString(), [](const std::string& p) {
            return fileExists(fileNameFromBytes(QByteArray::fromStdString(p)));
        });
    return fileNameFromBytes(QByteArray::fromStdString(copy));
}

void Document::duplicateDocument() {
    commitEditing();
    if (fileUrl_.isEmpty()) {
        // With no file to copy, this gives the document itself a file instead of making a second
        // one.
        saveAs();
        return;
    }
    const QString target = uniqueCopyUrl(fileUrl_);
    // The document stays on its own file: fileUrl_ and the saved mark are not changed here, so
    // unsaved edits still count as unsaved after the copy is written.
    if (writeAndReport(target, SaveOperation::SaveTo))
        revealOrSaySo(target);
}

void Document::revealOrSaySo(const QString& path) {
    // The answer may come after this document has gone: the alert needs nothing of it.
    ShellServices::current().revealInFileManager(path, [path] {
        // The callback holds its own copy of the path, since the reference may be to a local of
        // duplicateDocument that is gone by then.
        AlertPresenter::current().runAlert(shell::fileManagerFailedAlert(shownFileNameUtf8(path)));
    });
}

void Document::shareByMail() {
    commitEditing();
    if (fileUrl_.isEmpty()) {
        docAlert("Save the document first.", "Use Save to give it a file, then send it.");
        return;
    }
    // Having a path does not prove the file is still there: it may have been moved or deleted
    // since it was last written or read.
    if (!fileExists(fileUrl_)) {
        docAlert("The document\u2019s file is missing.", "Save the document again, then send it.");
        return;
    }
    // The callback captures nothing and so runs its alert directly, not through docAlert, which is
    // a member and would need this document.
    ShellServices::current().composeMailWithAttachment(fileUrl_, displayName(), [] {
        AlertPresenter::current().runAlert(Alert{"No mail program could be started.",
                                                 "Set up a mail program for your desktop, or attach the file "
                                                 "from your file manager.",
                                                 {}});
    });
}

void Document::showInFileManager() {
    if (fileUrl_.isEmpty())
        return;
    revealOrSaySo(fileUrl_);
}

void Document::docAlert(const std::string& message, const std::string& informative) {
    AlertPresenter::current().runAlert(Alert{message, informative, {}});
}

void Document::preNew() {
    logLine(logcat::document, "Doc preNew called");
    commitEditing();
    // Asked here because the controller's prepareToClose would save an edited document that has
    // cues and a file without any question.
    if (isDocumentEdited()) {
        saveChangesAlert(1);
        return;
    }
    controller_->openUntitledDocument();
}

void Document::preOpen() {
    commitEditing();
    if (isDocumentEdited()) {
        saveChangesAlert(2);
        return;
    }
    controller_->openDocumentWithPanel();
}

// `kind` is the command to resume once the changes are given up: 1 for New, 2 for Open. Resuming
// passes discardChanges as true, or prepareToClose would find the document still edited and save
// it or ask again.
void Document::saveChangesAlert(int kind) {
    const int answer = AlertPresenter::current().runAlert(shell::saveChangesQuestion());
    if (answer == shell::kSaveChanges) {
        saveAs(); // the New or Open that led here is not resumed
        return;
    }
    if (answer != shell::kGoOn)
        return; // dismissed without an answer: nothing is discarded
    if (kind == 1)
        controller_->openUntitledDocument(true, /*discardChanges=*/true);
    else if (kind == 2)
        controller_->openDocumentWithPanel(/*discardChanges=*/true);
}

// The answer rests on the program-wide models, not on this object's members, which works because
// the controller keeps at most one document open.
bool Document::validateMenuItem(int tag) const {
    return shell::documentMenuItemEnabled(tag, sNA.spNtArray.size(), sOTO.editQVisible);
}

} // namespace tavrine
