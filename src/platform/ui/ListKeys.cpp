#include "platform/ui/ListKeys.h"

#include "platform/ui/ContextMenuKey.h"
#include "platform/ui/KeyModifiers.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <algorithm>
#include <optional>
#include <set>

namespace tavrine {

namespace {

std::optional<ListMove> moveOf(int key) {
    switch (key) {
    case Qt::Key_Up:
        return ListMove::Previous;
    case Qt::Key_Down:
        return ListMove::Next;
    case Qt::Key_Home:
        return ListMove::First;
    case Qt::Key_End:
        return ListMove::Last;
    default:
        return std::nullopt;
    }
}

std::set<int> selectedRowSet(const QItemSelectionModel& selection) {
    std::set<int> rows;
    for (const QModelIndex& index : selection.selectedRows())
        rows.insert(index.row());
    return rows;
}

// -1 for Ctrl+Left, +1 for Ctrl+Right, else 0.
int columnDirection(const QKeyEvent& key) {
    if ((key.modifiers() & ~Qt::KeypadModifier) != keys::kCommand)
        return 0;
    return key.key() == Qt::Key_Left ? -1 : key.key() == Qt::Key_Right ? 1 : 0;
}

class ListKeyFilter : public QObject {
public:
    ListKeyFilter(QAbstractItemView& view, ListKeyActions actions)
        : QObject(&view), view_(view), actions_(std::move(actions)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &view_ || event->type() != QEvent::KeyPress)
            return false;
        const auto& key = *static_cast<QKeyEvent*>(event);
        // The keypad's keys count as the plain ones; any other modifier leaves the key to the list.
        if ((key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        if (const auto move = moveOf(key.key()); move && (actions_.move || movesRowsItself())) {
            if (actions_.move)
                actions_.move(*move);
            else
                moveRow(*move);
            showSelection();
            return true;
        }
        if (key.key() == Qt::Key_Space && actions_.toggle) {
            actions_.toggle();
            showSelection();
            return true;
        }
        if ((key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && actions_.activate) {
            actions_.activate();
            return true;
        }
        return false;
    }

private:
    // Whole rows only: a list may show a selected column beside them.
    QList<int> selectedRows() const {
        QList<int> rows;
        const QItemSelectionModel* selection = view_.selectionModel();
        if (!selection)
            return rows;
        for (const QItemSelectionRange& range : selection->selection())
            for (int row = range.top(); row <= range.bottom(); ++row)
                if (selection->isRowSelected(row))
                    rows.append(row);
        return rows;
    }

    // A list of whole rows, one at a time, that has no move of its own.
    bool movesRowsItself() const {
        return !actions_.move && view_.model() && view_.selectionModel() &&
               view_.selectionMode() == QAbstractItemView::SingleSelection &&
               view_.selectionBehavior() == QAbstractItemView::SelectRows;
    }

    // Qt's own keys count from the current row, which Qt sets without selecting it when the list takes
    // the keyboard (the first Down would pass the first row by), and take Home and End along the row.
    // Here the list rules count from the selected row instead. A row reached afresh becomes current
    // afresh, so a list that acts on its current row acts on the row it shows.
    void moveRow(ListMove move) {
        const QList<int> selected = selectedRows();
        const std::optional<size_t> from =
            selected.isEmpty() ? std::nullopt : std::optional<size_t>(static_cast<size_t>(selected.first()));
        const auto row = listMoveTarget(move, from, static_cast<size_t>(view_.model()->rowCount()));
        if (!row)
            return;
        QItemSelectionModel& selection = *view_.selectionModel();
        const int column = shownColumn();
        if (!from)
            selection.clearCurrentIndex();
        selection.setCurrentIndex(view_.model()->index(static_cast<int>(*row), column),
                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    // The column the view shows now, so that scrolling to a row does not also scroll sideways.
    int shownColumn() const {
        const QModelIndex current = view_.currentIndex();
        if (current.isValid())
            return current.column();
        const QModelIndex topLeft = view_.indexAt(QPoint(1, 1));
        return topLeft.isValid() ? topLeft.column() : 0;
    }

    void showSelection() {
        const QList<int> rows = selectedRows();
        if (rows.isEmpty())
            return;
        const auto [first, last] = std::minmax_element(rows.begin(), rows.end());
        const int column = shownColumn();
        const QModelIndex top = view_.model()->index(*first, column);
        view_.scrollTo(view_.model()->index(*last, column));
        view_.scrollTo(top); // a block taller than the view shows its first rows
        view_.selectionModel()->setCurrentIndex(top, QItemSelectionModel::NoUpdate);
    }

    QAbstractItemView& view_;
    ListKeyActions actions_;
};

// Lets the view take a key held with a modifier, and keeps what it selects to `most` rows.
class RowLimit : public QObject {
public:
    RowLimit(QAbstractItemView& view, int most) : QObject(&view), view_(view), most_(most) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &view_ || event->type() != QEvent::KeyPress)
            return false;
        const auto& key = *static_cast<QKeyEvent*>(event);
        if ((key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier)
            return false;
        // The function keys select nothing: they go on to the list's other keys (Shift+F10, its menu).
        if (key.key() >= Qt::Key_F1 && key.key() <= Qt::Key_F35)
            return false;
        return withinLimit(*event);
    }

private:
    // The list takes the key with its selection's notices held back; a selection it would leave too
    // large is put back as it was, else the notices go out as if the list had not been watched. The
    // selection the key extended is restored as an extension first, so that the next Shift with an
    // arrow goes on from the same anchor.
    bool withinLimit(QEvent& event) {
        QItemSelectionModel* selection = view_.selectionModel();
        if (!selection)
            return false;
        const QItemSelection before = selection->selection();
        const QPersistentModelIndex current = selection->currentIndex();
        const std::set<int> rowsBefore = selectedRowSet(*selection);
        {
            const QSignalBlocker quiet(selection);
            static_cast<QObject&>(view_).event(&event);
            if (static_cast<int>(selectedRowSet(*selection).size()) > most_) {
                selection->select(before, QItemSelectionModel::SelectCurrent);
                if (selectedRowSet(*selection) != rowsBefore)
                    selection->select(before, QItemSelectionModel::ClearAndSelect);
                selection->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
                view_.viewport()->update();
                QApplication::beep();
                return true;
            }
        }
        if (selection->currentIndex() != current)
            emit selection->currentChanged(selection->currentIndex(), current);
        if (selectedRowSet(*selection) != rowsBefore)
            emit selection->selectionChanged(selection->selection(), before);
        return true;
    }

    QAbstractItemView& view_;
    int most_;
};

class ColumnChooser : public QObject {
public:
    ColumnChooser(QAbstractItemView& view, std::function<void(int)> choose)
        : QObject(&view), view_(view), choose_(std::move(choose)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &view_ || event->type() != QEvent::KeyPress)
            return false;
        const int direction = columnDirection(*static_cast<QKeyEvent*>(event));
        if (direction == 0)
            return false;
        choose_(direction);
        return true;
    }

private:
    QAbstractItemView& view_;
    std::function<void(int)> choose_;
};

class AltArrows : public QObject {
public:
    AltArrows(QWidget& window, std::function<bool(bool)> move) : QObject(&window), move_(std::move(move)) {}

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto& key = *static_cast<QKeyEvent*>(event);
        return key.modifiers().testFlag(keys::kOption) &&
               (key.key() == Qt::Key_Up || key.key() == Qt::Key_Down) && move_(key.key() == Qt::Key_Up);
    }

private:
    std::function<bool(bool)> move_;
};

bool isCellMove(const QKeyEvent& key) {
    if ((key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    switch (key.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

class CellFollower : public QObject {
public:
    CellFollower(QAbstractItemView& view, std::function<void(const QModelIndex&)> moved)
        : QObject(&view), view_(view), moved_(std::move(moved)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &view_ || event->type() != QEvent::KeyPress ||
            !isCellMove(*static_cast<QKeyEvent*>(event)))
            return false;
        // The view takes the key here, so that the move it made is known once it is done: a current-cell
        // signal could not tell it from the focus coming in or a reload, and would come while the view
        // is still in the middle of its move. A key the view leaves goes on to its parents as usual.
        const QPersistentModelIndex before = view_.currentIndex();
        static_cast<QObject&>(view_).event(event);
        const QModelIndex after = view_.currentIndex();
        if (after.isValid() && after != before)
            moved_(after);
        return true;
    }

private:
    QAbstractItemView& view_;
    std::function<void(const QModelIndex&)> moved_;
};

} // namespace

void followKeyboardCell(QAbstractItemView& view, std::function<void(const QModelIndex&)> moved) {
    view.installEventFilter(new CellFollower(view, std::move(moved)));
}

void installListKeys(QAbstractItemView& view, ListKeyActions actions) {
    view.installEventFilter(new ListKeyFilter(view, std::move(actions)));
}

void limitSelectedRowsByKeys(QAbstractItemView& view, int most) {
    view.installEventFilter(new RowLimit(view, most));
}

void chooseColumnsByKeys(QAbstractItemView& view, std::function<void(int direction)> choose) {
    view.installEventFilter(new ColumnChooser(view, std::move(choose)));
}

void tabLeavesTable(QAbstractItemView& view) {
    view.setTabKeyNavigation(false);
    installContextMenuKey(view);
}

void tabPassesEmptyTable(QAbstractItemView& view) {
    QAbstractItemModel* model = view.model();
    if (!model)
        return;
    const auto follow = [&view, model] {
        view.setFocusPolicy(model->rowCount() > 0 ? Qt::StrongFocus : Qt::ClickFocus);
    };
    follow();
    QObject::connect(model, &QAbstractItemModel::modelReset, &view, follow);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, &view, follow);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, &view, follow);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, &view, follow);
}

void reloadKeepingCurrentCell(QAbstractItemView& view, const std::function<void()>& reload) {
    const QModelIndex current = view.currentIndex();
    const int row = current.row(), column = current.column();
    reload();
    const QModelIndex again = view.model() ? view.model()->index(row, column) : QModelIndex();
    if (again.isValid())
        view.selectionModel()->setCurrentIndex(again, QItemSelectionModel::NoUpdate);
}

void moveChosenRowByAltArrows(QWidget& window, std::initializer_list<QWidget*> lists,
                              std::function<bool(bool up)> move) {
    auto* filter = new AltArrows(window, std::move(move));
    window.installEventFilter(filter);
    for (QWidget* list : lists)
        list->installEventFilter(filter);
}

} // namespace tavrine
