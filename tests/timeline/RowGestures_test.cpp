#include <gtest/gtest.h>

#include "timeline/RowGestures.h"
#include "timeline/TimelineTestRows.h"
#include "timingnotes/TimingNotesArrays.h"

namespace tavrine::timeline {
namespace {

using namespace testrows;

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
        source.cueData = {mRow(1, "4/4", "120"), mRow(5, "", "100"), tRow(6.5), tRow(11), tRow(40)};
        root.appear(1200);
    }
    // Press, move and release on row i at the given points with the keys held at the release.
    void gesture(size_t i, RowPoint from, RowPoint to, TimelineModifiers keys = {}) {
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
    TimelineInteraction root{source, &host};
    RowGestureState states[8];
};

TEST_F(RowGesturesTest, ClicksOnMarkersByKeys) {
    gesture(0, marker(0, 3), marker(0, 3));
    TimelineModifiers shift;
    shift.shift = true;
    gesture(0, marker(0, 5), marker(0, 5), shift);
    TimelineModifiers control;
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
    EXPECT_EQ(host.calls, (std::vector<std::string>{"drag 2.0 3.5 2 SL 0.5000", "deselect"}));
}

TEST_F(RowGesturesTest, DropOffTheRowAndTripletOffsets) {
    gesture(0, marker(0, 3), marker(0, 3));
    host.calls.clear();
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
    gestures.doubleClick(marker(0, 4), {});
    EXPECT_EQ(host.calls, (std::vector<std::string>{"select 3.0", "deselect", "double 4.0"}));
}

TEST_F(RowGesturesTest, ClickOnATempoDotSelectsOnTheTempoGraph) {
    const RowInputs row = root.rowInputs(0);
    const RowGeometry g(row);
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
    without.pinchChanged(2);
    EXPECT_EQ(states[0].curveDragZoom, 1.0);
    RowInputs region = plain;
    region.smoothRegionSelection = SmoothRegionSelection{2, 4, 4, 0, 2, 4};
    RowGestures with(root, region, g, states[0]);
    const struct { double magnification, zoom; } steps[] = {{2, 0.5}, {0.01, 20}, {1000, 0.1}, {0.5, 2}};
    for (const auto& step : steps) {
        with.pinchChanged(step.magnification);
        EXPECT_DOUBLE_EQ(states[0].curveDragZoom, step.zoom) << step.magnification;
    }
    with.pinchEnded();
    with.pinchChanged(4);
    EXPECT_DOUBLE_EQ(states[0].curveDragZoom, 0.5); // the next pinch scales from the last factor
    with.pinchChanged(0);                           // no magnification: nothing
    EXPECT_DOUBLE_EQ(states[0].curveDragZoom, 0.5);
}

} // namespace
} // namespace tavrine::timeline
