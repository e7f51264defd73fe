// The project-management window's commands: its Project menu among the document's menus, which picks a
// row or gathers a cell from the keyboard, and the tables' context menu (pick, gather, edit and remove
// tasks and members). What Alt-click and Shift-click do on a cell is reached from both, for desktops
// that keep those clicks for themselves.

#include "projects/ui/WfWindow.h"

#include "platform/ui/KeyModifiers.h"
#include "platform/ui/MenuShortcuts.h"
#include "projects/WfMenuTags.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <algorithm>
#include <functional>
#include <iterator>

namespace tavrine {

void WfWindow::buildContextMenu() {
    wfCntxtMenu_ = new QMenu(this);
    wfCntxtMenu_->setObjectName("wfCntxtMenu");
    // What Alt-click and Shift-click do, for desktops that keep those clicks for themselves.
    QAction* pick = wfCntxtMenu_->addAction("&Pick Row", this, [this] {
        if (contextIndex_.isValid())
            clickCell(contextTable_, contextIndex_.row(), contextIndex_.column(), keys::kOption);
    });
    pick->setObjectName("pickRowItem");
    QAction* group = wfCntxtMenu_->addAction("&Add Cell to Group", this, [this] {
        if (contextIndex_.isValid())
            clickCell(WfTable::Tasks, contextIndex_.row(), contextIndex_.column(), keys::kShift);
    });
    group->setObjectName("addToGroupItem");
    wfCntxtMenu_->addSeparator();
    struct Item {
        const char* title;
        int tag;
        std::function<void()> run;
    };
    const Item items[] = {
        {"&Edit Task…", wftag::EditTask, [this] { controller_->cntxtEditTask(); }},
        {"Edit Team &Member…", wftag::CntxtEditMember, [this] { controller_->addTeamBttn(); }},
        {"Remove Team Mem&ber", wftag::CntxtRemoveMember, [this] { controller_->dltSlctdMmbr(); }},
        {"&Remove Task", wftag::CntxtRemoveTask, [this] { controller_->dltSlctdTsk(); }},
        {"Remove &Global Task", wftag::CntxtRemoveGlobal, [this] { controller_->dltSlctdGlbl(); }},
    };
    for (const Item& item : items) {
        QAction* action = wfCntxtMenu_->addAction(item.title, this, item.run);
        action->setData(item.tag);
    }
    connect(wfCntxtMenu_, &QMenu::aboutToShow, this, [this] { validateContextMenu(); });
}

void WfWindow::buildProjectMenu() {
    projectMenu_ = menuBar()->addMenu("&Project");
    projectMenu_->setObjectName("projectMenu");
    // Alt-click and Shift-click from the keyboard, on the current cell of the table that has it: window
    // managers often keep those clicks for themselves. Alt+Return and Shift+Return mirror the clicks.
    const struct {
        const char* title;
        const char* name;
        QKeySequence keys;
        Qt::KeyboardModifier modifier;
    } items[] = {
        {"&Pick Row", "pickKeyboardRow", QKeySequence(Qt::ALT | Qt::Key_Return), keys::kOption},
        {"&Add Cell to Group", "addKeyboardCellToGroup", QKeySequence(Qt::SHIFT | Qt::Key_Return),
         keys::kShift},
    };
    for (const auto& item : items) {
        QAction* action = projectMenu_->addAction(item.title);
        action->setObjectName(item.name);
        action->setShortcut(item.keys);
        // Only while a table has the keyboard: the keys stay the editor's elsewhere.
        action->setShortcutContext(Qt::WidgetShortcut);
        for (QTableView* view : tables_)
            view->addAction(action);
        // The click with the modifier held, whatever it does in that table.
        connect(action, &QAction::triggered, this, [this, modifier = item.modifier] {
            if (const auto cell = keyboardCell())
                clickCell(cell->first, cell->second.row(), cell->second.column(), modifier);
        });
    }
    // Add Task, or Edit Task while a task is picked, as the button below the tables reads.
    projectMenu_->addSeparator();
    taskItem_ = projectMenu_->addAction("Add &Task\u2026");
    taskItem_->setObjectName("addTaskItem");
    taskItem_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    connect(taskItem_, &QAction::triggered, this, [this] { controller_->addTaskBttn(); });
    // The row and cell items are enabled while a table has the keyboard; an empty table's cell picks
    // nothing. The task item is enabled always, as its button is.
    connect(projectMenu_, &QMenu::aboutToShow, this, [this] {
        const QWidget* focused = focusWidget();
        const bool inTable = std::find(std::begin(tables_), std::end(tables_), focused) != std::end(tables_);
        for (QAction* action : projectMenu_->actions())
            if (action != taskItem_)
                action->setEnabled(inTable);
    });
    validateMenusBeforeShortcuts(*this);
}

std::optional<std::pair<WfTable, QModelIndex>> WfWindow::keyboardCell() const {
    // The window's focus widget stays the table while its menu is open.
    const QWidget* focused = focusWidget();
    for (int i = 0; i < 3; ++i) {
        if (tables_[i] != focused)
            continue;
        const QModelIndex index = tables_[i]->currentIndex();
        if (!index.isValid())
            return std::nullopt;
        return std::make_pair(static_cast<WfTable>(i), index);
    }
    return std::nullopt;
}

void WfWindow::validateContextMenu() {
    for (QAction* action : wfCntxtMenu_->actions()) {
        bool ok = false;
        const int tag = action->data().toInt(&ok);
        if (ok && tag != 0)
            action->setEnabled(controller_->validateMenuItem(tag));
    }
    wfCntxtMenu_->actions().at(0)->setEnabled(contextIndex_.isValid());
    wfCntxtMenu_->actions().at(1)->setEnabled(contextIndex_.isValid() && contextTable_ == WfTable::Tasks);
}

void WfWindow::contextAt(WfTable which, const QPoint& pos) {
    contextTable_ = which;
    contextIndex_ = table(which)->indexAt(pos);
    wfCntxtMenu_->popup(table(which)->viewport()->mapToGlobal(pos));
}

} // namespace tavrine
