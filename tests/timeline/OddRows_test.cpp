/*
 * Feeds the timeline rows with unreadable, infinite, missing or very many values and runs the
 * whole path over them: loading, layout, geometry, painting, gestures and reloading. The shared
 * helper asserts nothing about the results, so a test fails only when that path crashes, throws or
 * does not come to an end.
 */
#include <gtest/gtest.h>

#include "timeline/RowGeometry.h"
#include "timeline/RowGestures.h"
#include "timeline/RowPainter.h"
#include "timeline/StepTempoMap.h"
#include "timeline/TimelineInteraction.h"
#include "timeline/TimelineTestRows.h"

namespace tavrine::timeline {
namespace {

using namespace testrows;

// Reload, layout, the geometry of every row and a round of gestures over rows no store would write.
void exercise(const Rows& rows, bool triplet) {
    TimelineDataSource source;
    source.cueData = rows;
    source.isTripletMeterCue = triplet;
    // The source and the callbacks are declared before root, so they are destroyed after it.
    TimelineHostCallbacks silent;
    TimelineInteraction root(source, &silent);
    root.appear(1200);
    const auto& layouts = root.layout().rowLayouts();
    // At most 40 rows are gone through, which bounds the work when huge beats give a very long
    // layout.
    const size_t probe = std::min<size_t>(layouts.size(), 40);
    for (size_t i = 0; i < probe; ++i) {
        const RowInputs row = root.rowInputs(i);
        const RowGeometry g(row);
        const double mid = row.rowStartBeat + (row.rowEndBeat - row.rowStartBeat) / 2;
        const double x = g.xForBeat(mid);
        (void)g.beatForX(x);
        (void)g.barLineX(mid);
        (void)g.yForTempo(120, 160);
        // Drawing, a drag of the first interior bar line and a sideways drag over the tempo band.
        RowGestureState state;
        (void)paintRow(row, g, state, 1200);
        RowGestures gestures(root, row, g, state);
        // Without an interior bar line the row's end stands in, so the drag is tried in every row.
        const double bar =
            g.barLineData().barLines.empty() ? row.rowEndBeat : g.barLineData().barLines[0].beat;
        const RowPoint handle{g.barLineX(bar), beatLineTop + 32.5};
        gestures.press(handle, {});
        // Painting happens between this move and the release, so drawing is also tried in the
        // middle of a drag.
        gestures.move({handle.x - 40, handle.y}, {});
        (void)paintRow(row, g, state, 1200);
        gestures.release({handle.x - 40, handle.y}, {});
        gestures.press({x, tempoBandTop + 50}, {});
        gestures.move({x + 60, tempoBandTop + 52}, {});
        gestures.release({x + 90, tempoBandTop + 52}, {});
    }
    for (const BeatEvent& e : root.layout().events()) {
        root.beatTap(e.beatNumber, false);
        root.beatDragChanged(e.beatNumber + 1);
        root.beatDragEnded(e.beatNumber + 1, false, false, 0.5);
        root.tempoTap(e.beatNumber, false);
        root.smoothDragSelect(e.beatNumber - 1, e.beatNumber + 1);
        // The index comes from the element's address; the loop ends after index 51, so at most 52
        // events are tapped and dragged.
        if (&e - root.layout().events().data() > 50)
            break;
    }
    // The count changes before the call, so dataChanged meets a new count over the same rows.
    source.changeCount++;
    root.dataChanged();
    (void)beatToFrame(rows, 12, 24);
    (void)beatForAbsFrame(rows, 1000, 24);
}

TEST(OddRowsTest, NonFiniteNumbersAndShortRows) {
    // "1e999" is too large for a double, and two rows are shorter than a full one, one of them
    // empty. The ordinary rows at beats 1 and 9 give the layout something to stand on.
    Rows rows{row("M", "inf", "4/4", "nan"),
              row("M", "1e999", "", "1e999"),
              row("T", "-inf"),
              TnEventRow{"0000100", "x"},
              TnEventRow{},
              mRow(1, "4/4", "120"),
              tRow(9)};
    addGenerated(rows, 5, 7);
    EXPECT_NO_FATAL_FAILURE(exercise(rows, false));
    // No row with a beat: bar 1 and nothing on it.
    EXPECT_NO_FATAL_FAILURE(
        exercise({row("T", ""), row("M", "x", "3/4", "90", 48), row("T", "", "", "", 96)}, true));
}

TEST(OddRowsTest, MetersThatCannotBeBarsAndHugeBeats) {
    // Each meter runs twice: in a triplet cue with a valid 3/4 following it, and alone in a cue
    // without triplets.
    for (const std::string meter : {"0/4", "-4/4", "100000/4", "2/8", "1/0", "/"}) {
        EXPECT_NO_FATAL_FAILURE(exercise({mRow(1, meter, "120"), mRow(3, "3/4"), tRow(20)}, true)) << meter;
        EXPECT_NO_FATAL_FAILURE(exercise({mRow(1, meter, "120"), tRow(20)}, false)) << meter;
    }
    // The beats span 2e15, far too many to walk one by one, and near 1e15 neighbouring doubles are
    // 0.125 apart, so smaller steps vanish.
    EXPECT_NO_FATAL_FAILURE(exercise({mRow(-1e15, "4/4", "120"), tRow(1e15)}, false));
    EXPECT_NO_FATAL_FAILURE(exercise({mRow(1, "4/4", "1e300"), mRow(2, "", "1e-300"), tRow(1e15)}, false));
}

TEST(OddRowsTest, TwentyThousandEvents) {
    Rows rows{mRow(1, "4/4", "120")};
    // Every third row is a T row. A 3/4 is set at multiples of 400 that are not also multiples of
    // 3: i = 400, at beat 101, has one, while i = 1200 is a T row.
    for (int i = 1; i < 20000; ++i)
        rows.push_back(i % 3 ? mRow(1 + i * 0.25, i % 400 == 0 ? "3/4" : "") : tRow(1 + i * 0.25, i, i % 2));
    EXPECT_NO_FATAL_FAILURE(exercise(rows, false));
}

} // namespace
} // namespace tavrine::timeline
