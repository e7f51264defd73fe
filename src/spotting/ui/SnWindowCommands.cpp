// The spotting-notes window's commands: the Cue menu and the table's context menu (cue info for a new
// cue, delete, add note item, print, PDF, the MIDI and cue-sheet exports), the cue info window and the
// add-note-item sheet they open. Every tagged item is enabled by the controller's menu validation before
// its menu shows; the exports are always offered and say themselves why a document gives no file.

#include "platform/ui/ActingWindow.h"
#include "platform/ui/MenuLetters.h"
#include "spotting/SnMenuTags.h"
#include "spotting/ui/AddNoteItemSheet.h"
#include "spotting/ui/QInfoWindow.h"
#include "spotting/ui/SnCueTable.h"
#include "spotting/ui/SnPrinting.h"
#include "spotting/ui/SnWindow.h"

#include "exports/ui/PdfSavePanel.h"

#include "exports/CueSheetExport.h"
#include "exports/StandardMidiFiles.h"
#include "exports/TempoMapSmf.h"
#include "platform/AlertPresenter.h"
#include "platform/ExportFiles.h"
#include "platform/ui/DocumentWindows.h"
#include "state/StateOfTheOnion.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTableView>
#include <functional>

namespace tavrine {

namespace {
const char* const kCueMovieItem = "cueMovieToSelectedCue";
} // namespace

void SnWindow::installSnCommands() {
    QMenu* cueMenu = new QMenu("&Cue", this);
    cueMenu->setObjectName("cueMenu");
    snContextMenu_ = new QMenu(this);
    snContextMenu_->setObjectName("snContextMenu");
    const struct {
        const char* title;
        int tag;
        QKeySequence shortcut;
        std::function<void()> run;
    } commands[] = {
        {"&New Cue\u2026", snmenu::CueInfo, QKeySequence(Qt::CTRL | Qt::Key_I),
         [this] { controller_->showView(); }},
        {"&Delete Cue", snmenu::DeleteCue, QKeySequence(Qt::CTRL | Qt::Key_Backspace),
         [this] { controller_->deleteSlctdCue(); }},
        {"&Add Note Item\u2026", snmenu::AddNoteItem, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I),
         [this] { controller_->showAddNoteItem(); }},
        {"P&rint Spotting Notes\u2026", snmenu::Print, QKeySequence::Print, [this] { printSpottingNotes(); }},
        {"E&xport Spotting Notes as PDF\u2026", snmenu::ExportPdf,
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P), [this] { exportPdfWithPanel(); }},
    };
    for (const auto& command : commands) {
        QAction* action = cueMenu->addAction(command.title);
        action->setData(command.tag);
        action->setShortcut(command.shortcut);
        guardByValidation(action, command.run);
        snContextMenu_->addAction(action);
        if (command.tag == snmenu::DeleteCue)
            cueMenu->addSeparator();
    }
    // Alt with a click in the list moves the movie to the cue; window managers often take Alt-clicks.
    QAction* cueMovie = cueMenu->addAction("Show &Selected Cue in Movie");
    cueMovie->setObjectName(kCueMovieItem);
    connect(cueMovie, &QAction::triggered, this, [this] {
        if (controller_->canCueMovieToSelectedCue())
            controller_->cueMovieToSelectedCue();
    });
    snContextMenu_->addAction(cueMovie);
    cueMenu->addSeparator();
    snContextMenu_->addSeparator();
    addExportCommands(*cueMenu);
    menuBar()->insertMenu(menuBar()->actions().size() > 2 ? menuBar()->actions().at(2) : nullptr, cueMenu);
    connect(cueMenu, &QMenu::aboutToShow, this, [this, cueMenu] { validateSnMenu(*cueMenu); });
    connect(snContextMenu_, &QMenu::aboutToShow, this, [this] { validateSnMenu(*snContextMenu_); });
    table_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(table_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { snContextMenu_->popup(table_->viewport()->mapToGlobal(at)); });
    // Shortcuts work while the menu is closed: keep the items' enabling current with the table.
    cueMenu_ = cueMenu;
    connect(model_, &QAbstractItemModel::modelReset, this, &SnWindow::validateSnMenus);
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &SnWindow::validateSnMenus);
    document_.whenStateChanges(this, [this] { validateSnMenus(); });
}

// exportSmf: (cntxtExportSmf:), exportTnSmfs: (cntxtExprtTnSMFs:) and exportQSheetCsv:
// (cntxtExportQSheetCsv:): one action each, in the Cue menu and in the context menu alike.
void SnWindow::addExportCommands(QMenu& cueMenu) {
    const struct {
        const char* name;
        const char* title;
        std::function<void()> run;
    } exports[] = {
        {"exportSmf", "Export All Cues as MIDI Mar&kers\u2026", [] { sMF.exportAllMid(); }},
        {"exportTnSmfs", "Export Tempo Maps as MIDI &Files\u2026", [] { tnSMF.exportAllTnSmfs(); }},
        {"exportQSheetCsv", "Export &Cue Sheet as CSV\u2026", [] { cSEA.exportCueSheet(); }},
    };
    for (const auto& command : exports) {
        QAction* action = cueMenu.addAction(command.title);
        action->setObjectName(command.name);
        connect(action, &QAction::triggered, this, [this, run = command.run] {
            // A header entry still being typed (the production text names the files) belongs in the export.
            document_.commitEditing();
            run();
        });
        snContextMenu_->addAction(action);
    }
}

void SnWindow::guardByValidation(QAction* action, std::function<void()> run) {
    connect(action, &QAction::triggered, this, [this, action, run = std::move(run)] {
        if (controller_->validateMenuItem(action->data().toInt()))
            run();
    });
}

void SnWindow::validateSnMenus() {
    for (QMenu* menu : {cueMenu_.data(), windowMenu_.data(), snContextMenu_})
        if (menu)
            validateSnMenu(*menu);
}

void SnWindow::validateSnMenu(QMenu& menu) {
    for (QAction* action : menu.actions()) {
        if (action->objectName() == kCueMovieItem)
            action->setEnabled(controller_->canCueMovieToSelectedCue());
        if (action->objectName() == "showMvView")
            retitleKeepingLetter(*action, QString::fromStdString(controller_->showOrHideMovieTitle()));
        // Submenus (the TN versions) are enabled by what they list.
        if (!action->data().isValid() || action->menu())
            continue;
        const int tag = action->data().toInt();
        action->setEnabled(controller_->validateMenuItem(tag));
        if (tag == snmenu::TimingNotes || tag == snmenu::TimingNotesAndTimeline) {
            // The only way to timing notes is through project management: a disabled item says so.
            const QString why = !sOTO.hasTimingNotes ? kAddTimingNotesFirst
                                : !sOTO.slctnExsts   ? QString("Select a cue in the list first")
                                                     : QString();
            action->setToolTip(why.isEmpty() ? shownTitle(action->text()) : why);
            action->setStatusTip(why);
        }
    }
}

void SnWindow::exportPdfWithPanel() {
    // A header entry still being typed belongs in what is exported.
    document_.commitEditing();
    exportPdfWithSavePanel(this, "Export Spotting Notes as PDF",
                           suggestedExportName(sOTO.prdctnInfo, "Spotting Notes", ".pdf"),
                           [this](const QString& path) { return exportPdf(path); });
}

QInfoWindow* SnWindow::cueInfoWindow() const {
    return qInfoWindow_;
}

void SnWindow::openCueInfo() {
    if (qInfoWindow_)
        qInfoWindow_->controller().closeQinfWnd();
    auto* window = new QInfoWindow(this);
    qInfoWindow_ = window;
    connect(window, &QInfoWindow::closed, window, [this, window] {
        window->deleteLater();
        updateTitle();
    });
    window->showForNewCue();
}

// From the Super Cue List the sheet is that window's: the spotting notes stay where they are.
void SnWindow::openAddNoteItem() {
    QWidget* owner = actingWindow(this);
    {
        const BackToWindow back(owner);
        QPointer<AddNoteItemSheet> sheet = new AddNoteItemSheet(owner);
        sheet->exec();
        delete sheet.data(); // gone already if its window went while it was up
    }
    updateTitle();
}

bool SnWindow::exportPdf(const QString& path) {
    return exportSpottingNotesPdf(path, *controller_, *table_);
}

void SnWindow::printSpottingNotes() {
    // A header entry still being typed belongs in what is printed.
    document_.commitEditing();
    printDocument(this, *controller_, *table_);
}

} // namespace tavrine
