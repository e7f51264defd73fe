// The Super Cue List window's commands: its Super Cue List menu among the document's menus and the same
// items in the context menu, which opens anywhere in the window's content (remove and add a note item, a
// new cue, the other windows, the CSV export). Every item is enabled by the controller's menu validation
// before its menu shows, and checked again when it runs.

#include "exports/ui/SclWindow.h"

#include "exports/CsvArray.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <functional>
#include <utility>

namespace tavrine {

void SclWindow::buildMenus() {
    sclMenu_ = new QMenu("&Super Cue List", this);
    sclMenu_->setObjectName("sclMenu");
    sclCntxtMenu_ = new QMenu(this);
    sclCntxtMenu_->setObjectName("sclCntxtMenu");
    struct Item {
        const char* title;
        int windowTag, contextTag;
        const char* name;
        std::function<void()> run;
    };
    const Item items[] = {
        {"&Remove Note Item", sclmenu::RemoveNoteItem, sclmenu::CntxtRemoveNoteItem, "removeNoteItem",
         [this] { controller_->dltSlctdNteItm(); }},
        {"&Add Note Item\u2026", sclmenu::AddNoteItem, sclmenu::AddNoteItem, "addNoteItem",
         [this] { controller_->addNoteItem(); }},
        {"&New Cue\u2026", sclmenu::NewCue, sclmenu::NewCue, "newCue", [this] { controller_->newCue(); }},
        {"&Master Cue List", sclmenu::MasterCueList, sclmenu::MasterCueList, "mstrQList",
         [this] { controller_->mstrQList(); }},
        {"&Project Management", sclmenu::ProjectManagement, sclmenu::ProjectManagement, "prjctMngmnt",
         [this] { controller_->prjctMngmnt(); }},
        {"&Instrumentation", sclmenu::Instrumentation, sclmenu::Instrumentation, "instrmnt",
         [this] { controller_->instrmnt(); }},
        {"&Export Super Cue List CSV\u2026", sclmenu::ExportCsv, sclmenu::ExportCsv, "makeSclCsv",
         [] { csvA.makeSclCsv(); }},
    };
    for (const Item& item : items) {
        for (const auto& target :
             {std::pair{sclMenu_, item.windowTag}, std::pair{sclCntxtMenu_, item.contextTag}}) {
            QMenu* menu = target.first;
            const int tag = target.second;
            QAction* action = menu->addAction(item.title);
            action->setObjectName(QString(item.name) + (menu == sclMenu_ ? "Item" : "CntxtItem"));
            action->setData(tag);
            // Checked again when it runs: a shortcut may fire after the menu was last validated.
            connect(action, &QAction::triggered, this, [this, tag, run = item.run] {
                if (controller_->validateMenuItem(tag))
                    run();
            });
        }
        if (item.windowTag == sclmenu::RemoveNoteItem) {
            sclMenu_->actions().back()->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Backspace));
            sclMenu_->addSeparator();
            sclCntxtMenu_->addSeparator();
        }
    }
    menuBar()->addMenu(sclMenu_);
    for (QMenu* menu : {sclMenu_, sclCntxtMenu_})
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { validate(*menu); });
    // The context menu opens anywhere in the window's content.
    centralWidget()->setContextMenuPolicy(Qt::CustomContextMenu);
    table_->setContextMenuPolicy(Qt::CustomContextMenu);
    for (QWidget* w : {centralWidget(), static_cast<QWidget*>(table_)})
        connect(w, &QWidget::customContextMenuRequested, this,
                [this, w](const QPoint& at) { sclCntxtMenu_->popup(w->mapToGlobal(at)); });
    validate(*sclMenu_);
}

void SclWindow::validate(QMenu& menu) {
    for (QAction* action : menu.actions())
        if (action->data().isValid())
            action->setEnabled(controller_->validateMenuItem(action->data().toInt()));
}

} // namespace tavrine
