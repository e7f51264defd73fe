#pragma once
// How a list or table takes the keyboard: Up and Down move its selection to the item above or below,
// Home and End to the first or last item, Space selects or clears the chosen item, and Return does the
// list's default action. What an item is (a cue's block of rows, an event, a cue line) and what each
// key selects is the list's logic's; this only hands it the keys and then scrolls the selection into
// view. Keys held with a modifier go on to the list as usual: Shift with an arrow, Home or End extends
// a selection where the list allows one, Ctrl with an arrow moves the current row alone and Ctrl+Space
// selects or clears it. A list that holds at most a few rows refuses, with a beep, a key that would
// select more, and keeps the selection it had.

#include "platform/ListMoves.h"

#include <functional>
#include <initializer_list>

class QAbstractItemView;
class QModelIndex;
class QWidget;

namespace tavrine {

struct ListKeyActions {
    // Up, Down, Home and End. While unset, a list that selects one whole row moves its selection by the
    // list rules (ListMoves.h) from the selected row: with none selected, the first key selects the first
    // row (End the last). Any other list keeps its own handling of these keys.
    std::function<void(ListMove)> move;
    // Space; while unset, the list keeps its own handling.
    std::function<void()> toggle;
    // Return or Enter; while unset, the list keeps its own handling.
    std::function<void()> activate;
};

// Gives `view` these keys for as long as it lives. After a move or a toggle, the selected rows scroll
// into view (a block taller than the view shows its first rows) and the first of them becomes the
// list's current row.
void installListKeys(QAbstractItemView& view, ListKeyActions actions);

// A list that holds at most `most` selected rows: a key held with a modifier that would select more is
// refused with a beep, and the selection stays as it was (a click is left to the list's own rule).
void limitSelectedRowsByKeys(QAbstractItemView& view, int most);

// A table whose columns the user chooses, as by a click on one: Ctrl+Left and Ctrl+Right run `choose`
// with -1 or +1, for the previous or next column. Plain Left and Right are left to the table.
void chooseColumnsByKeys(QAbstractItemView& view, std::function<void(int direction)> choose);

// The keyboard's counterpart of a click on a table's cell, for a table whose cells load into an editor:
// `moved` runs with the new current cell each time a plain arrow, Home, End, Page Up or Page Down
// moves the current cell of `view`. The keyboard coming into the view, a click, a reload and a key held
// with a modifier (Ctrl with an arrow, as in any Qt list) move the current cell without it. The view's
// event filters installed before this one do not see those plain moves.
void followKeyboardCell(QAbstractItemView& view, std::function<void(const QModelIndex&)> moved);

// Tab and Shift+Tab take the focus out of `view` to the window's next or previous control, as in any
// desktop application; the arrows move within it. Shift+F10 opens its context menu at the current cell,
// as the Menu key does (ContextMenuKey.h). Every table of the program goes through this.
void tabLeavesTable(QAbstractItemView& view);

// A table that shows nothing shows no keyboard either: while the model of `view` has no rows, Tab and
// Shift+Tab pass it by (a click still gives it the keyboard); once it has rows, Tab stops there again.
// Call after the model is set.
void tabPassesEmptyTable(QAbstractItemView& view);

// Reloads the model of `view` through `reload` and puts the keyboard's cell back where it was (when the
// model still has it): a reset model drops it, and the arrows would start again from the top.
void reloadKeepingCurrentCell(QAbstractItemView& view, const std::function<void()>& reload);

// Alt+Up and Alt+Down move a window's chosen row one place up or down its list (the instrument list, the
// picked task), wherever the keyboard is in `window`: pressed there or in one of `lists` (which would
// otherwise take them as plain arrows), they run `move` with whether the key is Up. A key `move` does
// not act on (it answers false) goes on as usual.
void moveChosenRowByAltArrows(QWidget& window, std::initializer_list<QWidget*> lists,
                              std::function<bool(bool up)> move);

} // namespace tavrine
