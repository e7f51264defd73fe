// The Timing Notes window's segues to the event sheet, the leeway dialog and the timeline window.

#include "timingwindows/ui/TnInfoSheet.h"
#include "timingwindows/ui/TnWindow.h"

#include <QApplication>

namespace tavrine {

void TnWindow::performSegue(const std::string& identifier) {
    if (identifier == "tnInfoSeg") {
        controller_->prepareForSegue(identifier);
        // A sheet of this document's Timing Notes window: it stays over that window and blocks it alone.
        auto* sheet = new TnInfoSheet(this, "Event");
        sheet->setWindowModality(Qt::WindowModal);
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
    } else if (identifier == "showTnLayoutSeg") {
        showLayoutWindow();
    }
}

} // namespace tavrine
