/*
 * Drives the Tempo Search window's controller without a real window: a fake view records what the
 * controller asks of it, and a scripted presenter collects the alerts. The tests act as the user
 * would, by typing a tempo, changing popups, searching, choosing a row and entering it, and then
 * look at the control states, the table cells and the shared tSA, tNA and sNA. The controller has
 * to pass through its appear calls before use, and while open it is tSA's delegate.
 */
#include "temposearch/TempoSearchViewController.h"

#include <functional>

#include "platform/AlertPresenter.h"
#include "platform/NotificationCenter.h"
#include "platform/TextNumbers.h"
#include "platform/UndoManager.h"
#include "state/NotificationNames.h"
#include "state/SpottingNotesArrays.h"
#include "temposearch/TempoSearchFixture.h"

using namespace tavrine;
using namespace tavrine::srchtest;

namespace {

// Counts and stores the controller's requests. It claims to have a window and owns the undo
// manager, so a test can undo what Enter did. It must outlive the controller, which is built on a
// reference to it.
struct FakeSearchView : TempoSearchView {
    int controlChanges = 0;
    std::map<TsTable, int> reloads;
    std::string title;
    int closes = 0;
    int frameSaves = 0;
    UndoManager undo;
    std::function<void()> onClose;

    bool hasWindow() const override { return true; }
    void controlsChanged() override { ++controlChanges; }
    void reloadTable(TsTable table) override { ++reloads[table]; }
    void setTitle(const std::string& t) override { title = t; }
    void closeWindow() override {
        ++closes;
        // Lets a test run the disappear calls from inside closeWindow. The controller may still be
        // in the method that asked for the close, so the callback must not destroy it.
        if (onClose)
            onClose();
    }
    void saveFrame() override { ++frameSaves; }
    UndoManager* undoManager() override { return &undo; }
};

// Cue "1M01" at 120 BPM from frame 1000 (12 frames a beat at 24 fps) with four checked hits on beats
// and one unchecked at Mx Out.
class TempoSearchWindowLogic : public TempoSearchTest {
protected:
    void SetUp() override {
        TempoSearchTest::SetUp();
        AlertPresenter::setCurrent(&alerts);
        sOTO.hasTimingNotes = true;
        events = {mRow(1000, "1", "120"), hitRow(1012), hitRow(1024),
                  hitRow(1036),           hitRow(1048), hitRow(1100, false)};
        sNA.buildCueArray(1000, 1100, "1M01", "title", "in", "out", "note", "BI", 1012, "sync", true, "cU",
                          static_cast<int>(events.size()));
        // The cue goes into the spotting notes as well as into the search, because entering a
        // result changes its Mx In there. Both copies start at frame 1000 and end at 1100.
        sNA.sortSpNtArray({sNA.cueArray});
        searchCue(events);
        tNA.thisQid = "1M01";
        // Set before the window opens, so that any close from then on brings the disappear calls
        // with it.
        view.onClose = [this] { disappear(); };
        open();
    }
    void TearDown() override {
        // The controller goes first: its destructor still clears the delegate in tSA, so the
        // shared state has to be there when it runs.
        vc.reset();
        AlertPresenter::setCurrent(nullptr);
        TempoSearchTest::TearDown();
    }
    void open() {
        // Assigning replaces an earlier controller only after the new one is built, so tests that
        // reopen the window reset vc first. Otherwise the old destructor would run after the new
        // constructor.
        vc = std::make_unique<TempoSearchViewController>(view);
        vc->viewWillAppear();
        vc->viewDidAppear();
    }
    void disappear() {
        vc->viewWillDisappear();
        vc->viewDidDisappear();
    }
    void searchAt(const std::string& tempo) {
        vc->enterIdealTempo(tempo);
        vc->search();
    }

    ScriptedAlertPresenter alerts;
    FakeSearchView view;
    std::vector<TnEventRow> events;
    // Declared last and therefore destroyed first, ahead of the view it refers to.
    std::unique_ptr<TempoSearchViewController> vc;
};

TEST_F(TempoSearchWindowLogic, ControlsAreEnabledAsTheTableSays) {
    struct Step {
        const char* what;
        std::function<void(TempoSearchViewController&)> act;
        bool search, enter, bestOf;
    };
    // The steps share one controller, and each starts from the state the step before left, so
    // their order is part of the test. Search follows the tempo text. Enter needs a chosen row and
    // is lost on a new search, a popup change, a tempo edit, a tap or a row out of range. The
    // best-of controls stay enabled once a search has run.
    const Step steps[] = {
        {"appeared", [](auto&) {}, false, false, false},
        {"field action", [](auto& c) { c.enterIdealTempo("120"); }, true, false, false},
        {"search", [](auto& c) { c.search(); }, true, false, true},
        {"best-of row", [](auto& c) { c.chooseResult(TsTable::MostHits, 0); }, true, true, true},
        {"grid popup", [](auto& c) { c.selectGrid(2); }, true, false, true},
        {"search again", [](auto& c) { c.search(); }, true, false, true},
        {"least-error row", [](auto& c) { c.chooseResult(TsTable::LeastError, 0); }, true, true, true},
        {"edit to a tempo", [](auto& c) { c.idealTempoEdited("12"); }, true, false, true},
        {"edit to no tempo", [](auto& c) { c.idealTempoEdited("1"); }, false, false, true},
        {"tap", [](auto& c) { c.tempoTapped("118.50"); }, true, false, true},
        {"search after tap", [](auto& c) { c.search(); }, true, false, true},
        {"row outside", [](auto& c) { c.chooseResult(TsTable::MostHits, 99); }, true, false, true},
    };
    for (const Step& step : steps) {
        step.act(*vc);
        const auto& c = vc->controls();
        EXPECT_EQ(c.searchEnabled, step.search) << step.what;
        EXPECT_EQ(c.enterEnabled, step.enter) << step.what;
        EXPECT_EQ(c.bestOfEnabled, step.bestOf) << step.what;
    }
    EXPECT_DOUBLE_EQ(tSA.idealTempo, 118.5) << "the tapped tempo is searched";
    // The edit to "1" disabled Search but showed nothing, since a bad tempo brings a message only
    // when it is entered or the field is left.
    EXPECT_TRUE(alerts.shown().empty());
}

TEST_F(TempoSearchWindowLogic, IdealTempoTheSearchCannotUseIsRefusedWithAMessage) {
    for (const char* text : {"0", "abc", "-120", "401", "", "nan", "120x"}) {
        alerts.clear();
        // Each round starts from an accepted 120. This enables Search again after the refusal
        // before, and gives the check that a refused text leaves the old tempo in place a known
        // value.
        vc->enterIdealTempo("120");
        ASSERT_TRUE(vc->controls().searchEnabled);
        vc->idealTempoEdited(text);
        vc->enterIdealTempo(text);
        EXPECT_FALSE(vc->controls().searchEnabled) << text;
        EXPECT_DOUBLE_EQ(tSA.idealTempo, 120.0) << text;
        ASSERT_EQ(alerts.shown().size(), 1u) << text;
        EXPECT_EQ(alerts.shown()[0].informativeText,
                  "The ideal tempo must be a number from 10 to 400 beats per minute.");
        // The call is made although the control is disabled, so search itself has to respect the
        // disabled state.
        vc->search();
        EXPECT_TRUE(tSA.mostHitsDsplyArray.empty()) << "Search stays disabled: " << text;
    }
}

TEST_F(TempoSearchWindowLogic, IdealTempoIsJudgedAsTypedAndEachTimeTheFieldIsLeft) {
    struct Case {
        const char* typed;
        bool searchAsTyped;
        bool refusedOnLeaving;
    };
    // An empty field disables Search but may be left without a message, unlike "abc" or "401".
    // Entering an empty text, as the test above does, is refused.
    const Case cases[] = {{"120", true, false},  {"10", true, false},  {"400", true, false},
                          {"9.99", false, true}, {"401", false, true}, {"abc", false, true},
                          {"", false, false}};
    for (const Case& k : cases) {
        alerts.clear();
        vc->enterIdealTempo("90");
        vc->idealTempoEdited(k.typed);
        EXPECT_EQ(vc->controls().searchEnabled, k.searchAsTyped) << k.typed;
        EXPECT_TRUE(alerts.shown().empty()) << "no message while typing: " << k.typed;
        EXPECT_EQ(vc->idealTempoCheck(k.typed), !k.refusedOnLeaving) << k.typed;
        EXPECT_EQ(vc->controls().searchEnabled, k.searchAsTyped) << k.typed;
        EXPECT_EQ(alerts.shown().size(), k.refusedOnLeaving ? 1u : 0u) << k.typed;
        // An accepted tempo reaches tSA when the field is left, before any search. For the other
        // texts the 90 entered at the start of the round stays; the text is parsed only in the
        // accepted cases, so there is a value to read.
        EXPECT_DOUBLE_EQ(tSA.idealTempo, k.searchAsTyped ? *text::parseDouble(k.typed) : 90.0) << k.typed;
        // Leaving again, unchanged: a refused text is refused again, an accepted one stays accepted.
        EXPECT_EQ(vc->idealTempoCheck(k.typed), !k.refusedOnLeaving) << k.typed;
        EXPECT_EQ(alerts.shown().size(), k.refusedOnLeaving ? 2u : 0u) << k.typed;
    }
    // Return, then Tab out of the same refused text: both leaves judge it.
    alerts.clear();
    vc->idealTempoEdited("0");
    vc->enterIdealTempo("0");
    EXPECT_FALSE(vc->idealTempoCheck("0"));
    EXPECT_EQ(alerts.shown().size(), 2u);
    // Search after a tempo typed and left searches at that tempo; leaving the field again keeps the
    // results of that search.
    vc->idealTempoEdited("118");
    EXPECT_TRUE(vc->idealTempoCheck("118"));
    vc->search();
    ASSERT_FALSE(tSA.mostHitsDsplyArray.empty());
    EXPECT_DOUBLE_EQ(tSA.idealTempo, 118.0);
    // Leaving the field must compare the text with the tempo in use. If it treated each leave as a
    // change, tabbing through the field would empty the tables.
    EXPECT_TRUE(vc->idealTempoCheck("118"));
    EXPECT_FALSE(tSA.mostHitsDsplyArray.empty()) << "an unchanged tempo keeps its results";
    EXPECT_TRUE(vc->controls().searchEnabled);
}

TEST_F(TempoSearchWindowLogic, SearchReadsEveryControlIntoTheSearch) {
    vc->enterIdealTempo("120");
    vc->selectGrid(3);
    // Popup indexes are frame counts. For the early offset the sign is turned, so index 3 becomes
    // -3 and the offsets to try are -3, -2 and -1.
    vc->selectEarlyLeeway(2);
    vc->selectLateLeeway(1);
    vc->selectEarlyOffset(3);
    EXPECT_EQ(tSA.ofstEarly, -3) << "an offset is taken on change";
    EXPECT_EQ(tSA.earlyOfstArray, (std::vector<std::string>{"-3", "-2", "-1"}));
    vc->selectLateOffset(2);
    EXPECT_EQ(tSA.ofstLate, 2);
    vc->search();
    EXPECT_EQ(tSA.gridType, 3);
    EXPECT_EQ(tSA.leewayEarly, 2);
    EXPECT_EQ(tSA.leewayLate, 1);
    EXPECT_EQ(tSA.ofstEarly, -3);
    EXPECT_EQ(tSA.ofstLate, 2);
    EXPECT_DOUBLE_EQ(tSA.idealTempo, 120.0);
    EXPECT_FALSE(tSA.mostHitsDsplyArray.empty());
    EXPECT_EQ(vc->rowCount(TsTable::MostHits), static_cast<int>(tSA.mostHitsDsplyArray.size()));
    // The result table stays empty until a best-of row is chosen.
    EXPECT_EQ(vc->rowCount(TsTable::Result), 0);
    vc->selectEarlyOffset(0);
    EXPECT_EQ(tSA.ofstEarly, 0);
    EXPECT_TRUE(tSA.earlyOfstArray.empty());
    EXPECT_EQ(vc->rowCount(TsTable::MostHits), 0) << "a popup change empties the tables";
}

TEST_F(TempoSearchWindowLogic, SearchAndAChosenRowFillBothTables) {
    searchAt("120");
    ASSERT_GT(vc->rowCount(TsTable::MostHits), 0);
    ASSERT_GT(vc->rowCount(TsTable::LeastError), 0);
    // The hits lie on beats 2 to 5 (1012, 1024, 1036 and 1048), so the best row lands all four. A
    // row outside the table gives an empty text.
    EXPECT_EQ(vc->bestOfCell(TsTable::MostHits, 0, static_cast<int>(srch::Hits)), "4");
    EXPECT_EQ(vc->bestOfCell(TsTable::MostHits, 99, 0), "");
    vc->chooseResult(TsTable::MostHits, 0);
    // The result table has a row for each event of the cue, the first event and the unchecked one
    // included, not just for the scored hits.
    ASSERT_EQ(vc->rowCount(TsTable::Result), static_cast<int>(events.size()));
    int landed = 0;
    for (int row = 0; row < vc->rowCount(TsTable::Result); ++row) {
        const AttributedString& mark = vc->resultCell(row, static_cast<int>(srd::Hit));
        if (tNA.srchRsltArray[static_cast<size_t>(row)][tn::Hit] == srhit::Landed) {
            ++landed;
            EXPECT_EQ(mark.string(), "\u221A");
            EXPECT_EQ(vc->resultCell(row, static_cast<int>(srd::Timecode)).attributesAt(0).color,
                      ColorRole::Green);
        }
    }
    EXPECT_EQ(landed, 4) << "row 0 of the most-hits table lands all four";
    EXPECT_EQ(vc->resultCell(5, static_cast<int>(srd::Hit)).string(), "") << "the unchecked event";
    // Compares addresses, not texts: a row out of range has to return the shared empty string
    // itself, since the cell is handed out by reference.
    EXPECT_EQ(&vc->resultCell(99, 0), &sNA.noS);
}

TEST_F(TempoSearchWindowLogic, GridTitlesFollowTheCuesMeter) {
    vc->selectGrid(1);
    tNA.isTripletMeterCues[0] = true;
    // The meter flag alone changes nothing on screen; the posted notification makes the controller
    // read it again.
    NotificationCenter::defaultCenter().post(notification::timelineDataDidChange);
    // A reference to the controller's own control state, so the later checks see the changes made
    // after this line.
    const auto& c = vc->controls();
    EXPECT_EQ(c.gridTitles[0], "dot 1/4");
    EXPECT_EQ(c.gridTitles[2], "1/8 (3/beat)");
    EXPECT_FALSE(c.gridItem1Enabled);
    EXPECT_EQ(c.gridIndex, 0) << "a selected item 1 becomes item 0";
    vc->selectGrid(1);
    EXPECT_EQ(c.gridIndex, 0) << "item 1 cannot be chosen in triplet meter";
    vc->selectGrid(2);
    tNA.isTripletMeterCues[0] = false;
    NotificationCenter::defaultCenter().post(notification::timelineDataDidChange);
    EXPECT_EQ(c.gridTitles[0], "1/4 note");
    EXPECT_EQ(c.gridTitles[2], "1/8 triplet");
    EXPECT_TRUE(c.gridItem1Enabled);
    // Only item 1 is unavailable in triplet meter, so a selection of item 2 survives the change in
    // both directions, though its title differs.
    EXPECT_EQ(c.gridIndex, 2) << "the selection stays";
}

TEST_F(TempoSearchWindowLogic, OffsetPopupsFollowWhetherOffsetsAreAllowed) {
    vc->selectEarlyOffset(2);
    vc->selectLateOffset(4);
    tSA.allowStartOfst = false;
    // Changing the permission has no effect by itself. This call resets both popups and the
    // offsets in tSA to 0, so a search afterwards tries only the base start.
    vc->updateOfstPups();
    EXPECT_FALSE(vc->controls().offsetsEnabled);
    EXPECT_EQ(vc->controls().earlyOffsetIndex, 0);
    EXPECT_EQ(vc->controls().lateOffsetIndex, 0);
    EXPECT_EQ(tSA.ofstEarly, 0);
    EXPECT_EQ(tSA.ofstLate, 0);
    searchAt("120");
    ASSERT_GT(vc->rowCount(TsTable::MostHits), 0);
    for (int row = 0; row < vc->rowCount(TsTable::MostHits); ++row)
        EXPECT_EQ(vc->bestOfCell(TsTable::MostHits, row, static_cast<int>(srch::Start)), "0")
            << "no start-offset search";
    tSA.allowStartOfst = true;
    vc->updateOfstPups();
    EXPECT_TRUE(vc->controls().offsetsEnabled);
}

TEST_F(TempoSearchWindowLogic, TitleNamesTheCueAndTheWindowIsTheDelegateWhileOpen) {
    EXPECT_EQ(view.title, "Tempo Search \u2014 1M01");
    EXPECT_EQ(tSA.tmpSrchDlgt, vc.get());
    EXPECT_TRUE(tSA.tempoSearchVisible);
    vc->selectEarlyLeeway(3);
    vc->selectLateLeeway(5);
    searchAt("120");
    vc->tmpSrchClose();
    EXPECT_EQ(view.frameSaves, 1);
    EXPECT_EQ(tSA.tmpSrchDlgt, nullptr);
    EXPECT_FALSE(tSA.tempoSearchVisible);
    EXPECT_TRUE(tSA.mostHitsDsplyArray.empty());
    // A second controller is built, so the leeways found below must have been kept outside the
    // first one. The results and the chosen row are not carried over.
    vc.reset();
    open();
    EXPECT_EQ(vc->controls().earlyLeewayIndex, 3);
    EXPECT_EQ(vc->controls().lateLeewayIndex, 5);
    EXPECT_FALSE(vc->controls().bestOfEnabled);
    EXPECT_FALSE(vc->controls().enterEnabled);
    EXPECT_EQ(vc->rowCount(TsTable::MostHits), 0);
    vc.reset();
    EXPECT_EQ(tSA.tmpSrchDlgt, nullptr) << "a window destroyed while open leaves no delegate";
    EXPECT_FALSE(tSA.tempoSearchVisible);
}

TEST_F(TempoSearchWindowLogic, ClosingTheDocumentOrThePerCueWindowsClosesIt) {
    for (const auto* name : {notification::closingFile, notification::closePerCueWindows}) {
        // The view lives through both rounds and its counter goes on, so the check is on the
        // increase. After the close the controller has disappeared, and a new one is opened for
        // the next notification.
        const int before = view.closes;
        NotificationCenter::defaultCenter().post(name);
        EXPECT_EQ(view.closes, before + 1) << name;
        vc.reset();
        open();
    }
}

TEST_F(TempoSearchWindowLogic, EnterWithoutATimingNotesWindowIsOneUndoStep) {
    // With no Timing Notes window as delegate, the step has to be registered with this window's
    // own undo manager.
    ASSERT_EQ(tNA.tnDelegate, nullptr);
    // The hits one frame before each beat: the grid started a frame early lands them all.
    tNA.qsEvntsArraysArray[0] = {mRow(1000, "1", "120"), hitRow(1011), hitRow(1023),
                                 hitRow(1035),           hitRow(1047), hitRow(1100, false)};
    // Taken after the hits are replaced and before the search, so the comparison at the end covers
    // the search as well as the entry.
    const auto cuesBefore = sNA.spNtArray;
    const auto notesBefore = tNA.tnSnapshot();
    vc->selectEarlyOffset(2);
    searchAt("120");
    // A row whose grid starts earlier than the first event moves the Mx In.
    int moved = -1;
    // Start texts with a leading minus come from the offset passes; rfind from position 0 tests
    // just the first character. Entering such a row moves the Mx In from 1000 to 999 or 998, a
    // change the base start would not make.
    for (int row = 0; row < vc->rowCount(TsTable::MostHits) && moved < 0; ++row)
        if (vc->bestOfCell(TsTable::MostHits, row, static_cast<int>(srch::Start)).rfind('-', 0) == 0)
            moved = row;
    ASSERT_GE(moved, 0);
    vc->chooseResult(TsTable::MostHits, moved);
    ASSERT_TRUE(vc->controls().enterEnabled);
    vc->enterResult();
    EXPECT_EQ(view.closes, 1);
    EXPECT_NE(sNA.spNtArray[0][cue::MxInFrames], cuesBefore[0][cue::MxInFrames]);
    ASSERT_TRUE(view.undo.canUndo());
    EXPECT_EQ(view.undo.undoActionName(), "Enter Search Result");
    // One undo has to restore both the spotting notes and the timing notes. If they were
    // registered as separate steps, one of the comparisons below would fail.
    view.undo.undo();
    EXPECT_EQ(sNA.spNtArray, cuesBefore);
    EXPECT_EQ(tNA.tnSnapshot(), notesBefore);
}

TEST_F(TempoSearchWindowLogic, EnterRefusedByATempoLockChangesNothing) {
    // The lock is set before the search on purpose: searching and choosing a row still work on a
    // locked cue, and only Enter is refused.
    ASSERT_TRUE(tNA.toggleTempoLock(0, 0));
    searchAt("120");
    vc->chooseResult(TsTable::MostHits, 0);
    const auto notesBefore = tNA.tnSnapshot();
    // Cleared here so that the one alert counted below can only come from Enter.
    alerts.clear();
    vc->enterResult();
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].messageText, "Tempo Locked");
    EXPECT_EQ(view.closes, 0);
    EXPECT_FALSE(view.undo.canUndo());
    EXPECT_EQ(tNA.tnSnapshot(), notesBefore);
    EXPECT_TRUE(tSA.tempoSearchVisible);
}

TEST_F(TempoSearchWindowLogic, EnterIsUnavailableWithoutAResult) {
    searchAt("120");
    // No row has been chosen, so Enter is disabled, and calling it directly must neither close the
    // window nor leave an undo step.
    vc->enterResult();
    EXPECT_EQ(view.closes, 0);
    EXPECT_FALSE(view.undo.canUndo());
}

} // namespace
