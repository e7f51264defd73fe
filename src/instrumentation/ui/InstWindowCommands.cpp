// The instrumentation window's commands: its Instruments menu among the document's menus, the context
// menu of the tables (validated for the session it opens over) and the sessions' CSV export. Every tagged
// item is enabled by the controller's menu validation before its menu shows.

#include "instrumentation/ui/InstWindow.h"

#include "platform/ui/DocumentWindows.h"
#include "platform/ui/MenuShortcuts.h"

#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QWidget>

namespace tavrine {

void InstWindow::buildMenus() {
    auto tagged = [this](QMenu* menu, const char* title, int tag, std::function<void()> run) {
        QAction* action = menu->addAction(title, this, std::move(run));
        action->setData(tag);
        taggedActions_.push_back(action);
        return action;
    };
    QMenu* instruments = menuBar()->addMenu("&Instruments");
    instruments->addAction("&" + QString::fromStdString(addInstTitle), this,
                           [this] { controller_->showAddInstSheet(); });
    tagged(instruments, "&Edit Instrument or Section", instmenu::EditInstrument,
           [this] { controller_->showInstBttn(); });
    tagged(instruments, "&Remove Instrument or Section", instmenu::RemoveInstrument,
           [this] { controller_->dltSlctdInst(); });
    instruments->addSeparator();
    tagged(instruments, "E&xport Sessions as CSV\u2026", instmenu::ExportSessions,
           [this] { exportSessions(); });
    tagged(instruments, "&Delete Session Name/Date", instmenu::DeleteSessionName,
           [this] { controller_->dlteSsnNameDate(); });
    connect(instruments, &QMenu::aboutToShow, this, [this, instruments] {
        for (QAction* a : instruments->actions())
            if (a->data().isValid())
                a->setEnabled(controller_->validateMenuItem(a->data().toInt(), false));
    });
    // The document's File, Edit (its undo and redo, which this window's steps go into too), Window and
    // Help menus around the window's own.
    document_.installMainMenu(*this);

    instCntxtMenu_ = new QMenu(this);
    instCntxtMenu_->setObjectName("instCntxtMenu");
    tagged(instCntxtMenu_, "Custom Order from &Chronological", instmenu::ResetToChron,
           [this] { controller_->setCstmToChronOrder(); });
    tagged(instCntxtMenu_, "Custom Order from &Sorted", instmenu::ResetToSorted,
           [this] { controller_->setCstmToSortedOrder(); });
    tagged(instCntxtMenu_, "&Edit Instrument or Section", instmenu::ContextEditInst,
           [this] { controller_->cntxtEditInst(); });
    tagged(instCntxtMenu_, "E&xport Sessions as CSV\u2026", instmenu::ExportSessionsCtx,
           [this] { exportSessions(); });
    validateMenusBeforeShortcuts(*this);
}

void InstWindow::prepareContextMenu(std::optional<int> session) {
    controller_->setCntxtSsn(session);
    for (QAction* a : instCntxtMenu_->actions())
        if (a->data().isValid())
            a->setEnabled(controller_->validateMenuItem(a->data().toInt(), true));
}

std::optional<int> InstWindow::sessionAt(const QPoint& globalPos) const {
    for (int s = 0; s < 4; ++s)
        if (sessions_[s]->isVisible() &&
            ssnTables_[s]->rect().contains(ssnTables_[s]->mapFromGlobal(globalPos)))
            return s;
    return std::nullopt;
}

void InstWindow::showContextMenu(const QPoint& globalPos) {
    prepareContextMenu(sessionAt(globalPos));
    instCntxtMenu_->popup(globalPos);
}

void InstWindow::exportSessions() {
    const std::string path = chooseCsvPath ? chooseCsvPath() : std::string();
    if (!path.empty())
        controller_->exportSessionCsv(path);
}

} // namespace tavrine
