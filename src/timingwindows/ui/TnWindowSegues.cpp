// The Timing Notes window's segues to the event sheet, the leeway dialog, the tempo search window and
// the timeline window, and its way to the tempo-map MIDI export.

#include "platform/ui/BringForward.h"
#include "platform/ui/DocumentWindows.h"
#include "temposearch/ui/TempoSearchWindow.h"
#include "timingwindows/ui/TnInfoSheet.h"
#include "timingwindows/ui/TnWindow.h"

#include "exports/TempoMapSmf.h"

#include <QApplication>

namespace tavrine {

void TnWindow::performSegue(const std::string& identifier) {
    if (identifier == "tnInfoSeg") {
        controller_->prepareForSegue(identifier);
        // A window of this document's Timing Notes window: it stays over it and goes with it, and leaves
        // the table free for choosing the next event.
        auto* sheet = new TnInfoSheet(this, "Event");
        sheet->showSheet(optionHeld());
    } else if (identifier == "leewaySeg") {
        // The dialog belongs to whichever of the two windows asked: the sheet's button or a beat drag.
        QWidget* parent = this;
        if (auto* sheet = qobject_cast<TnInfoSheet*>(QApplication::activeWindow()))
            parent = sheet;
        auto* dialog = new LeewayDialog(controller_->makeLeewayVC(), parent);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setWindowModality(Qt::WindowModal);
        dialog->show();
    } else if (identifier == "tmpoSrchSeg") {
        showTempoSearchWindow();
    } else if (identifier == "showTnLayoutSeg") {
        showLayoutWindow();
    }
}

void TnWindow::exportCueSmf(int q) {
    tnSMF.exportCueSmf(q);
}

TempoSearchWindow* TnWindow::tempoSearchWindow() const {
    return tempoSearch_;
}

// A search is made for one range: an open window takes the new range as the openers' range changes do,
// a closed one is made anew.
void TnWindow::showTempoSearchWindow() {
    if (tempoSearch_) {
        tempoSearch_->controller().updateOfstPups();
        tempoSearch_->controller().clearSrchRslts();
    } else {
        tempoSearch_ = new TempoSearchWindow(undoManager(), this);
        // It has no menu bar: the document's menus reach it by their keys.
        document_.installMainKeys(*tempoSearch_);
    }
    bringForward(*tempoSearch_);
}

} // namespace tavrine
