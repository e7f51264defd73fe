// The Timing Notes window's table, its life and the buttons a selection leaves.

#include "state/NotificationNames.h"
#include "timingwindows/TnMenuTags.h"
#include "timingwindows/TnWindowTestSupport.h"

using namespace tavrine;
using namespace tavrine::tnwtest;

namespace {

using TnTableTest = TnWindowTest;

// Picture edit is open to all three rows, but a hit can be checked only on the two T events, not
// on the M in row 0.
TEST_F(TnTableTest, ThreeEventCueShowsItsControlsByEventType) {
    openFor(1);
    ASSERT_EQ(vc->tnRows().size(), 3u);
    for (int row = 0; row < 3; ++row)
        EXPECT_TRUE(vc->picEditCell(row).enabled) << row;
    EXPECT_FALSE(vc->hitCell(0).enabled);
    EXPECT_TRUE(vc->hitCell(1).enabled);
    EXPECT_TRUE(vc->hitCell(2).enabled);
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix: the sync point's description must begin with the anchor mark.
    EXPECT_EQ(vc->cellText(1, tnd::Description).string().rfind(SpottingNotesArrays::anchr + " ", 0), 0u);
    EXPECT_EQ(vc->picEditCell(3), TnPicEditCell{}); // beyond the rows
}

TEST_F(TnTableTest, PickupRowComesFirstWithItsControlsOff) {
    auto pickup = tntest::event(988, "M", "Pickup Bar", "0.5", "4/4", "120.0");
    tNA.pickupEvents[1] = pickup;
    // The first event moves to beat 1.5 to fit the pickup: from beat 0.5 at frame 988 to 1.5 at
    // frame 1000 is one beat in 12 frames, which is 120.0 at 24 frames a second.
    tNA.qsEvntsArraysArray[1][0][tn::Beat] = "1.5";
    openFor(1);
    ASSERT_EQ(vc->tnRows().size(), 4u);
    EXPECT_EQ(vc->cellText(0, tnd::Type).string(), "M");
    EXPECT_EQ(vc->picEditCell(0), (TnPicEditCell{false, 0}));
    EXPECT_EQ(vc->hitCell(0), (TnHitCell{false, false}));
    // With a pickup bar, table row and event index differ by one: row 1 is event 0. Code that
    // turns a row into an event has to take the pickup row off first.
    EXPECT_TRUE(vc->picEditCell(1).enabled); // event 0
    // No selection on a cue with a pickup bar: the tempo search cannot run over the whole cue.
    EXPECT_FALSE(view.tempoEnabled);
}

// The keyboard moves by event: one event ends selected, as a click on it leaves it (Edit Event), from
// the first selected event going up and from the last going down; a pickup row is no event.
TEST_F(TnTableTest, KeysMoveTheSelectionByEvent) {
    // Both before and after are table rows, not event indexes, so in the pickup cases row 0 is the
    // pickup bar and the first event is row 1.
    struct Case {
        const char* what;
        bool pickup;
        std::vector<int> before;
        ListMove move;
        int after; // the one selected row
    };
    // Moves stop at the ends instead of wrapping, and with nothing selected both Up and Down start
    // at the first event. With a pickup, Home and Up stop at row 1, since row 0 can be left by the
    // keys but not reached.
    const Case cases[] = {
        {"Down with nothing selected", false, {}, ListMove::Next, 0},
        {"Up with nothing selected", false, {}, ListMove::Previous, 0},
        {"Down", false, {0}, ListMove::Next, 1},
        {"Down at the last event", false, {2}, ListMove::Next, 2},
        {"Up", false, {2}, ListMove::Previous, 1},
        {"Up at the first event", false, {0}, ListMove::Previous, 0},
        {"End", false, {0}, ListMove::Last, 2},
        {"Home", false, {2}, ListMove::First, 0},
        {"Down from two events", false, {0, 1}, ListMove::Next, 2},
        {"Up from two events", false, {1, 2}, ListMove::Previous, 0},
        {"Home over the pickup row", true, {2}, ListMove::First, 1},
        {"Up at the first event after the pickup", true, {1}, ListMove::Previous, 1},
        {"Down from the pickup row", true, {0}, ListMove::Next, 1},
        {"End with a pickup", true, {1}, ListMove::Last, 3},
    };
    for (const Case& c : cases) {
        // The arrays are shared by all cases, so pickup and events are rebuilt before each one.
        // Otherwise a pickup case would shift the rows of the case after it.
        tNA.pickupEvents.clear();
        tNA.qsEvntsArraysArray[1] = threeEvents();
        if (c.pickup) {
            tNA.pickupEvents[1] = tntest::event(988, "M", "Pickup Bar", "0.5", "4/4", "120.0");
            tNA.qsEvntsArraysArray[1][0][tn::Beat] = "1.5";
        }
        openFor(1);
        select(c.before);
        vc->moveEventSelection(c.move);
        EXPECT_EQ(view.selected, std::vector<int>{c.after}) << c.what;
        EXPECT_EQ(view.addEditTitle, "Edit Event") << c.what;
        // Turns the row back into an event index: End with a pickup lands on row 3, which is event
        // 2.
        EXPECT_EQ(tNA.slctdEvent, c.after - (c.pickup ? 1 : 0)) << c.what;
        EXPECT_TRUE(sOTO.tnSlctnExsts) << c.what;
    }
}

TEST_F(TnTableTest, StoredControlValuesAndUnreadableFields) {
    auto& rows = tNA.qsEvntsArraysArray[1];
    // The inserted M takes row 1, so the sync point is now row 2 and the Mx Out row 3. Unlike the
    // cue's first M, a later M has its picture edit control off.
    rows.insert(rows.begin() + 1, tntest::event(1024, "M", "later M", "3.0", "", "90.0"));
    rows[1][tn::PicEdtType] = "2";
    rows[1][tn::Hit] = "1";
    rows[2][tn::Hit] = "1";
    rows[3][tn::Hit] = "yes";
    rows[3][tn::PicEdtType] = "cut";
    openFor(1);
    // A disabled control still shows its stored value, here picture edit 2 and a checked hit. Text
    // that can't be read, such as "cut" or "yes", shows as 0 and unchecked and leaves the control
    // enabled.
    EXPECT_EQ(vc->picEditCell(1), (TnPicEditCell{false, 2}));
    EXPECT_EQ(vc->hitCell(1), (TnHitCell{false, true}));
    EXPECT_EQ(vc->hitCell(2), (TnHitCell{true, true}));
    EXPECT_EQ(vc->hitCell(3), (TnHitCell{true, false}));
    EXPECT_EQ(vc->picEditCell(3), (TnPicEditCell{true, 0}));
}

// With instantiateTmNt set, the first appearance merely creates the window: it is ordered out
// again, posts no closeExTn and builds no rows. The flag is cleared on the way, so the following
// show is a real one.
TEST_F(TnTableTest, CreationHidesTheWindowWithoutBuildingRows) {
    int closeExTn = 0;
    auto token = NotificationCenter::defaultCenter().addObserver(notification::closeExTn,
                                                                 [&](const Notification&) { ++closeExTn; });
    vc = std::make_unique<TimeNotesViewController>(view, &services);
    vc->viewDidLoad();
    sOTO.instantiateTmNt = true;
    vc->viewWillAppear();
    vc->viewDidAppear();
    EXPECT_EQ(closeExTn, 0);
    EXPECT_EQ(view.orderOuts, 1);
    EXPECT_FALSE(sOTO.instantiateTmNt);
    EXPECT_FALSE(sOTO.doingTimngNotes);
    EXPECT_EQ(vc->numberOfRows(), 0u);
    EXPECT_TRUE(vc->tnRows().empty());
    EXPECT_EQ(tNA.tnDelegate, vc.get());

    show(1);
    // The notice is posted once, by the real show; the creation pass before it left the count at
    // 0.
    EXPECT_EQ(closeExTn, 1);
    EXPECT_TRUE(sOTO.tnDsplyLoaded);
    EXPECT_TRUE(sOTO.tmNtHasOpnd);
    EXPECT_EQ(sOTO.previousCueTn, 1);
    EXPECT_EQ(view.title, "Picture: Timing Notes");
    EXPECT_EQ(view.subtitle, "2M01");
    EXPECT_EQ(view.cueId, "2M01");
    EXPECT_EQ(view.cueTitle, "2M01 title");
    EXPECT_EQ(TimeNotesViewController::titleWithSubtitle(view.title, view.subtitle),
              "Picture: Timing Notes \u2014 2M01");
}

TEST_F(TnTableTest, NoticesHideOrCloseTheWindow) {
    openFor(1);
    for (const char* name :
         {notification::closeExEditQ, notification::closeExQInfo, notification::closePerCueWindows}) {
        // The previous notice hid the window and cleared its loaded flag, so both are set again;
        // each name then has to hide a window that counts as shown.
        sOTO.tnDsplyLoaded = true;
        view.visible = true;
        const int before = view.orderOuts;
        NotificationCenter::defaultCenter().post(name);
        EXPECT_EQ(view.orderOuts, before + 1) << name;
        EXPECT_FALSE(sOTO.tnDsplyLoaded) << name;
    }
    // Closing the file closes the window for good, where the three notices above only order it
    // out.
    NotificationCenter::defaultCenter().post(notification::closingFile);
    EXPECT_EQ(view.closes, 1);
}

TEST_F(TnTableTest, UpdateMeReloadsOnlyAShownWindow) {
    openFor(1);
    view.visible = false;
    const int reloads = view.reloads;
    NotificationCenter::defaultCenter().post(notification::updateMe);
    EXPECT_EQ(view.reloads, reloads);
    view.visible = true;
    NotificationCenter::defaultCenter().post(notification::updateMe);
    EXPECT_EQ(view.reloads, reloads + 1);
}

// A search belongs to the cue it was opened on, so changing cue closes it, and the header,
// subtitle and thisQid all move to the new cue together.
TEST_F(TnTableTest, SwitchingCueClosesTheTempoSearchAndShowsTheNewCue) {
    FakeTempoSearch search;
    tSA.tmpSrchDlgt = &search;
    tSA.tempoSearchVisible = true;
    openFor(1);
    vc->chngTnCue(2);
    EXPECT_EQ(search.closes, 1);
    EXPECT_EQ(vc->mSR(), 2);
    EXPECT_EQ(view.cueId, "3M01");
    EXPECT_EQ(view.subtitle, "3M01");
    EXPECT_EQ(tNA.thisQid, "3M01");
}

TEST_F(TnTableTest, DisappearingDeselectsAndPutsTheMovieBackInCueMode) {
    openFor(1);
    select({1});
    services.movie = true;
    // Both halves of the disappearance run in the order the window sends them; the deselection,
    // the single movie reset and the end of doingTimngNotes are checked after the pair.
    vc->viewWillDisappear();
    vc->viewDidDisappear();
    EXPECT_TRUE(view.selected.empty());
    EXPECT_EQ(services.movieResets, 1);
    EXPECT_FALSE(sOTO.doingTimngNotes);
}

// Whatever reloads the table, hides it or moves it to another cue, the selection it then shows is the
// one the button and the menu act on: no row, "Add Event" and Add Event; one event, "Edit Event" and Edit
// Event on that very event. A selection that stays where it was keeps its title.
TEST_F(TnTableTest, EveryReloadLeavesTheSelectionTheButtonAndTheMenuAgreeing) {
    auto withPickup = [] {
        tNA.pickupEvents[1] = tntest::event(988, "M", "Pickup Bar", "0.5", "4/4", "120.0");
        tNA.qsEvntsArraysArray[1][0][tn::Beat] = "1.5";
    };
    // The route is the one thing that differs between cases: it runs with the before rows
    // selected, and the table, button, flag and menu must then agree on what is left.
    struct Case {
        const char* what;
        bool pickup;
        std::vector<int> before; // rows of the cue's four events (M, T added, T sync, T Mx Out)
        std::function<void()> route;
        std::vector<int> after;
        int event; // the selected event after the route; -1 for none
    };
    const auto hideAndShow = [this](int q) {
        vc->viewWillDisappear();
        vc->viewDidDisappear();
        show(q);
    };
    // Alters the arrays behind the controller's back and then reloads, so the controller has only
    // its old selection to go by.
    const auto reloadAfter = [this](std::function<void()> change) {
        change();
        vc->loadTnData();
    };
    // A plain reload keeps the row number: once a pickup comes in above, selected row 1 means
    // event 0 instead of event 1, and row 3 of four is dropped when three rows remain. Undo
    // follows the event instead: the Mx Out selected on row 3 is found on row 2 once the added
    // event at row 1 is gone, and if the added event was itself selected, nothing stays selected.
    const Case cases[] = {
        {"hidden and shown again for its cue", false, {1}, [&] { hideAndShow(1); }, {}, -1},
        {"hidden and shown for another cue", false, {1}, [&] { hideAndShow(2); }, {}, -1},
        {"brought forward on screen for its cue", false, {1}, [this] { show(1); }, {1}, 1},
        {"switched to another cue", false, {1}, [this] { vc->chngTnCue(2); }, {}, -1},
        {"reloaded with its row gone",
         false,
         {3},
         [&] { reloadAfter([] { tNA.qsEvntsArraysArray[1].erase(tNA.qsEvntsArraysArray[1].begin() + 1); }); },
         {},
         -1},
        {"reloaded after a pickup bar came above its row",
         false,
         {1},
         [&] { reloadAfter(withPickup); },
         {1},
         0},
        {"the pickup row reloaded after its bar went",
         true,
         {0},
         [&] { reloadAfter([] { tNA.pickupEvents.clear(); }); },
         {0},
         0},
        {"undone, its event now on the row before", false, {3}, [this] { view.undo.undo(); }, {2}, 2},
        {"undone with its event gone", false, {1}, [this] { view.undo.undo(); }, {}, -1},
        {"reloaded as it was", false, {1}, [this] { vc->loadTnData(); }, {1}, 1},
    };
    for (const Case& c : cases) {
        tNA.pickupEvents.clear();
        tNA.qsEvntsArraysArray[1] = threeEvents();
        if (c.pickup)
            withPickup();
        openFor(1);
        // An undoable event added under the selection, for the route that takes it back.
        sOTO.undoRedoType = "Add Event";
        // The undo step is registered before the insert, so it holds the three-event list and
        // undoing takes the added event away. Registered after the insert, it would restore four
        // events and both undo routes would fail.
        vc->callUndo();
        auto& rows = tNA.qsEvntsArraysArray[1];
        rows.insert(rows.begin() + 1, tntest::event(1024, "T", "added", "3.0"));
        // The table must know the fourth row before it is selected, as the cases choose rows up to
        // 3.
        vc->loadTnData();
        select(c.before);
        c.route();
        const bool one = c.event >= 0;
        EXPECT_EQ(view.selected, c.after) << c.what;
        EXPECT_EQ(view.addEditTitle, one ? "Edit Event" : "Add Event") << c.what;
        // The pickup case begins on row 0, a selection that disables the button, so its route has
        // to enable it again and not just change the title.
        EXPECT_TRUE(view.addEditEnabled) << c.what;
        EXPECT_EQ(sOTO.tnSlctnExsts, one) << c.what;
        EXPECT_EQ(vc->validateMenuItem("", tnmenu::AddEvent).enabled, !one) << c.what;
        EXPECT_EQ(vc->validateMenuItem("", tnmenu::EditEvent).enabled, one) << c.what;
        if (one)
            EXPECT_EQ(tNA.slctdEvent, c.event) << c.what;
        vc.reset();
    }
}

// tnDelegate is a plain pointer in shared state, so a controller that left it set would leave it
// dangling.
TEST_F(TnTableTest, DestructionClearsTheDelegate) {
    openFor(1);
    vc.reset();
    EXPECT_EQ(tNA.tnDelegate, nullptr);
}

TEST_F(TnTableTest, UnreadableCueIndexesShowNothing) {
    openFor(1);
    // The fixture has three cues, so 3 is the first index past the end, next to a negative and a
    // far one.
    for (int q : {-1, 3, 99}) {
        vc->setMSR(q);
        EXPECT_EQ(vc->numberOfRows(), 0u) << q;
        vc->loadTnData();
        // Plants a selection straight in the view, which selectEvent must clear because there is
        // no event behind it.
        view.selected = {0};
        vc->selectEvent();
        EXPECT_FALSE(sOTO.tnSlctnExsts) << q;
        EXPECT_TRUE(view.selected.empty()) << q;
        // A hit change on a cue that doesn't exist must not leave an empty undo step.
        vc->chngHit(0, true);
        EXPECT_EQ(view.undo.undoCount(), 0u) << q;
    }
    vc->setMSR(1);
    // A valid cue without events takes the same path: no rows, no selection, and a search range of
    // zero frames.
    tNA.qsEvntsArraysArray[1].clear();
    EXPECT_EQ(vc->numberOfRows(), 0u);
    select({0});
    EXPECT_FALSE(sOTO.tnSlctnExsts);
    vc->setTmpoSrchRange();
    EXPECT_EQ(tSA.myFrms, 0);
}

// ---- selection and buttons --------------------------------------------------------------------------

struct ButtonCase {
    // A selection and the buttons it must leave. selectionExists can be false although rows were
    // picked, since some combinations are treated as no selection.
    const char* name;
    std::vector<int> rows;
    const char* title;
    bool addEditEnabled;
    bool tempoEnabled;
    bool selectionExists;
};

class TnButtonsTest : public TnWindowTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(TnButtonsTest, SelectionLeavesTheButtons) {
    // Events: 0 M at 1.0, 1 M at 3.0, 2 T (sync), 3 M at 9.25, 4 T (Mx Out).
    auto& rows = tNA.qsEvntsArraysArray[1];
    rows.insert(rows.begin() + 1, tntest::event(1024, "M", "", "3.0", "", "90.0"));
    // Index 3 counts the M inserted just before, which puts this one between the sync point, now
    // row 2, and the Mx Out.
    rows.insert(rows.begin() + 3, tntest::event(1100, "M", "", "9.25", "", "100.0"));
    openFor(1);
    // The button starts disabled, as a pickup row or an M-to-M pair leaves it.
    view.addEditEnabled = false;
    const auto& c = GetParam();
    select(c.rows);
    EXPECT_EQ(view.addEditTitle, c.title);
    EXPECT_EQ(view.addEditEnabled, c.addEditEnabled);
    EXPECT_EQ(view.tempoEnabled, c.tempoEnabled);
    EXPECT_EQ(sOTO.tnSlctnExsts, c.selectionExists);
}

// An M followed by a T offers Find Tempo. Two M events keep their selection but turn the button
// off. Two T events or three rows end up like no selection at all, with the tempo search open to
// the whole cue. A start on beat 9.25 turns the tempo search off but leaves Find Tempo enabled, so
// that pressing it can explain the problem.
INSTANTIATE_TEST_SUITE_P(
    Selections, TnButtonsTest,
    ::testing::Values(ButtonCase{"none", {}, "Add Event", true, true, false},
                      ButtonCase{"oneM", {0}, "Edit Event", true, true, true},
                      ButtonCase{"oneT", {2}, "Edit Event", true, false, true},
                      ButtonCase{"mThenT", {0, 2}, "Find Tempo", true, true, true},
                      ButtonCase{"mThenM", {0, 1}, "Add Event", false, true, true},
                      ButtonCase{"tThenT", {2, 4}, "Add Event", true, true, false},
                      ButtonCase{"quarterBeatM", {3, 4}, "Find Tempo", true, false, true},
                      ButtonCase{"threeRows", {0, 1, 2}, "Add Event", true, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Find Tempo from an M event between half beats keeps the pair selected and says, when asked, why it
// cannot start there; the sheet does not open and nothing changes.
TEST_F(TnTableTest, FindTempoFromBetweenHalfBeatsSaysWhyAndKeepsThePair) {
    auto& rows = tNA.qsEvntsArraysArray[1];
    rows.insert(rows.begin() + 2, tntest::event(1100, "M", "", "9.25", "", "100.0"));
    openFor(1);
    // A copy, not a reference, so the later comparison shows that the refused attempt left the
    // events alone.
    const TnEventList before = rows;
    select({2, 3});
    ASSERT_EQ(view.addEditTitle, "Find Tempo");
    ASSERT_TRUE(view.addEditEnabled);
    const size_t segues = services.segues.size();
    vc->addOrEditEvnt();
    EXPECT_EQ(services.segues.size(), segues) << "no sheet for a start that cannot be taken";
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].messageText, "Tempo Calculation Error");
    EXPECT_NE(alerts.shown()[0].informativeText.find("whole or half beat"), std::string::npos);
    EXPECT_NE(alerts.shown()[0].informativeText.find("beat 9.25"), std::string::npos);
    EXPECT_EQ(view.selected, (std::vector<int>{2, 3}));
    EXPECT_TRUE(sOTO.tnSlctnExsts);
    EXPECT_EQ(rows, before);
    // The same pair with its start on a half beat opens the sheet.
    rows[2][tn::Beat] = "9.5";
    // Beat 9.5 is a half beat where 9.25 was not, so the same two rows now open the sheet, and the
    // alert count stays at one.
    select({2, 3});
    vc->addOrEditEvnt();
    ASSERT_EQ(services.segues.size(), segues + 1);
    EXPECT_EQ(services.segues.back(), "tnInfoSeg");
    EXPECT_EQ(alerts.shown().size(), 1u);
}

TEST_F(TnTableTest, PickupRowSelectionsAndWhatFollows) {
    tNA.pickupEvents[1] = tntest::event(988, "M", "Pickup Bar", "0.5", "4/4", "120.0");
    tNA.qsEvntsArraysArray[1][0][tn::Beat] = "1.5";
    openFor(1);
    // The pickup row can be selected but offers nothing: no editing, no tempo search, no start
    // offset, and it doesn't count as an event selection.
    select({0});
    EXPECT_EQ(view.addEditTitle, "Add Event");
    EXPECT_FALSE(view.addEditEnabled);
    EXPECT_FALSE(view.tempoEnabled);
    EXPECT_FALSE(sOTO.tnSlctnExsts);
    EXPECT_FALSE(tSA.allowStartOfst);
    // One event after the pickup row: editable again.
    select({1});
    EXPECT_EQ(tNA.slctdEvent, 0);
    EXPECT_EQ(view.addEditTitle, "Edit Event");
    EXPECT_TRUE(view.addEditEnabled);
    // A pair including the pickup row is cleared.
    select({0, 1});
    EXPECT_TRUE(view.selected.empty());
    EXPECT_FALSE(sOTO.tnSlctnExsts);
}

// The Mx Out values are refreshed whichever event is chosen: index 2 and frame 1200 follow a
// selection of row 0, and the index is the same for row 1. Start offsets apply only from the cue's
// first event, so -2 and 3 survive on row 0 and are zeroed on row 1.
TEST_F(TnTableTest, EverySelectionSetsTheMxOutEventAndOffsetsFollowTheFirstEvent) {
    openFor(1);
    tSA.ofstEarly = -2;
    tSA.ofstLate = 3;
    select({0});
    EXPECT_EQ(tNA.outIndx, 2);
    EXPECT_EQ(tNA.mxOutFrm, 1200);
    EXPECT_TRUE(tSA.allowStartOfst);
    EXPECT_EQ(tSA.ofstEarly, -2);
    select({1});
    EXPECT_FALSE(tSA.allowStartOfst);
    EXPECT_EQ(tSA.ofstEarly, 0);
    EXPECT_EQ(tSA.ofstLate, 0);
    EXPECT_EQ(tNA.outIndx, 2);
}

// An M and T pair would normally give Find Tempo. A readable beat between half beats keeps the
// pair so the reason can be shown, but text that is no number clears it.
TEST_F(TnTableTest, UnreadableBeatIsNoWholeOrHalfBeat) {
    tNA.qsEvntsArraysArray[1][0][tn::Beat] = "one";
    openFor(1);
    select({0, 1});
    EXPECT_TRUE(view.selected.empty());
    EXPECT_EQ(view.addEditTitle, "Add Event");
    EXPECT_FALSE(sOTO.tnSlctnExsts);
}

TEST_F(TnTableTest, OptionSelectionMovesTheMovieAndAnyOtherChangeEndsIt) {
    openFor(1);
    services.movie = true;
    view.option = true;
    select({1});
    // Holding Option isn't enough by itself: the movie window must be visible too. The first
    // attempt therefore starts no playback, and plays holds a single entry after the second.
    EXPECT_FALSE(sOTO.editingEvent); // movie window hidden
    sOTO.mvVisible = true;
    select({1});
    EXPECT_TRUE(sOTO.editingEvent);
    EXPECT_EQ(services.plays, std::vector<int>{0});
    view.option = false;
    select({2});
    EXPECT_FALSE(sOTO.editingEvent);
    view.option = true;
    select({1});
    ASSERT_TRUE(sOTO.editingEvent);
    // Option is still held here, so it is the deselection itself that ends the event mode, not the
    // release of the key.
    vc->deselectTnEvnts();
    EXPECT_FALSE(sOTO.editingEvent);
}

} // namespace
