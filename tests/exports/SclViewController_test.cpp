// The Super Cue List window's logic on a view of plain fields, with the spotting-notes controller
// registering the document's undo steps as it does in the program.

#include "exports/SclViewController.h"

#include "../spotting/SnFixture.h"
#include "SclTestSupport.h"

#include "platform/UndoManager.h"

#include <algorithm>

using namespace tavrine;
using namespace tavrine::exporttest;

namespace {

// Stands in for the window: it counts requests and remembers the last selection instead of
// drawing. `visible` is set by the test and does not follow the controller's appearance calls.
// `undo` is borrowed, not owned.
struct FakeSclView : SclView {
    bool visible = true;
    int columnBuilds = 0, reloads = 0, beeps = 0, orderOuts = 0, closes = 0;
    int selectedColumn = -1;
    int selectedRow = -1;
    UndoManager* undo = nullptr;
    bool isVisible() const override { return visible; }
    void rebuildColumns() override { ++columnBuilds; }
    void reloadTable() override { ++reloads; }
    void selectColumn(int k) override { selectedColumn = k; }
    void selectRow(int row) override { selectedRow = row; }
    void beep() override { ++beeps; }
    UndoManager* undoManager() override { return undo; }
    void orderOut() override { ++orderOuts; }
    void closeWindow() override { ++closes; }
};

// Records the commands in the order they arrive. The two empty overrides are no menu commands and
// leave no trace in `calls`.
struct CountingSn : SnVcStuff {
    std::vector<std::string> calls;
    void loadList() override {}
    void enterSavedTime() override {}
    void showAddNoteItem() override { calls.push_back("note item"); }
    void showView() override { calls.push_back("new cue"); }
    void showMqlView() override { calls.push_back("master cue list"); }
    void showWfView() override { calls.push_back("projects"); }
    void showInstrmntView() override { calls.push_back("instrumentation"); }
};

// items("a1", "b1", "c1") makes three label lines with those values, then "***" and the free text
// "free".
std::string items(const std::string& a, const std::string& b, const std::string& c) {
    return "A" + Arrow + a + "\rB" + Arrow + b + "\rC" + Arrow + c + "\r***\rfree";
}

class SclViewControllerTest : public sntest::SNViewControllerTest {
protected:
    void SetUp() override {
        SNViewControllerTest::SetUp();
        // Both windows share one undo manager, so the steps registered by the spotting-notes
        // controller can be counted through view.undo.
        scl.undo = &view.undo;
        sclVc.viewDidLoad();
        // Every cell is as wide as its text has characters, 6 points each.
        sclVc.setTextWidth([](const AttributedString& t) { return 6.0 * static_cast<double>(t.length()); });
    }

    // Three cues carrying the items A, B, C; the document body stored as a file holds it.
    void threeCuesWithItems() {
        setSclCues({{"1M1", "cU", 240, items("a1", "b1", "c1")},
                    {"1M2", "tU", 240, items("a2", "b2", "c2")},
                    {"1M3", "cS", 240, items("a3", "b3", "c3")}},
                   true);
        sNA.sortSpNtArray(sNA.spNtArray);
        showWindow();
    }

    // Runs the two appearance calls in order. This rebuilds the table and drops an earlier column
    // selection, which several tests rely on.
    void showWindow() {
        sclVc.viewWillAppear(false);
        sclVc.viewDidAppear();
    }

    // Reads every row of the built list, so with tasks set the blank and total rows would be
    // included as well.
    std::vector<std::string> column(int k) const {
        std::vector<std::string> out;
        for (size_t r = 0; r < csvA.sclArray.size(); ++r)
            out.push_back(sclVc.cellText(r, static_cast<size_t>(k)).string());
        return out;
    }

    bool highlighted(size_t row, int k) const {
        const AttributedString& cell = sclVc.cellText(row, static_cast<size_t>(k));
        // An empty cell has no character to carry attributes, so the length is checked first and
        // such a cell counts as not highlighted.
        return cell.length() > 0 && cell.attributesAt(0).background.has_value();
    }

    // Declared before sclVc because the controller is constructed with a reference to it; members
    // are destroyed in reverse, so the view also outlives the controller.
    FakeSclView scl;
    SclViewController sclVc{scl};
};

using Texts = std::vector<std::string>;

TEST_F(SclViewControllerTest, ColumnGroupsAndTheirDividers) {
    struct Case {
        const char* name;
        bool tasks, noteItems;
        size_t columns;
        std::vector<int> dividers;
        size_t rows;
    };
    // Seven fixed columns, 0 to 6, are followed by one column per task and then one per note item.
    // A divider index is the first column of a new group: with both groups, tasks start at 7 and
    // items at 8. Tasks also add three rows (blank, to-do, done) to the two cues, making 5.
    const Case cases[] = {
        {"neither", false, false, 7, {}, 2},
        {"note items only", false, true, 8, {7}, 2},
        {"tasks and note items", true, true, 9, {7, 8}, 5},
        {"tasks only", true, false, 8, {7}, 5},
    };
    for (const Case& c : cases) {
        // setSclCues does not clear tasks, so without this reset the tasks of one case would add
        // columns to the next.
        resetProgramWide();
        const std::string note = c.noteItems ? "Mood" + Arrow + "dark\r***" : "";
        setSclCues({{"1M1", "cU", 240, note}, {"1M2", "cU", 240, note}}, c.noteItems);
        if (c.tasks)
            setTasks({"Mix"}, {{{"", true, false}, {"", false, true}}});
        sclVc.rebuild();
        ASSERT_EQ(sclVc.columns().size(), c.columns) << c.name;
        EXPECT_EQ(sclVc.groupDividerColumns(), c.dividers) << c.name;
        EXPECT_EQ(sclVc.numberOfRows(), c.rows) << c.name;
        for (size_t i = 0; i < c.columns; ++i) {
            // The line is drawn on the trailing edge of the column before a group: divider 7
            // belongs to header 6.
            const bool before = std::count(c.dividers.begin(), c.dividers.end(), static_cast<int>(i) + 1) > 0;
            EXPECT_EQ(sclVc.columns()[i].drawsTrailingDivider, before) << c.name << " header " << i;
        }
        EXPECT_EQ(sclVc.rowDividers(0), c.dividers) << c.name << ": a cue row";
        for (size_t r = 2; r < c.rows; ++r)
            EXPECT_TRUE(sclVc.rowDividers(r).empty()) << c.name << ": blank, to-do and done rows";
    }
}

TEST_F(SclViewControllerTest, OnlyNoteItemColumnsSelectAndTheirCueCellsTurnYellow) {
    setSclCues({{"1M1", "cU", 240, "Mood" + Arrow + "dark\r***"}}, true);
    setTasks({"Mix"}, {{{"", true, false}}});
    showWindow();
    // 0 and 6 are the ends of the fixed columns and 7 is the status of task "Mix"; the note item
    // "Mood" is column 8.
    for (int k : {0, 6, 7})
        EXPECT_FALSE(sclVc.shouldSelectColumn(k)) << k;
    ASSERT_TRUE(sclVc.shouldSelectColumn(8));

    sclVc.clckdSCL(8);
    EXPECT_TRUE(sOTO.noteItmSlctd);
    EXPECT_TRUE(highlighted(0, 8));
    // Row 0 is the single cue; the rows from 1 on are the blank, to-do and done rows, which stay
    // plain even in the selected column.
    for (size_t r = 1; r < sclVc.numberOfRows(); ++r)
        EXPECT_FALSE(highlighted(r, 8)) << "total row " << r;

    // Clicking outside the columns clears the flag as well as the highlight.
    sclVc.clckdSCL(SclViewController::noColumn);
    EXPECT_FALSE(sOTO.noteItmSlctd);
    EXPECT_FALSE(highlighted(0, 8));
}

// The keyboard goes from cue row to cue row; the blank, to-do and done rows after them are no cues. A
// rebuild leaves no row selected, and the next move starts again from the first cue.
TEST_F(SclViewControllerTest, KeysMoveFromCueRowToCueRow) {
    setSclCues({{"1M1", "cU", 240, ""}, {"1M2", "cU", 240, ""}, {"1M3", "cU", 240, ""}}, false);
    setTasks({"Mix"}, {{{"", true, false}, {"", false, true}, {"", true, true}}});
    showWindow();
    ASSERT_EQ(sclVc.numberOfRows(), 6u) << "three cues and three total rows";
    struct Step {
        ListMove move;
        int row;
    };
    // With nothing selected, Next goes to the first cue. At either end a move stays where it is:
    // Next on row 2 gives row 2 again, not the blank row 3, and Previous on row 0 gives 0.
    const Step steps[] = {{ListMove::Next, 0}, {ListMove::Next, 1},    {ListMove::Next, 2},
                          {ListMove::Next, 2}, {ListMove::First, 0},   {ListMove::Previous, 0},
                          {ListMove::Last, 2}, {ListMove::Previous, 1}};
    int n = 0;
    for (const Step& step : steps) {
        sclVc.moveCueSelection(step.move);
        // The view's row and the controller's own idea of the row are checked together, since they
        // have to agree after each move.
        EXPECT_EQ(scl.selectedRow, step.row) << "step " << n;
        EXPECT_EQ(sclVc.selectedCueRow(), std::optional<size_t>(static_cast<size_t>(step.row)))
            << "step " << n;
        ++n;
    }
    sclVc.rebuild();
    EXPECT_EQ(sclVc.selectedCueRow(), std::nullopt);
    sclVc.moveCueSelection(ListMove::Next);
    EXPECT_EQ(scl.selectedRow, 0);
}

TEST_F(SclViewControllerTest, ColumnsAreFoundByPositionNotByName) {
    // A task named like a note item: the status column is never taken for the note-item column.
    setSclCues({{"1M1", "cU", 240, "Mix" + Arrow + "stereo\r***"}}, true);
    setTasks({"Mix"}, {{{"", false, true}}});
    showWindow();
    EXPECT_FALSE(sclVc.shouldSelectColumn(7));
    EXPECT_TRUE(sclVc.shouldSelectColumn(8));
    // Both columns are called "Mix"; the texts show which is which: "done" is the task's status,
    // "stereo" the item's value.
    EXPECT_EQ(sclVc.cellText(0, 7).string(), "done");
    EXPECT_EQ(sclVc.cellText(0, 8).string(), "stereo");
    sclVc.clckdSCL(8);
    // The item index is the column less those before the group: 8 - 7 fixed - 1 task = 0.
    EXPECT_EQ(sclVc.slctdNoteItem(), 0);
    EXPECT_FALSE(highlighted(0, 7));
}

TEST_F(SclViewControllerTest, ThreeRightArrowsAreOneUndoStepAndKeepTheItemSelected) {
    setSclCues(
        {{"1M1", "cU", 240, "A" + Arrow + "a\rB" + Arrow + "b\rC" + Arrow + "c\rD" + Arrow + "d\r***"}},
        true);
    sNA.sortSpNtArray(sNA.spNtArray);
    showWindow();
    sclVc.clckdSCL(7);
    // The order goes A B C D, B A C D, B C A D, B C D A. The selection travels with the item, from
    // column 7 to 10, so each press moves the same one.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(sclVc.arrowKey(+1, false, false));
    EXPECT_EQ(csvA.noteHdrArray, (Texts{"B", "C", "D", "A"}));
    EXPECT_EQ(sclVc.slctdNoteItem(), 3);
    EXPECT_EQ(scl.selectedColumn, 10);
    EXPECT_TRUE(highlighted(0, 10));
    // Consecutive moves are merged into one step, so a single undo below brings back the first
    // order rather than the one before the last press.
    EXPECT_EQ(view.undo.undoCount(), 1u);
    EXPECT_EQ(view.undo.undoActionName(), "Move Note Item");

    view.undo.undo();
    // The undo's follow-up work may wait in the main queue, so it is run before the state is
    // checked.
    queue.drain();
    EXPECT_EQ(csvA.giveMeNoteHdrs(), (Texts{"A", "B", "C", "D"}));
}

TEST_F(SclViewControllerTest, AMovePastEitherEndBeepsAndRegistersNothing) {
    threeCuesWithItems();
    sclVc.clckdSCL(7);
    const std::string before = sNA.spNtArray[0][cue::Note];
    // The arrow is still reported as handled although the first item can't go further left: the
    // beep is the answer, and no undo step may come of it.
    EXPECT_TRUE(sclVc.arrowKey(-1, false, false));
    EXPECT_EQ(scl.beeps, 1);
    // Column 9 is item C, the last one, so the right arrow meets the other end.
    sclVc.clckdSCL(9);
    EXPECT_TRUE(sclVc.arrowKey(+1, false, false));
    EXPECT_EQ(scl.beeps, 2);
    EXPECT_EQ(sNA.spNtArray[0][cue::Note], before);
    EXPECT_EQ(view.undo.undoCount(), 0u);
}

TEST_F(SclViewControllerTest, ArrowKeysThatPassThrough) {
    struct Case {
        const char* name;
        bool select, modifier, editing, shown;
    };
    // Each case spoils one condition for handling the key and leaves the rest in order. False
    // means that the controller didn't take the key, so a text field, for instance, can still use
    // it.
    const Case cases[] = {
        {"modifier held", true, true, false, true},
        {"typing in a field", true, false, true, true},
        {"no column selected", false, false, false, true},
        {"window hidden", true, false, false, false},
    };
    for (const Case& c : cases) {
        resetProgramWide();
        // Showing the window again also drops the column clicked in the case before, which "no
        // column selected" depends on.
        threeCuesWithItems();
        if (c.select)
            sclVc.clckdSCL(7);
        // Hidden after the click, so the case starts from a column that had been selected.
        if (!c.shown)
            sclVc.viewDidDisappear();
        const std::string before = sNA.spNtArray[0][cue::Note];
        EXPECT_FALSE(sclVc.arrowKey(+1, c.modifier, c.editing)) << c.name;
        EXPECT_EQ(sNA.spNtArray[0][cue::Note], before) << c.name;
    }
}

TEST_F(SclViewControllerTest, DeletionIsUndoneWithEveryCuesValue) {
    threeCuesWithItems();
    // Copied before the deletion: the undo has to bring back each cue's own text for B, which the
    // catalogue of labels alone could not supply.
    const std::vector<std::string> notes = {sNA.spNtArray[0][cue::Note], sNA.spNtArray[1][cue::Note],
                                            sNA.spNtArray[2][cue::Note]};
    // Without tasks the items start at column 7, so 8 is item B.
    sclVc.clckdSCL(8);
    ASSERT_TRUE(sclVc.validateMenuItem(sclmenu::RemoveNoteItem));
    sclVc.dltSlctdNteItm();
    EXPECT_EQ(csvA.noteHdrArray, (Texts{"A", "C"}));
    EXPECT_FALSE(sOTO.noteItmSlctd);
    EXPECT_EQ(view.undo.undoActionName(), "Remove Note Item");

    view.undo.undo();
    queue.drain();
    for (size_t q = 0; q < 3; ++q)
        EXPECT_EQ(sNA.spNtArray[q][cue::Note], notes[q]) << q;
    // The table follows as well: B is back at column 8 between A and C, with its three values.
    EXPECT_EQ(column(8), (Texts{"b1", "b2", "b3"}));
}

TEST_F(SclViewControllerTest, TheTnVersionItemIsNeverDeleted) {
    setSclCues({{"1M1", "cU", 240, "A" + Arrow + "a\r" + tnVersionItemName + Arrow + "v.1\r***"}}, true);
    sNA.sortSpNtArray(sNA.spNtArray);
    showWindow();
    sclVc.clckdSCL(8);
    // Makes sure the selection really is on this item; otherwise the refusals below could come
    // from having nothing selected.
    ASSERT_TRUE(sclVc.tnVersionItemSlctd());
    EXPECT_FALSE(sclVc.validateMenuItem(sclmenu::RemoveNoteItem));
    EXPECT_FALSE(sclVc.validateMenuItem(sclmenu::CntxtRemoveNoteItem));
    // Called directly, past the menu: the command does its own check, beeps and leaves both the
    // notes and the undo list alone.
    sclVc.dltSlctdNteItm();
    EXPECT_EQ(scl.beeps, 1);
    EXPECT_EQ(csvA.giveMeNoteHdrs(), (Texts{"A", tnVersionItemName}));
    EXPECT_EQ(view.undo.undoCount(), 0u);
}

TEST_F(SclViewControllerTest, ASelectionDoesNotOutliveARebuild) {
    threeCuesWithItems();
    sclVc.clckdSCL(8);
    sclVc.viewDidDisappear();
    showWindow(); // shown again: rebuilt, nothing selected
    EXPECT_FALSE(sOTO.noteItmSlctd);
    EXPECT_EQ(sclVc.lastClkdClmn(), SclViewController::noColumn);
    EXPECT_FALSE(sclVc.validateMenuItem(sclmenu::RemoveNoteItem));
    // With the selection gone the command must not fall back on the column clicked earlier, which
    // would delete B.
    sclVc.dltSlctdNteItm();
    EXPECT_EQ(csvA.giveMeNoteHdrs(), (Texts{"A", "B", "C"})) << "nothing deleted";
    EXPECT_EQ(view.undo.undoCount(), 0u);
}

TEST_F(SclViewControllerTest, NoticesRebuildOnlyAVisibleWindow) {
    threeCuesWithItems();
    sclVc.viewDidDisappear();
    scl.visible = false;
    const int builds = scl.columnBuilds;
    // Taking a cue away makes a rebuild visible in the row count: it stays at the old 3 while the
    // window is hidden and becomes 2 once it is shown again.
    sNA.spNtArray.pop_back();
    NotificationCenter::defaultCenter().post(notification::updateScl);
    NotificationCenter::defaultCenter().post(notification::updateMe);
    EXPECT_EQ(scl.columnBuilds, builds);
    EXPECT_EQ(sclVc.numberOfRows(), 3u);
    scl.visible = true;
    showWindow();
    EXPECT_EQ(sclVc.numberOfRows(), 2u);
}

TEST_F(SclViewControllerTest, WithoutCuesTheListIsEmptied) {
    threeCuesWithItems();
    // The rows are cleared while the window is showing, so the notice has to empty the table
    // instead of leaving the last one standing.
    sNA.spNtArray.clear();
    NotificationCenter::defaultCenter().post(notification::updateScl);
    EXPECT_EQ(sclVc.numberOfRows(), 0u);
}

TEST_F(SclViewControllerTest, ColumnWidthsCoverTheWidestCellAndHeader) {
    setSclCues({{"1M1", "cU", 240, "Mood" + Arrow + "a long value\r***"}}, true);
    setTeam(3);
    setTasks({"Mix"}, {{{"", true, false}}});
    showWindow();
    const auto& cols = sclVc.columns();
    // Widths are 6 points per character plus 8: "Cue ID" has six characters, giving 44, against 26
    // for "1M1".
    EXPECT_EQ(cols[sclcol::CueId].minWidth, 6 * 6 + 8) << "the header \"Cue ID\" is wider than \"1M1\"";
    EXPECT_EQ(cols[8].minWidth, 6 * 12 + 8) << "the value is wider than its header";
    // The to-do row's member label is measured 12 points wider than its text.
    EXPECT_EQ(cols[sclcol::Title].minWidth, 6 * 9 + 12 + 8) << "\"team (3):\"";
}

TEST_F(SclViewControllerTest, MenuValidationAndCommandsToOtherWindows) {
    threeCuesWithItems();
    CountingSn sn;
    // The delegate points to a local object, so it has to be cleared before the test ends.
    sNA.snDelegate = &sn;
    for (int tag : {sclmenu::AddNoteItem, sclmenu::NewCue, sclmenu::MasterCueList, sclmenu::ExportCsv})
        EXPECT_TRUE(sclVc.validateMenuItem(tag)) << tag;
    EXPECT_FALSE(sclVc.validateMenuItem(sclmenu::RemoveNoteItem));
    sclVc.clckdSCL(7);
    // Selecting an item column turns the choice round: these commands are disabled and removal
    // becomes available.
    for (int tag : {sclmenu::AddNoteItem, sclmenu::NewCue, sclmenu::MasterCueList, sclmenu::ExportCsv})
        EXPECT_FALSE(sclVc.validateMenuItem(tag)) << tag;
    EXPECT_TRUE(sclVc.validateMenuItem(sclmenu::RemoveNoteItem));
    EXPECT_TRUE(sclVc.validateMenuItem(1)) << "any other tag";

    // Column 7 is still selected here. The commands pass straight to the delegate; the disabled
    // state applies to the menu items.
    sclVc.addNoteItem();
    sclVc.newCue();
    sclVc.mstrQList();
    sclVc.prjctMngmnt();
    sclVc.instrmnt();
    EXPECT_EQ(sn.calls, (Texts{"note item", "new cue", "master cue list", "projects", "instrumentation"}));
    sNA.snDelegate = nullptr;
    sclVc.mstrQList(); // no spotting-notes window: nothing happens
}

TEST_F(SclViewControllerTest, FirstAppearanceHidesAndLaterOnesShow) {
    // With this flag set, the first appearance just creates the window: it is ordered out, the
    // flag is cleared, and neither visibility nor the key monitor is switched on.
    sOTO.instantiateScl = true;
    sclVc.viewWillAppear(true);
    sclVc.viewDidAppear();
    EXPECT_EQ(scl.orderOuts, 1);
    EXPECT_FALSE(sOTO.instantiateScl);
    EXPECT_FALSE(sOTO.sclVisible);
    EXPECT_FALSE(sclVc.keyMonitorInstalled());
    showWindow();
    EXPECT_TRUE(sOTO.sclVisible && sOTO.sclHasOpnd && sclVc.keyMonitorInstalled());
    NotificationCenter::defaultCenter().post(notification::closingFile);
    EXPECT_EQ(scl.closes, 1);
}

TEST_F(SclViewControllerTest, TitleFallsBackToTheDocumentName) {
    EXPECT_EQ(SclViewController::windowTitle("Picture", "Untitled"), "Picture: Super Cue List");
    EXPECT_EQ(SclViewController::windowTitle("", "Untitled"), "Untitled: Super Cue List");
}

} // namespace
