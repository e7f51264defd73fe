// The Timing Notes window's commands: its "Timing Notes" menu and the table's context menu (delete an
// event, show it in the movie, pickup bars, versions, smooth tempo region, tempo search, timeline, MIDI
// export) and the version pop-up. Every item carries its tag in QAction::data() (and, where it is judged
// by its action, that action's name as its object name); the controller validates them before their menu
// shows and again when a shortcut fires.

#include "timingwindows/ui/TnWindow.h"

#include "platform/ui/AttributedText.h"
#include "platform/ui/MenuLetters.h"
#include "timingwindows/TnMenuTags.h"
#include "timingwindows/ui/SmoothRegionDialog.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <functional>

namespace tavrine {

namespace {

constexpr int kNoTag = -1;

struct TnCommand {
    const char* title;
    int tag;
    const char* name; // the object name; the controller judges cntxtDeleteTnVersion by it
    QList<QKeySequence> shortcuts;
    std::function<void(TimeNotesViewController&)> run;
};

// Choosing a version with Alt held renames it; window managers often take Alt-clicks, so the live
// version's renaming is a menu item too.
void renameLiveVersion(TimeNotesViewController& c) {
    for (const auto& item : c.buildTnVersionMenu(c.mSR()))
        if (item.on)
            c.renameTnVersion(c.mSR(), item.tag);
}

// The timeline's Alt drag makes a smooth region; window managers often take Alt drags, so the menu asks
// for the same numbers.
void askSmoothRegion(QWidget* window, TimeNotesViewController& c) {
    SmoothRegionDialog dialog(window);
    if (dialog.exec() == QDialog::Accepted && dialog.entry())
        c.makeSmoothRegion(dialog.entry()->startBeat, dialog.entry()->endBeat, dialog.entry()->endTempo);
}

} // namespace

void TnWindow::installTnCommands() {
    tnMenu_ = new QMenu("&Timing Notes", this);
    tnMenu_->setObjectName("tnMenu");
    using C = TimeNotesViewController;
    const TnCommand commands[] = {
        {"&Add Event...",
         tnmenu::AddEvent,
         "addTnEvent",
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E)},
         [](C& c) { c.addOrEditEvnt(); }},
        // Titled "Find Tempo" while two events are selected: the event sheet then opens on the pair. Add
        // Event is off while an event is selected, so editing has a key of its own, as Edit Cue has.
        {"&Edit Event",
         tnmenu::EditEvent,
         "editTnEvent",
         {QKeySequence(Qt::CTRL | Qt::Key_E)},
         [](C& c) { c.editTnEvent(); }},
        {"&Delete Event",
         tnmenu::DeleteEvent,
         "deleteTnEvent",
         {QKeySequence(Qt::CTRL | Qt::Key_Backspace)},
         [](C& c) { c.deleteTnEvent(); }},
        // Alt with a click on an event does this too, where the window manager leaves Alt-clicks alone.
        {"Show Selected Event in &Movie",
         kNoTag,
         tnmenu::showSelectedEventInMovie,
         {},
         [](C& c) { c.showSelectedEventInMovie(); }},
        {nullptr, kNoTag, "", {}, {}},
        {"Add &Pickup Bar...", tnmenu::AddPickupBar, "addPickupBar", {}, [](C& c) { c.addPickupBar(); }},
        {"Remove Pickup &Bar",
         tnmenu::RemovePickupBar,
         "removePickupBar",
         {},
         [](C& c) { c.removePickupBar(); }},
        {nullptr, kNoTag, "", {}, {}},
        {"D&uplicate TN",
         kNoTag,
         "duplicateTN",
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_U)},
         [](C& c) { c.duplicateTnVersion(c.mSR()); }},
        {"&Rename TN Version...", kNoTag, tnmenu::renameTnVersion, {}, renameLiveVersion},
        {"Delete TN &Version",
         kNoTag,
         tnmenu::cntxtDeleteTnVersion,
         {},
         [](C& c) { c.deleteTnVersion(c.mSR()); }},
        {nullptr, kNoTag, "", {}, {}},
        {"Smoot&h Tempo Region\u2026",
         kNoTag,
         tnmenu::smoothTempoRegion,
         {},
         [this](C& c) { askSmoothRegion(this, c); }},
        {"Tempo &Search\u2026",
         tnmenu::TempoSearch,
         "showTempoSearch",
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F)},
         [](C& c) { c.showTempoSearch(); }},
        {"Time&line",
         kNoTag,
         "showTnLayout",
         {QKeySequence(Qt::CTRL | Qt::Key_L)},
         [](C& c) { c.showTnLayout(); }},
        {"E&xport Tempo Map as MIDI\u2026", kNoTag, "cntxtExportSMF", {}, [](C& c) { c.cntxtExportSMF(); }},
    };
    for (const auto& command : commands) {
        if (!command.title) {
            tnMenu_->addSeparator();
            continue;
        }
        QAction* action = tnMenu_->addAction(command.title);
        if (command.tag != kNoTag)
            action->setData(command.tag);
        action->setObjectName(command.name);
        action->setShortcuts(command.shortcuts);
        action->setShortcutContext(Qt::WindowShortcut);
        tnCommands_[command.name] = command.run;
        connect(action, &QAction::triggered, this, [this, action] { runTnCommand(*action); });
    }
    // The Delete key deletes only from the table, never while another control has the focus.
    auto* deleteKey = new QAction(table_);
    deleteKey->setShortcut(QKeySequence::Delete);
    deleteKey->setShortcutContext(Qt::WidgetShortcut);
    table_->addAction(deleteKey);
    connect(deleteKey, &QAction::triggered, this,
            [this] { runTnCommand(*tnMenu_->findChild<QAction*>("deleteTnEvent")); });
    menuBar()->insertMenu(menuBar()->actions().size() > 2 ? menuBar()->actions().at(2) : nullptr, tnMenu_);
    connect(tnMenu_, &QMenu::aboutToShow, this, [this] { validateTnMenu(*tnMenu_); });
}

// Each menu's item runs the command itself, judged as it runs by its own name and tag: a shortcut may fire
// before its menu was last validated, and an item of one menu never depends on how the other menu was
// last judged (the menu bar's Rename, judged before a duplicate gave the cue its versions, stays disabled
// until that menu shows again).
void TnWindow::runTnCommand(const QAction& item) {
    const auto command = tnCommands_.find(item.objectName().toStdString());
    if (command != tnCommands_.end() && itemState(item).enabled)
        command->second(*controller_);
}

TnMenuItemState TnWindow::itemState(const QAction& action) const {
    const QVariant tag = action.data();
    return controller_->validateMenuItem(action.objectName().toStdString(), tag.isValid() ? tag.toInt() : 0);
}

// The context menu: the window's commands, then a separator and the two pickup-bar items, last.
void TnWindow::buildContextMenu() {
    contextMenu_ = new QMenu(this);
    contextMenu_->setObjectName("timNotsCntxtMenu");
    auto mirror = [this](const char* name, int tag) {
        QAction* original = tnMenu_->findChild<QAction*>(name);
        if (!original)
            return;
        // The same title and letter as the menu bar's item.
        QAction* item = contextMenu_->addAction(original->text());
        item->setObjectName(name);
        if (tag != kNoTag)
            item->setData(tag);
        connect(item, &QAction::triggered, this, [this, item] { runTnCommand(*item); });
    };
    auto own = [this](const char* title, const char* name, int tag, void (TimeNotesViewController::*run)()) {
        QAction* item = contextMenu_->addAction(title);
        item->setObjectName(name);
        item->setData(tag);
        connect(item, &QAction::triggered, this, [this, item, run] {
            if (itemState(*item).enabled)
                (controller_.get()->*run)();
        });
    };
    own("&Add Event...", "cntxtAddEvnt", tnmenu::AddEvent, &TimeNotesViewController::cntxtAddEvnt);
    own("&Edit Event", "cntxtEdtTnEvnt", tnmenu::CntxtEditEvent, &TimeNotesViewController::cntxtEdtTnEvnt);
    mirror("deleteTnEvent", tnmenu::CntxtDeleteEvent);
    mirror(tnmenu::showSelectedEventInMovie, kNoTag);
    contextMenu_->addSeparator();
    mirror("duplicateTN", kNoTag);
    mirror(tnmenu::renameTnVersion, kNoTag);
    mirror(tnmenu::cntxtDeleteTnVersion, kNoTag);
    contextMenu_->addSeparator();
    mirror(tnmenu::smoothTempoRegion, kNoTag);
    mirror("showTempoSearch", tnmenu::TempoSearch);
    mirror("showTnLayout", kNoTag);
    mirror("cntxtExportSMF", kNoTag);
    contextMenu_->addSeparator();
    QAction* add = contextMenu_->addAction("Add &Pickup Bar...");
    add->setData(tnmenu::AddPickupBar);
    connect(add, &QAction::triggered, this, [this] { controller_->addPickupBar(); });
    QAction* remove = contextMenu_->addAction("Remove Pickup &Bar");
    remove->setData(tnmenu::RemovePickupBar);
    connect(remove, &QAction::triggered, this, [this] { controller_->removePickupBar(); });
    connect(contextMenu_, &QMenu::aboutToShow, this, [this] { validateTnMenu(*contextMenu_); });
}

void TnWindow::validateTnMenu(QMenu& menu) {
    for (QAction* action : menu.actions()) {
        if (action->isSeparator())
            continue;
        const auto state = itemState(*action);
        action->setEnabled(state.enabled);
        if (state.title) {
            // Every item keeps a keyboard letter through a change of title ("Edit Event", "Find Tempo"):
            // an unchanged title keeps its own, a new one is reached by its first letter.
            QString title = toQString(*state.title);
            if (&menu != tnMenu_) {
                retitleKeepingLetter(*action, title);
                continue;
            }
            title = QString(action->text()).remove('&') == title ? action->text() : "&" + title;
            action->setText(title);
        }
    }
}

void TnWindow::installVersionPopup() {
    // `activated` comes only from the user's choice, never from the controller refilling the pop-up.
    connect(tnVersionBttn_, &QComboBox::activated, this, [this](int index) {
        const QVariant number = tnVersionBttn_->itemData(index);
        if (number.isValid())
            controller_->slctTnVersion(number.toInt());
    });
}

} // namespace tavrine
