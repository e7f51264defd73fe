// The task editor of the project-management window. A plain click loads one cue-task cell or global
// task; Shift-clicks gather more cue-task cells into a group; Enter writes what the user set in the
// editor into every gathered row as one undo step. A group starts blank, so Enter writes into it only
// the parts the user set after gathering (members, note, due, completed); every other part of each
// cell stays its own.

#include "projects/WrkFloViewController.h"

#include "instrumentation/InstrumentationArrays.h"
#include "projects/WfUndo.h"
#include "projects/WorkFlowArrays.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"

namespace tavrine {

namespace {

// Also turns away -1, the value the row fields use for "no row selected", before the index is cast
// to an unsigned type.
bool within(int index, size_t count) {
    return index >= 0 && static_cast<size_t>(index) < count;
}

AttributedString redHighlight(AttributedString cell) {
    cell.modifyAll([](TextAttributes& attrs) { attrs.background = wfhilite::Red; });
    return cell;
}

// Returns by reference, so the answer for a line or cell outside the grid is a static empty string
// that outlives the call.
const AttributedString& gridCell(size_t line, size_t cell) {
    static const AttributedString none;
    if (line < sNA.snDsplyArray.size() && cell < sNA.snDsplyArray[line].size())
        return sNA.snDsplyArray[line][cell];
    return none;
}

// Lets a row that was never given a flag compare equal to one that holds the "no" flag, so
// editUndoName does not see a change between them.
std::string orEmptyFlag(const std::string& flag, const std::string& empty) {
    return flag.empty() ? empty : flag;
}

} // namespace

// Drops the selected cell or group and resets the due and completed flags, but leaves `touched_`,
// the note and the other editor fields alone. A caller follows it with blankEditor, or loads
// another row, when those must go too. The restyle comes before the highlighting of completed
// tasks, which is laid on top of it.
void WrkFloViewController::clearWfSlctn() {
    wFA.styleQsTsksDsply();
    wFA.hiliteDoneQsTsks();
    wFA.clearBnryTeam();
    // The gathered cells go with the selection: a later Shift-click starts no stale group, and no
    // Enter writes by indexes of another moment.
    wFA.multTsksQsRowsArr.clear();
    wfSlct = false;
    dueStrng = wfflag::DueNo;
    cmpltdStrng = wfflag::DoneNo;
    editor_.doneEnabled = false;
    slctdTmTblRow = -1;
    slctdWfTblRow = -1;
    showEditor();
    view_.reloadTable(WfTable::Tasks);
    view_.reloadTable(WfTable::Team);
}

// The counterpart of clearWfSlctn for global tasks. It does not touch the gathered cue-task cells,
// so a Shift-click can call it and keep its group.
void WrkFloViewController::clearGlblSlctn() {
    wFA.styleGlbTsksDsply();
    wFA.hiliteDoneGlbTsks();
    wFA.clearBnryTeam();
    globSel = false;
    dueStrng = wfflag::DueNo;
    cmpltdStrng = wfflag::DoneNo;
    editor_.doneEnabled = false;
    slctdGlbTblRow_ = -1;
    showEditor();
    view_.reloadTable(WfTable::Globals);
    view_.reloadTable(WfTable::Team);
}

// Resets the whole editor face, which also disables Enter, and forgets what the user had touched.
// It leaves `wfSlct`, `globSel` and the gathered rows as they are, so callers with a selection
// clear that first.
void WrkFloViewController::blankEditor() {
    editor_ = WfEditorFace{};
    wFA.anyTskSlct = false;
    touched_ = {};
    showEditor();
    view_.reloadTable(WfTable::Team);
}

// Clears the selection of all three tables and both task edit modes. `wFA.mmbrEdit`,
// `wFA.anyTskSlct` and the loaded editor text stay, which is why callers go on to blankEditor and
// teamTableClkd resets the member mode itself.
void WrkFloViewController::deselectAllTbls() {
    clearWfSlctn();
    clearGlblSlctn();
    view_.selectRow(WfTable::Tasks, -1);
    view_.selectRow(WfTable::Team, -1);
    view_.selectRow(WfTable::Globals, -1);
    view_.setTaskButtonTitle("Add Task");
    wFA.glbTskEdit = false;
    wFA.wftskEdit = false;
    view_.setMemberButtonTitle("Add Team Member");
    slctdTmTblRow = -1;
    slctdWfTblRow = -1;
    slctdGlbTblRow_ = -1;
}

// Puts the window in member edit mode and marks the tasks of that member in both task tables. The
// row is cast to an unsigned index unchecked, so the caller must have tested it against
// `teamArray`, as teamTableClkd does.
void WrkFloViewController::pickMember(int row) {
    slctdTmTblRow = row;
    view_.selectRow(WfTable::Tasks, -1);
    slctdWfTblRow = -1;
    view_.selectRow(WfTable::Globals, -1);
    slctdGlbTblRow_ = -1;
    view_.selectRow(WfTable::Team, row);
    view_.setTaskButtonTitle("Add Task");
    view_.setMemberButtonTitle("Edit Team Member");
    wFA.mmbrEdit = true;
    wFA.tmRow = row;
    wFA.styleQsTsksDsply();
    wFA.hiliteMmbrQsTsks(static_cast<size_t>(row));
    view_.reloadTable(WfTable::Tasks);
    wFA.styleGlbTsksDsply();
    wFA.hiliteMmbrGlbTsks(static_cast<size_t>(row));
    view_.reloadTable(WfTable::Globals);
}

// Alt-click picks a member for editing only while no task is loaded. With a task loaded, or
// without Alt, a click deselects everything and blanks the editor.
void WrkFloViewController::teamTableClkd(int row, bool altHeld) {
    if (altHeld && within(row, wFA.teamArray.size()) && !wFA.anyTskSlct) {
        pickMember(row);
        return;
    }
    deselectAllTbls();
    blankEditor();
    wFA.mmbrEdit = false;
    view_.reloadTable(WfTable::Team);
}

// Fills the editor from one stored row, for cue tasks and global tasks alike. It sets every flag
// and date that clearWfSlctn and clearGlblSlctn reset, so the callers must clear first and load
// afterwards.
void WrkFloViewController::loadTaskRow(const std::vector<std::string>& row) {
    editor_.dueEnabled = true;
    editor_.noteShown = true;
    editor_.noteEditable = true;
    editor_.note = taskCell(row, wftask::Note);
    editor_.enterEnabled = true;
    wFA.anyTskSlct = true;
    const std::string& assignment = taskCell(row, wftask::Assignment);
    // A row without an assignment starts with nobody ticked: in a team of three, "" becomes "000"
    // and "01" becomes "010".
    wFA.bnryTeam = assignment.empty() ? wFA.zeroAssignment() : wFA.fitToTeam(assignment);
    const text::TimePoint now = view_.now();
    dueStrng = taskCell(row, wftask::Due);
    const bool due = dueStrng == wfflag::DueYes;
    // The completed box is enabled only for a task stored as due.
    editor_.dueOn = editor_.dueDateShown = editor_.doneEnabled = due;
    // A missing or unreadable date shows the present time. That is display only: Enter writes a
    // date only once its part is touched.
    editor_.dueDate = WorkFlowArrays::txtToDate(taskCell(row, wftask::DueDate)).value_or(now);
    cmpltdStrng = taskCell(row, wftask::Completed);
    editor_.doneOn = editor_.doneDateShown = cmpltdStrng == wfflag::DoneYes;
    editor_.doneDate = WorkFlowArrays::txtToDate(taskCell(row, wftask::CompletedDate)).value_or(now);
    // Loading is no user input. With nothing touched, Enter finds no difference and registers no
    // undo step.
    touched_ = {};
}

// Alt-click picks a whole task row for the task sheet, a plain click loads one cell into the
// editor, and Shift-click adds a cell to the group that a plain click began.
void WrkFloViewController::clkdWfCell(int row, int column, bool altHeld, bool shiftHeld) {
    const size_t n = WorkFlowArrays::cueCount();
    if (altHeld) {
        if (isTimingNotesRow(row)) {
            deselectAllTbls();
            blankEditor();
            return;
        }
        // With a task already loaded, Alt-click only deselects; a second Alt-click is then needed
        // to pick the row.
        if (wFA.anyTskSlct) {
            deselectAllTbls();
        } else if (within(row, wFA.justTsksArray.size())) {
            slctdWfTblRow = row;
            wFA.wftskEdit = true;
            wFA.glbTskEdit = false;
            wFA.mmbrEdit = false;
            wFA.wfOrGlbRow = row;
            view_.setTaskButtonTitle("Edit Task");
            view_.setMemberButtonTitle("Add Team Member");
            view_.selectRow(WfTable::Team, -1);
            slctdTmTblRow = -1;
            view_.selectRow(WfTable::Globals, -1);
            slctdGlbTblRow_ = -1;
            view_.selectRow(WfTable::Tasks, row);
        }
        blankEditor();
        return;
    }
    view_.setTaskButtonTitle("Add Task");
    wFA.wftskEdit = false;
    const bool group = shiftHeld;
    // Shift needs a first cell from a plain click. Without one there is no group to extend, so the
    // click just clears the selection and the editor.
    if (group && wFA.multTsksQsRowsArr.empty()) {
        clearWfSlctn();
        clearGlblSlctn();
        blankEditor();
        return;
    }
    // The group path must not call clearWfSlctn, which would empty `multTsksQsRowsArr` and so lose
    // the cells gathered so far.
    if (group)
        clearGlblSlctn();
    else {
        clearWfSlctn();
        clearGlblSlctn();
    }
    clkdRow = row;
    clkdClmn = column;
    // Task rows are stored task by task with one row per cue: with 4 cues, table row 2 and column
    // 1 mean index 2 * 4 + 1 = 9, so at least 10 stored rows are needed for a hit.
    const bool hit = within(row, wFA.justTsksArray.size()) && within(column, n) &&
                     static_cast<size_t>(row) * n + static_cast<size_t>(column) < wFA.allQsTsksArray.size() &&
                     within(row, wFA.tsksQsDisplayArray.size());
    wfSlct = hit;
    // A miss during a Shift-click also drops the whole group, because clearWfSlctn empties it.
    if (!hit) {
        clearWfSlctn();
        clearGlblSlctn();
        blankEditor();
        return;
    }
    rowForClkd = row * static_cast<int>(n) + column;
    const WfTaskRow& task = wFA.allQsTsksArray[static_cast<size_t>(rowForClkd)];
    // The first entry is the index into `allQsTsksArray` as text, which workingIndexes later turns
    // back into a number.
    const std::vector<std::string> working{std::to_string(rowForClkd), taskCell(task, wftask::Assignment)};
    auto& cells = wFA.tsksQsDisplayArray[static_cast<size_t>(row)];
    // The cell is built anew from the plain task name, so its earlier styling goes. Cells gathered
    // before keep their red, since the group path does not restyle the table.
    if (within(column, cells.size()))
        cells[static_cast<size_t>(column)] = redHighlight(AttributedString(taskCell(task, wftask::Name)));
    if (group) {
        wFA.multTsksQsRowsArr.push_back(working);
        wFA.clearBnryTeam();
        // The group starts blank: no member, not due, not completed, no note.
        editor_.dueOn = editor_.dueDateShown = false;
        dueStrng = wfflag::DueNo;
        editor_.doneOn = editor_.doneDateShown = editor_.doneEnabled = false;
        cmpltdStrng = wfflag::DoneNo;
        editor_.noteShown = editor_.noteEditable = true;
        editor_.note.clear();
        // Each Shift-click forgets what was set before it. A note typed after the second cell is
        // therefore lost when a third is added.
        touched_ = {};
    } else {
        // A plain click starts a group of one, which is also what lets a following Shift-click
        // extend it.
        wFA.multTsksQsRowsArr = {working};
        editor_.cueId = gridCell(static_cast<size_t>(column) * snGrid::LinesPerCue, 0);
        editor_.title = gridCell(static_cast<size_t>(column) * snGrid::LinesPerCue, 3);
        editor_.task = taskCell(task, wftask::Name);
        loadTaskRow(task);
    }
    wfSlct = true;
    showEditor();
    view_.reloadTable(WfTable::Tasks);
    view_.reloadTable(WfTable::Team);
}

// Global tasks load one at a time, with no group. As for cue tasks, Alt-click picks the row for
// the task sheet and a plain click fills the editor.
void WrkFloViewController::clkdGlblCell(int row, bool altHeld) {
    if (altHeld) {
        view_.setMemberButtonTitle("Add Team Member");
        if (wFA.anyTskSlct) {
            deselectAllTbls();
        } else if (within(row, wFA.mstrGlblTaskArray.size())) {
            view_.setTaskButtonTitle("Edit Task");
            slctdGlbTblRow_ = row;
            wFA.glbTskEdit = true;
            wFA.wftskEdit = false;
            wFA.mmbrEdit = false;
            wFA.wfOrGlbRow = row;
            view_.selectRow(WfTable::Team, -1);
            slctdTmTblRow = -1;
            view_.selectRow(WfTable::Tasks, -1);
            slctdWfTblRow = -1;
            view_.selectRow(WfTable::Globals, row);
        }
        blankEditor();
        return;
    }
    deselectAllTbls();
    glbClkdRow = row;
    // Set after deselectAllTbls, which resets `globSel` to false. Enter relies on `globSel` and
    // `glbClkdRow` together to find the row.
    globSel = within(row, wFA.mstrGlblTaskArray.size());
    if (!globSel) {
        clearWfSlctn();
        clearGlblSlctn();
        blankEditor();
        return;
    }
    const WfTaskRow& task = wFA.mstrGlblTaskArray[static_cast<size_t>(row)];
    // Unlike a cue-task cell, this one keeps its display text and other attributes and only
    // changes its background.
    if (within(row, wFA.globTsksDsplyArray.size()))
        wFA.globTsksDsplyArray[static_cast<size_t>(row)] =
            redHighlight(wFA.globTsksDsplyArray[static_cast<size_t>(row)]);
    editor_.cueId = AttributedString(wFA.glbTtl);
    editor_.title = AttributedString(sOTO.prdctnInfo);
    editor_.task = taskCell(task, wftask::Name);
    loadTaskRow(task);
    showEditor();
    view_.reloadTable(WfTable::Globals);
    view_.reloadTable(WfTable::Team);
}

// Ticking stamps the present time as the due date. Unticking also marks the completed part as
// touched, so Enter writes "not completed" with an empty date into every gathered row, even if the
// user never clicked the completed box.
void WrkFloViewController::dueChkBoxChngd(bool on) {
    touched_.due = true;
    editor_.dueOn = editor_.dueDateShown = on;
    dueStrng = on ? wfflag::DueYes : wfflag::DueNo;
    if (on) {
        editor_.dueDate = view_.now();
    } else {
        // Not due cannot be completed.
        touched_.done = true;
        editor_.doneOn = editor_.doneEnabled = editor_.doneDateShown = false;
        cmpltdStrng = wfflag::DoneNo;
    }
    showEditor();
}

void WrkFloViewController::cmpltdChkBoxChngd(bool on) {
    touched_.done = true;
    editor_.doneOn = editor_.doneDateShown = on;
    cmpltdStrng = on ? wfflag::DoneYes : wfflag::DoneNo;
    if (on)
        editor_.doneDate = view_.now();
    showEditor();
}

// A date equal to the one shown is no edit and leaves `touched_` alone. A new date while the due
// box is off counts as touched, but committedRow then still stores an empty date.
void WrkFloViewController::dueDateChngd(text::TimePoint date) {
    if (editor_.dueDate == date)
        return;
    editor_.dueDate = date;
    touched_.due = true;
}

void WrkFloViewController::cmpltdDateChngd(text::TimePoint date) {
    if (editor_.doneDate == date)
        return;
    editor_.doneDate = date;
    touched_.done = true;
}

void WrkFloViewController::noteChngd(const std::string& note) {
    if (editor_.note == note)
        return;
    editor_.note = note;
    touched_.note = true;
}

// The team may have changed size since `bnryTeam` was filled, so everything is fitted before the
// index is tested. In a team of four, ticking member 2 turns "0000" into "0010".
void WrkFloViewController::doClkd(int memberRow, bool on) {
    tmClkdRow = memberRow;
    tmClkdClmn = 0;
    wFA.fitAllToTeam();
    if (!within(memberRow, wFA.bnryTeam.size()))
        return;
    wFA.bnryTeam[static_cast<size_t>(memberRow)] = on ? '1' : '0';
    touched_.assignment = true;
}

// ---- the keyboard ---------------------------------------------------------------------------------------

bool WrkFloViewController::holdsUnenteredWork() const {
    // A group of two or more cells counts as work even when nothing is set yet, since loading
    // another cell would throw the gathering away.
    return (wfSlct && wFA.multTsksQsRowsArr.size() > 1) || !editUndoName().empty();
}

// Moving the selection loads the new cell as a plain click would. Because that click discards the
// group and all touched values, nothing loads while there is unentered work.
void WrkFloViewController::keyboardMovedTo(WfTable table, int row, int column) {
    // A plain click in the member table deselects everything: no cell there loads.
    if (table == WfTable::Team || holdsUnenteredWork())
        return;
    if (table == WfTable::Tasks)
        clkdWfCell(row, column, false, false);
    else
        clkdGlblCell(row, false);
}

// Goes through doClkd, so a keyboard toggle marks the assignment as touched just like a mouse
// click. Returns false, changing nothing, when the box is disabled.
bool WrkFloViewController::toggleMember(int row) {
    const CheckCell box = memberCheck(row);
    if (!box.enabled)
        return false;
    doClkd(row, !box.on);
    view_.reloadTable(WfTable::Team);
    return true;
}

// Return commits while Enter is enabled; otherwise it acts as a plain click and deselects
// everything.
void WrkFloViewController::teamTableReturn(int row) {
    if (editor_.enterEnabled)
        enterBttnClkd();
    else
        teamTableClkd(row, false);
}

// ---- Enter --------------------------------------------------------------------------------------------

std::vector<size_t> WrkFloViewController::workingIndexes() const {
    // Each stored index is tested against the present array: with 12 rows, "9" is kept and "40" is
    // skipped. A cell gathered twice appears twice, which does no harm because writing the same
    // parts again gives the same row.
    std::vector<size_t> indexes;
    for (const auto& working : wFA.multTsksQsRowsArr) {
        const auto i = working.empty() ? std::nullopt : text::parseInt(working[0]);
        if (i && *i >= 0 && static_cast<size_t>(*i) < wFA.allQsTsksArray.size())
            indexes.push_back(static_cast<size_t>(*i));
    }
    return indexes;
}

// Builds the row Enter would store without changing anything, so editUndoName can compare it first
// and enterBttnClkd can then write the same result. Untouched parts come from the stored row.
std::vector<std::string> WrkFloViewController::committedRow(const std::vector<std::string>& stored) const {
    WfTaskRow row = stored;
    // Only ever lengthens the row, so that every cell index used below exists.
    row.resize(std::max(row.size(), wftask::CellCount));
    if (touched_.assignment)
        row[wftask::Assignment] = wFA.fitToTeam(wFA.bnryTeam);
    if (touched_.note)
        row[wftask::Note] = editor_.note;
    // Flag and date are written as a pair: with the box off, the old date is erased along with the
    // flag.
    if (touched_.due) {
        row[wftask::Due] = dueStrng;
        row[wftask::DueDate] = editor_.dueOn ? WorkFlowArrays::dateToTxt(editor_.dueDate) : std::string();
    }
    if (touched_.done) {
        row[wftask::Completed] = cmpltdStrng;
        row[wftask::CompletedDate] =
            editor_.doneOn ? WorkFlowArrays::dateToTxt(editor_.doneDate) : std::string();
    }
    return row;
}

// A dry run of Enter: compares every selected row with its committedRow and names the undo step
// after what differs. An empty name means that nothing would change.
std::string WrkFloViewController::editUndoName() const {
    std::vector<const WfTaskRow*> candidates;
    if (wfSlct)
        for (size_t i : workingIndexes())
            candidates.push_back(&wFA.allQsTsksArray[i]);
    else if (globSel && within(glbClkdRow, wFA.mstrGlblTaskArray.size()))
        candidates.push_back(&wFA.mstrGlblTaskArray[static_cast<size_t>(glbClkdRow)]);
    bool assignment = false, due = false, done = false;
    // Compares assignments at team size, so in a team of three an empty one and "000" count as the
    // same.
    auto members = [](const std::string& a) { return a.empty() ? wFA.zeroAssignment() : wFA.fitToTeam(a); };
    for (const WfTaskRow* stored : candidates) {
        const WfTaskRow now = committedRow(*stored);
        const auto cell = [&](size_t k) { return taskCell(*stored, k); };
        assignment = assignment || members(cell(wftask::Assignment)) != members(now[wftask::Assignment]) ||
                     cell(wftask::Note) != now[wftask::Note];
        // An empty stored flag is "not due" / "not completed", as every reader of the flags takes it.
        due = due ||
              orEmptyFlag(cell(wftask::Due), wfflag::DueNo) != orEmptyFlag(now[wftask::Due], wfflag::DueNo) ||
              cell(wftask::DueDate) != now[wftask::DueDate];
        done = done ||
               orEmptyFlag(cell(wftask::Completed), wfflag::DoneNo) !=
                   orEmptyFlag(now[wftask::Completed], wfflag::DoneNo) ||
               cell(wftask::CompletedDate) != now[wftask::CompletedDate];
    }
    // One step has one name, so the first match wins: a changed note or assignment hides a changed
    // due date, and that hides a changed completion.
    if (assignment)
        return "Assignment";
    if (due)
        return "Due Date";
    if (done)
        return "Completed";
    return {};
}

// Returns true only when a row really changed, but clears the selection and blanks the editor in
// both cases.
bool WrkFloViewController::enterBttnClkd() {
    const std::string name = editUndoName();
    const bool changes = !name.empty();
    if (changes) {
        sOTO.undoRedoType = name;
        // Must run before the first write, because the undo step copies the project data as it
        // stands now, under the name set just above.
        wfCallUndo();
        if (wfSlct) {
            for (size_t i : workingIndexes())
                wFA.allQsTsksArray[i] = committedRow(wFA.allQsTsksArray[i]);
        } else if (globSel && within(glbClkdRow, wFA.mstrGlblTaskArray.size())) {
            auto& row = wFA.mstrGlblTaskArray[static_cast<size_t>(glbClkdRow)];
            row = committedRow(row);
            // Runs once the global row is written, so that the session dates and their display
            // follow the new values.
            inA.ssnDatesFromGlbls();
            if (inA.inDelegate)
                for (int s = 0; s < static_cast<int>(SessionCount); ++s)
                    inA.inDelegate->showSsnDate(s);
        }
    }
    // Only now may the selection go: these calls zero the members, empty the gathered rows and
    // reset `touched_`, all of which the writes above needed.
    wFA.clearBnryTeam();
    clearWfSlctn();
    clearGlblSlctn();
    blankEditor();
    wfCleanUp();
    return changes;
}

} // namespace tavrine
