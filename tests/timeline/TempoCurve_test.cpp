/*
 * Checks that the tempo curve of one timeline row starts at the tempo already in force there and
 * changes in steps, not slopes.
 */
#include <gtest/gtest.h>

#include "timeline/TempoCurve.h"
#include "timeline/TimelineInteraction.h"
#include "timeline/TimelineTestRows.h"

namespace tavrine::timeline {
namespace {

using namespace testrows;

TEST(TempoCurveTest, StepsAtEveryPointFromTheTempoInForce) {
    TimelineDataSource source;
    source.cueData = {mRow(1, "4/4", "120"), mRow(9, "", "90"), mRow(20, "", "100"), tRow(33)};
    TimelineInteraction root(source, nullptr);
    root.appear(1200);
    const RowInputs second = root.rowInputs(1); // beats 17 to 33
    ASSERT_EQ(second.rowStartBeat, 17);
    EXPECT_EQ(rowStartTempo(second), 90);
    const RowGeometry g(second);
    const auto path = tempoCurvePath(second, g, 160);
    const double x20 = g.xForBeat(20);
    // The tempo of 90 carries over from beat 9. The change at 20 needs two points with the same x
    // to draw a vertical step, and 100 then runs on to the row's end at 33.
    const std::vector<PathPoint> expected{{60, g.yForTempo(90, 160)},
                                          {x20, g.yForTempo(90, 160)},
                                          {x20, g.yForTempo(100, 160)},
                                          {g.xForBeat(33), g.yForTempo(100, 160)}};
    EXPECT_EQ(path, expected);
    EXPECT_EQ(rowStartTempo(root.rowInputs(0)), 120); // nothing before the cue's start: its first point
    RowInputs none = second;
    // Only the copy gets the empty list.
    none.allTempoPoints = std::make_shared<TempoPointList>();
    EXPECT_EQ(rowStartTempo(none), 120);
}

} // namespace
} // namespace tavrine::timeline
