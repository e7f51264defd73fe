// Timing-notes undo steps: each owns the state of its own moment and restores all of it.

#include "state/NotificationNames.h"
#include "timingwindows/TnWindowTestSupport.h"

using namespace tavrine;
using namespace tavrine::tnwtest;

namespace {

// The state one undo step has to bring back whole: the cue rows, the timing notes and the
// note-items flag. The defaulted comparison covers all three, so a step that restores only some of
// them fails the tests.
struct Moment {
    std::vector<CueRow> cues;
    TnSnapshot notes;
    bool hasNoteItems = false;
    bool operator==(const Moment&) const = default;
};

// Moment holds values, so what is recorded here stays as it was while the tests go on changing the
// global stores.
Moment now() {
    return {sNA.spNtArray, tNA.tnSnapshot(), sOTO.hasNoteItems};
}

class TnUndoTest : public TnWindowTest {
protected:
    void SetUp() override {
        TnWindowTest::SetUp();
        sOTO.hasTimingNotes = true;
        openFor(1);
    }
    // A change made by another window: it names the step and registers it through the delegate first.
    static void externalChange(const std::string& name, const std::function<void()>& change) {
        // The step has to hold the state from before the change. Registered after change(), it
        // would hold the new state and an undo would bring back nothing.
        sOTO.undoRedoType = name;
        tNA.tnDelegate->callUndo();
        change();
    }
};

TEST_F(TnUndoTest, FourLevelsEachRestoringItsOwnMoment) {
    std::vector<Moment> before;
    std::vector<Moment> after;
    std::vector<std::string> names;
    // Entry k of before, after and names belongs to the same change, so any step can be checked in
    // both directions.
    auto record = [&](const std::string& name, const std::function<void()>& change) {
        before.push_back(now());
        change();
        after.push_back(now());
        names.push_back(name);
    };
    record("Change Hit Status", [&] { vc->chngHit(1, true); });
    record("Change Picture Edit", [&] { vc->chngPicEdt(2, 3); });
    // No controller command is involved here: the change writes straight to the store, and the
    // step registered through the delegate must still cover slopes and pins.
    record("Curve Drag", [&] {
        externalChange("Curve Drag", [] {
            tNA.smoothSlopeStates["1_5.0"] = {120.0, 90.0, 2};
            tNA.smoothCurvePins["1_5.0"] = {0.5};
        });
    });
    // One change touches all three parts of Moment: the pickup event and triplet flag in the
    // notes, a cue title, and the note-items flag.
    record("Add Pickup Bar", [&] {
        externalChange("Add Pickup Bar", [] {
            tNA.pickupEvents[0] = tntest::event(90, "M", "Pickup Bar", "0.5", "4/4", "120.0");
            tNA.isTripletMeterCues[0] = true;
            sNA.spNtArray[0][cue::Title] = "renamed";
            sOTO.hasNoteItems = true;
        });
    });
    record("Duplicate TN", [&] { externalChange("Duplicate TN", [] { tNA.addTnVersion(1); }); });
    // Each change must really alter the state, or the comparisons after undo and redo would pass
    // without proving anything.
    for (size_t k = 0; k < after.size(); ++k)
        ASSERT_NE(before[k], after[k]) << names[k];

    auto& undo = view.undo;
    EXPECT_EQ(undo.undoCount(), 4u);
    // With five changes the test k-- > 1 gives k = 4, 3, 2, 1. Index 0 is left out because only
    // four steps are kept.
    for (size_t k = after.size(); k-- > 1;) {
        ASSERT_EQ(undo.undoActionName(), names[k]);
        undo.undo();
        EXPECT_EQ(now(), before[k]) << "undo " << names[k];
        EXPECT_EQ(undo.redoActionName(), names[k]);
    }
    EXPECT_FALSE(undo.canUndo()); // the first change fell out of the four levels
    for (size_t k = 1; k < after.size(); ++k) {
        undo.redo();
        EXPECT_EQ(now(), after[k]) << "redo " << names[k];
        EXPECT_EQ(undo.undoActionName(), names[k]);
    }
    // Undo leaves work on the main queue; it runs here, while the window still exists.
    queue.drain();
}

TEST_F(TnUndoTest, NewChangeClearsRedoAndUndoPostsUpdateSclLater) {
    int updateScl = 0;
    auto token = NotificationCenter::defaultCenter().addObserver(notification::updateScl,
                                                                 [&](const Notification&) { ++updateScl; });
    vc->chngHit(1, true);
    view.undo.undo();
    EXPECT_TRUE(view.undo.canRedo());
    // The undo itself posts nothing at once: the count stays 0 until the queue is drained, then
    // becomes 1.
    EXPECT_EQ(updateScl, 0);
    queue.drain();
    EXPECT_EQ(updateScl, 1);
    vc->chngHit(2, true);
    EXPECT_FALSE(view.undo.canRedo());
}

TEST_F(TnUndoTest, EditsThatChangeNothingRegisterNothing) {
    vc->chngHit(1, false); // already off
    vc->chngPicEdt(1, 0);  // already 0
    vc->chngHit(0, true);  // an M event has no hit box
    vc->chngHit(3, true);  // no such row
    vc->chngPicEdt(-1, 2); // not in the table
    EXPECT_EQ(view.undo.undoCount(), 0u);
    // A pickup event for cue 1 puts a row above its M event, so row 0 now means the pickup bar.
    // The row count is asked for again, as a table reload does, before that row is edited.
    tNA.pickupEvents[1] = tntest::event(988, "M", "Pickup Bar", "0.5", "4/4", "120.0");
    vc->numberOfRows();
    vc->chngPicEdt(0, 2); // the pickup row
    vc->chngHit(0, true);
    EXPECT_EQ(view.undo.undoCount(), 0u);
}

// The cue has no pickup row, so row 2 is event 2, the Mx Out. The edit must show in the live
// version as well as in the working events.
TEST_F(TnUndoTest, PictureEditReachesTheStoredVersions) {
    tNA.addTnVersion(1);
    vc->chngPicEdt(2, 4);
    EXPECT_EQ(view.undo.undoActionName(), "Change Picture Edit");
    const auto live = tNA.liveTnVersion(1);
    ASSERT_GE(live.events.size(), 3u);
    EXPECT_EQ(live.events[2][tn::PicEdtType], "4");
}

// The caller takes the snapshot first, changes the events, and registers the kept snapshot
// afterwards. Registering a null snapshot adds no step, so the count is still 0 after the undo.
TEST_F(TnUndoTest, TwoStepFormRegistersOnlyWhatStands) {
    sOTO.undoRedoType = "Edit Event";
    auto kept = tNA.tnDelegate->tnUndoSnapshot();
    const Moment start = now();
    tNA.qsEvntsArraysArray[1][0][tn::Tempo] = "90.0";
    tNA.tnDelegate->registerTnUndo(kept);
    EXPECT_EQ(view.undo.undoActionName(), "Edit Event");
    view.undo.undo();
    EXPECT_EQ(now(), start);
    tNA.tnDelegate->registerTnUndo(nullptr);
    EXPECT_EQ(view.undo.undoCount(), 0u);
}

TEST_F(TnUndoTest, StepsGoToTheDocumentFoundWhenTheWindowShowed) {
    // Later the view names no document: the steps still go to the one that owns the timing notes.
    view.hasUndo = false;
    vc->chngHit(1, true);
    EXPECT_EQ(view.undo.undoActionName(), "Change Hit Status");
    EXPECT_EQ(vc->owningUndoManager(), &view.undo);
}

// This uses the base fixture because hasUndo must be false before openFor shows the window;
// TnUndoTest has already opened it by then. The hit still changes, but no step is registered.
TEST_F(TnWindowTest, WithoutAnyDocumentTheChangeIsNotUndoable) {
    view.hasUndo = false;
    openFor(1);
    vc->chngHit(1, true);
    EXPECT_EQ(tNA.qsEvntsArraysArray[1][1][tn::Hit], "1");
    EXPECT_EQ(view.undo.undoCount(), 0u);
}

// The undo manager belongs to the view, so its steps outlive the controller. Undoing then restores
// the hit to "0" but leaves nothing to redo.
TEST_F(TnUndoTest, HandlerWithoutAWindowStillRestores) {
    vc->chngHit(1, true);
    vc.reset();
    view.undo.undo();
    EXPECT_EQ(tNA.qsEvntsArraysArray[1][1][tn::Hit], "0");
    EXPECT_FALSE(view.undo.canRedo());
}

TEST_F(TnUndoTest, ShownCueIsFollowedByItsIdThroughAReorder) {
    // Another window moves cue 1M01 after the others; the window then shows 2M01 at its new index.
    externalChange("Drag Beat", [] {
        auto rows = sNA.spNtArray;
        // Moving 1M01 from frame 100 to 3000 sorts the cues as 2M01, 3M01, 1M01, so 2M01 goes from
        // index 1 to 0. The undo puts it back at 1, and the window must follow; staying at index 0
        // would show 1M01.
        rows[0][cue::MxInFrames] = text::frameText(3000);
        sNA.sortSpNtArray(rows);
    });
    ASSERT_EQ(sNA.spNtArray[0][cue::CueId], "2M01");
    vc->chngTnCue(0);
    view.undo.undo();
    ASSERT_EQ(sNA.spNtArray[1][cue::CueId], "2M01");
    EXPECT_EQ(vc->mSR(), 1);
    EXPECT_EQ(view.cueId, "2M01");
    EXPECT_EQ(tNA.qsEvntsArraysArray[1][0][tn::Description], "2M01 in");
}

} // namespace
