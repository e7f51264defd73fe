// The project-management window's logic: row picking, the task editor and its undo names, the keyboard
// moves, the menu items, the removals and the undo steps.

#include "WfFixture.h"

#include "projects/WfMenuTags.h"

using namespace tavrine;
using namespace tavrine::wftest;

namespace {

// Every test starts with three cues, three members, two cue tasks and one global task, and with
// the window already open. Tests change the shared wFA arrays directly, then drive vc and read the
// outcome from view, undo and the arrays.
class WfWindowTest : public WfTest {
protected:
    void SetUp() override {
        WfTest::SetUp();
        setCueList({"1M01", "1M02", "1M03"});
        wFA.teamArray = {{"Ann", "orchestrator"}, {"Ben", "copyist"}, {"Cy", "composer"}};
        wFA.addQsTask("Orchestrate");
        wFA.addQsTask("Copy");
        wFA.addGlblTask("Orchestra Day");
        openWindow();
    }
    // Rows are stored task by task with one row per cue, so the index is t * 3 + c: cell(1, 2) is
    // row 5, "Copy" for 1M03. The 3 is the cue count from SetUp, so this helper is wrong after a
    // test adds a cue.
    WfTaskRow& cell(size_t t, size_t c) { return wFA.allQsTsksArray[t * 3 + c]; }
    // Counts from the view's own clock, so an expected date matches what the editor stores without
    // depending on the time of the run.
    std::string later(int minutes) const {
        return WorkFlowArrays::dateToTxt(view.clock + std::chrono::minutes(minutes));
    }
};

TEST_F(WfWindowTest, APlainClickLoadsOneCellAndAltClickPicksRows) {
    // An assignment holds one digit per team member in team order, so "010" ticks only Ben, which
    // is why memberCheck(1) is on and memberCheck(0) off below.
    cell(1, 2)[wftask::Assignment] = "010";
    cell(1, 2)[wftask::Note] = "strings";
    vc->clkdWfCell(1, 2, false, false);
    EXPECT_EQ(wFA.multTsksQsRowsArr, (std::vector<std::vector<std::string>>{{"5", "010"}}));
    EXPECT_EQ(view.face.task, "Copy");
    EXPECT_EQ(view.face.note, "strings");
    EXPECT_TRUE(view.face.enterEnabled);
    EXPECT_TRUE(vc->memberCheck(1).on);
    EXPECT_FALSE(vc->memberCheck(0).on);
    EXPECT_EQ(wFA.tsksQsDisplayArray[1][2].attributesAt(0).background, wfhilite::Red);

    EXPECT_FALSE(vc->shouldSelectRow(WfTable::Tasks, 0, false));
    vc->clkdWfCell(0, 0, true, false); // a cell is loaded: Alt-click only deselects
    EXPECT_EQ(vc->slctdWfTblRow, -1);
    EXPECT_FALSE(view.face.enterEnabled);
    // The click before this one only emptied the editor. With no cell loaded any more, the same
    // Alt-click now picks the row.
    vc->clkdWfCell(0, 0, true, false);
    EXPECT_EQ(vc->slctdWfTblRow, 0);
    EXPECT_EQ(view.taskTitle, "Edit Task");
    EXPECT_TRUE(wFA.wftskEdit);

    // Picking a member drops the picked task row, so the two tables do not hold a pick at the same
    // time.
    vc->teamTableClkd(2, true);
    EXPECT_EQ(vc->slctdTmTblRow, 2);
    EXPECT_EQ(vc->slctdWfTblRow, -1);
    EXPECT_EQ(view.memberTitle, "Edit Team Member");
    vc->teamTableClkd(2, false);
    EXPECT_EQ(vc->slctdTmTblRow, -1);
    EXPECT_EQ(view.memberTitle, "Add Team Member");
}

TEST_F(WfWindowTest, ANamedStepForEachKindOfCommitAndNoneForNoChange) {
    // The task has to be loaded as due, because the completed box is enabled only then. A due date
    // equal to the clock makes the later dates in the cases real changes.
    cell(0, 0)[wftask::Due] = "dYes";
    cell(0, 0)[wftask::DueDate] = later(0);
    struct Case {
        const char* what;
        std::function<void(WrkFloViewController&)> edit;
        std::string name;
    };
    // One commit gives one step, whatever it changes. A note on its own is named "Assignment", and
    // a due date changed together with the completed box is named "Due Date".
    const Case cases[] = {
        {"nothing", [](WrkFloViewController&) {}, ""},
        {"due date", [&](WrkFloViewController& c) { c.dueDateChngd(view.clock + std::chrono::hours(2)); },
         "Due Date"},
        {"completed", [](WrkFloViewController& c) { c.cmpltdChkBoxChngd(true); }, "Completed"},
        {"member", [](WrkFloViewController& c) { c.doClkd(1, true); }, "Assignment"},
        {"note", [](WrkFloViewController& c) { c.noteChngd("brass"); }, "Assignment"},
        {"due and completed",
         [&](WrkFloViewController& c) {
             c.dueDateChngd(view.clock + std::chrono::hours(3));
             c.cmpltdChkBoxChngd(true);
         },
         "Due Date"},
    };
    for (const Case& c : cases) {
        const size_t steps = undo.undoCount();
        vc->clkdWfCell(0, 0, false, false);
        c.edit(*vc);
        EXPECT_EQ(vc->editUndoName(), c.name) << c.what;
        EXPECT_EQ(vc->enterBttnClkd(), !c.name.empty()) << c.what;
        // Each pass starts with an empty stack, so the count is 1 after a commit and 0 when
        // nothing changed. The 4 is the most steps the stack keeps.
        EXPECT_EQ(undo.undoCount(), std::min<size_t>(steps + !c.name.empty(), 4)) << c.what;
        if (!c.name.empty())
            EXPECT_EQ(undo.undoActionName(), c.name) << c.what;
        // Undoing puts the cell back to due and not completed for the next case. Clearing the
        // stack afterwards also drops the redo step this leaves.
        undo.undo();
        undo.removeAllActions();
    }
}

TEST_F(WfWindowTest, AGlobalTaskWithEmptyFlagsCommitsNothingUnlessSomethingChanged) {
    vc->clkdGlblCell(0, false);
    EXPECT_EQ(view.face.cueId.string(), "Global");
    EXPECT_FALSE(view.face.dueOn);
    EXPECT_EQ(vc->editUndoName(), "");
    EXPECT_FALSE(vc->enterBttnClkd());
    EXPECT_FALSE(undo.canUndo());
    // The flags must stay empty and not turn into "dNo" and "cNo". Otherwise merely opening a
    // global task and pressing Enter would count as a change.
    EXPECT_EQ(wFA.mstrGlblTaskArray[0], (WfTaskRow{"Global", "Orchestra Day", "", "", "", "", "", ""}));

    vc->clkdGlblCell(0, false);
    // Switching Due on without choosing a date takes the clock's time, hence later(0) below.
    vc->dueChkBoxChngd(true);
    EXPECT_EQ(vc->editUndoName(), "Due Date");
    EXPECT_TRUE(vc->enterBttnClkd());
    EXPECT_EQ(wFA.mstrGlblTaskArray[0][wftask::Due], "dYes");
    EXPECT_EQ(wFA.mstrGlblTaskArray[0][wftask::DueDate], later(0));
    EXPECT_EQ(wFA.mstrGlblTaskArray[0][wftask::Completed], "") << "untouched";
}

TEST_F(WfWindowTest, AGroupGetsOnlyWhatTheUserSetAfterGathering) {
    cell(0, 0) = task("1M01", "Orchestrate", "100", "dYes", later(10), "cNo", "", "first");
    cell(0, 1) = task("1M02", "Orchestrate", "001", "dYes", later(20), "cYes", later(30), "second");
    cell(1, 2) = task("1M03", "Copy", "", "dNo", "", "cNo", "", "third");
    // A cell of the same task outside the group, kept to show that Enter writes only to the
    // gathered rows.
    const auto untouched = cell(1, 0);
    vc->clkdWfCell(0, 0, false, false);
    vc->clkdWfCell(0, 1, false, true);
    vc->clkdWfCell(1, 2, false, true);
    EXPECT_EQ(wFA.multTsksQsRowsArr.size(), 3u);
    EXPECT_EQ(view.face.note, "") << "a group starts blank";
    EXPECT_FALSE(vc->memberCheck(0).on);
    // The group starts with no member ticked, so this tick makes "010". It replaces each row's
    // assignment and is not merged with it: "100", "001" and "" all become "010", while dates,
    // flags and notes keep their own values.
    vc->doClkd(1, true);
    EXPECT_EQ(vc->editUndoName(), "Assignment");
    ASSERT_TRUE(vc->enterBttnClkd());
    EXPECT_EQ(cell(0, 0), task("1M01", "Orchestrate", "010", "dYes", later(10), "cNo", "", "first"));
    EXPECT_EQ(cell(0, 1), task("1M02", "Orchestrate", "010", "dYes", later(20), "cYes", later(30), "second"));
    EXPECT_EQ(cell(1, 2), task("1M03", "Copy", "010", "dNo", "", "cNo", "", "third"));
    EXPECT_EQ(cell(1, 0), untouched);
    EXPECT_TRUE(wFA.multTsksQsRowsArr.empty());
}

TEST_F(WfWindowTest, AfterAGlobalClickOrARefreshAShiftClickStartsNoStaleGroup) {
    vc->clkdWfCell(0, 0, false, false);
    vc->clkdGlblCell(0, false);
    // The global click has emptied the gathered rows, so the Shift-click has no group to extend
    // and loads nothing.
    vc->clkdWfCell(1, 1, false, true);
    EXPECT_TRUE(wFA.multTsksQsRowsArr.empty());
    EXPECT_FALSE(view.face.enterEnabled);

    vc->clkdWfCell(0, 0, false, false);
    vc->updateWfVc();
    EXPECT_TRUE(wFA.multTsksQsRowsArr.empty());
    // Enter reads each gathered index: one past the rows writes nothing.
    wFA.multTsksQsRowsArr = {{"99", ""}, {"x", ""}};
    // There are six rows, so "99" is out of range, and "x" is not a number. Even with a changed
    // note there is no row to write to, and the step name stays empty.
    vc->noteChngd("n");
    EXPECT_EQ(vc->editUndoName(), "");
}

TEST_F(WfWindowTest, DueOffTakesCompletedAlong) {
    cell(0, 0) = task("1M01", "Orchestrate", "", "dYes", later(0), "cYes", later(5));
    vc->clkdWfCell(0, 0, false, false);
    EXPECT_TRUE(view.face.doneEnabled);
    vc->dueChkBoxChngd(false);
    EXPECT_FALSE(view.face.doneOn);
    EXPECT_FALSE(view.face.doneEnabled);
    vc->enterBttnClkd();
    // Both dates are cleared along with their flags, so no completion date stays behind on a task
    // that is not due.
    EXPECT_EQ(cell(0, 0), task("1M01", "Orchestrate", "", "dNo", "", "cNo", ""));

    vc->clkdWfCell(0, 0, false, false);
    vc->dueChkBoxChngd(true);
    EXPECT_FALSE(view.face.doneEnabled) << "completion only on a task loaded as due";
}

// The keyboard's side of the tables: the editor follows the arrows only while it would lose nothing,
// and on a member's row Space ticks the box and Return enters, or is the plain click with no task loaded.
TEST_F(WfWindowTest, KeysOnTheTablesLoseNothingTheUserSet) {
    EXPECT_FALSE(vc->toggleMember(1)) << "no task loaded: the boxes are off";
    vc->teamTableClkd(2, true);
    vc->teamTableReturn(0);
    EXPECT_EQ(vc->slctdTmTblRow, -1) << "Return with no task loaded deselects, as the click does";

    vc->keyboardMovedTo(WfTable::Tasks, 1, 2);
    EXPECT_EQ(view.face.task, "Copy");
    vc->keyboardMovedTo(WfTable::Team, 0, 0);
    EXPECT_TRUE(view.face.enterEnabled) << "the member table loads and drops nothing";
    EXPECT_TRUE(vc->toggleMember(1));
    EXPECT_TRUE(vc->holdsUnenteredWork());
    vc->keyboardMovedTo(WfTable::Globals, 0, 0);
    EXPECT_EQ(view.face.task, "Copy") << "a ticked member holds the editor";
    // Unentered work is judged against the loaded values and not by whether a box was touched, so
    // a second toggle frees the editor again.
    EXPECT_TRUE(vc->toggleMember(1));
    EXPECT_FALSE(vc->holdsUnenteredWork()) << "ticked and unticked: nothing to lose";
    EXPECT_TRUE(vc->toggleMember(1));
    // With a task loaded, Return on a member's row commits the editor and leaves the boxes as they
    // are. The third toggle left Ben ticked, so "010" is stored.
    vc->teamTableReturn(0);
    EXPECT_EQ(cell(1, 2)[wftask::Assignment], "010");
    EXPECT_FALSE(view.face.enterEnabled);
}

TEST_F(WfWindowTest, AltArrowsMoveThePickedRowAsOneStepPerRun) {
    wFA.addQsTask("Print");
    vc->wfCleanUp();
    vc->clkdWfCell(0, 0, true, false);
    EXPECT_FALSE(vc->wfKeyDown(true, false, true)) << "the first row never moves up";
    EXPECT_FALSE(vc->wfKeyDown(false, true, false)) << "no Alt";
    // The arguments are up, down and Alt. Two moves in a row take "Orchestrate" from row 0 to row
    // 2 and share one undo step, so a single undo brings it all the way back.
    EXPECT_TRUE(vc->wfKeyDown(false, true, true));
    EXPECT_TRUE(vc->wfKeyDown(false, true, true));
    EXPECT_FALSE(vc->wfKeyDown(false, true, true)) << "the last row never moves down";
    EXPECT_EQ(wFA.justTsksArray, (std::vector<std::string>{"Copy", "Print", "Orchestrate"}));
    EXPECT_EQ(view.selected[static_cast<int>(WfTable::Tasks)], 2);
    EXPECT_EQ(undo.undoCount(), 1u);
    EXPECT_EQ(undo.undoActionName(), "Move Task");
    undo.undo();
    EXPECT_EQ(wFA.justTsksArray, (std::vector<std::string>{"Orchestrate", "Copy", "Print"}));
}

TEST_F(WfWindowTest, MenuItemsFollowTheirTable) {
    EXPECT_FALSE(vc->validateMenuItem(wftag::RemoveMember));
    EXPECT_TRUE(vc->validateMenuItem(0));
    vc->teamTableClkd(0, true);
    for (int tag : {wftag::RemoveMember, wftag::EditMember, wftag::CntxtRemoveMember, wftag::CntxtEditMember})
        EXPECT_TRUE(vc->validateMenuItem(tag)) << tag;
    EXPECT_FALSE(vc->validateMenuItem(wftag::RemoveTask));
    // A click outside the rows drops the member pick before the global task is picked.
    vc->teamTableClkd(-1, false);
    vc->clkdGlblCell(0, true);
    EXPECT_TRUE(vc->validateMenuItem(wftag::RemoveGlobal));
    EXPECT_TRUE(vc->validateMenuItem(wftag::EditTask));
    wFA.teamArray.clear();
    EXPECT_FALSE(vc->validateMenuItem(wftag::RemoveMember));
}

TEST_F(WfWindowTest, RemovalsAndTheirUndo) {
    cell(0, 0)[wftask::Assignment] = "101";
    vc->teamTableClkd(1, true);
    vc->dltSlctdMmbr();
    // Removing Ben takes the second digit out of "101", leaving "11" for Ann and Cy. The global
    // task's empty assignment has no digit to lose and stays empty.
    EXPECT_EQ(cell(0, 0)[wftask::Assignment], "11");
    EXPECT_EQ(wFA.mstrGlblTaskArray[0][wftask::Assignment], "");
    EXPECT_EQ(undo.undoActionName(), "Remove Team Member");
    undo.undo();
    EXPECT_EQ(cell(0, 0)[wftask::Assignment], "101");
    EXPECT_EQ(undo.redoActionName(), "Remove Team Member");
    undo.redo();
    EXPECT_EQ(cell(0, 0)[wftask::Assignment], "11");

    vc->dltSlctdGlbl(); // nothing picked: nothing happens
    EXPECT_EQ(wFA.mstrGlblTaskArray.size(), 1u);
    EXPECT_EQ(undo.undoActionName(), "Remove Team Member");

    vc->clkdWfCell(0, 0, true, false);
    vc->dltSlctdTsk();
    // "Copy" has moved up to row 0, so the same click now picks the other task.
    vc->clkdWfCell(0, 0, true, false);
    vc->dltSlctdTsk();
    EXPECT_TRUE(wFA.allQsTsksArray.empty());
    EXPECT_FALSE(sOTO.qTsksPopulated);
    // This takes back only the second removal, so "Copy" returns alone.
    undo.undo();
    EXPECT_EQ(wFA.justTsksArray, (std::vector<std::string>{"Copy"}));
    EXPECT_TRUE(sOTO.qTsksPopulated) << "the restored task follows cues again";
}

TEST_F(WfWindowTest, TheTimingNotesTaskCannotBePickedOrRemoved) {
    wFA.addQsTask(kTimingNotesTask);
    vc->wfCleanUp();
    EXPECT_FALSE(vc->shouldSelectRow(WfTable::Tasks, 2, true));
    vc->clkdWfCell(2, 0, true, false);
    EXPECT_EQ(vc->slctdWfTblRow, -1);
    // The direct call refuses the row too, so the protection does not rest on the pick alone.
    EXPECT_FALSE(dltSlctdTsk(2));
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(WfWindowTest, AStepMetWithAnotherCueCountIsSpentAndSaysSo) {
    vc->clkdWfCell(0, 0, true, false);
    vc->dltSlctdTsk();
    std::vector<CueRow> rows = sNA.spNtArray;
    // The removal was recorded with three cues. With a fourth, its saved rows no longer match the
    // list, so the undo must leave the tasks alone, tell the user and offer no redo.
    rows.push_back(cueWithId(9000, "1M04"));
    sNA.sortSpNtArray(rows);
    sOTO.sendQOperation("1M04", cueop::Added);
    const auto now = wFA.justTsksArray;
    undo.undo();
    EXPECT_EQ(wFA.justTsksArray, now);
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].messageText, "This change can no longer be undone.");
    EXPECT_EQ(alerts.shown()[0].informativeText, "The cue list has changed since.");
    EXPECT_FALSE(undo.canRedo());
}

TEST_F(WfWindowTest, OnlyTheLastFourStepsCanBeUndone) {
    // Five commits against a limit of four push out the oldest step. Undoing the rest goes from
    // "note 4" back to "note 0", not to the empty note.
    for (int i = 0; i < 5; ++i) {
        vc->clkdWfCell(0, 0, false, false);
        vc->noteChngd("note " + std::to_string(i));
        vc->enterBttnClkd();
    }
    int undone = 0;
    while (undo.canUndo()) {
        undo.undo();
        ++undone;
    }
    EXPECT_EQ(undone, 4);
    EXPECT_EQ(cell(0, 0)[wftask::Note], "note 0");
}

TEST_F(WfWindowTest, TitleAndRefresh) {
    EXPECT_EQ(WrkFloViewController::windowTitle("Reel 1"), "Reel 1: Project Management");
    // Production info, once set, takes the place of the document name in the title.
    sOTO.prdctnInfo = "Feature";
    EXPECT_EQ(WrkFloViewController::windowTitle("Reel 1"), "Feature: Project Management");
    view.visible = false;
    vc->updateWfVc();
    EXPECT_FALSE(view.visible) << "a hidden window stays hidden";
}

} // namespace
