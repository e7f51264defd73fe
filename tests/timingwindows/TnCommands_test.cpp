// The Timing Notes window's menu validation and its pickup-bar commands.

#include "timingnotes/TempoMapHelpers.h"
#include "timingwindows/TnMenuTags.h"
#include "timingwindows/TnWindowTestSupport.h"

#include <cmath>

using namespace tavrine;
using namespace tavrine::tnwtest;

namespace {

// ---- menu validation --------------------------------------------------------------------------------

struct MenuCase {
    const char* name;
    // When set, the pickup bar takes table row 0, so row numbers run one ahead of the indexes into
    // the cue's own event list.
    bool pickup;
    std::vector<int> rows;
    // Enabled: 78/79, 80/81, 82, 91, 92, 99, 100, "Show Selected Event in Movie" with the movie shown.
    bool edit, remove, add, search, findTempo, addPickup, removePickup, showInMovie;
    // The edit item doubles as the tempo finder: for the two-row cases it must read "Find Tempo"
    // whether or not it is enabled.
    const char* editTitle;
};

class TnMenuTest : public TnWindowTest, public ::testing::WithParamInterface<MenuCase> {};

// Changes to the cue come before openFor and the selection after it, so the window validates
// against the rows the case describes.
TEST_P(TnMenuTest, TagsFollowTheSelection) {
    // Events: 0 M at 1.0, 1 M at 3.0 with a tempo, 2 T (sync), 3 T (Mx Out).
    auto& rows = tNA.qsEvntsArraysArray[1];
    rows.insert(rows.begin() + 1, tntest::event(1024, "M", "", "3.0", "", "90.0"));
    const auto& c = GetParam();
    if (c.pickup) {
        // Frame 988 is 12 frames before Mx In at 1000, one beat at 120 BPM and 24 fps, so beat 0.5
        // here goes with beat 1.5 for Mx In on the next line.
        tNA.pickupEvents[1] = tntest::event(988, "M", "Pickup Bar", "0.5", "4/4", "120.0");
        rows[0][tn::Beat] = "1.5";
    }
    openFor(1);
    // Both flags are needed before the movie item can be enabled; with either one off, the
    // showInMovie column would fail for the one-event cases.
    sOTO.mvVisible = true;
    services.movie = true;
    select(c.rows);
    // The empty action leaves the decision to the tag alone; an action that is recognised would be
    // judged first.
    auto state = [&](int tag) { return vc->validateMenuItem("", tag); };
    for (int tag : {tnmenu::EditEvent, tnmenu::CntxtEditEvent}) {
        EXPECT_EQ(state(tag).enabled, c.edit) << tag;
        EXPECT_EQ(state(tag).title, std::optional<std::string>(c.editTitle)) << tag;
    }
    for (int tag : {tnmenu::DeleteEvent, tnmenu::CntxtDeleteEvent})
        EXPECT_EQ(state(tag).enabled, c.remove) << tag;
    EXPECT_EQ(state(tnmenu::AddEvent).enabled, c.add);
    EXPECT_EQ(state(tnmenu::TempoSearch).enabled, c.search);
    EXPECT_EQ(state(tnmenu::FindTempo).enabled, c.findTempo);
    EXPECT_EQ(state(tnmenu::AddPickupBar), (TnMenuItemState{c.addPickup, "Add Pickup Bar..."}));
    EXPECT_EQ(state(tnmenu::RemovePickupBar), (TnMenuItemState{c.removePickup, "Remove Pickup Bar"}));
    EXPECT_EQ(state(5), (TnMenuItemState{true, std::nullopt}));
    EXPECT_EQ(vc->validateMenuItem(tnmenu::showSelectedEventInMovie, 0).enabled, c.showInMovie);
}

// Of the two pairs, rows 1 and 2 are an M event followed by the sync T event and allow Find Tempo;
// rows 0 and 1 are both M and do not, though the title changes for both. The first and last events
// can be edited but not removed. A selected pickup row gives the same menu as no selection in a
// cue with a pickup bar, so Add Event is enabled there too.
INSTANTIATE_TEST_SUITE_P(
    Selections, TnMenuTest,
    ::testing::Values(
        MenuCase{"none", false, {}, false, false, true, true, false, true, false, false, "Edit Event"},
        MenuCase{
            "oneMiddleEvent", false, {1}, true, true, false, true, false, true, false, true, "Edit Event"},
        MenuCase{"firstEvent", false, {0}, true, false, false, true, false, true, false, true, "Edit Event"},
        MenuCase{"lastEvent", false, {3}, true, false, false, false, false, true, false, true, "Edit Event"},
        MenuCase{
            "twoRowsMToT", false, {1, 2}, true, false, false, true, true, true, false, false, "Find Tempo"},
        MenuCase{
            "twoRowsMToM", false, {0, 1}, false, false, false, true, false, true, false, false, "Find Tempo"},
        MenuCase{"pickupRow", true, {0}, false, false, true, false, false, false, true, false, "Edit Event"},
        MenuCase{
            "noneWithPickup", true, {}, false, false, true, false, false, false, true, false, "Edit Event"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TnWindowTest, FindTempoOnlyWhileItsPairIsSelected) {
    openFor(1);
    select({0, 2});
    ASSERT_TRUE(vc->validateMenuItem("", tnmenu::FindTempo).enabled);
    select({1}); // the flag the pair set is still on
    EXPECT_FALSE(vc->validateMenuItem("", tnmenu::FindTempo).enabled);
}

TEST_F(TnWindowTest, VersionDeleteIsJudgedByItsActionBeforeItsTag) {
    openFor(1);
    // Tag 99 would enable it: the action decides first.
    EXPECT_FALSE(vc->validateMenuItem(tnmenu::cntxtDeleteTnVersion, tnmenu::AddPickupBar).enabled);
    EXPECT_FALSE(vc->validateMenuItem(tnmenu::renameTnVersion, 0).enabled);
    tNA.addTnVersion(1);
    EXPECT_TRUE(vc->validateMenuItem(tnmenu::cntxtDeleteTnVersion, 0).enabled);
    EXPECT_TRUE(vc->validateMenuItem(tnmenu::renameTnVersion, 0).enabled);
}

// The menu route for Alt-clicking an event does what the Alt-click does, and only where it can: one event
// selected, the movie shown.
TEST_F(TnWindowTest, ShowSelectedEventInMovieDoesWhatAltClickDoes) {
    // The pickup row shifts the table, so the slctdEvent checks below show that a row number is
    // turned into an event index.
    tNA.pickupEvents[1] = tntest::event(988, "M", "Pickup Bar", "0.5", "4/4", "120.0");
    openFor(1);
    const auto enabled = [&] { return vc->validateMenuItem(tnmenu::showSelectedEventInMovie, 0).enabled; };
    select({3}); // event 2: the pickup row stands first
    EXPECT_FALSE(enabled()) << "no movie shown";
    sOTO.mvVisible = true;
    EXPECT_FALSE(enabled()) << "no movie window";
    services.movie = true;
    ASSERT_TRUE(enabled());
    ASSERT_FALSE(sOTO.editingEvent);
    vc->showSelectedEventInMovie();
    EXPECT_TRUE(sOTO.editingEvent);
    EXPECT_EQ(tNA.slctdEvent, 2);
    EXPECT_EQ(services.plays, std::vector<int>{0});
    // The Alt-click itself takes the same path.
    sOTO.editingEvent = false;
    // With the option key held, the selection change itself runs the command; nothing calls
    // showSelectedEventInMovie from here on.
    view.option = true;
    select({2});
    EXPECT_TRUE(sOTO.editingEvent);
    EXPECT_EQ(tNA.slctdEvent, 1);
    EXPECT_EQ(services.plays, (std::vector<int>{0, 0}));
}

// ---- adding and removing the pickup bar ------------------------------------------------------------

struct PickupCase {
    const char* name;
    bool triplet;
    const char* typed;
    double pickupBeat;
    double firstBeat;
};

class TnPickupTest : public TnWindowTest, public ::testing::WithParamInterface<PickupCase> {
protected:
    // The base set-up runs first because the meter is written into a row it provides. The meter
    // text and the triplet flag change together, and the window opens last so that it starts with
    // both.
    void SetUp() override {
        TnWindowTest::SetUp();
        if (GetParam().triplet) {
            tNA.qsEvntsArraysArray[1][0][tn::Meter] = "6/8";
            tNA.isTripletMeterCues[1] = true;
        }
        openFor(1);
    }
};

TEST_P(TnPickupTest, EntryGivesThePickupBarAndMxInBeat) {
    const auto& c = GetParam();
    const std::string prompt = tNA.pickupPrompt(1, c.triplet);
    // The fake alert is scripted ahead, since addPickupBar asks and goes on within the one call;
    // answer 0 is the first button, Add.
    alerts.type(c.typed);
    alerts.answer(0);
    vc->addPickupBar();
    ASSERT_EQ(alerts.shown().size(), 1u);
    const Alert& ask = alerts.shown()[0];
    EXPECT_EQ(ask.messageText, "Add Pickup Bar");
    EXPECT_EQ(ask.informativeText, prompt);
    EXPECT_EQ(ask.buttons, (std::vector<std::string>{"Add", "Cancel"}));
    ASSERT_TRUE(ask.textField.has_value());
    EXPECT_EQ(ask.textField->placeholder, "e.g. 4");
    // Checked with count first: the subscript below would create an empty entry if none were
    // there.
    ASSERT_EQ(tNA.pickupEvents.count(1), 1u);
    EXPECT_DOUBLE_EQ(*text::parseDouble(tNA.pickupEvents[1][tn::Beat]), c.pickupBeat);
    // Mx In is stored with two decimals, so a third of a beat must read 1.33; 1.3333 would be
    // outside the tolerance.
    EXPECT_NEAR(*text::parseDouble(tNA.qsEvntsArraysArray[1][0][tn::Beat]), c.firstBeat, 1e-9);
    EXPECT_EQ(view.undo.undoActionName(), "Add Pickup Bar");
    EXPECT_EQ(vc->numberOfRows(), 4u); // the pickup row first
}

// An entry n puts Mx In n - 1 positions after the start of the pickup bar, and 1 stands for a
// whole bar. A fraction of a beat goes to Mx In: 2.5 is 1.5 beats, so Mx In becomes 1.5 and the
// pickup 1.5 - 1.5 = 0. In 6/8 three eighths make a beat: entry 3 is two eighths, 0.67 beat,
// giving 1.67 and 1, and entry 1 is six eighths, two beats, giving 1 and -1.
INSTANTIATE_TEST_SUITE_P(
    Entries, TnPickupTest,
    ::testing::Values(PickupCase{"beat2", false, "2", 0, 1}, PickupCase{"halfBeat", false, "2.5", 0, 1.5},
                      PickupCase{"beat3Blanks", false, " \t3 ", -1, 1},
                      PickupCase{"wholeMeasure", false, "1", -3, 1}, PickupCase{"eighth4", true, "4", 0, 1},
                      PickupCase{"eighth2", true, "2", 1, 1.33}, PickupCase{"eighth3", true, "3", 1, 1.67},
                      PickupCase{"eighth1", true, "1", -1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusedEntry {
    const char* name;
    bool triplet;
    const char* typed;
};

class TnPickupRefusalTest : public TnWindowTest, public ::testing::WithParamInterface<RefusedEntry> {};

TEST_P(TnPickupRefusalTest, NamesTheAllowedPositionsAndChangesNothing) {
    const auto& c = GetParam();
    if (c.triplet) {
        tNA.qsEvntsArraysArray[1][0][tn::Meter] = "6/8";
        tNA.isTripletMeterCues[1] = true;
    }
    openFor(1);
    const TnSnapshot before = tNA.tnSnapshot();
    alerts.type(c.typed);
    alerts.answer(0);
    vc->addPickupBar();
    ASSERT_EQ(alerts.shown().size(), 2u);
    EXPECT_EQ(alerts.shown()[1].informativeText.rfind(
                  "MX In cannot fall at that position of the pickup bar. Enter ", 0),
              0u)
        << alerts.shown()[1].informativeText;
    EXPECT_EQ(tNA.tnSnapshot(), before);
    EXPECT_EQ(view.undo.undoCount(), 0u);
}

// Text that is no number is refused, and so are nan and inf, which common number parsers accept,
// and a decimal comma. The others are numbers off the grid: 4/4 allows half beats but not
// quarters, 6/8 takes whole eighths, and its bar has six of them, so 7 is past the end.
INSTANTIATE_TEST_SUITE_P(
    Entries, TnPickupRefusalTest,
    ::testing::Values(RefusedEntry{"letters", false, "four"}, RefusedEntry{"empty", false, ""},
                      RefusedEntry{"blanks", false, "   "}, RefusedEntry{"zero", false, "0"},
                      RefusedEntry{"negative", false, "-2"}, RefusedEntry{"nan", false, "nan"},
                      RefusedEntry{"inf", false, "inf"}, RefusedEntry{"comma", false, "2,5"},
                      RefusedEntry{"quarter", false, "2.25"}, RefusedEntry{"tripletHalf", true, "2.5"},
                      RefusedEntry{"pastTheBar", true, "7"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TnWindowTest, CancelOrALockLeavesThePickupAndTheUndoStack) {
    openFor(1);
    alerts.type("2");
    alerts.answer(1);
    vc->addPickupBar();
    EXPECT_EQ(tNA.pickupEvents.count(1), 0u);
    // A locked tempo later in the cue: Mx In moving to beat 1.5 would move it.
    auto& rows = tNA.qsEvntsArraysArray[1];
    rows.insert(rows.begin() + 1,
                tntest::event(1024, "M", "Strings " + std::string(tempoLockMarker), "3.0", "", "90.0"));
    alerts.clear();
    // Mx In would become beat 1.5, leaving 1.5 beats or 18 frames to beat 3: the locked event
    // would go from 1024 to 1018.
    alerts.type("2.5");
    alerts.answer(0);
    vc->addPickupBar();
    ASSERT_EQ(alerts.shown().size(), 2u);
    EXPECT_EQ(alerts.shown()[1].messageText, "Tempo Locked");
    EXPECT_EQ(tNA.pickupEvents.count(1), 0u);
    // Mx In staying on beat 1 moves nothing: never refused.
    alerts.clear();
    alerts.type("2");
    alerts.answer(0);
    vc->addPickupBar();
    EXPECT_EQ(tNA.pickupEvents.count(1), 1u);
    EXPECT_EQ(view.undo.undoCount(), 1u);
}

TEST_F(TnWindowTest, AddingClosesTheTempoSearchAndRemovingIsUndone) {
    FakeTempoSearch search;
    tSA.tmpSrchDlgt = &search;
    openFor(1);
    select({1});
    tSA.tempoSearchVisible = true;
    const TnSnapshot start = tNA.tnSnapshot();
    alerts.type("2.5");
    alerts.answer(0);
    vc->addPickupBar();
    EXPECT_EQ(search.closes, 1);
    // The pickup row moved the rows under the selection: nothing stays selected.
    EXPECT_TRUE(view.selected.empty());
    EXPECT_EQ(view.addEditTitle, "Add Event");
    const TnSnapshot added = tNA.tnSnapshot();
    // Set again, so that removal has an open search it could close.
    tSA.tempoSearchVisible = true;
    vc->removePickupBar();
    EXPECT_EQ(search.closes, 1); // removing leaves it open
    EXPECT_EQ(tNA.pickupEvents.count(1), 0u);
    EXPECT_EQ(tNA.qsEvntsArraysArray[1][0][tn::Beat], "1.0");
    EXPECT_EQ(view.undo.undoActionName(), "Remove Pickup Bar");
    view.undo.undo();
    EXPECT_EQ(tNA.tnSnapshot(), added);
    EXPECT_EQ(view.undo.undoActionName(), "Add Pickup Bar");
    view.undo.undo();
    EXPECT_EQ(tNA.tnSnapshot(), start);
    queue.drain();
    // Nothing to remove: no step.
    vc->removePickupBar();
    // Both steps have been undone, so a count of 0 shows that the empty removal registered
    // nothing.
    EXPECT_EQ(view.undo.undoCount(), 0u);
}

TEST_F(TnWindowTest, RemovalLeavesTheMxOutEventLast) {
    // Mx In on beat 2 of the pickup bar: the M event at beat 18 lies just before Mx Out (1200). With the
    // pickup bar gone Mx In is beat 1 again and that event would move 12 frames later, past Mx Out.
    auto& rows = tNA.qsEvntsArraysArray[1];
    rows[0][tn::Beat] = "2.0";
    // 1192 is 1000 + 16 x 12, sixteen beats after beat 2; counted from beat 1 it would be
    // seventeen beats, frame 1204.
    rows.insert(rows.end() - 1, tntest::event(1192, "M", "late", "18.0", "", ""));
    // The cue row keeps its own event count, which has to follow an insertion made directly in the
    // rows.
    sNA.spNtArray[1][cue::EventCount] = std::to_string(rows.size());
    tNA.pickupEvents[1] = tntest::event(988, "M", "Pickup Bar", "1.0", "4/4", "120.0");
    openFor(1);
    const TnSnapshot before = tNA.tnSnapshot();
    const auto cueRow = sNA.spNtArray[1];
    vc->removePickupBar();
    const auto& after = tNA.qsEvntsArraysArray[1];
    EXPECT_EQ(after.back()[tn::Description], "2M01 out");
    for (const auto& row : after)
        if (row[tn::Type] == "M") {
            EXPECT_LT(*text::parseInt(row[tn::Frames]), 1200) << row[tn::Beat];
        }
    EXPECT_EQ(sNA.spNtArray[1][cue::EventCount], std::to_string(after.size()));
    // The late event is not trimmed away unseen: the removal is refused, says why and leaves no step.
    EXPECT_EQ(tNA.tnSnapshot(), before);
    EXPECT_EQ(sNA.spNtArray[1], cueRow);
    ASSERT_FALSE(alerts.shown().empty());
    EXPECT_EQ(alerts.shown().back().messageText, TimingNotesArrays::pickupNotRemovedMessage);
    EXPECT_EQ(alerts.shown().back().informativeText, TimingNotesArrays::pickupRemovalPastMxOut);
    EXPECT_EQ(view.undo.undoCount(), 0u);
}

} // namespace
