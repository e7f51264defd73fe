// The project-management window's lifecycle, table data, keyboard moves and commands. The task editor
// (clicks, Enter) is in WfTaskEditor.cpp.

#include "projects/WrkFloViewController.h"

#include "platform/UndoManager.h"
#include "projects/CalendarStore.h"
#include "projects/WfCalendar.h"
#include "projects/WfCommands.h"
#include "projects/WfMenuTags.h"
#include "projects/WfUndo.h"
#include "projects/WorkFlowArrays.h"
#include "state/NotificationNames.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"

namespace tavrine {

namespace {
// The sign is tested before the cast: -1 stands for "no row" in this class, and cast to `size_t`
// it would become a huge number. With a count of 0 no index passes.
bool within(int index, size_t count) {
    return index >= 0 && static_cast<size_t>(index) < count;
}
} // namespace

WrkFloViewController::WrkFloViewController(WfView& view) : view_(view) {}

WrkFloViewController::~WrkFloViewController() {
    // A controller loaded later takes `wfDelegate` over in `viewDidLoad`, so the pointer is
    // cleared only while it still names this one. Left set, it would dangle.
    if (wFA.wfDelegate == this)
        wFA.wfDelegate = nullptr;
}

void WrkFloViewController::viewDidLoad() {
    wFA.wfDelegate = this;
    sOTO.wfDsplysLoaded = false;
    // The layout check may rebuild the task rows, so it comes before the counting and before the
    // editor is blanked.
    wFA.checkTaskLayout();
    wFA.countTsks();
    wFA.zeroBnryTeam();
    auto& center = NotificationCenter::defaultCenter();
    // Both handlers capture `this`, so their tokens are kept in a member and go away with the
    // controller.
    observers_.push_back(
        center.addObserver(notification::updateMe, [this](const Notification&) { updateWfVc(); }));
    observers_.push_back(
        center.addObserver(notification::closingFile, [this](const Notification&) { wfClose(); }));
    blankEditor();
}

void WrkFloViewController::viewWillAppear() {
    if (sOTO.qsCount > 0)
        view_.rebuildCueColumns();
    view_.setWorkprint(sOTO.wrkPrntInfo);
    // The display cells are built here until the window has really been shown once;
    // `viewDidAppear` then sets `wfHasOpnd`, and later showings skip this work.
    if (!sOTO.wfHasOpnd) {
        wFA.makeQsTsksDsply();
        wFA.makeGlbTsksDsply();
        wFA.styleQsTsksDsply();
        wFA.styleGlbTsksDsply();
    }
    // While `instantiateWf` is set the window is only being made. Leaving here keeps
    // `wfDsplysLoaded` false, so the task and global cells read as empty, and `viewDidAppear`
    // takes the window off the screen again.
    if (sOTO.instantiateWf)
        return;
    // Raised before the reload below, because `taskCellText` and `globalCellText` return empty
    // text while it is false.
    sOTO.wfDsplysLoaded = true;
    // Every showing loads all three tables from the models: the window is made before the document's
    // file is read, and a refresh shows it again through here.
    reloadAll();
}

void WrkFloViewController::viewDidAppear() {
    if (sOTO.instantiateWf) {
        view_.orderOut();
        // The flag is used up by this first pass, so the next showing goes the whole way through
        // both appear methods.
        sOTO.instantiateWf = false;
        return;
    }
    // Each list gets its base styling first and the highlight of its completed tasks after it. The
    // tables are reloaded only once both lists are finished.
    wFA.styleQsTsksDsply();
    wFA.hiliteDoneQsTsks();
    wFA.styleGlbTsksDsply();
    wFA.hiliteDoneGlbTsks();
    sOTO.wfHasOpnd = true;
    view_.reloadTable(WfTable::Tasks);
    view_.reloadTable(WfTable::Globals);
    // A reload drops the tables' selection: rows picked in a window shown again while open stay picked.
    view_.selectRow(WfTable::Team, slctdTmTblRow);
    view_.selectRow(WfTable::Tasks, slctdWfTblRow);
    view_.selectRow(WfTable::Globals, slctdGlbTblRow_);
}

void WrkFloViewController::viewWillDisappear() {
    clearWfSlctn();
    clearGlblSlctn();
    blankEditor();
    view_.saveFrame();
}

void WrkFloViewController::viewDidDisappear() {
    // From here the cell methods return empty text until `viewWillAppear` raises the flag again.
    sOTO.wfDsplysLoaded = false;
}

void WrkFloViewController::updateWfVc() {
    wFA.checkTaskLayout();
    wFA.reloadTskNames();
    // The working rows and picked rows name positions of the lists before the change: drop them.
    deselectAllTbls();
    blankEditor();
    if (view_.isVisible()) {
        // The cells read as empty until the refreshed window passes through `viewWillAppear`,
        // which raises the flag and reloads the tables. A hidden window needs none of this, since
        // its next showing takes the same route.
        sOTO.wfDsplysLoaded = false;
        view_.reloadInPlace();
    }
}

void WrkFloViewController::wfOrderOut() {
    sOTO.wfDsplysLoaded = false;
    view_.orderOut();
}

void WrkFloViewController::wfClose() {
    sOTO.wfDsplysLoaded = false;
    view_.closeWindow();
}

std::string WrkFloViewController::windowTitle(const std::string& displayName) {
    return (sOTO.prdctnInfo.empty() ? displayName : sOTO.prdctnInfo) + ": Project Management";
}

// ---- table data ---------------------------------------------------------------------------------------

int WrkFloViewController::rowCount(WfTable table) const {
    switch (table) {
    case WfTable::Team:
        return static_cast<int>(wFA.teamArray.size());
    case WfTable::Tasks:
        // The rows are counted from the built display cells, not from the task names, so the table
        // does not ask for a row that has no cells yet.
        return static_cast<int>(wFA.tsksQsDisplayArray.size());
    case WfTable::Globals:
        // The smaller of the count and the built cells wins, and a negative count is taken as 0. A
        // count of 5 with 3 cells built gives 3 rows.
        return static_cast<int>(std::min<size_t>(static_cast<size_t>(std::max<int64_t>(wFA.glbTskCount, 0)),
                                                 wFA.globTsksDsplyArray.size()));
    }
    return 0;
}

std::string WrkFloViewController::memberText(int row, int column) const {
    if (!within(row, wFA.teamArray.size()) || column < 0)
        return {};
    // A column past the end of the row needs no test here, as `taskCell` answers it with the empty
    // text.
    return taskCell(wFA.teamArray[static_cast<size_t>(row)], static_cast<size_t>(column));
}

WrkFloViewController::CheckCell WrkFloViewController::memberCheck(int row) const {
    if (!wFA.anyTskSlct)
        return {};
    // The working assignment: the loaded task's own, or the group's, which starts with no member.
    const std::string a = wFA.fitToTeam(wFA.bnryTeam);
    // With `a` as "010", row 1 is ticked and rows 0 and 2 are not. A row past the end is unticked
    // too, but every box is enabled while a task is loaded.
    return {within(row, a.size()) && a[static_cast<size_t>(row)] == '1', true};
}

AttributedString WrkFloViewController::taskCellText(int row, int cue) const {
    if (!sOTO.wfDsplysLoaded || !within(row, wFA.tsksQsDisplayArray.size()))
        return {};
    const auto& cells = wFA.tsksQsDisplayArray[static_cast<size_t>(row)];
    return within(cue, cells.size()) ? cells[static_cast<size_t>(cue)] : AttributedString();
}

AttributedString WrkFloViewController::globalCellText(int row) const {
    if (!sOTO.wfDsplysLoaded || !within(row, wFA.globTsksDsplyArray.size()))
        return {};
    return wFA.globTsksDsplyArray[static_cast<size_t>(row)];
}

std::vector<std::string> WrkFloViewController::cueColumns() const {
    return WorkFlowArrays::cueIds();
}

AttributedString WrkFloViewController::cueHeader(int cue) const {
    const size_t line = static_cast<size_t>(std::max(cue, 0)) * snGrid::LinesPerCue;
    if (cue >= 0 && line < sNA.snDsplyArray.size() && !sNA.snDsplyArray[line].empty())
        return sNA.snDsplyArray[line][0];
    const auto ids = cueColumns();
    return within(cue, ids.size()) ? AttributedString(ids[static_cast<size_t>(cue)]) : AttributedString();
}

bool WrkFloViewController::isTimingNotesRow(int row) const {
    return within(row, wFA.justTsksArray.size()) &&
           wFA.justTsksArray[static_cast<size_t>(row)] == kTimingNotesTask;
}

// Only an Alt-click picks a row; a plain click is refused here and goes to the editor instead. The
// timing-notes row is refused even with Alt held, so a click cannot pick it for a move or a
// removal.
bool WrkFloViewController::shouldSelectRow(WfTable table, int row, bool altHeld) const {
    if (table == WfTable::Tasks && isTimingNotesRow(row))
        return false;
    return altHeld;
}

// ---- keys ---------------------------------------------------------------------------------------------

bool WrkFloViewController::wfKeyDown(bool upArrow, bool downArrow, bool altHeld) {
    if (!altHeld || (!upArrow && !downArrow))
        return false;
    if (upArrow) {
        // Row 0 has no place above it, and -1 (nothing picked) fails the same test. The global
        // pick is tried only when no cue-based task can move.
        if (slctdWfTblRow > 0) {
            moveTaskRow(WfTable::Tasks, slctdWfTblRow, -1);
            return true;
        }
        if (slctdGlbTblRow_ > 0) {
            moveTaskRow(WfTable::Globals, slctdGlbTblRow_, -1);
            return true;
        }
        return false;
    }
    // Here -1 needs its own test, because it would pass the comparison with the last row. With 4
    // tasks, rows 0 to 2 can move down and row 3 cannot.
    if (slctdWfTblRow != -1 && slctdWfTblRow < wFA.qTaskCount - 1) {
        moveTaskRow(WfTable::Tasks, slctdWfTblRow, +1);
        return true;
    }
    if (slctdGlbTblRow_ != -1 && slctdGlbTblRow_ < wFA.glbTskCount - 1) {
        moveTaskRow(WfTable::Globals, slctdGlbTblRow_, +1);
        return true;
    }
    return false;
}

void WrkFloViewController::moveTaskRow(WfTable table, int row, int step) {
    const bool global = table == WfTable::Globals;
    const std::string name = global ? "Move Global Task" : "Move Task";
    sOTO.undoRedoType = name;
    // A run of moves of one kind is one step, which restores the order from before the run.
    UndoManager* undo = wfUndoManager();
    // The undo copy has to be taken before the rows move. Going from cue-based to global tasks
    // changes the name, so it starts a new step; without an undo manager `wfCallUndo` runs on
    // every move.
    if (!undo || undo->undoActionName() != name)
        wfCallUndo();
    const int moved = row + step;
    if (global)
        wFA.moveGlbTask(static_cast<size_t>(row), step);
    else
        wFA.moveQsTask(static_cast<size_t>(row), step);
    if (!wFA.wfDelegate)
        wfCleanUp();
    // Selecting comes after any refresh, because a reload drops the table's selection. The stored
    // pick follows the task, so repeated Alt+Down carries the same one on: from row 1 to 2, then
    // to 3.
    view_.selectRow(table, moved);
    (global ? slctdGlbTblRow_ : slctdWfTblRow) = moved;
}

// ---- commands -----------------------------------------------------------------------------------------

bool WrkFloViewController::validateMenuItem(int tag) const {
    switch (tag) {
    case wftag::RemoveMember:
    case wftag::EditMember:
    case wftag::CntxtRemoveMember:
    case wftag::CntxtEditMember:
        return !wFA.teamArray.empty() && slctdTmTblRow != -1;
    case wftag::RemoveTask:
    case wftag::CntxtRemoveTask:
        return !wFA.allQsTsksArray.empty() && slctdWfTblRow != -1;
    case wftag::RemoveGlobal:
    case wftag::CntxtRemoveGlobal:
        return !wFA.mstrGlblTaskArray.empty() && slctdGlbTblRow_ != -1;
    case wftag::EditTask:
        // The edit flag and the picked row must belong to the same kind of task: `wftskEdit` with
        // only a global row picked leaves the command off.
        return (wFA.wftskEdit && slctdWfTblRow != -1) || (wFA.glbTskEdit && slctdGlbTblRow_ != -1);
    default:
        return true;
    }
}

void WrkFloViewController::dltSlctdMmbr() {
    // The `tavrine::` prefix is needed, since the bare name would find this method itself. When
    // the free function reports false, the pick and the button title stay as they are.
    if (!tavrine::dltSlctdMmbr(slctdTmTblRow))
        return;
    slctdTmTblRow = -1;
    view_.setMemberButtonTitle("Add Team Member");
}

void WrkFloViewController::dltSlctdTsk() {
    if (tavrine::dltSlctdTsk(slctdWfTblRow))
        slctdWfTblRow = -1;
}

void WrkFloViewController::dltSlctdGlbl() {
    tavrine::dltSlctdGlbl(slctdGlbTblRow_, GlobalRemoval::FromWindow);
}

void WrkFloViewController::addTeamBttn() {
    clearWfSlctn();
    clearGlblSlctn();
    view_.openMemberSheet();
}

void WrkFloViewController::addTaskBttn() {
    clearWfSlctn();
    clearGlblSlctn();
    view_.openTaskSheet();
}

void WrkFloViewController::rqstClndrAccess() {
    // Turns away both "nobody picked" (-1) and a pick beyond the end of the team, so the cast
    // below is in range.
    if (!within(slctdTmTblRow, wFA.teamArray.size()))
        return;
    CalendarExportContext context;
    // The same choice as in `windowTitle`: the production text, or the document's name when that
    // is empty.
    context.production = sOTO.prdctnInfo.empty() ? view_.documentName() : sOTO.prdctnInfo;
    context.now = view_.now();
    context.path = calendarFilePath();
    exportTasksToCalendar(static_cast<size_t>(slctdTmTblRow), context);
}

// ---- callbacks of the model ---------------------------------------------------------------------------

void WrkFloViewController::loadTeamData() {
    view_.setMemberButtonTitle("Add Team Member");
    view_.reloadTable(WfTable::Team);
}

void WrkFloViewController::loadWfData() {
    view_.setTaskButtonTitle("Add Task");
    view_.reloadTable(WfTable::Tasks);
}

void WrkFloViewController::loadGlblData() {
    view_.setTaskButtonTitle("Add Task");
    view_.reloadTable(WfTable::Globals);
}

// Drops the picks in the tables and shows the editor with its note open for typing; it sets no
// button title itself.
void WrkFloViewController::changeTmBttnTitle() {
    deselectAllTbls();
    editor_.noteEditable = true;
    showEditor();
}

void WrkFloViewController::changeTskBttnTitle() {
    changeTmBttnTitle();
}

void WrkFloViewController::wfCleanUp() {
    // The tables read the display cells, so these are brought up to date before the reload.
    wFA.cleanUpDisplays();
    reloadAll();
    editor_.noteEditable = true;
    showEditor();
}

void WrkFloViewController::reloadAll() {
    view_.reloadTable(WfTable::Team);
    view_.reloadTable(WfTable::Tasks);
    view_.reloadTable(WfTable::Globals);
}

} // namespace tavrine
