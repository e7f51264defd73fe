/*
 * Drives TimelineInteraction with taps, drags and reloads, and checks both its state and the exact
 * order of the calls it makes to its host. A recording host turns each call into a line of text,
 * so one comparison covers order, arguments and unwanted extra calls. Beat, tempo and
 * smooth-region selections displace one another, while the tempo zoom has a life of its own and
 * can outlast the region that caused it. Reloads reach the interaction only in tests that connect
 * the source's onChange to dataChanged.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "timeline/TimelineInteraction.h"
#include "timeline/TimelineTestRows.h"

namespace tavrine::timeline {
namespace {

using namespace testrows;

// Writes every callback it receives, in order, and keeps the smooth selection as the host does.
class RecordingHost : public TimelineHostCallbacks {
public:
    // Each entry is a short name followed by its arguments; beats and tempos are written with a
    // decimal, such as 9.0, and indices without one.
    std::vector<std::string> calls;
    std::optional<SmoothRegionSelection> currentSmoothSelection;

    void onBeatDrag(double s, double e, int64_t t, bool smooth, bool leeway, double o) override {
        calls.push_back("drag " + text::shortest(s) + " " + text::shortest(e) + " " + text::integer(t) + " " +
                        (smooth ? "S" : "-") + (leeway ? "L" : "-") + " " + text::shortest(o));
    }
    void onTempoDrag(double s, double e, double b, double t) override {
        calls.push_back("tempoDrag " + text::shortest(s) + " " + text::shortest(e) + " " + text::shortest(b) +
                        " " + text::shortest(t));
    }
    void onBarLineDrag(double f, double t) override {
        calls.push_back("barLine " + text::shortest(f) + " " + text::shortest(t));
    }
    void onBeatDoubleClick(double b) override { calls.push_back("double " + text::shortest(b)); }
    void onSmoothRegionSelected(double rs, double re, double tb, double se, int64_t ti, int64_t tf) override {
        // The callback passes selection end, index and frame, but the struct takes frame, index
        // and selection end. Index and frame are both int64_t, so swapping them would still
        // compile.
        currentSmoothSelection = SmoothRegionSelection{rs, re, tb, tf, ti, se};
        calls.push_back("region " + text::shortest(rs) + " " + text::integer(ti));
    }
    void onSmoothRegionDeselected() override {
        currentSmoothSelection.reset();
        calls.push_back("regionOff");
    }
    void onSmoothCurveDrag(double b, double t) override {
        calls.push_back("curve " + text::shortest(b) + " " + text::shortest(t));
    }
    void onBeatSelected(double s, std::optional<double> e) override {
        calls.push_back("select " + text::shortest(s) + (e ? " " + text::shortest(*e) : std::string()));
    }
    void onBeatDeselected() override { calls.push_back("deselect"); }
    void onDropOffRowAlert() override { calls.push_back("alert"); }
};

class InteractionTest : public ProgramTest {
protected:
    void load(const Rows& rows) {
        // Assigning cueData directly bypasses updateData, so a hasPickup or mxInBeat set by the
        // test beforehand stays as it is and no change notice is sent.
        source.cueData = rows;
        root.appear(1200);
    }
    // A cue with T events (beats 12 at row 7, and others), enough rows before to give that index.
    Rows dragCue() {
        Rows rows{mRow(1, "4/4", "120")};
        for (int i = 2; i <= 7; ++i)
            rows.push_back(mRow(i));
        rows.push_back(tRow(12)); // index 7
        return rows;
    }
    Rows smoothCue() {
        Rows rows{mRow(1, "4/4", "120")};
        // Quarter steps from 8 to 12 make 17 rows, at indices 1 to 17, which puts the target at
        // index 18.
        addGenerated(rows, 8, 12);
        rows.push_back(tRow(12, 1200)); // the target
        return rows;
    }
    TimelineDataSource source;
    RecordingHost host;
    // Declared last because it is built from source and host: they exist before it and are
    // destroyed after it.
    TimelineInteraction root{source, &host};
};

// The selection runs backwards, from 9 to 5, and the dragged beat is its start, 9. The drag call
// reports it in ascending order and adds the offset to the upper end, so 0.5 turns 9.0 into 9.5.
// The 7 is the row index of the T event at beat 12, not a beat.
TEST_F(InteractionTest, DropOnATEventAsksForTheDragThenDeselects) {
    load(dragCue());
    for (double offset : {0.0, 0.5}) {
        host.calls.clear();
        root.beatTap(9, false);
        root.beatTap(5, true);
        root.beatDragChanged(12.1);
        EXPECT_TRUE(root.state().isDraggingBeat);
        EXPECT_EQ(root.state().draggedBeat, 9);
        EXPECT_EQ(root.state().hoveredTimeEvent, 7);
        root.beatDragEnded(12.2, true, false, offset);
        const std::string end = offset > 0 ? "9.5" : "9.0";
        EXPECT_EQ(host.calls, (std::vector<std::string>{"select 9.0", "select 9.0 5.0",
                                                        "drag 5.0 " + end + " 7 S- " + text::shortest(offset),
                                                        "deselect"}));
        EXPECT_FALSE(root.state().beatSelection || root.state().hoveredTimeEvent || root.state().draggedBeat);
        EXPECT_FALSE(root.state().isDraggingBeat);
    }
}

// Beat 12 is two beats from both 10 and 14, and index 1 is the event at 10. Beat 17.5 is exactly
// 2.5 from 20, which is already out of reach, so a drop there clears the selection without asking
// for a drag.
TEST_F(InteractionTest, NearestTimeEventWithinTwoAndAHalfBeats) {
    load({mRow(1, "4/4", "120"), tRow(10), tRow(14), tRow(20)});
    EXPECT_EQ(root.nearestTimeEvent(12), 1); // equal distances: the earlier event
    EXPECT_FALSE(root.nearestTimeEvent(17.5));
    root.beatTap(3, false);
    host.calls.clear();
    root.beatDragEnded(17.5, false, false, 0);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"deselect"}));
}

// Leaving the row clears the hovered event at once. The drop itself raises only the alert and ends
// the drag, with no deselect call, unlike a drop on the row that finds no event.
TEST_F(InteractionTest, DropOffTheRowKeepsTheSelection) {
    load(dragCue());
    root.beatTap(3, false);
    root.beatDragChanged(12);
    root.beatDragOffRow(true);
    EXPECT_FALSE(root.state().hoveredTimeEvent);
    host.calls.clear();
    root.beatDropOffRow();
    EXPECT_EQ(host.calls, (std::vector<std::string>{"alert"}));
    EXPECT_TRUE(root.state().beatSelection);
    EXPECT_FALSE(root.state().isDraggingBeat);
}

TEST_F(InteractionTest, DragWithoutSelectionChangesNothing) {
    load(dragCue());
    root.beatDragChanged(12);
    root.beatDragEnded(12, false, false, 0);
    EXPECT_FALSE(root.state().isDraggingBeat || root.state().hoveredTimeEvent);
    EXPECT_TRUE(host.calls.empty());
}

// With the entry at beat 3, 2.5 is refused, but 2.9995 is accepted, so a tiny shortfall does not
// block a tap on the entry beat.
TEST_F(InteractionTest, TapsBeforeMxInOfAPickupAreIgnored) {
    source.hasPickup = true;
    source.mxInBeat = 3;
    load(dragCue());
    root.beatTap(2.5, false);
    EXPECT_FALSE(root.state().beatSelection);
    root.beatTap(2.9995, false);
    EXPECT_TRUE(root.state().beatSelection);
}

// With nothing selected, a shift tap acts as a plain tap. The later one keeps the start at 5 and
// sets the end to 3, so endBeat may be smaller than startBeat and code reading the selection must
// not assume an order.
TEST_F(InteractionTest, ShiftTapExtendsFromTheStart) {
    load(dragCue());
    root.beatTap(3, true);
    root.beatTap(5, false);
    root.beatTap(3, true);
    EXPECT_EQ(root.state().beatSelection->startBeat, 5);
    EXPECT_EQ(root.state().beatSelection->endBeat, 3);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"select 3.0", "select 5.0", "select 5.0 3.0"}));
}

// The beat tap reports the region's end before its own selection, so the host is never told of
// both at once.
TEST_F(InteractionTest, DragSelectZoomsAndBeatTapKeepsTheZoom) {
    load(smoothCue());
    root.smoothDragSelect(8, 12);
    ASSERT_TRUE(root.state().smoothRegionSelection);
    EXPECT_EQ(root.state().smoothRegionSelection->regionStartBeat, 8);
    EXPECT_TRUE(root.state().zoomedTempoRange);
    root.beatTap(4, false);
    EXPECT_FALSE(root.state().smoothRegionSelection);
    EXPECT_TRUE(root.state().zoomedTempoRange);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"region 8.0 18", "regionOff", "select 4.0"}));
}

// Beat 2 is outside the region and gives a tempo selection, beat 9 is inside and gives the region.
// Tempo selections come and go without a host call, which is why three taps leave just these three
// entries.
TEST_F(InteractionTest, TempoTapSelectsARegionWithoutZoom) {
    load(smoothCue());
    root.beatTap(4, false);
    root.tempoTap(2, false);
    EXPECT_TRUE(root.state().tempoSelection);
    root.tempoTap(9, false);
    EXPECT_TRUE(root.state().smoothRegionSelection);
    EXPECT_FALSE(root.state().beatSelection || root.state().tempoSelection || root.state().zoomedTempoRange);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"select 4.0", "deselect", "region 8.0 18"}));
}

TEST_F(InteractionTest, TempoDragNeedsATempoSelection) {
    load(dragCue());
    // A copy, so it keeps its original tempo of 120 while the drag changes the layout's own point.
    const TempoPoint point = root.layout().tempoPoints().front();
    root.tempoDragChanged(point, 90);
    root.tempoDragEnded(point, 90);
    EXPECT_EQ(root.layout().tempoPoints().front().tempo, 120);
    EXPECT_TRUE(host.calls.empty());
    // Once beat 1 is selected, dragging changes the layout immediately, but the host hears of it
    // only when the drag ends. A single-beat selection is reported with the same start and end.
    root.tempoTap(1, false);
    root.tempoDragChanged(point, 90);
    EXPECT_EQ(root.layout().tempoPoints().front().tempo, 90);
    root.tempoDragEnded(point, 90);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"tempoDrag 1.0 1.0 1.0 90.0"}));
}

// Dropping a tempo selection is silent, whereas a double click first clears the beat selection,
// with its own call, and then reports the beat.
TEST_F(InteractionTest, BackgroundTapAndDoubleClick) {
    load(dragCue());
    root.tempoTap(1, false);
    root.backgroundTap();
    EXPECT_FALSE(root.state().tempoSelection);
    EXPECT_TRUE(host.calls.empty());
    root.beatTap(5, false);
    host.calls.clear();
    root.beatDoubleClick(5);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"deselect", "double 5.0"}));
}

// Both gestures go straight to the host and need no selection first.
TEST_F(InteractionTest, ForwardedGestures) {
    load(dragCue());
    root.barLineDrag(9, 8);
    root.smoothCurveDrag(10, 95.5);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"barLine 9.0 8.0", "curve 10.0 95.5"}));
}

TEST_F(InteractionTest, ReloadFindsTheSelectedRegionAgain) {
    load(smoothCue());
    root.tempoTap(9, false);
    ASSERT_EQ(host.currentSmoothSelection->targetArrayIndex, 18);
    // A curve drag adds a T event before the target: the target's row moves on.
    Rows rows = smoothCue();
    rows.insert(rows.begin() + 1, tRow(2, 100));
    // Connects the source to the interaction; without this, updateData would leave its layout and
    // selection as they were.
    source.onChange = [this] { root.dataChanged(); };
    source.updateData(rows);
    ASSERT_TRUE(host.currentSmoothSelection);
    // The new row at position 1 pushes the target from 18 to 19, and the host's copy must follow,
    // or its index would name the row before the target.
    EXPECT_EQ(host.currentSmoothSelection->targetArrayIndex, 19);
    EXPECT_EQ(root.state().smoothRegionSelection->targetArrayIndex, 19);
    // The region removed: the selection goes with its zoom, and the host is told.
    root.smoothDragSelect(8, 12);
    EXPECT_TRUE(root.state().zoomedTempoRange);
    source.updateData({mRow(1, "4/4", "120"), tRow(12, 1200)});
    EXPECT_FALSE(root.state().smoothRegionSelection || root.state().zoomedTempoRange);
    EXPECT_FALSE(host.currentSmoothSelection);
    EXPECT_EQ(host.calls.back(), "regionOff");
}

TEST_F(InteractionTest, ClearSelectionRequestDropsRegionAndZoom) {
    load(smoothCue());
    source.onChange = [this] { root.dataChanged(); };
    root.smoothDragSelect(8, 12);
    // This tap already ends the region but leaves the zoom, so the request below has only the zoom
    // to remove. The beat selection is not touched by it.
    root.beatTap(5, false);
    source.requestClearSelection();
    EXPECT_FALSE(root.state().smoothRegionSelection || root.state().zoomedTempoRange);
    EXPECT_TRUE(root.state().beatSelection);
}

TEST_F(InteractionTest, PlaceholderWithoutHostKeepsItsState) {
    TimelineDataSource own;
    // The rows come in through the constructor while its own source stays empty, so the region
    // selected here is found in those rows. With a null host the gestures still update the state,
    // just without reporting.
    TimelineInteraction placeholder(own, nullptr, smoothCue());
    placeholder.appear(1200);
    placeholder.smoothDragSelect(8, 12);
    placeholder.beatTap(3, false);
    EXPECT_TRUE(placeholder.state().beatSelection);
    EXPECT_TRUE(placeholder.state().zoomedTempoRange);
}

} // namespace
} // namespace tavrine::timeline
