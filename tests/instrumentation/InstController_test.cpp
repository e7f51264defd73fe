// The instrumentation window's logic on a view of plain fields: the instrument moves, table heights,
// session controls, cue orders and drags, the context menu, the instrument sheet, session names,
// overdub sessions, menu validation and undo.

#include "InstFixture.h"

#include "instrumentation/MasterScroller.h"
#include "platform/NotificationCenter.h"
#include "state/NotificationNames.h"

using namespace tavrine;
using namespace tavrine::insttest;

namespace {

// Drives the controller on a fake view whose fields record what would be on screen. The marks live
// in inA.mainArraysArr, one list of rows per session, ordered by instrument and then by cue: with
// three cues, instrument i and cue c are at i * 3 + c.
class InstControllerTest : public InstTest {
protected:
    // Five instruments over three cues, the window open.
    void fiveInstruments() {
        setCues({"1M1", "1M2", "1M3"});
        openWindow();
        for (int i = 0; i < 5; ++i)
            addInst("I" + std::to_string(i), "1");
        // Adding instruments registers undo steps of its own. They are dropped here so that a test
        // counts from zero.
        undo.removeAllActions();
    }
    static std::vector<std::string> instNames() {
        std::vector<std::string> out;
        for (const auto& r : inA.mvInstArray)
            out.push_back(r[instmv::Name]);
        return out;
    }
};

// One key press on a chosen row and whether it should move the instrument. The rows run from 0 to
// 4, so 0 and 4 are the ends.
struct KeyCase {
    const char* what;
    int chosen; // Alt-clicked row, -1 none
    bool up, down, alt;
    bool moves;
};

TEST_F(InstControllerTest, AltArrowsMoveOnlyAChosenInstrumentAndLeaveNoEmptyStep) {
    const KeyCase cases[] = {
        {"Alt+Up on the first", 0, true, false, true, false},
        {"Alt+Up with none chosen", -1, true, false, true, false},
        {"Alt+Down on the last", 4, false, true, true, false},
        {"Alt+Down with none chosen", -1, false, true, true, false},
        {"Down without Alt", 1, false, true, false, false},
        {"Alt+Down in the middle", 1, false, true, true, true},
        {"Alt+Up in the middle", 3, true, false, true, true},
    };
    for (const KeyCase& c : cases) {
        // The cases share one test body, so the fixture is torn down and set up by hand to give
        // each its own five instruments.
        TearDown();
        SetUp();
        fiveInstruments();
        vc->instTableClkd(c.chosen); // -1: a click below the rows chooses none
        undo.removeAllActions();
        // A marker value: a key press that moves nothing must leave undoRedoType as it found it,
        // as well as the names and the undo list.
        sOTO.undoRedoType = "before";
        const auto before = instNames();
        EXPECT_EQ(vc->instKeyDown(c.up, c.down, c.alt), c.moves) << c.what;
        EXPECT_EQ(undo.undoCount(), c.moves ? 1u : 0u) << c.what;
        if (!c.moves) {
            EXPECT_EQ(instNames(), before) << c.what;
            EXPECT_EQ(sOTO.undoRedoType, "before") << c.what;
        }
    }
}

TEST_F(InstControllerTest, ThreeAltDownsMoveTheInstrumentWithItsMarksAndOneUndoPutsItBack) {
    fiveInstruments();
    // Session 1, instrument 0, cue 2. The model takes the cell as the text "row,column", whereas
    // the controller's instOnOff takes the two as numbers.
    inA.instOnOff(1, "0,2", 1);
    const auto before = inA.mainArraysArr;
    vc->instTableClkd(0);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(vc->instKeyDown(false, true, true));
    EXPECT_EQ(instNames(), (std::vector<std::string>{"I1", "I2", "I3", "I0", "I4"}));
    // Row 3 * 3 + 2 = 11 is the third cue of the fourth instrument. The mark began at row 0 * 3 +
    // 2 = 2 and moved along with I0.
    EXPECT_EQ(inA.mainArraysArr[1][3 * 3 + 2], (InstSsnRow{"1M3", "I0", "1", "1"}));
    EXPECT_EQ(view.selectedInst, 3);
    EXPECT_EQ(vc->slctdInstRow(), 3);
    // The moved instrument stays chosen, so the add button still carries the edit title.
    EXPECT_EQ(view.addTitle, editInstTitle);
    // Three moves in a row count as one step, and the undo below compares the full arrays and not
    // just the names.
    ASSERT_EQ(undo.undoCount(), 1u);
    EXPECT_EQ(undo.undoActionName(), "Change Instrument Order");
    undo.undo();
    EXPECT_EQ(inA.mainArraysArr, before);
}

struct HeightCase {
    int instruments, instTable, ssnTable;
};

TEST_F(InstControllerTest, TableHeightsFollowTheInstrumentCount) {
    // Both tables are 126 high for up to five instruments and grow together up to 15. With 16 they
    // part: 334 for the instruments and 330 for a session.
    const HeightCase cases[] = {{0, 126, 126}, {5, 126, 126}, {6, 144, 144}, {15, 315, 315}, {16, 334, 330}};
    for (const HeightCase& c : cases) {
        EXPECT_EQ(InstrmntViewController::instTableHeight(c.instruments), c.instTable) << c.instruments;
        EXPECT_EQ(InstrmntViewController::ssnTableHeight(c.instruments, 0), c.ssnTable) << c.instruments;
        // The second argument is added as it is, so with 15 the 126 becomes 141.
        EXPECT_EQ(InstrmntViewController::ssnTableHeight(c.instruments, 15), c.ssnTable + 15)
            << c.instruments;
    }
}

TEST_F(InstControllerTest, ASessionWithoutPerformersCanBeNeitherNamedNorReorderedUntilABoxIsOn) {
    setCues({"1M1", "1M2"});
    openWindow();
    addInst("Click", "0");
    addInst("Horns", "4");
    EXPECT_FALSE(view.controlsEnabled[2]);
    // Session 2, instrument row 1, cue column 0: Horns in 1M1. Its four players appear in the
    // header as "(04)", while 1M2 stays at "(00)".
    vc->instOnOff(2, 1, 0, true);
    EXPECT_TRUE(view.controlsEnabled[2]);
    EXPECT_EQ(view.headers[2], (std::vector<std::string>{"1M1 (04)", "1M2 (00)"}));
    EXPECT_EQ(undo.undoActionName(), "Instrument On/Off");
    EXPECT_EQ(vc->ssnCell(2, 0, 0).title, "Click(0)");
    // A cell's identifier is "row,column", the same form that the model's instOnOff reads.
    EXPECT_EQ(vc->ssnCell(2, 1, 0).identifier, "1,0");
    EXPECT_TRUE(vc->ssnCell(2, 1, 0).on);
}

TEST_F(InstControllerTest, UpdateMeWhileHiddenChangesNothingUntilShown) {
    setCues({"1M1"});
    openWindow();
    view.visible = false;
    // The number of column builds so far. An equal count afterwards shows that the notice rebuilt
    // nothing while the window was hidden.
    const int builds = view.columnBuilds;
    NotificationCenter::defaultCenter().post(notification::updateMe);
    EXPECT_EQ(view.columnBuilds, builds);
    EXPECT_FALSE(view.visible);
}

// Three cues with totals 4, 0, 12 in the main session.
class InstOrderTest : public InstControllerTest {
protected:
    void SetUp() override {
        InstControllerTest::SetUp();
        setCues({"A", "B", "C"});
        openWindow();
        addInst("Horns", "4");
        addInst("Strings", "12");
        // Horns play in A and Strings in C, which gives the totals 4, 0 and 12. They all differ,
        // so the sorted order is not left to ties.
        vc->instOnOff(0, 0, 0, true);
        vc->instOnOff(0, 1, 2, true);
        undo.removeAllActions();
    }
    // Strips the totals from the headers, so that an order can be compared on its own.
    static std::vector<std::string> keys(const std::vector<std::string>& headers) {
        std::vector<std::string> out;
        for (const auto& h : headers)
            out.push_back(headerKey(h));
        return out;
    }
};

TEST_F(InstOrderTest, OnlyACustomOrderTakesColumnDragsAndTwoDragsMakeOneStep) {
    EXPECT_FALSE(vc->canReorderColumns(0));
    vc->showSsnOrder(0, instorder::Sorted);
    EXPECT_FALSE(vc->canReorderColumns(0));
    // Sorted puts the largest total first: C with 12, A with 4, B with 0.
    EXPECT_EQ(keys(view.headers[0]), (std::vector<std::string>{"C", "A", "B"}));
    vc->showSsnOrder(0, instorder::Custom);
    ASSERT_TRUE(vc->canReorderColumns(0));
    // With no custom order stored yet, Custom starts from the chronological one.
    EXPECT_EQ(keys(view.headers[0]), (std::vector<std::string>{"A", "B", "C"}));
    vc->didDragColumns(0, {"B (00)", "A (04)", "C (12)"});
    vc->didDragColumns(0, {"C (12)", "B (00)", "A (04)"});
    EXPECT_EQ(undo.undoCount(), 1u);
    EXPECT_EQ(undo.undoActionName(), "Custom Cue Order");
    EXPECT_EQ(keys(view.headers[0]), (std::vector<std::string>{"C", "B", "A"}));
    EXPECT_TRUE(vc->ssnCell(0, 1, 0).on); // Strings in C, drawn in the first column
    // In the custom order a cell shows its mark but can't be switched.
    EXPECT_FALSE(vc->ssnCell(0, 1, 0).enabled);
    undo.undo();
    EXPECT_EQ(keys(view.headers[0]), (std::vector<std::string>{"A", "B", "C"}));
    // Undo takes back the custom order itself, not just its sequence, so the session counts as
    // never dragged.
    EXPECT_FALSE((*inA.hasCstmOrderArr)[0]);
}

TEST_F(InstOrderTest, ADragInASessionWithoutPerformersRegistersNothing) {
    vc->showSsnOrder(1, instorder::Custom);
    // The totals are all zero because no one plays in session 1, so the drag is dropped without an
    // undo step or a stored order.
    vc->didDragColumns(1, {"B (00)", "A (00)", "C (00)"});
    EXPECT_EQ(undo.undoCount(), 0u);
    EXPECT_FALSE((*inA.hasCstmOrderArr)[1]);
}

TEST_F(InstOrderTest, AStoredCustomOrderComesBackAfterChronological) {
    vc->showSsnOrder(0, instorder::Custom);
    vc->didDragColumns(0, {"B (00)", "C (12)", "A (04)"});
    // Switching the order shown does not discard the custom one; choosing Custom again brings back
    // B, C, A.
    vc->showSsnOrder(0, instorder::Chronological);
    EXPECT_EQ(keys(view.headers[0]), (std::vector<std::string>{"A", "B", "C"}));
    vc->showSsnOrder(0, instorder::Custom);
    EXPECT_EQ(keys(view.headers[0]), (std::vector<std::string>{"B", "C", "A"}));
}

TEST_F(InstOrderTest, ResettingToSortedKeepsTheSequenceAsTheCustomOrder) {
    vc->showSsnOrder(0, instorder::Sorted);
    // The reset commands act on the session under the context menu, so it is set before they are
    // checked or run.
    vc->setCntxtSsn(0);
    EXPECT_TRUE(vc->validateMenuItem(instmenu::ResetToSorted, true));
    EXPECT_FALSE(vc->validateMenuItem(instmenu::ResetToChron, true));
    vc->setCstmToSortedOrder();
    // The sequence on screen stays C, A, B, but the session is now in Custom, where the columns
    // can be dragged.
    EXPECT_EQ(undo.undoActionName(), "Reset Custom Order");
    EXPECT_EQ(inA.whichOrderArr[0], instorder::Custom);
    EXPECT_EQ(view.orderButton[0], instorder::Custom);
    EXPECT_EQ(keys(view.headers[0]), (std::vector<std::string>{"C", "A", "B"}));
    vc->setCntxtSsn(std::nullopt); // the menu opened outside every session table
    EXPECT_FALSE(vc->validateMenuItem(instmenu::ResetToSorted, true));
    EXPECT_FALSE(vc->validateMenuItem(instmenu::ResetToChron, true));
    // Outside the context menu the same tag does not depend on a session under the pointer.
    EXPECT_TRUE(vc->validateMenuItem(instmenu::ResetToChron, false));
}

TEST_F(InstOrderTest, ASessionShownSortedFollowsEveryToggleAtOnce) {
    vc->showSsnOrder(0, instorder::Sorted);
    // Toggles reach the chronological rows (here through the model, as after switching back and forth).
    inA.instOnOff(0, "0,1", 1);
    inA.instOnOff(0, "1,1", 1); // B now 16
    EXPECT_EQ(keys(view.headers[0]), (std::vector<std::string>{"B", "C", "A"}));
    // The sorted copy keeps the instruments in their order and sorts the cues within them, so its
    // first row is now Horns in B.
    EXPECT_EQ(inA.allSrtdArraysArr[0][0], (InstSsnRow{"B", "Horns", "4", "1"}));
    EXPECT_TRUE(vc->ssnCell(0, 1, 0).on);
}

TEST_F(InstOrderTest, UndoingACustomDragShowsTheRestoredCustomOrder) {
    vc->showSsnOrder(0, instorder::Custom);
    vc->didDragColumns(0, {"B (00)", "C (12)", "A (04)"});
    vc->showSsnOrder(0, instorder::Chronological);
    vc->didDragColumns(0, {"C (12)", "A (04)", "B (00)"}); // refused: chronological
    EXPECT_EQ(undo.undoCount(), 1u);
    // This step separates the two drags. The later drag can't join the first one and makes a third
    // step of its own.
    vc->instOnOff(0, 0, 1, true); // B now 4: another step between the drags
    vc->showSsnOrder(0, instorder::Custom);
    EXPECT_EQ(keys(view.headers[0]), (std::vector<std::string>{"B", "C", "A"}));
    vc->didDragColumns(0, {"C (12)", "A (04)", "B (04)"});
    EXPECT_EQ(undo.undoCount(), 3u);
    undo.undo();
    EXPECT_EQ(inA.whichOrderArr[0], instorder::Custom);
    EXPECT_EQ(view.orderButton[0], instorder::Custom);
    // Undo takes back just the last drag. The order is that of the first drag, while B keeps the 4
    // from the toggle between them.
    EXPECT_EQ(view.headers[0], (std::vector<std::string>{"B (04)", "C (12)", "A (04)"}));
}

// What is done to a new sheet, and the state its boxes and players field should show right
// afterwards. Nothing is committed.
struct SheetCase {
    const char* what;
    std::function<void(AddInstrmntViewController&)> act;
    std::string players;
    bool playersEnabled, sectionOn, sectionEnabled, seqOn, audOn;
};

TEST_F(InstControllerTest, TheSheetsBoxesActAtOnceOnThePlayersField) {
    using Sheet = AddInstrmntViewController;
    // The comma joins two calls in one lambda, run from left to right. The sequencer and audio
    // boxes exclude each other: the one switched on last stays on, sets the players to 0 and locks
    // the section box.
    const SheetCase cases[] = {
        {"section on keeps the text", [](Sheet& s) { s.setPlayers("6"), s.sctnChkBxSet(true); }, "6", true,
         true, true, false, false},
        {"section off sets 1", [](Sheet& s) { s.sctnChkBxSet(true), s.sctnChkBxSet(false); }, "1", false,
         false, true, false, false},
        {"sequencer on sets 0", [](Sheet& s) { s.setAudTrkChkBx(true), s.setSeqTrkChkBx(true); }, "0", false,
         false, false, true, false},
        {"sequencer off sets 1", [](Sheet& s) { s.setSeqTrkChkBx(true), s.setSeqTrkChkBx(false); }, "1",
         false, false, true, false, false},
        {"audio on switches the sequencer off",
         [](Sheet& s) { s.setSeqTrkChkBx(true), s.setAudTrkChkBx(true); }, "0", false, false, false, false,
         true},
    };
    for (const SheetCase& c : cases) {
        FakeAddInstView sheetView;
        Sheet sheet(sheetView);
        sheet.viewDidLoad();
        c.act(sheet);
        const AddInstFace& f = sheet.face();
        EXPECT_EQ(f.players, c.players) << c.what;
        EXPECT_EQ(f.playersEnabled, c.playersEnabled) << c.what;
        EXPECT_EQ(f.sectionOn, c.sectionOn) << c.what;
        EXPECT_EQ(f.sectionEnabled, c.sectionEnabled) << c.what;
        EXPECT_EQ(f.seqTrackOn, c.seqOn) << c.what;
        EXPECT_EQ(f.audTrackOn, c.audOn) << c.what;
    }
}

TEST_F(InstControllerTest, AnAddLeavesTheSheetReadyForASingleInstrumentAndRefusesBadPlayers) {
    setCues({"1M1", "1M2"});
    openWindow();
    FakeAddInstView sheetView;
    AddInstrmntViewController sheet(sheetView);
    sheet.viewDidLoad();
    // An empty name is passed over in silence. The alert count below is 5, one for each bad
    // number, so this call added none.
    EXPECT_EQ(sheet.addInstrmtBttn(), AddInstrmntViewController::Outcome::Ignored); // empty name
    EXPECT_EQ(undo.undoCount(), 0u);
    for (const char* bad : {"abc", "-1", "1000", "2.5", ""}) {
        sheet.setName("Horns");
        // The section box opens the players field, so it is switched on before a number is typed
        // there.
        sheet.sctnChkBxSet(true);
        sheet.setPlayers(bad);
        EXPECT_EQ(sheet.addInstrmtBttn(), AddInstrmntViewController::Outcome::Refused) << bad;
    }
    EXPECT_EQ(alerts.shown().size(), 5u);
    EXPECT_TRUE(inA.mvInstArray.empty());
    EXPECT_EQ(undo.undoCount(), 0u);
    sheet.setName("Click");
    // The sequencer box sets the players to 0, which is why the stored row is Click with "0".
    sheet.setSeqTrkChkBx(true);
    ASSERT_EQ(sheet.addInstrmtBttn(), AddInstrmntViewController::Outcome::Added);
    const AddInstFace& f = sheet.face();
    EXPECT_EQ(f.name, "");
    // After an add the sheet is back at one player with its boxes off, ready for the next name.
    EXPECT_EQ(f.players, "1");
    EXPECT_FALSE(f.playersEnabled);
    EXPECT_FALSE(f.sectionOn);
    EXPECT_FALSE(f.seqTrackOn);
    EXPECT_FALSE(f.audTrackOn);
    EXPECT_EQ(f.cancelTitle, "Done");
    EXPECT_EQ(inA.mvInstArray, (std::vector<InstMvRow>{{"Click", "0"}}));
    EXPECT_TRUE(sOTO.qInstPopulated);
    EXPECT_EQ(undo.undoActionName(), "Add Instrument");
    sheet.setName("  ");
    ASSERT_EQ(sheet.addInstrmtBttn(), AddInstrmntViewController::Outcome::Added); // blanks are a name
}

TEST_F(InstControllerTest, EditingAnInstrumentOpensWithItsValuesAndOneUndoTakesItBack) {
    setCues({"1M1", "1M2"});
    openWindow();
    addInst("Click", "0");
    inA.instOnOff(0, "0,1", 1);
    vc->instTableClkd(0);
    EXPECT_EQ(view.addTitle, editInstTitle);
    FakeAddInstView sheetView;
    AddInstrmntViewController sheet(sheetView);
    // The sheet is not handed the chosen row. It has to find the selection in shared state, so the
    // click comes before viewDidLoad.
    sheet.viewDidLoad();
    EXPECT_EQ(sheet.face().commitTitle, "Apply Edit");
    // Click has 0 players and not 1, so the sheet opens with the section box on and the players
    // field open.
    EXPECT_TRUE(sheet.face().sectionOn);
    EXPECT_TRUE(sheet.face().playersEnabled);
    EXPECT_EQ(sheet.face().players, "0");
    const auto before = inA.mainArraysArr;
    sheet.setName("Pads");
    ASSERT_EQ(sheet.addInstrmtBttn(), AddInstrmntViewController::Outcome::Edited);
    EXPECT_TRUE(sheetView.closed);
    // Row 1 is instrument 0 in the second cue. The rename reaches the session rows and keeps the
    // players and the mark.
    EXPECT_EQ(inA.mainArraysArr[0][1], (InstSsnRow{"1M2", "Pads", "0", "1"}));
    EXPECT_EQ(undo.undoActionName(), "Edit Instrument");
    undo.undo();
    EXPECT_EQ(inA.mainArraysArr, before);
}

TEST_F(InstControllerTest, RemovingAnInstrumentTakesItsRowsAndOneUndoRestoresThem) {
    fiveInstruments();
    vc->dltSlctdInst(); // none chosen
    EXPECT_EQ(undo.undoCount(), 0u);
    const auto before = inA.mainArraysArr;
    vc->instTableClkd(2);
    vc->dltSlctdInst();
    EXPECT_EQ(instNames(), (std::vector<std::string>{"I0", "I1", "I3", "I4"}));
    // Five instruments by three cues are 15 rows a session; one instrument less leaves 12.
    for (const auto& rows : inA.mainArraysArr)
        EXPECT_EQ(rows.size(), 12u);
    EXPECT_EQ(view.addTitle, addInstTitle);
    EXPECT_EQ(undo.undoActionName(), "Remove Instrument");
    undo.undo();
    EXPECT_EQ(inA.mainArraysArr, before);
}

TEST_F(InstControllerTest, OverdubSessionsShowOneAtATimeAndKeepTheirMarks) {
    fiveInstruments();
    // One more than the limit: the fourth click adds nothing, since there are three overdub
    // sessions at most.
    for (int i = 0; i < 4; ++i)
        vc->addSessionClkd();
    EXPECT_EQ(view.overdubs, 3);
    EXPECT_FALSE(view.addEnabled);
    EXPECT_TRUE(view.hideEnabled);
    // Marks instrument 1 in cue 1 of session 3, which is row 1 * 3 + 1 = 4. Hiding the sessions
    // takes them from view and leaves the mark.
    inA.instOnOff(3, "1,1", 1);
    for (int i = 0; i < 4; ++i)
        vc->hideSessionClkd();
    EXPECT_EQ(view.overdubs, 0);
    EXPECT_FALSE(view.hideEnabled);
    EXPECT_TRUE(view.addEnabled);
    EXPECT_EQ(inA.mainArraysArr[3][4][instssn::Plays], "1");
}

TEST_F(InstControllerTest, DeletingASessionNameWithoutAnIdentifiableSessionOnlyBeeps) {
    wFA.addGlblTask("Selected elsewhere");
    fiveInstruments();
    inA.instOnOff(0, "0,0", 1);
    // The field being edited, as a session number and its text. The cases are no field at all, a
    // session with no name, and a text that differs from the stored name "Strings".
    struct Case {
        std::optional<std::pair<int, std::string>> editing;
    } cases[] = {
        {std::nullopt}, {std::make_pair(1, std::string())}, {std::make_pair(0, std::string("Typed"))}};
    // Written straight into the model, so no global task is made for it. The one task in the list
    // has to survive all three attempts.
    inA.ssnNmeArray[0] = "Strings";
    for (const Case& c : cases) {
        view.editing = c.editing;
        vc->dlteSsnNameDate();
    }
    EXPECT_EQ(view.beeps, 3);
    EXPECT_EQ(wFA.mstrGlblTaskArray.size(), 1u);
    EXPECT_EQ(inA.ssnNmeArray[0], "Strings");
}

TEST_F(InstControllerTest, NamingASessionMakesItsGlobalTaskAndDeletingTakesBothAsOneStep) {
    fiveInstruments();
    WfUndoRegistrar registrar(&undo);
    inA.instOnOff(0, "0,0", 1);
    // The blanks around the name are trimmed before it is stored.
    vc->nameSsn(0, "  Strings  ");
    EXPECT_EQ(inA.ssnNmeArray[0], "Strings");
    ASSERT_EQ(wFA.mstrGlblTaskArray.size(), 1u);
    EXPECT_EQ(undo.undoActionName(), "Name Session");
    // The edited text equals the stored name, which is what lets the delete command tell which
    // session is meant.
    view.editing = std::make_pair(0, std::string("Strings"));
    EXPECT_TRUE(vc->validateMenuItem(instmenu::DeleteSessionName, false));
    vc->dlteSsnNameDate();
    EXPECT_TRUE(wFA.mstrGlblTaskArray.empty());
    EXPECT_EQ(inA.ssnNmeArray[0], "");
    EXPECT_EQ(undo.undoActionName(), "Delete Session Name/Date");
    // The name and its global task were deleted together, so one undo has to bring back both.
    undo.undo();
    EXPECT_EQ(inA.ssnNmeArray[0], "Strings");
    EXPECT_EQ(wFA.mstrGlblTaskArray.size(), 1u);
}

// A command's tag, whether it is asked for from the context menu, and the answer expected from
// validateMenuItem.
struct MenuCase {
    int tag;
    bool inContext;
    bool enabled;
};

TEST_F(InstControllerTest, MenuItemsAreEnabledByWhatTheyActOn) {
    fiveInstruments();
    const MenuCase before[] = {{instmenu::EditInstrument, false, false},
                               {instmenu::ExportSessions, false, false},
                               {instmenu::ContextEditInst, true, false},
                               {instmenu::DeleteSessionName, false, false},
                               {999, false, true}};
    for (const MenuCase& c : before)
        EXPECT_EQ(vc->validateMenuItem(c.tag, c.inContext), c.enabled) << c.tag;
    // A mark gives the session something to export, and the click that follows gives the edit and
    // remove commands an instrument.
    vc->instOnOff(0, 1, 1, true);
    vc->instTableClkd(1);
    const MenuCase after[] = {{instmenu::EditInstrument, false, true},
                              {instmenu::RemoveInstrument, false, true},
                              {instmenu::ExportSessions, false, true},
                              {instmenu::ExportSessionsCtx, true, true},
                              {instmenu::ContextEditInst, true, true}};
    for (const MenuCase& c : after)
        EXPECT_EQ(vc->validateMenuItem(c.tag, c.inContext), c.enabled) << c.tag;
}

TEST_F(InstControllerTest, TheWindowTitleNamesTheProductionOrTheDocument) {
    // With no production set, the title falls back on the document's name that is passed in.
    EXPECT_EQ(InstrmntViewController::windowTitle("Untitled"), "Untitled: Instrumentation");
    sOTO.prdctnInfo = "Picture";
    EXPECT_EQ(InstrmntViewController::windowTitle("Untitled"), "Picture: Instrumentation");
}

struct ScrollCase {
    const char* what;
    std::vector<double> ranges;
    double x;
    bool shown;
    std::vector<double> positions;
};

// The scroller's range is the widest of the tables' ranges. Its position becomes a fraction, and
// the tables go to that fraction of their own ranges: 200 of 400 is 0.5, so a range of 100 goes to
// 50 and a range of 0 stays put.
TEST(InstMasterScroller, EveryVisibleTableGoesToTheSameFractionOfItsOwnRange) {
    using namespace masterscroll;
    const ScrollCase cases[] = {
        {"all fit", {0, 0.4}, 0, false, {0, 0}},
        {"the middle", {400, 100, 0}, 200, true, {200, 50, 0}},
        {"past the end clamps", {400}, 900, true, {400}},
        {"the widest hidden", {100}, 50, true, {50}},
    };
    for (const ScrollCase& c : cases) {
        const double range = masterRange(c.ranges);
        EXPECT_EQ(masterShown(range), c.shown) << c.what;
        const double fraction = fractionAt(c.x, range, 0);
        EXPECT_EQ(tablePositions(fraction, c.ranges), c.positions) << c.what;
    }
    EXPECT_EQ(maxScrollX(300, 500), 0);
    // The second width is taken from the first and the result is never below zero: 800 - 500 =
    // 300, while 300 against 500 gives 0.
    EXPECT_EQ(maxScrollX(800, 500), 300);
    EXPECT_EQ(fractionAt(10, 0, 0.25), 0.25); // nothing to scroll keeps the fraction
}

} // namespace

namespace {

// The window is made with the document, before the document's instruments are read; when it appears it
// shows them, and sizes its list for them.
TEST_F(InstControllerTest, InstrumentsReadBeforeTheWindowAppearsAreListed) {
    setCues({"1M1", "1M2"});
    // A new controller is loaded while there are no instruments. The ones put in the model
    // afterwards can reach the list through viewWillAppear.
    vc = std::make_unique<InstrmntViewController>(view);
    vc->viewDidLoad();
    inA.mvInstArray = {{"Violins", "12"}, {"Piano", "1"}};
    inA.documentRead(InstrumentationArrays::cueIds());
    // The reloads so far, so that the check below counts just those that follow from the window's
    // appearance.
    const int reloads = view.instReloads;
    view.visible = true;
    vc->viewWillAppear();
    EXPECT_GT(view.instReloads, reloads);
    EXPECT_EQ(vc->instRowCount(), 2);
    EXPECT_EQ(view.instHeight, vc->instTableHeight(2));
}

} // namespace
