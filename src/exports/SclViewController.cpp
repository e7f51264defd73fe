/*
 * Runs the Super Cue List window, a table whose fixed columns are followed by status columns and
 * then note-item columns. rebuild is the path from data to screen: csvA makes the rows,
 * buildColumns derives the columns from them, and the view reloads. A selected note item is held
 * as a flag in sOTO, a table column and a position among the items, which slctNoteItemClmn sets
 * together. Moving and deleting test that selection, post the undo step, change the notes through
 * csvA and then rebuild, which drops the selection.
 */
#include "exports/SclViewController.h"

#include "platform/UndoManager.h"
#include "state/NotificationNames.h"
#include "state/SnVcStuff.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"

#include <algorithm>

namespace tavrine {

namespace {

const std::string kMoveNoteItem = "Move Note Item";
const std::string kRemoveNoteItem = "Remove Note Item";

// The count is signed in csvA; a negative one would become a huge size_t, so it is held at zero.
size_t statusCount() {
    return static_cast<size_t>(std::max(csvA.statusCount, 0));
}

size_t noteItemCount() {
    return static_cast<size_t>(std::max(csvA.noteItemCount, 0));
}

// Columns count from zero, so this is the number of columns before the items. It is returned also
// when there are no items and then names no existing column, which is why callers test it with
// isNoteItemColumn.
size_t firstNoteItemColumn() {
    return sclcol::FixedCount + statusCount();
}

} // namespace

SclViewController::SclViewController(SclView& view) : view_(view) {}

// ---- life of the window ----------------------------------------------------------------------------

void SclViewController::viewDidLoad() {
    // Until a rebuild sets this flag, cellText answers every cell with the empty text.
    sOTO.sclDsplyLoaded = false;
    sOTO.sclHasOpnd = false;
    auto& center = NotificationCenter::defaultCenter();
    observers_.push_back(
        center.addObserver(notification::closingFile, [this](const Notification&) { closeScl(); }));
    observers_.push_back(
        center.addObserver(notification::updateMe, [this](const Notification&) { updateSclVc(); }));
    observers_.push_back(
        center.addObserver(notification::updateScl, [this](const Notification&) { updateSclVc(); }));
}

void SclViewController::viewWillAppear(bool firstAppearance) {
    // The hidden first appearance builds nothing: the window is shown, and rebuilt, on request. Every
    // later appearance rebuilds, also without cues, so the table never shows another moment's rows.
    if (!firstAppearance)
        rebuild();
}

void SclViewController::viewDidAppear() {
    // With this flag set the window goes off screen at once and the flag is used up. Nothing is
    // marked as opened or visible, and the arrow keys stay off, until an appearance with the flag
    // clear.
    if (sOTO.instantiateScl) {
        view_.orderOut();
        sOTO.instantiateScl = false;
        return;
    }
    sOTO.sclHasOpnd = true;
    sOTO.sclVisible = true;
    keyMonitor_ = true;
}

void SclViewController::viewDidDisappear() {
    sOTO.sclVisible = false;
    keyMonitor_ = false;
}

void SclViewController::closeScl() {
    observers_.clear();
    keyMonitor_ = false;
    view_.closeWindow();
}

std::string SclViewController::windowTitle(const std::string& production, const std::string& displayName) {
    return (production.empty() ? displayName : production) + ": Super Cue List";
}

// ---- rebuild ---------------------------------------------------------------------------------------

void SclViewController::rebuild() {
    // Lowered while rows and columns are being replaced, so a cell asked for in between is empty
    // instead of coming from a half-built table. It is raised again just before the reload, which
    // needs the real cells.
    sOTO.sclDsplyLoaded = false;
    csvA.rebuildScl();
    // Must follow rebuildScl: titles come from its headers, column kinds from its counts and
    // widths from its rows.
    buildColumns();
    view_.rebuildColumns();
    // The rebuilt rows carry no highlight and the rebuilt table selects no column: nothing stays
    // selected that a later move or delete could act on unseen.
    sOTO.noteItmSlctd = false;
    slctdNoteItemInt_ = noColumn;
    lastClkdClmn_ = noColumn;
    selectedCueRow_.reset();
    sOTO.sclDsplyLoaded = true;
    view_.reloadTable();
}

void SclViewController::updateSclVc() {
    // A hidden window can skip the update because viewWillAppear rebuilds when it is shown again.
    if (!view_.isVisible())
        return;
    rebuild();
}

double SclViewController::columnWidth(size_t column, const std::string& title) const {
    // Without a measuring function the column gets the bare padding as its width.
    if (!measure_)
        return columnPadding;
    double widest = measure_(AttributedString(title));
    const auto& rows = csvA.sclDisplayArray;
    // The cue rows are followed by a blank row and then the to-do row: 10 cues fill rows 0 to 9,
    // row 10 is blank and the to-do row is 11.
    const size_t toDoRow = csvA.sclArray.size() + 1;
    for (size_t r = 0; r < rows.size(); ++r) {
        if (column >= rows[r].size())
            continue;
        double w = measure_(rows[r][column]);
        // The member label is drawn indented from its cell's end.
        if (column == sclcol::Title && r == toDoRow && csvA.statusCount > 0)
            w += sclMemberLabelIndent;
        widest = std::max(widest, w);
    }
    return widest + columnPadding;
}

void SclViewController::buildColumns() {
    columns_.clear();
    const auto& headers = csvA.csvHdrArray;
    const size_t status = statusCount(), items = noteItemCount();
    // The smaller number wins, so missing headers shorten the table and surplus headers get no
    // column.
    const size_t count = std::min(headers.size(), sclcol::FixedCount + status + items);
    for (size_t i = 0; i < count; ++i) {
        SclColumn c;
        c.title = headers[i];
        // The groups are told apart by index alone. With two status columns, FixedCount and
        // FixedCount + 1 are status columns and note items start at FixedCount + 2.
        c.kind = i < sclcol::FixedCount            ? SclColumnKind::Fixed
                 : i < sclcol::FixedCount + status ? SclColumnKind::Status
                                                   : SclColumnKind::NoteItem;
        c.minWidth = columnWidth(i, c.title);
        columns_.push_back(std::move(c));
    }
    // Runs after the columns are filled, because groupDividerColumns looks at their number. A
    // divider d stands after d columns, so the column that draws it has index d - 1.
    for (int d : groupDividerColumns())
        if (d >= 1 && static_cast<size_t>(d) <= columns_.size())
            columns_[static_cast<size_t>(d) - 1].drawsTrailingDivider = true;
}

// ---- table -----------------------------------------------------------------------------------------

std::vector<int> SclViewController::groupDividerColumns() const {
    std::vector<int> out;
    if (columns_.size() > sclcol::FixedCount)
        out.push_back(static_cast<int>(sclcol::FixedCount));
    // Needs both groups: with items but no status columns this divider would fall on the one after
    // the fixed columns.
    if (csvA.statusCount >= 1 && csvA.noteItemCount >= 1)
        out.push_back(static_cast<int>(firstNoteItemColumn()));
    return out;
}

void SclViewController::moveCueSelection(ListMove move) {
    // The cue rows come first, one per cue; the total rows follow them.
    const size_t cues = std::min(csvA.sclArray.size(), numberOfRows());
    const auto target = listMoveTarget(move, selectedCueRow_, cues);
    if (!target)
        return;
    selectedCueRow_ = *target;
    view_.selectRow(static_cast<int>(*target));
}

size_t SclViewController::numberOfRows() const {
    return csvA.sclDisplayArray.size();
}

const AttributedString& SclViewController::cellText(size_t row, size_t column) const {
    static const AttributedString empty;
    const auto& rows = csvA.sclDisplayArray;
    if (!sOTO.sclDsplyLoaded || row >= rows.size() || column >= rows[row].size())
        return empty;
    return rows[row][column];
}

std::vector<int> SclViewController::rowDividers(size_t row) const {
    return row < csvA.sclArray.size() ? groupDividerColumns() : std::vector<int>{};
}

// Negative columns and those past the last give false, and so do fixed and status columns. The
// selection methods rely on this to notice that they have run off either end of the items.
bool SclViewController::isNoteItemColumn(int column) const {
    return column >= 0 && static_cast<size_t>(column) < columns_.size() &&
           columns_[static_cast<size_t>(column)].kind == SclColumnKind::NoteItem;
}

// Changes only the stored cells; the caller reloads the table to make the change visible.
void SclViewController::setHighlight(int column, bool on) {
    if (column < 0)
        return;
    auto& rows = csvA.sclDisplayArray;
    // Cue rows only: the blank, to-do and done rows are never highlighted.
    const size_t cueRows = std::min(csvA.sclArray.size(), rows.size());
    for (size_t r = 0; r < cueRows; ++r) {
        if (static_cast<size_t>(column) >= rows[r].size())
            continue;
        rows[r][static_cast<size_t>(column)].modifyAll([on](TextAttributes& a) {
            if (on)
                a.background = highlight;
            else
                a.background.reset();
        });
    }
}

void SclViewController::clckdSCL(int selectedColumn) {
    if (isNoteItemColumn(selectedColumn)) {
        slctNoteItemClmn(selectedColumn);
        return;
    }
    // Any other column ends the item selection. lastClkdClmn_ keeps its old value, which is why
    // chooseNoteItemColumn asks this flag before it steps on from there.
    sOTO.noteItmSlctd = false;
    slctdNoteItemInt_ = noColumn;
    for (size_t j = 0; j < noteItemCount(); ++j)
        setHighlight(static_cast<int>(firstNoteItemColumn() + j), false);
    view_.reloadTable();
}

void SclViewController::chooseNoteItemColumn(int direction) {
    const int first = static_cast<int>(firstNoteItemColumn());
    // If items start at column 9 and there are 3, the last is 11, and a step right from there
    // reaches 12 and beeps. Without items last is first - 1, so neither starting point is an item
    // column and both directions beep.
    const int last = first + static_cast<int>(noteItemCount()) - 1;
    int k = direction < 0 ? last : first;
    if (sOTO.noteItmSlctd && isNoteItemColumn(lastClkdClmn_))
        k = lastClkdClmn_ + (direction < 0 ? -1 : 1);
    if (!isNoteItemColumn(k)) {
        view_.beep();
        return;
    }
    view_.selectColumn(k);
    slctNoteItemClmn(k);
}

void SclViewController::toggleNoteItemColumn(int current) {
    // A selection is cleared the way a click outside the items clears it, and then the view lets
    // go of its column too.
    if (sOTO.noteItmSlctd) {
        clckdSCL(noColumn);
        view_.selectColumn(noColumn);
        return;
    }
    const int k = isNoteItemColumn(current) ? current : static_cast<int>(firstNoteItemColumn());
    if (!isNoteItemColumn(k)) {
        view_.beep();
        return;
    }
    view_.selectColumn(k);
    slctNoteItemClmn(k);
}

void SclViewController::slctNoteItemClmn(int column) {
    // The old highlight goes before the new one comes; the other way round, choosing the same
    // column again would leave it without one.
    if (lastClkdClmn_ >= 0)
        setHighlight(lastClkdClmn_, false);
    setHighlight(column, true);
    lastClkdClmn_ = column;
    // Table column 11 is item 2 when the items start at column 9.
    slctdNoteItemInt_ = column - static_cast<int>(firstNoteItemColumn());
    sOTO.noteItmSlctd = true;
    view_.reloadTable();
}

// ---- note items ------------------------------------------------------------------------------------

bool SclViewController::noteItemSelected() const {
    if (!sOTO.noteItmSlctd || sNA.spNtArray.empty() || slctdNoteItemInt_ < 0)
        return false;
    // The position must be valid both in the count the columns were built from and in the labels
    // the first cue's note holds now.
    return static_cast<size_t>(slctdNoteItemInt_) < std::min(noteItemCount(), csvA.giveMeNoteHdrs().size());
}

// An item named tnVersionItemName can be moved like the others; this test serves to keep it from
// being removed.
bool SclViewController::tnVersionItemSlctd() const {
    const auto names = csvA.giveMeNoteHdrs();
    return slctdNoteItemInt_ >= 0 && static_cast<size_t>(slctdNoteItemInt_) < names.size() &&
           names[static_cast<size_t>(slctdNoteItemInt_)] == tnVersionItemName;
}

bool SclViewController::arrowKey(int direction, bool modifierHeld, bool editingText) {
    // False tells the caller that the key was not used here. Once these tests pass the key counts
    // as used, even if the move is then refused with a beep.
    if (!keyMonitor_ || !sOTO.noteItmSlctd || editingText || modifierHeld)
        return false;
    moveSlctdNoteItem(direction < 0 ? -1 : 1);
    return true;
}

void SclViewController::moveSlctdNoteItem(int direction) {
    // Copied now, because rebuild resets slctdNoteItemInt_ and the target is still needed
    // afterwards to find the item's new column.
    const int from = slctdNoteItemInt_, to = from + direction;
    if (!noteItemSelected() || !csvA.canMoveNoteItem(from, to)) {
        view_.beep();
        return;
    }
    // A run of moves is one undo step: the step is registered only when the last one is not a move.
    // It is registered once the move is known to go ahead, never for a refused one.
    UndoManager* undo = view_.undoManager();
    // Without an undo manager there is no last step to look at, so each move registers one.
    if (!undo || undo->undoActionName() != kMoveNoteItem) {
        sOTO.undoRedoType = kMoveNoteItem;
        NotificationCenter::defaultCenter().post(notification::regUndo);
    }
    csvA.moveNoteItem(from, to);
    rebuild();
    // The rebuild dropped the selection, so the item is selected again at its new place and the
    // next arrow key moves the same one. An item moved to position 1 is in column 10 if items
    // start at 9.
    const int k = to + static_cast<int>(firstNoteItemColumn());
    if (!isNoteItemColumn(k))
        return;
    view_.selectColumn(k);
    slctNoteItemClmn(k);
}

void SclViewController::dltSlctdNteItm() {
    // Acts only on a note-item column the user selected, never on a position left from earlier rows.
    if (!noteItemSelected() || tnVersionItemSlctd()) {
        view_.beep();
        return;
    }
    // The step is posted while the notes still hold the item. Unlike a run of moves, each removal
    // registers a step of its own.
    sOTO.undoRedoType = kRemoveNoteItem;
    NotificationCenter::defaultCenter().post(notification::regUndo);
    csvA.deleteNoteItem(slctdNoteItemInt_);
    sOTO.noteItmSlctd = false;
    rebuild();
}

// ---- commands --------------------------------------------------------------------------------------

bool SclViewController::validateMenuItem(int tag) const {
    switch (tag) {
    case sclmenu::RemoveNoteItem:
    case sclmenu::CntxtRemoveNoteItem:
        // The same two conditions that dltSlctdNteItm tests, so the menu offers the removal just
        // when the command would go ahead.
        return noteItemSelected() && !tnVersionItemSlctd();
    case 55:
    case 58:
    case sclmenu::AddNoteItem:
    case sclmenu::NewCue:
    case sclmenu::MasterCueList:
    case sclmenu::ProjectManagement:
    case sclmenu::Instrumentation:
    case sclmenu::ExportCsv:
        // Unavailable while a note-item column is selected; a tag not listed here stays enabled.
        return !sOTO.noteItmSlctd;
    default:
        return true;
    }
}

// Like the commands below, this needs the spotting-notes delegate; while none is set it does
// nothing, without a beep.
void SclViewController::addNoteItem() {
    if (SnVcStuff* sn = sNA.snDelegate)
        sn->showAddNoteItem();
}

void SclViewController::newCue() {
    if (SnVcStuff* sn = sNA.snDelegate)
        sn->showView();
}

void SclViewController::mstrQList() {
    if (SnVcStuff* sn = sNA.snDelegate)
        sn->showMqlView();
}

void SclViewController::prjctMngmnt() {
    if (SnVcStuff* sn = sNA.snDelegate)
        sn->showWfView();
}

void SclViewController::instrmnt() {
    if (SnVcStuff* sn = sNA.snDelegate)
        sn->showInstrmntView();
}

} // namespace tavrine
