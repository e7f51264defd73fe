/*
 * Drives the spotting-notes view controller through the fixture's fake view and recorded alerts.
 * Most tests first store a document with storeBody and then load it with parseAllData, or post the
 * notification that leads there. They then compare three places that have to agree: the shared
 * state in sOTO, sNA and tNA, the controller's own fields, and what the view was told to show. Row
 * 0 of sOTO.fileArray is the header and the cue rows follow it. In the table a cue takes five
 * display lines, so table row r belongs to cue r / 5.
 */
#include "spotting/SnFixture.h"

#include "platform/AlertPresenter.h"
#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "platform/ProgramWide.h"
#include "platform/UndoManager.h"
#include "state/FrameRate.h"
#include "state/HeaderRow.h"
#include "state/NotificationNames.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"
#include "timingnotes/TimingNotesArrays.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tavrine;

using namespace tavrine::sntest;

// A header row without cue rows still has to load in full: the title and the frame rate reach the
// view, and the popup's "no format" entry is disabled because a rate is in force.
TEST_F(SNViewControllerTest, ZeroCuesIsAValidDocument) {
    storeBody({});
    // The parse uses this flag up: it is set before the load and is down again afterwards, so the
    // next file to be opened has to raise it anew.
    sOTO.fileOpening = true;
    vc.parseAllData();
    EXPECT_EQ(vc.numberOfRows(), 0u);
    EXPECT_EQ(sOTO.qsCount, 0);
    EXPECT_EQ(view.header.production, "Picture");
    EXPECT_EQ(view.popup, rate::Fps24);
    EXPECT_FALSE(view.noneEnabled);
    EXPECT_FALSE(sOTO.fileOpening);

    sOTO.fileArray.clear(); // a new document: no header row yet
    // With fileArray empty even row 0 is absent, so the parse must not index the header before it
    // has checked the size.
    vc.parseAllData();
    EXPECT_EQ(vc.numberOfRows(), 0u);
}

TEST_F(SNViewControllerTest, FiveDisplayLinesPerCueAndOlderRowsGetAnEventCount) {
    CueRow a = makeCue(100, 500, "1M1"), b = makeCue(800, 1200, "1M2");
    // Dropping the last cell imitates a row saved without an event count. The parse has to fill
    // the row up to cue::CellCount with "0" before other code indexes cue::EventCount.
    a.pop_back();
    b.pop_back(); // rows of older files: 17 strings
    storeBody({a, b});
    vc.parseAllData();
    ASSERT_EQ(vc.numberOfRows(), 10u);
    ASSERT_EQ(sNA.spNtArray.size(), 2u);
    for (const auto& row : sNA.spNtArray) {
        ASSERT_EQ(row.size(), cue::CellCount);
        EXPECT_EQ(row[cue::EventCount], "0");
    }
    EXPECT_EQ(vc.cellText(snGrid::HeadingLine, 0).string(), "1M1");
    // cellText counts display lines, not cues, so the second cue's heading lies LinesPerCue lines,
    // that is five, below the first one's.
    EXPECT_EQ(vc.cellText(snGrid::LinesPerCue + snGrid::HeadingLine, 0).string(), "1M2");
}

// The stored event count can raise tnAdded, but a parse does not lower it, so one cue without
// added notes cannot hide those found earlier.
TEST_F(SNViewControllerTest, AddedTimingNotesAreOnlyEverSet) {
    struct Case {
        std::string count;
        bool added;
    };
    // "2" and "3" sit on either side of the threshold: the flag goes up at three events. Text that
    // is not a number must neither raise it nor stop the load.
    for (const Case& c : {Case{"3", true}, Case{"2", false}, Case{"x", false}}) {
        // Cleared by hand for each case, because a flag left up by the "3" case would stay up
        // through the cases after it.
        sOTO.tnAdded = false;
        CueRow row = makeCue(100, 500, "1M1");
        row[cue::EventCount] = c.count;
        storeBody({row});
        vc.parseAllData();
        EXPECT_EQ(sOTO.tnAdded, c.added) << c.count;
    }
    sOTO.tnAdded = true;
    storeBody({makeCue(100, 500, "1M1")});
    vc.parseAllData();
    EXPECT_TRUE(sOTO.tnAdded);
}

// Here the parse works the flag out afresh: the second document has the arrow but no line of three
// asterisks, and the flag that the first document raised goes down again. This differs from
// tnAdded, which stays up.
TEST_F(SNViewControllerTest, NoteItemsNeedBothArrowAndSeparator) {
    storeBody({makeCue(100, 500, "1M1", true, "Key \u2192 Dm\r***\rfree")});
    vc.parseAllData();
    EXPECT_TRUE(sOTO.hasNoteItems);
    storeBody({makeCue(100, 500, "1M1", true, "Key \u2192 Dm")});
    vc.parseAllData();
    EXPECT_FALSE(sOTO.hasNoteItems);
}

// A refresh compares the rate code in the stored header row with the one the popup shows. If they
// agree the rows are parsed again; if not, the timings on screen would be read at the wrong rate,
// so the user is told and the program quits without parsing.
TEST_F(SNViewControllerTest, RefreshReloadsWhenTheFrameRateAgreesAndOffersToQuitOtherwise) {
    storeBody({makeCue(100, 500, "1M1")});
    view.popup = rate::Fps24;
    // No parse is called directly here, so the five rows show that the posted notification ran
    // one.
    NotificationCenter::defaultCenter().post(notification::updateMe);
    EXPECT_EQ(vc.numberOfRows(), 5u);
    EXPECT_TRUE(alerts.shown().empty());

    // "4" is the stored form of rate::Fps25 while the popup still shows 24, which gives the
    // mismatch.
    sOTO.fileArray[0][header::TcType] = "4";
    // Emptied so that an unwanted parse would show: the stored document still has its cue and
    // would fill the list again.
    sNA.spNtArray.clear();
    vc.updateSnVc();
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].messageText, "Someone else has changed the frame rate.");
    EXPECT_EQ(alerts.shown()[0].informativeText, "Hit OK to quit. Then reopen the file.");
    EXPECT_EQ(view.quits, 1);
    EXPECT_TRUE(sNA.spNtArray.empty()) << "nothing is refreshed";

    // The mismatch is still there, but a view outside a window must not raise the question. The
    // alert count stays at one.
    view.inWindow = false;
    vc.updateSnVc();
    EXPECT_EQ(alerts.shown().size(), 1u);
}

// Without cues there are no timings a new rate could spoil, so the choice takes effect without a
// question. It must also reach the header row, because the next refresh compares the popup with
// that row and would otherwise ask to quit.
TEST_F(SNViewControllerTest, FrameRateChosenBeforeAnyCueGoesIntoTheHeaderRow) {
    sOTO.tcType = 0;
    view.popup = rate::Fps25;
    vc.tcFrmtEntry();
    EXPECT_EQ(sOTO.tcType, rate::Fps25);
    EXPECT_FALSE(view.noneEnabled);
    EXPECT_TRUE(sOTO.unsavedGlblData);
    ASSERT_FALSE(sOTO.fileArray.empty());
    EXPECT_EQ(sOTO.fileArray[0][header::TcType], "4");

    vc.updateSnVc(); // the next refresh reads the same code back: no question, no quit
    EXPECT_TRUE(alerts.shown().empty());
    EXPECT_EQ(view.quits, 0);
    EXPECT_EQ(view.popup, rate::Fps25);
}

// With cues present the popup has already changed by the time the question is asked, so Cancel has
// to set it back to the code in force as well as leave sOTO.tcType alone.
TEST_F(SNViewControllerTest, FrameRateChangeWithCuesIsAskedAndCancelKeepsTheCode) {
    storeBody({makeCue(100, 500, "1M1")});
    vc.parseAllData();
    view.popup = rate::Fps30;
    // The answer is queued before the call because the alert is shown and answered inside
    // tcFrmtEntry. Buttons count from 0, so 1 is the second button.
    alerts.answer(1); // "Cancel"
    vc.tcFrmtEntry();
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].messageText, "Are you sure you want to change the timecode format?");
    EXPECT_EQ(sOTO.tcType, rate::Fps24);
    EXPECT_EQ(view.popup, rate::Fps24);
    view.popup = rate::Fps24;
    vc.tcFrmtEntry(); // the code in force does nothing
    EXPECT_EQ(alerts.shown().size(), 1u);
    view.popup = 0;
    vc.tcFrmtEntry(); // "no format" does nothing
    EXPECT_EQ(sOTO.tcType, rate::Fps24);
}

// An entry registers an undo step only if the text differs from the stored one. Undo and redo have
// to write both sOTO and the header field in the view, or the window would show a text other than
// the one to be saved.
TEST_F(SNViewControllerTest, HeaderEntryWithCuesRegistersAnUndoStepThatRestoresTheText) {
    sOTO.cmpsrInfo = "Old";
    storeBody({makeCue(100, 500, "1M1"), makeCue(800, 1200, "1M2"), makeCue(1500, 1800, "1M3")});
    vc.parseAllData();
    sOTO.firstSaveHappened = true;

    vc.headerEntry(SnHeaderField::Composer, "Old");
    EXPECT_FALSE(view.undo.canUndo()) << "the same text changes nothing";

    vc.headerEntry(SnHeaderField::Composer, "New");
    EXPECT_EQ(view.undo.undoCount(), 1u);
    EXPECT_EQ(view.undo.undoActionName(), "Composer Info");
    EXPECT_EQ(sOTO.fileArray[0][header::Composer], "New");
    EXPECT_TRUE(view.undo.isEdited());

    view.undo.undo();
    EXPECT_EQ(sOTO.cmpsrInfo, "Old");
    EXPECT_EQ(view.header.composer, "Old");
    EXPECT_EQ(view.undo.redoActionName(), "Composer Info");
    view.undo.redo();
    EXPECT_EQ(sOTO.cmpsrInfo, "New");
    EXPECT_EQ(view.header.composer, "New");
}

// Before the first cue an entry goes straight into the header row and is marked by unsavedGlblData
// instead of by the undo manager, so closing the document can still tell that something is
// unsaved.
TEST_F(SNViewControllerTest, HeaderEntryWithoutCuesIsStoredUnsavedWithoutUndo) {
    sOTO.firstSaveHappened = true;
    vc.headerEntry(SnHeaderField::Workprint, "WP 3");
    EXPECT_FALSE(view.undo.canUndo());
    EXPECT_EQ(sOTO.wrkPrntInfo, "WP 3");
    // One row means that the entry made or kept the header row and added no cue row.
    ASSERT_EQ(sOTO.fileArray.size(), 1u);
    EXPECT_EQ(sOTO.fileArray[0][header::Workprint], "WP 3");
    EXPECT_TRUE(sOTO.unsavedGlblData);
}

// Cue steps and header steps share one undo stack but differ in one effect: a cue step closes the
// per-cue windows, a header step leaves them open.
TEST_F(SNViewControllerTest, UndoStepsRegisterInANewDocumentAndKeepFourLevels) {
    int perCueCloses = 0;
    auto token = NotificationCenter::defaultCenter().addObserver(
        notification::closePerCueWindows, [&](const Notification&) { ++perCueCloses; });
    storeBody({makeCue(100, 500, "1M1")});
    vc.parseAllData();
    sOTO.undoRedoType = "Edit Cue";
    NotificationCenter::defaultCenter().post(notification::regUndo);
    EXPECT_EQ(perCueCloses, 1);
    EXPECT_FALSE(sOTO.firstSaveHappened);
    EXPECT_TRUE(view.undo.canUndo()) << "a never saved document's edits can be undone";
    EXPECT_TRUE(view.undo.isEdited()) << "and mark it edited";

    // One cue step and five header steps make six. The stack keeps four, so the two oldest go, the
    // cue step among them.
    for (int i = 0; i < 5; ++i)
        vc.headerEntry(SnHeaderField::Editor, "Editor " + std::to_string(i));
    EXPECT_EQ(view.undo.undoCount(), 4u);
    EXPECT_EQ(perCueCloses, 1) << "header steps close no window";
}

// A step must hold its own copy of the timing notes. If two steps shared one, the second undo
// would bring back "2.00" again instead of "1.00".
TEST_F(SNViewControllerTest, CueTimingStepsEachBringBackTheirOwnTimingNotes) {
    sOTO.hasTimingNotes = true; // the header row says "TnYes"
    storeBody({makeCue(100, 500, "1M1")});
    vc.parseAllData();
    sOTO.firstSaveHappened = true;
    auto eventsWithBeat = [](const std::string& beat) {
        TnEventRow row(tn::CellCount, "");
        row[tn::Frames] = "0000100";
        row[tn::Beat] = beat;
        row[tn::Type] = "M";
        return std::vector<TnEventRow>{row};
    };
    // at() throws if an undo leaves the lists empty, so the test fails there instead of reading
    // past the end.
    auto beatNow = [] { return tNA.qsEvntsArraysArray.at(0).at(0)[tn::Beat]; };

    // Two cue edits in a row; each posts "regUndo" before changing the notes, as the cue editor does.
    tNA.qsEvntsArraysArray = {eventsWithBeat("1.00")};
    for (const char* beat : {"2.00", "3.00"}) {
        sOTO.undoRedoType = "Edit Cue";
        NotificationCenter::defaultCenter().post(notification::regUndo);
        tNA.qsEvntsArraysArray = {eventsWithBeat(beat)};
    }
    ASSERT_EQ(view.undo.undoCount(), 2u);
    // The first step was taken while the beat was "1.00" and the second while it was "2.00", so
    // undoing runs 3.00, 2.00, 1.00 and one redo leads back to 2.00.
    view.undo.undo();
    EXPECT_EQ(beatNow(), "2.00");
    view.undo.undo();
    EXPECT_EQ(beatNow(), "1.00") << "the second undo restores its own level, not a shared copy";
    view.undo.redo();
    EXPECT_EQ(beatNow(), "2.00");
}

// Text lines take their measured height, rounded up, plus 4 points. The heading has a fixed height
// and the note line adds 6 points of its own.
TEST_F(SNViewControllerTest, RowHeightsByDisplayLine) {
    storeBody({makeCue(100, 500, "1M1", true, "A note\rof two lines"), makeCue(800, 1200, "1M2", false)});
    vc.parseAllData();
    // Twelve points a line of text, a little over so that rounding up shows.
    const auto measure = [](const AttributedString& t, double) {
        return 12.3 * (1 + std::count(t.utf16().begin(), t.utf16().end(), u'\r'));
    };
    const double w = 300;
    // The heading is not measured: at 12.3 points it would come to 17.
    EXPECT_EQ(vc.heightOfRow(0, w, measure), 16.0);             // cue ID and title
    EXPECT_EQ(vc.heightOfRow(1, w, measure), 17.0);             // Mx In: ceil(12.3) + 4
    EXPECT_EQ(vc.heightOfRow(2, w, measure), 17.0);             // with a sync point
    EXPECT_EQ(vc.heightOfRow(4, w, measure), 6.0 + 25.0 + 4.0); // two note lines: ceil(24.6) + 4, + 6
    // An absent sync point shrinks its line to one point but keeps the line, so a cue still has
    // five and r / 5 holds.
    EXPECT_EQ(vc.heightOfRow(5 + 2, w, measure), 1.0);          // no sync point
    // An empty note falls back to 16 + 6 = 22. Measuring the empty text would give 13 + 4 + 6 =
    // 23.
    EXPECT_EQ(vc.heightOfRow(5 + 4, w, measure), 22.0);         // empty note
    // At width 0 there is nothing to measure against, so even the two-line note takes the fallback
    // height.
    EXPECT_EQ(vc.heightOfRow(1, 0, measure), 16.0);             // no description column
    EXPECT_EQ(vc.heightOfRow(4, 0, measure), 22.0);
}

TEST_F(SNViewControllerTest, ClicksSelectAWholeCueOrClearTheSelection) {
    std::vector<CueRow> cues;
    for (int i = 0; i < 5; ++i)
        cues.push_back(makeCue(100 + 1000 * i, 500 + 1000 * i, "1M" + std::to_string(i + 1)));
    storeBody(cues);
    vc.parseAllData();

    // Row 17 is in cue 17 / 5 = 3, whose block runs from 15 to 19. A click anywhere in the block
    // selects all five rows.
    vc.slctTbleRows(17);
    EXPECT_EQ(view.selected, (std::vector<size_t>{15, 16, 17, 18, 19}));
    EXPECT_EQ(vc.slctdArrRow, 3);
    EXPECT_EQ(sOTO.slctdArrRow, 3);
    EXPECT_TRUE(sOTO.slctnExsts);

    vc.slctTbleRows(2); // another cue's row: only clears
    EXPECT_TRUE(view.selected.empty());
    EXPECT_FALSE(sOTO.slctnExsts);
    // The index outlives the selection, so slctnExsts, not slctdArrRow, tells whether a cue is
    // selected. The keyboard steps use the remembered index to come back.
    EXPECT_EQ(vc.slctdArrRow, 3);

    vc.slctTbleRows(2);
    EXPECT_EQ(view.selected, (std::vector<size_t>{0, 1, 2, 3, 4}));
    // The first of these clicks clears the selection made just before. The second finds nothing to
    // clear and must not turn -1 into a cue index.
    vc.slctTbleRows(-1);
    vc.slctTbleRows(-1); // below the last row with nothing selected
    EXPECT_TRUE(view.selected.empty());
    EXPECT_FALSE(sOTO.slctnExsts);
}

// The keyboard selects as a click does, always a whole block: Up and Down step from the selected cue,
// Home and End go to the ends, and with nothing selected a step comes back to the cue selected last.
// Space selects or clears like a click.
TEST_F(SNViewControllerTest, KeysSelectAWholeCueAndStepFromTheSelectedOne) {
    std::vector<CueRow> cues;
    for (int i = 0; i < 4; ++i)
        cues.push_back(makeCue(100 + 1000 * i, 500 + 1000 * i, "1M" + std::to_string(i + 1)));
    storeBody(cues);
    vc.parseAllData();
    const std::function<void()> down = [this] { vc.moveCueSelection(ListMove::Next); };
    const std::function<void()> up = [this] { vc.moveCueSelection(ListMove::Previous); };
    const std::function<void()> home = [this] { vc.moveCueSelection(ListMove::First); };
    const std::function<void()> end = [this] { vc.moveCueSelection(ListMove::Last); };
    const std::function<void()> space = [this] { vc.toggleCueSelection(); };
    struct Step {
        const char* key;
        std::function<void()> press;
        int cue; // -1: nothing selected
    };
    // The steps build on one another: each starts from the selection the previous one left, so an
    // inserted step shifts what the later ones expect.
    const Step steps[] = {
        {"Down with nothing ever selected", down, 0},
        {"Down", down, 1},
        {"Down", down, 2},
        {"Up", up, 1},
        {"End", end, 3},
        {"Down at the last cue", down, 3},
        {"Home", home, 0},
        {"Up at the first cue", up, 0},
        {"Down", down, 1},
        {"Space clears", space, -1},
        {"Down comes back to the cue left", down, 1},
        {"Space clears", space, -1},
        {"Up comes back to the cue left", up, 1},
        {"Space clears", space, -1},
        {"Space selects the cue left", space, 1},
        {"Space clears", space, -1},
        {"End with nothing selected", end, 3},
    };
    for (const Step& step : steps) {
        step.press();
        // With nothing selected the index is not checked, because it still names the cue last
        // selected.
        if (step.cue < 0) {
            EXPECT_FALSE(sOTO.slctnExsts) << step.key;
            EXPECT_TRUE(view.selected.empty()) << step.key;
            continue;
        }
        const auto first = static_cast<size_t>(step.cue) * snGrid::LinesPerCue;
        EXPECT_TRUE(sOTO.slctnExsts) << step.key;
        EXPECT_EQ(vc.slctdArrRow, step.cue) << step.key;
        EXPECT_EQ(sOTO.slctdArrRow, step.cue) << step.key;
        EXPECT_EQ(view.selected, (std::vector<size_t>{first, first + 1, first + 2, first + 3, first + 4}))
            << step.key;
        // The controller keeps its own copy of the highlighted rows, which has to match the view's
        // after each step.
        EXPECT_EQ(vc.tblIndxSet, view.selected) << step.key;
    }
    // A click still follows its own rule: with a cue selected it only clears.
    vc.slctTbleRows(2);
    EXPECT_FALSE(sOTO.slctnExsts);
}

// Even First and Last have no target in an empty list. Selecting cue 0 here would highlight rows 0
// to 4 of a table without rows.
TEST_F(SNViewControllerTest, KeysInAnEmptyListSelectNothing) {
    storeBody({});
    vc.parseAllData();
    for (ListMove move : {ListMove::Next, ListMove::Previous, ListMove::First, ListMove::Last}) {
        vc.moveCueSelection(move);
        EXPECT_FALSE(sOTO.slctnExsts);
    }
    vc.toggleCueSelection();
    EXPECT_FALSE(sOTO.slctnExsts);
    EXPECT_TRUE(view.selected.empty());
}

// Every reload of the table clears its highlight; the cue still selected is highlighted again, so one
// click deselects it. A reload that leaves no cue where the selection was drops the selection, so one
// click selects.
TEST_F(SNViewControllerTest, AfterEveryReloadTheHighlightShowsTheSelection) {
    struct Case {
        const char* name;
        std::function<void()> reload;
        bool stillSelected;
    };
    const auto fiveCues = [] {
        std::vector<CueRow> cues;
        for (int i = 0; i < 5; ++i)
            cues.push_back(makeCue(100 + 1000 * i, 500 + 1000 * i, "1M" + std::to_string(i + 1)));
        return cues;
    };
    // A sort can put another cue at the remembered index, so it drops the selection, whereas the
    // reloads that keep the order keep it.
    const Case cases[] = {
        {"a refresh", [] { NotificationCenter::defaultCenter().post(notification::updateMe); }, true},
        {"the undo of a header entry", [this] { view.undo.undo(); }, true},
        {"the list reloaded by itself", [this] { vc.loadList(); }, true},
        {"the list sorted", [] { sNA.sortSpNtArray(sNA.spNtArray); }, false},
        {"a refresh without the selected cue",
         [] {
             // Cue 3 is selected and only cues 0 and 1 remain, so the index points past the end of
             // the list.
             sOTO.fileArray.resize(3); // the header and two cues
             NotificationCenter::defaultCenter().post(notification::updateMe);
         },
         false},
    };
    for (const auto& c : cases) {
        storeBody(fiveCues());
        vc.parseAllData();
        // The popup has to agree with the stored rate, or the refresh cases would end in the
        // question about quitting instead of a reload.
        view.popup = rate::Fps24;
        sOTO.firstSaveHappened = true;
        // Removes the steps of earlier cases, so that the undo case takes back the header entry
        // made on the next line.
        view.undo.removeAllActions();
        vc.headerEntry(SnHeaderField::Composer, std::string("Composer of ") + c.name);
        // A selection can be left over from the previous case, and a click would then only clear
        // it. Clearing it first lets the click on row 17 select.
        if (sOTO.slctnExsts)
            vc.slctTbleRows(0);
        vc.slctTbleRows(17);
        ASSERT_EQ(view.selected, (std::vector<size_t>{15, 16, 17, 18, 19})) << c.name;

        c.reload();
        const std::vector<size_t> shown =
            c.stillSelected ? std::vector<size_t>{15, 16, 17, 18, 19} : std::vector<size_t>{};
        EXPECT_EQ(view.selected, shown) << c.name;
        EXPECT_EQ(sOTO.slctnExsts, c.stillSelected) << c.name;

        // This click shows whether state and highlight agree: with cue 3 still selected it clears,
        // and after a dropped selection it selects rows 0 to 4 at once.
        vc.slctTbleRows(2); // one click
        EXPECT_EQ(sOTO.slctnExsts, !c.stillSelected) << c.name;
        const std::vector<size_t> afterClick =
            c.stillSelected ? std::vector<size_t>{} : std::vector<size_t>{0, 1, 2, 3, 4};
        EXPECT_EQ(view.selected, afterClick) << c.name;
    }
}
