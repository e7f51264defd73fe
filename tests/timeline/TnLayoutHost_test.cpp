// The timeline host over a real store: refresh, playhead, the callbacks' edits with their undo steps, and
// the one enabling table of the commands.

#include <gtest/gtest.h>

#include <cmath>

#include "state/NotificationNames.h"
#include "timeline/TnLayoutHost.h"
#include "timingwindows/TnWindowTestSupport.h"

namespace tavrine::timeline {
namespace {

using namespace tnwtest;
using tntest::event;

// Receives what the host would send to its window. Beeps, playhead moves, the last prompt and the
// last title are stored for the tests to read, and the pickup prompt is answered from a value set
// beforehand.
struct FakeFace : TnLayoutFace {
    int beeps = 0;
    // Empty until a test sets it, so the host then gets no entry at all, which differs from a bad
    // entry such as "abc".
    std::optional<std::string> pickupEntry;
    std::string prompt;
    std::string title;
    bool hasWindow() const override { return true; }
    void beep() override { ++beeps; }
    std::optional<std::string> askPickupEntry(const std::string& text) override {
        prompt = text;
        return pickupEntry;
    }
    void setWindowTitle(const std::string& t) override { title = t; }
    // Counts the host's requests to draw the playhead anew. The cue switch test compares it before
    // and after each notice.
    int playheadMoves = 0;
    void playheadMoved() override { ++playheadMoves; }
};

// Stand-ins for the tempo edits the store does not offer yet: each records its call and may change rows.
struct FakeEdits : TimelineTempoEdits {
    std::vector<std::string> calls;
    // Runs inside the edit call, after the call has been recorded. Left empty, the edit changes no
    // rows, which is how a test plays a refused edit.
    std::function<void()> change;
    // The texts come from text::shortest, which keeps one decimal on whole beats, so cue 1, index
    // 2, beats 6 to 8 record as "drag 1 2 6.0 8.0".
    void giveMeTempoFromDraggedBeats(int q, int64_t i, double s, double e) override {
        calls.push_back("drag " + std::to_string(q) + " " + std::to_string(i) + " " + text::shortest(s) +
                        " " + text::shortest(e));
        if (change)
            change();
    }
    // Returns false whether or not change altered the rows. The curve tests still expect a beep
    // when nothing changed and a "Curve Drag" step when the rows did change.
    bool applySmoothRegionCurveDrag(int, int64_t i, double s, double se, double tb, double b,
                                    double bpm) override {
        // The target index comes first after the word, so a test can match it as a prefix without
        // fixing the other values. The cue number is not recorded.
        calls.push_back("curve " + std::to_string(i) + " " + text::shortest(s) + " " + text::shortest(se) +
                        " " + text::shortest(tb) + " " + text::shortest(b) + " " + text::fixed2(bpm));
        if (change)
            change();
        return false;
    }
};

// 120 BPM at 24 fps: 12 frames a beat from frame 1000 at beat 1.
int64_t frameOf(double beat) {
    // Beat 9 gives 1000 + 8 * 12 = 1096. Rounding matters for beats that fall between frames.
    return 1000 + static_cast<int64_t>(std::llround((beat - 1) * 12));
}

TnEventRow mAt(double beat, const std::string& meter = "", const std::string& tempo = "",
               const std::string& description = "") {
    return event(frameOf(beat), "M", description, text::shortest(beat), meter, tempo);
}

TnEventRow tAt(double beat) {
    return event(frameOf(beat), "T", "hit", text::shortest(beat));
}

// Gives each test the store with cue 1 open and a host that is built on request, so a test can set
// its rows first. The host works on the same tNA that the tests read back, and its edits register
// on view.undo.
class TnLayoutHostTest : public TnWindowTest {
protected:
    // The base has to be set up first, because the lines after it write to the state it prepares.
    // tnQ picks the open cue, and setRows writes to that same cue 1.
    void SetUp() override {
        TnWindowTest::SetUp();
        sOTO.hasTimingNotes = true;
        openFor(1);
        tNA.tnQ = 1;
    }
    // Takes the host down before the base, the reverse of the order in which they were set up, so
    // the host does not outlast what the base provides.
    void TearDown() override {
        host.reset();
        TnWindowTest::TearDown();
    }
    void makeHost() {
        // The host gets plain addresses of face and edits. The tempo search link is null and the
        // export link is left out, which is why OneTableEnablesTheCommands expects both of those
        // commands to be off.
        host = std::make_unique<TnLayoutHost>(TnLayoutHost::Links{&face, nullptr, nullptr, &edits});
        host->root().appear(1200);
    }
    void setRows(TnEventList rows) { tNA.refreshTnCue(1, std::move(rows)); }
    // A smooth region from beat 8 to 12 aiming at the T event at 12.
    static TnEventList smoothCue() {
        TnEventList rows{mAt(1, "4/4", "120")};
        // A step of 0.25 is exact in binary, so the loop does reach 12 and makes 17 rows. The
        // tempo falls by one BPM a beat, from 120 at beat 8 to 116 at beat 12.
        for (double b = 8; b <= 12; b += 0.25)
            rows.push_back(event(frameOf(b), "M", "tmpoBt " + text::shortest(b), text::shortest(b), "",
                                 text::shortest(120 - (b - 8))));
        // Shares frame 1132 with the region's last M row, which makes it the event the region aims
        // at.
        rows.push_back(tAt(12));
        rows.push_back(tAt(20));
        return rows;
    }
    // face and edits are declared before host, so they are destroyed after it and its links to
    // them stay valid.
    FakeFace face;
    FakeEdits edits;
    std::unique_ptr<TnLayoutHost> host;
};

TEST_F(TnLayoutHostTest, FifteenNoticesGiveTenRefreshesThenOneWithTheLatestRows) {
    makeHost();
    // Read after the host is built, so changes made while it appears are not counted.
    const int64_t start = host->dataSource().changeCount;
    for (int i = 1; i <= 15; ++i) {
        TnEventList rows = threeEvents();
        rows[0][tn::Description] = "notice " + std::to_string(i);
        // Written straight into the array, so the notice on the next line is the one the test
        // controls.
        tNA.qsEvntsArraysArray[1] = rows;
        tNA.notifyTimelineDataDidChange(1);
        // Each step is about 13 ms, so the fifteen notices spread over 0.2 seconds, too close
        // together for each to refresh the data at once.
        queue.advance(0.2 / 15);
    }
    EXPECT_EQ(host->dataSource().changeCount - start, 10);
    // refreshCount counts the requests, including those held back, while changeCount counts the
    // updates that reached the data source.
    EXPECT_EQ(host->refreshCount(), 15);
    // Gives the held refresh time to run. It has to show the rows as they are now, so "notice 15"
    // and not the rows of the first notice it held back.
    queue.advance(1.0);
    EXPECT_EQ(host->dataSource().changeCount - start, 11);
    EXPECT_EQ(host->dataSource().cueData.front()[tn::Description], "notice 15");
    // Another cue's notice changes nothing; a notice that names no cue refreshes.
    queue.advance(2.0);
    // After two quiet seconds a refresh is no longer held back, so its effect can be checked right
    // after the notice, without advancing the queue.
    const int64_t before = host->dataSource().changeCount;
    tNA.notifyTimelineDataDidChange(2);
    EXPECT_EQ(host->dataSource().changeCount, before);
    tNA.notifyTimelineDataDidChange(std::nullopt);
    EXPECT_EQ(host->dataSource().changeCount, before + 1);
}

TEST_F(TnLayoutHostTest, PlayheadFromTheStepTempoMap) {
    // At 24 fps, 120 BPM is 12 frames a beat and 60 BPM is 24. Frame 1048 is 48 / 12 = 4 beats
    // after beat 1, so beat 5; frame 1120 is 24 / 24 = 1 beat after beat 9, so beat 10.
    tNA.qsEvntsArraysArray[1] = {event(1000, "M", "", "1", "4/4", "120"), event(1096, "M", "", "9", "", "60"),
                                 event(1200, "T", "", "10.5")};
    makeHost();
    EXPECT_DOUBLE_EQ(*host->beatForAbsFrame(1048), 5);
    EXPECT_DOUBLE_EQ(*host->beatForAbsFrame(1120), 10);
    NotificationCenter::defaultCenter().post(notification::playheadFrameUpdate, nullptr,
                                             {{"absFrame", int64_t{1048}}});
    EXPECT_DOUBLE_EQ(*playheadState().beat, 5);
    // A notice without absFrame clears the beat instead of keeping the last one.
    NotificationCenter::defaultCenter().post(notification::playheadFrameUpdate);
    EXPECT_FALSE(playheadState().beat);
    tNA.tnQ = 7; // out of range: no beat, no crash
    EXPECT_FALSE(host->beatForAbsFrame(1048));
    EXPECT_TRUE(host->openCueRows().empty());
    EXPECT_FALSE(host->commandEnabled(LayoutCommand::DuplicateTn));
}

// The playhead stands on a frame of the movie; its beat belongs to the cue it was found in. Switching cues
// finds the beat of the same frame in the new cue's rows (1M02 -> 1M01 -> 1M02 shows one bar each time).
TEST_F(TnLayoutHostTest, ASwitchedCueTakesThePlayheadFrameAtItsOwnBeat) {
    // Cue 2 has its own start, so frame 2048 is 48 / 12 = 4 beats after its beat 1 and falls on
    // beat 5.
    tNA.qsEvntsArraysArray[2] = {event(2000, "M", "", "1", "4/4", "120"), event(2400, "T", "", "34.33")};
    makeHost();
    NotificationCenter::defaultCenter().post(notification::playheadFrameUpdate, nullptr,
                                             {{"absFrame", int64_t{2048}}});
    // Read from the host and not fixed as a number, because the point is that coming back to cue 1
    // gives the same value again.
    const std::optional<double> inCueOne = playheadState().beat;
    const struct {
        int cue;
        std::optional<double> beat;
    } switches[] = {{2, 5.0}, {1, inCueOne}, {2, 5.0}};
    for (const auto& s : switches) {
        const int moves = face.playheadMoves;
        // The open cue has to change before the notice, since a notice for a cue that is not open
        // is ignored. No playhead notice is posted here, so the beat comes from the frame the host
        // has kept.
        tNA.tnQ = s.cue;
        tNA.notifyTimelineDataDidChange(s.cue);
        EXPECT_EQ(playheadState().beat, s.beat) << "cue " << s.cue;
        EXPECT_EQ(face.playheadMoves, moves + 1) << "the bar is drawn anew";
    }
    // A refresh of the same cue leaves the playhead alone.
    const int moves = face.playheadMoves;
    tNA.notifyTimelineDataDidChange(2);
    EXPECT_EQ(face.playheadMoves, moves);
    // playheadState() is not a member of the fixture, so a beat left in it could reach a later
    // test.
    playheadState().beat.reset();
}

TEST_F(TnLayoutHostTest, BarLineDragRegistersOneStepOnlyWhenItMovesTheBar) {
    setRows({mAt(1, "4/4", "120"), tAt(20)});
    makeHost();
    const TnSnapshot before = tNA.tnSnapshot();
    host->onBarLineDrag(9, 9); // equal beats: refused by the model, no step
    EXPECT_EQ(view.undo.undoCount(), 0u);
    // In 4/4 from beat 1 the bars start at 1, 5 and 9, so this takes hold of the third bar's line
    // and moves it one beat earlier.
    host->onBarLineDrag(9, 8);
    ASSERT_EQ(view.undo.undoCount(), 1u);
    EXPECT_EQ(view.undo.undoActionName(), "Drag Bar Line");
    EXPECT_FALSE(tNA.tnSnapshot() == before);
    view.undo.undo();
    EXPECT_TRUE(tNA.tnSnapshot() == before);
}

TEST_F(TnLayoutHostTest, BeatDragTakesTheLockCheckAndTheStoredIndex) {
    setRows({mAt(1, "4/4", "120"), mAt(5, "", "120", "held \xF0\x9F\x94\x92"), tAt(9), tAt(20)});
    makeHost();
    // The drag runs from beat 3 to 7, across the locked M event at beat 5.
    host->onBeatDrag(3, 7, 3, true, true, 0);
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].messageText, "Tempo Locked");
    // Both flags were passed as true, so finding them unset shows that a locked drag stops before
    // it stores its options.
    EXPECT_FALSE(tNA.useSmooth || tNA.showLeeway);
    EXPECT_TRUE(edits.calls.empty());
    EXPECT_EQ(view.undo.undoCount(), 0u);
    // Past the lock: the stored index (the pickup row counts in the timeline's indices only).
    tNA.pickupEvents[1] = event(990, "M", "Pickup Bar", "0.5", "4/4", "120");
    // Gives the edit a visible effect, because an edit that leaves the store as it was registers
    // no step.
    edits.change = [] { tNA.qsEvntsArraysArray[1][0][tn::Tempo] = "100"; };
    // With the pickup row counted, timeline index 3 is stored index 2, the T event at beat 9.
    // Starting at beat 6 keeps the drag clear of the lock at beat 5.
    host->onBeatDrag(6, 8, 3, false, false, 0);
    EXPECT_EQ(edits.calls, (std::vector<std::string>{"drag 1 2 6.0 8.0"}));
    EXPECT_EQ(view.undo.undoActionName(), "Drag Beat");
    view.undo.undo();
    EXPECT_EQ(tNA.qsEvntsArraysArray[1][0][tn::Tempo], "120");
}

TEST_F(TnLayoutHostTest, RefusedCurveDragBeepsAndLeavesNoStep) {
    setRows(smoothCue());
    makeHost();
    host->onSmoothCurveDrag(9, 110); // no region selected: nothing
    EXPECT_TRUE(edits.calls.empty());
    // Beat 9 lies inside the region from 8 to 12, so the tap selects the whole region.
    host->root().tempoTap(9, false);
    ASSERT_TRUE(host->currentSmoothSelection());
    host->onSmoothCurveDrag(9, 110); // the model changes nothing
    EXPECT_EQ(edits.calls.size(), 1u);
    // One beep in all, so the earlier drag without a selection stayed silent.
    EXPECT_EQ(face.beeps, 1);
    EXPECT_EQ(view.undo.undoCount(), 0u);
}

TEST_F(TnLayoutHostTest, NextCurveDragCarriesTheTargetIndexAfterTheFirstMovedIt) {
    setRows(smoothCue());
    makeHost();
    // Passes each data change on to the root view, so the selection can take up the target's new
    // index. Without it the second drag could still carry the old one.
    host->dataSource().onChange = [this] { host->root().dataChanged(); };
    host->root().tempoTap(9, false);
    ASSERT_TRUE(host->currentSmoothSelection());
    const int64_t first = host->currentSmoothSelection()->targetArrayIndex;
    // The model's change puts a T event before the region: the target's stored index moves on by one.
    edits.change = [] {
        TnEventList rows = tNA.qsEvntsArraysArray[1];
        rows.push_back(tAt(3));
        tNA.refreshTnCue(1, rows);
    };
    host->onSmoothCurveDrag(9, 110);
    EXPECT_EQ(view.undo.undoActionName(), "Curve Drag");
    // Stops the second drag from adding another row, which would move the target again.
    edits.change = nullptr;
    host->onSmoothCurveDrag(9.5, 108);
    ASSERT_EQ(edits.calls.size(), 2u);
    // rfind with position 0 tests for a prefix. The space after the number matters: without it
    // "curve 1" would also match "curve 18".
    EXPECT_EQ(edits.calls[0].rfind("curve " + std::to_string(first) + " ", 0), 0u) << edits.calls[0];
    EXPECT_EQ(edits.calls[1].rfind("curve " + std::to_string(first + 1) + " ", 0), 0u) << edits.calls[1];
}

TEST_F(TnLayoutHostTest, OneTableEnablesTheCommands) {
    setRows(smoothCue());
    makeHost();
    using C = LayoutCommand;
    const auto enabled = [this](C c) { return host->commandEnabled(c); };
    // Nothing is selected and the cue has no pickup row, so adding a pickup bar is offered and
    // removing one is not.
    EXPECT_TRUE(enabled(C::AddPickupBar));
    EXPECT_FALSE(enabled(C::RemovePickupBar) || enabled(C::SlopeLess) || enabled(C::SlopeMore));
    EXPECT_FALSE(enabled(C::RemoveSlopedTempoRegion) || enabled(C::Version) || enabled(C::DeleteTnVersion));
    EXPECT_TRUE(enabled(C::DuplicateTn));
    host->root().tempoTap(9, false);
    EXPECT_TRUE(enabled(C::SlopeLess) && enabled(C::RemoveSlopedTempoRegion));
    EXPECT_FALSE(enabled(C::SlopeMore) || enabled(C::AddPickupBar) || enabled(C::ToggleTempoLock));
    // The key joins the cue and the region's start beat, and 120 and 116 are the tempos smoothCue
    // gives at beats 8 and 12. With 3 as the stored step, Less is off and More is on, the reverse
    // of a region with no stored state.
    tNA.smoothSlopeStates["1_8.0"] = {120, 116, 3};
    EXPECT_FALSE(enabled(C::SlopeLess));
    EXPECT_TRUE(enabled(C::SlopeMore));
    // The selection has to go first, since a selected region turns AddPickupBar off whether or not
    // there is a pickup row.
    host->root().backgroundTap();
    tNA.pickupEvents[1] = event(990, "M", "Pickup Bar", "0.5", "4/4", "120");
    EXPECT_TRUE(enabled(C::RemovePickupBar));
    EXPECT_FALSE(enabled(C::AddPickupBar));
    // No export command and no tempo search window yet; no single beat is selected for warning clicks.
    EXPECT_FALSE(enabled(C::ExportSmf) || enabled(C::TempoSearch) || enabled(C::WarningClicks));
}

TEST_F(TnLayoutHostTest, ExportSmfIsOfferedForACueThatGivesAFile) {
    struct RecordingExport : SmfExportLink {
        std::vector<int> cues;
        void exportCueSmf(int q) override { cues.push_back(q); }
    } exporter;
    // Together the cases ask for at least three events, an M event with a tempo and no smooth
    // region selected. Each refused case breaks one of these conditions.
    const struct {
        const char* what;
        TnEventList rows;
        bool smoothSelected;
        bool offered;
    } cases[] = {
        {"three events, one with a tempo", {mAt(1, "4/4", "120"), tAt(3), tAt(5)}, false, true},
        {"two events", {mAt(1, "4/4", "120"), tAt(5)}, false, false},
        {"no M event with a tempo", {mAt(1, "4/4"), tAt(3), tAt(5)}, false, false},
        {"a smooth region selected", smoothCue(), true, false},
        {"a smooth cue, nothing selected", smoothCue(), false, true},
    };
    for (const auto& c : cases) {
        setRows(c.rows);
        // A new host for each case, so a region selected in one does not carry over to the next.
        host =
            std::make_unique<TnLayoutHost>(TnLayoutHost::Links{&face, nullptr, nullptr, &edits, &exporter});
        host->root().appear(1200);
        if (c.smoothSelected)
            host->root().tempoTap(9, false);
        EXPECT_EQ(host->commandEnabled(LayoutCommand::ExportSmf), c.offered) << c.what;
        exporter.cues.clear();
        // Called even where the command is not offered, to show that the action checks the same
        // condition itself and does not rely on a disabled menu item.
        host->exportSmf();
        EXPECT_EQ(exporter.cues, c.offered ? std::vector<int>{1} : std::vector<int>{}) << c.what;
    }
}

TEST_F(TnLayoutHostTest, LockToggleOnOneSelectedBeat) {
    setRows({mAt(1, "4/4", "120"), mAt(5, "", "100"), tAt(20)});
    makeHost();
    host->root().beatTap(5, false);
    host->root().beatTap(7, true); // a range: no toggle
    EXPECT_FALSE(host->lockToggleEventIndex());
    // A tap that does not extend replaces the range with the single beat 5, which gives the toggle
    // one event to work on.
    host->root().beatTap(5, false);
    ASSERT_TRUE(host->lockToggleEventIndex());
    host->toggleTempoLock();
    // The lock is kept as a mark in the event's description, here on stored index 1, the M event
    // at beat 5.
    EXPECT_NE(tNA.qsEvntsArraysArray[1][1][tn::Description].find("\xF0\x9F\x94\x92"), std::string::npos);
    EXPECT_EQ(view.undo.undoActionName(), "Toggle Tempo/Beat Lock");
    view.undo.undo();
    EXPECT_EQ(tNA.qsEvntsArraysArray[1][1][tn::Description].find("\xF0\x9F\x94\x92"), std::string::npos);
}

TEST_F(TnLayoutHostTest, PickupEntryIsTrimmedAndABadEntryDoesNothing) {
    setRows({mAt(1, "4/4", "120"), tAt(9), tAt(20)});
    makeHost();
    // One entry that is no number, one zero and one negative. Each has to leave the undo stack and
    // the pickup rows untouched.
    for (const char* entry : {"abc", "0", "-2"}) {
        face.pickupEntry = entry;
        host->addPickupBar();
    }
    EXPECT_EQ(view.undo.undoCount(), 0u);
    EXPECT_FALSE(tNA.pickupEvents.count(1));
    face.pickupEntry = " 3\t";
    host->addPickupBar();
    EXPECT_FALSE(face.prompt.empty());
    EXPECT_TRUE(tNA.pickupEvents.count(1));
    EXPECT_EQ(view.undo.undoActionName(), "Add Pickup Bar");
    view.undo.undo();
    // Undo removes the cue's entry itself and does not leave a blank row under its key.
    EXPECT_FALSE(tNA.pickupEvents.count(1));
}

TEST_F(TnLayoutHostTest, DoubleClickOpensEditOrAddMode) {
    setRows({mAt(1, "4/4", "120"), mAt(3, "", "", "mark"), tAt(20)});
    makeHost();
    // 3.005 is near enough to the M event at beat 3 to edit it, while 3.02 is not and opens add
    // mode with that beat filled in. The tolerance therefore lies between 0.005 and 0.02 beats.
    host->onBeatDoubleClick(3.005);
    EXPECT_TRUE(sOTO.editingEvent);
    EXPECT_EQ(tNA.slctdEvent, 1);
    host->onBeatDoubleClick(3.02);
    EXPECT_FALSE(sOTO.editingEvent);
    EXPECT_EQ(tNA.beatStr, "3.02");
}

TEST_F(TnLayoutHostTest, BeatMarkerTakesItsPlaceInFrameOrder) {
    setRows({mAt(1, "4/4", "120"), tAt(5), tAt(9)});
    makeHost();
    const auto index = host->addBeatMarker(7);
    ASSERT_EQ(index, 2); // sorted between the T events at 5 and 9
    const TnEventRow& marker = tNA.qsEvntsArraysArray[1][2];
    // Beat 7 lies 6 * 12 = 72 frames after beat 1, at frame 1072.
    EXPECT_EQ(marker[tn::Frames], text::frameText(frameOf(7)));
    EXPECT_EQ(marker[tn::Beat], "7.0");
    EXPECT_EQ(marker[tn::Description] + marker[tn::Meter] + marker[tn::Tempo], "");
    // An unchecked Hit column keeps the marker from counting as one of the checked hits a tempo
    // search needs.
    EXPECT_EQ(marker[tn::Hit], "0");
    EXPECT_EQ(view.undo.undoActionName(), "Add Beat Marker");
    view.undo.undo();
    EXPECT_EQ(tNA.qsEvntsArraysArray[1].size(), 3u);
}

// ---- the model's tempo edits through the host ----

class ModelEditsTest : public TnLayoutHostTest {
protected:
    // Leaves the edits link null, so the drags reach the model's own tempo edits and not the
    // recording fake.
    void makeModelHost() {
        host = std::make_unique<TnLayoutHost>(TnLayoutHost::Links{&face, nullptr, nullptr, nullptr});
        host->root().appear(1200);
    }
    // A smooth drag makes the region from beat 8 to the hit at 12 (stored index 1), as its one undo step,
    // and a tap on beat 9 selects it.
    void selectDraggedRegion() {
        setRows({mAt(1, "4/4", "120"), tAt(12), tAt(20)});
        makeModelHost();
        tNA.useSmooth = true;
        host->onBeatDrag(8, 11, 1, true, false, 0);
        ASSERT_EQ(view.undo.undoCount(), 1u);
        // Set before the refresh, so the root view knows the new region by the time the tap looks
        // for it.
        host->dataSource().onChange = [this] { host->root().dataChanged(); };
        host->refreshTimeline();
        host->root().tempoTap(9, false);
        ASSERT_TRUE(host->currentSmoothSelection());
    }
};

TEST_F(ModelEditsTest, BeatDragOntoATEventChangesTheTempoAsOneStep) {
    setRows({mAt(1, "4/4", "120"), tAt(9), tAt(20)});
    makeModelHost();
    const TnSnapshot before = tNA.tnSnapshot();
    // Beat 8 dropped on the hit at frame 1096: seven beats in four seconds.
    host->onBeatDrag(1, 8, 1, false, false, 0);
    // Seven beats in 96 frames, or 4 seconds, give 7 * 60 / 4 = 105, stored with two decimals.
    EXPECT_EQ(tNA.qsEvntsArraysArray[1][0][tn::Tempo], "105.00");
    ASSERT_EQ(view.undo.undoCount(), 1u);
    EXPECT_EQ(view.undo.undoActionName(), "Drag Beat");
    view.undo.undo();
    EXPECT_EQ(tNA.tnSnapshot(), before);
}

TEST_F(ModelEditsTest, RefusedDragsLeaveNoStep) {
    setRows({mAt(1, "4/4", "120"), tAt(9), tAt(20)});
    makeModelHost();
    const TnSnapshot before = tNA.tnSnapshot();
    host->onBeatDrag(1, 3, 1, false, false, 0); // beat 3 onto beat 9: more than twice the distance
    host->onBeatDrag(1, 8, 7, false, false, 0); // no event at that index
    EXPECT_EQ(tNA.tnSnapshot(), before);
    EXPECT_EQ(view.undo.undoCount(), 0u);
    // Each refused drag shows its own alert, so a refusal is reported although the store and the
    // undo stack stay as they were.
    ASSERT_EQ(alerts.shown().size(), 2u);
    EXPECT_EQ(alerts.shown()[0].messageText, "Tempo Calculation Error");
}

// A curve drag the model refuses with its alert gives that one signal and no beep besides; one it only
// cannot apply beeps (RefusedCurveDragBeepsAndLeavesNoStep).
TEST_F(ModelEditsTest, ACurveDragRefusedWithAnAlertDoesNotBeepToo) {
    selectDraggedRegion();
    // A failed ASSERT in the helper returns from the helper alone. Without this check the test
    // would go on with no region selected.
    if (HasFatalFailure())
        return;
    const TnSnapshot region = tNA.tnSnapshot();
    // Counted here because only the alerts added by the curve drag matter to this test.
    const size_t shown = alerts.shown().size();
    host->onSmoothCurveDrag(11.75, 100); // a single quarter beat left to the end: "Drag Too Far"
    // Runs whatever is still queued, so a late beep or a second alert would be seen by the checks
    // below.
    queue.drain();
    EXPECT_EQ(tNA.tnSnapshot(), region);
    // The one step is the drag that made the region; the refused curve drag adds none.
    EXPECT_EQ(view.undo.undoCount(), 1u);
    ASSERT_EQ(alerts.shown().size(), shown + 1);
    EXPECT_EQ(alerts.shown().back().messageText, "Drag Too Far");
    EXPECT_EQ(face.beeps, 0);
}

TEST_F(ModelEditsTest, LeewayDragRegistersItsStepWhenOkCommitsIt) {
    setRows({mAt(1, "4/4", "120"), tAt(9), tAt(20)});
    makeModelHost();
    const TnSnapshot before = tNA.tnSnapshot();
    host->onBeatDrag(1, 8, 1, false, true, 0);
    EXPECT_EQ(tNA.tnSnapshot(), before) << "parked for the leeway dialog";
    // The step has to wait for the commit. Registered now, it would undo a change that has not
    // been made.
    EXPECT_EQ(view.undo.undoCount(), 0u);
    ASSERT_EQ(services.segues.back(), "leewaySeg");
    // The segue is just recorded by the test's services, so the dialog is made and loaded by hand.
    auto dialog = vc->makeLeewayVC();
    dialog->viewDidLoad();
    dialog->useLeeway(86); // one frame early: seven beats in 95 frames
    dialog->okLeeway();
    queue.drain();
    // Frame 1095 is 95 frames after beat 1, and 7 * 60 * 24 / 95 = 106.105, stored as 106.11.
    EXPECT_EQ(tNA.qsEvntsArraysArray[1][0][tn::Tempo], "106.11");
    ASSERT_EQ(view.undo.undoCount(), 1u);
    EXPECT_EQ(view.undo.undoActionName(), "Drag Beat");
    view.undo.undo();
    EXPECT_EQ(tNA.tnSnapshot(), before);
}

TEST_F(ModelEditsTest, SlopeStepsAndCurveDragsOnARegionTheModelMade) {
    selectDraggedRegion();
    if (HasFatalFailure())
        return;
    ASSERT_EQ(host->slopeStep(), 0);
    const TnSnapshot region = tNA.tnSnapshot();
    host->slopeLess();
    EXPECT_FALSE(tNA.tnSnapshot() == region);
    // One step for the drag that made the region and one for the slope change.
    EXPECT_EQ(view.undo.undoCount(), 2u);
    EXPECT_EQ(view.undo.undoActionName(), "Less Slope");
    // Selects the region again on the rewritten rows before its step is read.
    host->root().tempoTap(9, false);
    EXPECT_EQ(host->slopeStep(), 1) << "the model's stored step";
    view.undo.undo();
    // One undo goes back to the region as it was dragged, not to the cue before it had a region.
    EXPECT_EQ(tNA.tnSnapshot(), region);
}

TEST_F(ModelEditsTest, APickupRemovalThatWouldLoseEventsIsRefusedWithoutAStep) {
    // Mx In on beat 2 of the pickup bar; the M event at 18.5 lies before Mx Out only while it is there.
    auto rows = TnEventList{event(1000, "M", "in", "2.0", "", "120"), event(1198, "M", "late", "18.5"),
                            event(1200, "T", "out", "18.67")};
    // One beat of 12 frames before Mx In at frame 1000, so the pickup bar starts at 988 as beat 1
    // and Mx In becomes beat 2. It has to be in place before setRows commits the rows.
    tNA.pickupEvents[1] = event(988, "M", "Pickup Bar", "1.0", "4/4", "120");
    setRows(rows); // the commit gives the pickup row the model's own texts
    makeModelHost();
    const TnSnapshot before = tNA.tnSnapshot();
    host->removePickupBar();
    EXPECT_EQ(tNA.tnSnapshot(), before);
    EXPECT_EQ(view.undo.undoCount(), 0u);
    ASSERT_FALSE(alerts.shown().empty());
    EXPECT_EQ(alerts.shown().back().informativeText, TimingNotesArrays::pickupRemovalPastMxOut);
}

TEST_F(TnLayoutHostTest, TitleNamesTheCue) {
    makeHost();
    // The title shows the cue's name, not its index 1 in the store.
    EXPECT_EQ(host->layoutTitle(), "Picture: Layout \xE2\x80\x94 2M01");
}

} // namespace
} // namespace tavrine::timeline
