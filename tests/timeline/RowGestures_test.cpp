/*
 * Drives a row's pointer handling with presses, moves and releases, then checks what it reports to
 * the host and what it leaves in the shared state. The fixtures set up cue data, lay it out with
 * appear, and take a row's inputs and geometry to turn beats into points. A RowGestures object is
 * short-lived, while the per-row gesture state and the selection in the interaction root last from
 * one gesture to the next. Recording hosts turn callbacks into strings, so a test can compare the
 * order and the arguments of calls in one vector.
 */
#include <gtest/gtest.h>

#include "timeline/RowGestures.h"
#include "timeline/TimelineTestRows.h"
#include "timingnotes/TimingNotesArrays.h"

namespace tavrine::timeline {
namespace {

using namespace testrows;

// Records callbacks as text and changes nothing, so the cue data stays as loaded after a reported
// drag. In a drag entry S means smooth, L leeway and a dash a flag that is not set; the offset
// follows with four decimals.
class CallLog : public TimelineHostCallbacks {
public:
    std::vector<std::string> calls;
    void onBeatDrag(double s, double e, int64_t t, bool smooth, bool leeway, double o) override {
        calls.push_back("drag " + text::shortest(s) + " " + text::shortest(e) + " " + text::integer(t) + " " +
                        (smooth ? "S" : "-") + (leeway ? "L" : "-") + " " + text::fixed4(o));
    }
    void onBarLineDrag(double f, double t) override {
        calls.push_back("barLine " + text::shortest(f) + " " + text::shortest(t));
    }
    void onBeatDoubleClick(double b) override { calls.push_back("double " + text::shortest(b)); }
    void onBeatOptionClick(double b) override { calls.push_back("option " + text::shortest(b)); }
    void onBeatControlClick(double b) override { calls.push_back("control " + text::shortest(b)); }
    void onBeatSelected(double s, std::optional<double> e) override {
        calls.push_back("select " + text::shortest(s) + (e ? " " + text::shortest(*e) : std::string()));
    }
    void onBeatDeselected() override { calls.push_back("deselect"); }
    void onDropOffRowAlert() override { calls.push_back("alert"); }
};

class RowGesturesTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        // A drop reports the target's index in this list, so the order matters: the arrow at 6.5
        // is event 2.
        source.cueData = {mRow(1, "4/4", "120"), mRow(5, "", "100"), tRow(6.5), tRow(11), tRow(40)};
        root.appear(1200);
    }
    // Press, move and release on row i at the given points with the keys held at the release.
    void gesture(size_t i, RowPoint from, RowPoint to, TimelineModifiers keys = {}) {
        // Row inputs are read anew for each gesture, because an earlier one may have changed the
        // selection they carry. The RowGestures object ends with the call; what has to last is
        // kept in states[i].
        const RowInputs row = root.rowInputs(i);
        const RowGeometry g(row);
        RowGestures gestures(root, row, g, states[i]);
        gestures.press(from, keys);
        gestures.move(to, keys);
        gestures.release(to, keys);
    }
    RowPoint marker(size_t i, double beat) {
        const RowInputs row = root.rowInputs(i);
        return {RowGeometry(row).xForBeat(beat), beatLineTop + markerCentreY};
    }
    TimelineDataSource source;
    CallLog host;
    // Declared after the source and the host it is built from, since members are initialised in
    // declaration order.
    TimelineInteraction root{source, &host};
    // One slot per row, so a row index handed to gesture must stay below eight.
    RowGestureState states[8];
};

TEST_F(RowGesturesTest, ClicksOnMarkersByKeys) {
    gesture(0, marker(0, 3), marker(0, 3));
    TimelineModifiers shift;
    shift.shift = true;
    // Shift keeps the first click as the other end, so 3 and then 5 give a selection from 3 to 5.
    gesture(0, marker(0, 5), marker(0, 5), shift);
    TimelineModifiers control;
    // Control wins when option and shift are held too: a control click is reported, with no longer
    // selection.
    control.control = control.option = control.shift = true;
    gesture(0, marker(0, 7), marker(0, 7), control);
    TimelineModifiers option;
    option.option = true;
    gesture(0, marker(0, 8), marker(0, 8), option);
    EXPECT_EQ(host.calls,
              (std::vector<std::string>{"select 3.0", "select 3.0 5.0", "control 7.0", "option 8.0"}));
}

TEST_F(RowGesturesTest, DraggingTheLastSelectedBeatOntoAnArrow) {
    gesture(0, marker(0, 3), marker(0, 3));
    // Extends the selection backwards to cover 2 to 3, which leaves beat 3 as the later end.
    gesture(0, marker(0, 2), marker(0, 2), TimelineModifiers{true});
    host.calls.clear();
    // Only the later end of the selection drags.
    gesture(0, marker(0, 2), marker(0, 6));
    EXPECT_TRUE(host.calls.empty());
    const RowInputs row = root.rowInputs(0);
    const RowPoint arrow{RowGeometry(row).xForBeat(6.5), beatLineTop + markerCentreY};
    TimelineModifiers keys;
    keys.option = keys.command = keys.control = true;
    gesture(0, marker(0, 3), arrow, keys);
    // The three keys together set both flags and give a half-beat offset, so the dragged end is
    // reported as 3 + 0.5 while the start stays at 2. The selection is dropped after the report,
    // hence the order of the two entries.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"drag 2.0 3.5 2 SL 0.5000", "deselect"}));
}

TEST_F(RowGesturesTest, DropOffTheRowAndTripletOffsets) {
    gesture(0, marker(0, 3), marker(0, 3));
    host.calls.clear();
    // The lower limit is inclusive: a release exactly at offRowBelow is still on the row, half a
    // point further is off it. The alert leaves the selection in place, so the same beat can be
    // dragged again at once.
    const RowPoint inside{marker(0, 6).x, beatLineTop + offRowBelow};
    const RowPoint below{marker(0, 6).x, beatLineTop + offRowBelow + 0.5};
    gesture(0, marker(0, 3), below);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"alert"}));
    EXPECT_TRUE(root.state().beatSelection);
    gesture(0, marker(0, 3), inside);
    EXPECT_EQ(host.calls.back(), "deselect");
    source.isTripletMeterCue = true;
    const RowInputs row = root.rowInputs(0);
    const RowGeometry g(row);
    RowGestures gestures(root, row, g, states[0]);
    TimelineModifiers keys;
    // In a triplet cue control gives one third and control with shift two thirds; shift alone
    // gives no offset.
    keys.control = true;
    EXPECT_EQ(gestures.subBeatOffset(keys), oneThird);
    keys.shift = true;
    EXPECT_EQ(gestures.subBeatOffset(keys), twoThirds);
    keys.control = false;
    EXPECT_EQ(gestures.subBeatOffset(keys), 0);
}

TEST_F(RowGesturesTest, ClosingBarLineSnapsPastFortyPercent) {
    ASSERT_GE(root.layout().rowLayouts().size(), 2u);
    const RowInputs row = root.rowInputs(0);
    const RowGeometry g(row);
    const double xEnd = g.xForBeat(row.rowEndBeat);
    // The target lies one beat back, so this distance is negative and positive fractions of it
    // move left. At 39 % nothing is reported, at 41 % the line goes from 17 to 16.
    const double limit = g.barLineX(row.rowEndBeat - 1) - xEnd;
    const RowPoint handle{xEnd, beatLineTop + closingHandleCentreY};
    gesture(0, handle, {xEnd + 0.39 * limit, handle.y});
    EXPECT_TRUE(host.calls.empty());
    gesture(0, handle, {xEnd + 0.41 * limit, handle.y});
    EXPECT_EQ(host.calls, (std::vector<std::string>{"barLine 17.0 16.0"}));
    EXPECT_FALSE(states[0].draggingBarLineBeat);
    // The last row's closing bar line has no handle.
    const size_t last = root.layout().rowLayouts().size() - 1;
    const RowInputs lastRow = root.rowInputs(last);
    const RowGeometry lg(lastRow);
    RowGestures lastGestures(root, lastRow, lg, states[last]);
    EXPECT_FALSE(lastGestures.closingBarLineDraggable());
}

TEST_F(RowGesturesTest, BackgroundTapAndDoubleClick) {
    gesture(0, marker(0, 3), marker(0, 3));
    gesture(0, {300, 10}, {300, 10}); // the film-event band
    EXPECT_FALSE(root.state().beatSelection);
    const RowInputs row = root.rowInputs(0);
    const RowGeometry g(row);
    RowGestures gestures(root, row, g, states[0]);
    // Called directly, since gesture sends a press, a move and a release but no double click.
    gestures.doubleClick(marker(0, 4), {});
    EXPECT_EQ(host.calls, (std::vector<std::string>{"select 3.0", "deselect", "double 4.0"}));
}

TEST_F(RowGesturesTest, ClickOnATempoDotSelectsOnTheTempoGraph) {
    const RowInputs row = root.rowInputs(0);
    const RowGeometry g(row);
    // 6 points right and 6 down is about 8.5 from the dot's centre and still hits it. 12 points to
    // the side misses and counts as a tap on the background, which clears the tempo selection.
    const RowPoint dot{g.xForBeat(5) + 6, tempoBandTop + g.yForTempo(100, tempoBandHeight) + 6};
    gesture(0, dot, dot, TimelineModifiers{true});
    ASSERT_TRUE(root.state().tempoSelection);
    EXPECT_EQ(root.state().tempoSelection->startBeat, 5);
    const RowPoint far{g.xForBeat(5) + 12, tempoBandTop + g.yForTempo(100, tempoBandHeight)};
    gesture(0, far, far);
    EXPECT_FALSE(root.state().tempoSelection); // a background tap
}

TEST_F(RowGesturesTest, PinchSetsTheZoomFactorOnlyWithASmoothRegion) {
    const RowInputs plain = root.rowInputs(0);
    const RowGeometry g(plain);
    RowGestures without(root, plain, g, states[0]);
    // With no smooth region selected the pinch is ignored and the factor stays at 1.
    without.pinchChanged(2);
    EXPECT_EQ(states[0].curveDragZoom, 1.0);
    RowInputs region = plain;
    region.smoothRegionSelection = SmoothRegionSelection{2, 4, 4, 0, 2, 4};
    RowGestures with(root, region, g, states[0]);
    // Each magnification divides the factor held when the pinch began, here 1, and not the
    // previous result. 2 gives 0.5; 0.01 would give 100 and is held at 20; 1000 would give 0.001
    // and is held at 0.1.
    const struct { double magnification, zoom; } steps[] = {{2, 0.5}, {0.01, 20}, {1000, 0.1}, {0.5, 2}};
    for (const auto& step : steps) {
        with.pinchChanged(step.magnification);
        EXPECT_DOUBLE_EQ(states[0].curveDragZoom, step.zoom) << step.magnification;
    }
    // Ending the pinch makes its last factor, 2, the new base, so a magnification of 4 gives 2 / 4
    // = 0.5.
    with.pinchEnded();
    with.pinchChanged(4);
    EXPECT_DOUBLE_EQ(states[0].curveDragZoom, 0.5); // the next pinch scales from the last factor
    with.pinchChanged(0);                           // no magnification: nothing
    EXPECT_DOUBLE_EQ(states[0].curveDragZoom, 0.5);
}

} // namespace
} // namespace tavrine::timeline

namespace tavrine::timeline {
namespace {

using namespace testrows;

// Adds cue loading and bar-line drags to the gesture fixture. The inherited SetUp has already laid
// out other events, so a test calls load before it drags.
class BarLineDragTest : public RowGesturesTest {
protected:
    void load(const Rows& rows, bool triplet = false) {
        source.isTripletMeterCue = triplet;
        source.cueData = rows;
        // The data change is announced before the new layout, which replaces the one made in
        // SetUp. It is wide enough to keep the dragged beats on row 0, the row these tests work
        // on. The log is cleared last, so it starts with the test's own drags.
        root.dataChanged();
        root.appear(3000);
        host.calls.clear();
    }
    // Drags the bar line at `beat` of row 0 by `fraction` of the way to its snap target on the given side.
    void dragBarLine(double beat, double unit, double fraction) {
        const RowInputs row = root.rowInputs(0);
        const RowGeometry g(row);
        const double x = g.barLineX(beat);
        // The distance carries the sign of the unit, so a positive fraction heads for the target
        // on either side.
        const double d = g.barLineX(beat + unit) - x;
        gesture(0, {x, beatLineTop + 32.5}, {x + fraction * d, beatLineTop + 32.5});
    }
};

TEST_F(BarLineDragTest, UnitOfTheBarTheMoveEatsInto) {
    // 4/4, then 6/8 from beat 5 to 11 (two bars of three beats), then 4/4.
    load({mRow(1, "4/4", "120"), mRow(5, "6/8"), mRow(11, "4/4"), tRow(30)});
    // A move to the left shortens the bar that ends at the line, a move to the right the one that
    // starts there, and that bar's meter sets the step: half a beat in 6/8, a whole beat in 4/4.
    // Beat 5 therefore has a different step on each side.
    struct Case {
        double beat, unit;
        const char* call;
    } cases[] = {
        {8, -0.5, "barLine 8.0 7.5"},    // left into a 6/8 bar
        {5, 0.5, "barLine 5.0 5.5"},     // right into a 6/8 bar
        {5, -1, "barLine 5.0 4.0"},      // left into a 4/4 bar
        {11, -0.5, "barLine 11.0 10.5"}, // the bar that ends here is 6/8
        {11, 1, "barLine 11.0 12.0"},
    };
    for (const Case& c : cases) {
        host.calls.clear();
        dragBarLine(c.beat, c.unit, 0.41);
        EXPECT_EQ(host.calls, (std::vector<std::string>{c.call})) << c.beat << " " << c.unit;
        host.calls.clear();
        dragBarLine(c.beat, c.unit, 0.39);
        EXPECT_TRUE(host.calls.empty()) << c.beat;
        const RowInputs row = root.rowInputs(0);
        const RowGeometry g(row);
        RowGestures gestures(root, row, g, states[0]);
        // barLineMove is asked directly because a gesture adds the line's x and subtracts it
        // again, and that rounding could carry an exact 40 % over the limit.
        const double d = g.barLineX(c.beat + c.unit) - g.barLineX(c.beat);
        EXPECT_FALSE(gestures.barLineMove(c.beat, 0.4 * d).snapped) << c.beat; // exactly 40 %: no snap
        EXPECT_TRUE(gestures.barLineMove(c.beat, 0.4001 * d).snapped) << c.beat;
        dragBarLine(c.beat, c.unit, 5); // far beyond: still one unit
        EXPECT_EQ(host.calls, (std::vector<std::string>{c.call})) << c.beat;
    }
    EXPECT_FALSE(states[0].draggingBarLineBeat);
    EXPECT_EQ(states[0].barLineDragOffset, 0);
}

TEST_F(BarLineDragTest, TripletCueMovesByWholeBeatsAndVerticalDragsNeverSnap) {
    load({mRow(1, "4/4", "120"), mRow(5, "6/8"), tRow(30)}, true);
    // A 6/8 bar has two beats in a triplet cue, so a line stands at 7 and the step is a whole beat
    // instead of a half.
    dragBarLine(7, -1, 0.41);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"barLine 7.0 6.0"}));
    host.calls.clear();
    const RowInputs row = root.rowInputs(0);
    const RowGeometry g(row);
    const double x = g.barLineX(7);
    gesture(0, {x, beatLineTop + 20}, {x, beatLineTop + 45});
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(BarLineDragTest, ShowsAtTheTargetWhileDraggedPastTheMark) {
    load({mRow(1, "4/4", "120"), tRow(30)});
    const RowInputs row = root.rowInputs(0);
    const RowGeometry g(row);
    RowGestures gestures(root, row, g, states[0]);
    const double x = g.barLineX(9);
    const double d = g.barLineX(8) - x;
    gestures.press({x + 10, beatLineTop + 10}, {}); // anywhere on the 36-point handle
    // The drag is measured from the press, so grabbing the handle 10 points off the line adds
    // nothing. At 30 % the line stays where it is; at 60 % it is shown the whole distance away,
    // not under the pointer.
    gestures.move({x + 10 + 0.3 * d, beatLineTop + 10}, {});
    EXPECT_EQ(states[0].draggingBarLineBeat, 9);
    EXPECT_EQ(states[0].barLineDragOffset, 0);
    gestures.move({x + 10 + 0.6 * d, beatLineTop + 10}, {});
    EXPECT_DOUBLE_EQ(states[0].barLineDragOffset, d);
    gestures.release({x + 10 + 0.6 * d, beatLineTop + 10}, {});
    EXPECT_EQ(host.calls, (std::vector<std::string>{"barLine 9.0 8.0"}));
    EXPECT_FALSE(states[0].draggingBarLineBeat);
}

// Brings its own interaction root and recording host for the same source. Its SetUp calls
// ProgramTest's directly and skips the one in between, so the inherited root is not laid out and
// the helpers gesture and marker, which use that root, do not fit here.
class CurveDragTest : public RowGesturesTest {
protected:
    class Curves : public CallLog {
    public:
        void onSmoothCurveDrag(double b, double t) override {
            calls.push_back("curve " + text::shortest(b) + " " + text::fixed2(t));
        }
        void onSmoothRegionSelected(double rs, double, double, double, int64_t, int64_t) override {
            calls.push_back("region " + text::shortest(rs));
        }
    };
    void SetUp() override {
        ProgramTest::SetUp();
        Rows rows{mRow(1, "4/4", "60")};
        addGenerated(rows, 8, 12);
        // Starts at 1 so that the opening meter event keeps its 60. The generated rows then fall
        // by half a beat per minute: 100, 99.5, 99 and so on.
        for (size_t i = 1; i < rows.size(); ++i)
            rows[i][tn::Tempo] = text::shortest(100 - 0.5 * static_cast<double>(i - 1));
        rows.push_back(tRow(12, 900));
        rows.push_back(tRow(40));
        source.cueData = rows;
        sourceRoot.appear(3000);
    }
    // The dot of a tempo point of row 0 in row coordinates.
    RowPoint dot(double beat) {
        const RowInputs row = sourceRoot.rowInputs(0);
        const RowGeometry g(row);
        for (const TempoPoint& p : row.tempoPoints)
            if (std::abs(p.beat - beat) < 1e-9)
                return {g.xForBeat(beat), tempoBandTop + g.yForTempo(p.tempo, tempoBandHeight)};
        // A non-fatal failure, because gtest's fatal assertions need a function that returns void.
        ADD_FAILURE() << "no point at " << beat;
        return {};
    }
    // Row inputs and geometry go into the caller's variables, so they live as long as the gestures
    // object built on them.
    RowGestures gestures(RowInputs& row, std::unique_ptr<RowGeometry>& g) {
        row = sourceRoot.rowInputs(0);
        g = std::make_unique<RowGeometry>(row);
        return RowGestures(sourceRoot, row, *g, states[0]);
    }
    Curves curves;
    TimelineInteraction sourceRoot{source, &curves};
};

TEST_F(CurveDragTest, GrabsTheNearestDraggableDotAndFollowsThePointer) {
    sourceRoot.tempoTap(10, false); // selects the region
    ASSERT_TRUE(sourceRoot.state().smoothRegionSelection);
    RowInputs row;
    std::unique_ptr<RowGeometry> g;
    RowGestures drag = gestures(row, g);
    const RowPoint at = dot(10);
    drag.press({at.x, at.y + 13.9}, {});
    drag.move({at.x, at.y + 13.9 - 20}, {});
    ASSERT_EQ(states[0].curveDragBeat, 10);
    // Beats per minute for one point of travel; 11 of the band's height lie outside the tempo
    // scale. The tempo follows the 20 points moved since the press, and the 13.9 between dot and
    // pointer do not count.
    const double perPoint = (row.tempoRange.upper - row.tempoRange.lower) / (tempoBandHeight - 11);
    EXPECT_NEAR(*states[0].curveDragCurrentBPM, *states[0].curveDragOriginalBPM + 20 * perPoint, 1e-9);
    drag.move({at.x, at.y + 5000}, {}); // far below the band: the floor of 1
    EXPECT_EQ(states[0].curveDragCurrentBPM, 1);
    drag.release({at.x, at.y + 5000}, {});
    EXPECT_EQ(curves.calls.back(), "curve 10.0 1.00");
    EXPECT_FALSE(states[0].curveDragBeat || states[0].curveDragCurrentBPM);
    // 14 points away (a hair more, as the band's y carries rounding) grabs nothing; the drag is then
    // refused (mostly vertical).
    drag.press({at.x, at.y + 14.0001}, {});
    drag.move({at.x, at.y + 14.0001 - 20}, {});
    EXPECT_FALSE(states[0].curveDragBeat);
    EXPECT_TRUE(states[0].dragRejected);
}

TEST_F(CurveDragTest, DotsOutsideTheStretchAndWithoutARegionStayPut) {
    RowInputs row;
    std::unique_ptr<RowGeometry> g;
    RowGestures drag = gestures(row, g); // no region selected
    const RowPoint at = dot(10);
    // The press is right on the dot, yet without a selected region the dot is not taken.
    drag.press(at, {});
    drag.move({at.x, at.y - 20}, {});
    EXPECT_FALSE(states[0].curveDragBeat);
    drag.release({at.x, at.y - 20}, {});
    EXPECT_TRUE(curves.calls.empty());
}

TEST_F(CurveDragTest, RubberBandSelectsTheRegionUnderIt) {
    RowInputs row;
    std::unique_ptr<RowGeometry> g;
    RowGestures drag = gestures(row, g);
    const RowPoint from{dot(9.25).x - 3, tempoBandTop + 2};
    const RowPoint to{dot(10.5).x + 3, tempoBandTop + 4};
    drag.press(from, {});
    drag.move({from.x + 30, from.y + 1}, {});
    ASSERT_TRUE(states[0].rubberBandStart);
    EXPECT_EQ(states[0].rubberBandEnd->x, from.x + 30);
    drag.move({from.x + 31, from.y + 40}, {}); // mostly vertical: the band keeps its corner
    EXPECT_EQ(states[0].rubberBandEnd->x, from.x + 30);
    drag.release(to, {});
    // The region is reported from 8, where the generated beats start, although the band begins
    // near 9.25.
    EXPECT_EQ(curves.calls, (std::vector<std::string>{"region 8.0"}));
    EXPECT_FALSE(states[0].rubberBandStart);
    // A drag refused at its start that ends mostly sideways still selects.
    curves.calls.clear();
    // Drops the region selected above, so that the next gestures start without one; the log is
    // cleared again because the tap may report something itself.
    sourceRoot.backgroundTap();
    curves.calls.clear();
    // This refills the row and geometry that drag was built on, so drag must not be used from here
    // on.
    RowGestures again = gestures(row, g);
    again.press(from, {});
    again.move({from.x, from.y + 30}, {});
    EXPECT_TRUE(states[0].dragRejected);
    again.release(to, {});
    EXPECT_EQ(curves.calls, (std::vector<std::string>{"region 8.0"}));
    // A mostly vertical drag from empty space raises nothing.
    curves.calls.clear();
    again.press(from, {});
    again.release({from.x + 2, from.y + 50}, {});
    EXPECT_TRUE(curves.calls.empty());
}

} // namespace
} // namespace tavrine::timeline
