/*
 * Pins the mapping between beats and x positions along one timeline row, and between tempos and y
 * in its tempo band. Row inputs are built from event rows, a geometry is constructed on them, and
 * positions are compared with sums of beat width, bar-line room and meter-label room. The geometry
 * also lists the drawn beats and bar lines, and the inverse tests send those through the forward
 * mapping and back again. One test goes through the interaction object to check that a drop
 * position finds the event it was aimed at.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "timeline/RowGeometry.h"
#include "timeline/TimelineInteraction.h"
#include "timeline/TimelineTestInputs.h"

namespace tavrine::timeline {
namespace {

using namespace testrows;

TEST(RowGeometryTest, BarLinesAndLabelsTakeRoom) {
    const RowInputs plain = rowFrom({tRow(20)}, 1, 17);
    const RowGeometry g(plain);
    EXPECT_DOUBLE_EQ(g.xForBeat(1), 71);
    EXPECT_DOUBLE_EQ(g.xForBeat(5), 322);
    EXPECT_DOUBLE_EQ(g.xForBeat(0.5), 60 - 30 + 11); // before the row: linear plus the first bar line
    const RowInputs metered = rowFrom({mRow(1, "4/4"), tRow(20)}, 1, 17);
    const RowGeometry m(metered);
    // The meter label adds 18 before the first beat and so shifts what follows: 71 + 18 = 89 and
    // 322 + 18 = 340.
    EXPECT_DOUBLE_EQ(m.xForBeat(1), 89);
    EXPECT_DOUBLE_EQ(m.xForBeat(5), 340);
}

TEST(RowGeometryTest, MeterInTheMiddleMovesOnlyLaterBeats) {
    const RowInputs row = rowFrom({mRow(1, "4/4"), mRow(7, "3/4"), tRow(30)}, 1, 21);
    const RowGeometry g(row);
    EXPECT_DOUBLE_EQ(g.xForBeat(6), 89 + 300 + 11);
    EXPECT_DOUBLE_EQ(g.xForBeat(7), 89 + 360 + 11 + 18);
    const auto& bars = g.barLineData().barLines;
    ASSERT_GE(bars.size(), 3u);
    // The bar begun at 5 keeps its four beats although 3/4 is set at 7 inside it. The new meter
    // counts from the line at 9, so the next one stands at 12.
    EXPECT_EQ(bars[0].beat, 5);
    EXPECT_EQ(bars[1].beat, 9);
    EXPECT_EQ(bars[2].beat, 12);
    // The label stands 16 points before the beat it is set at.
    EXPECT_DOUBLE_EQ(g.barLineX(7) + 13, g.xForBeat(7) - 16);
}

TEST(RowGeometryTest, BarLineDataOfAFourFourRow) {
    const RowInputs row = rowFrom({tRow(20)}, 1, 17);
    const BarLineData data = RowGeometry(row).barLineData();
    EXPECT_EQ(data.beats.size(), 16u);
    EXPECT_EQ(data.beats.front(), 1);
    EXPECT_EQ(data.beats.back(), 16);
    ASSERT_EQ(data.barLines.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        // The line at the row's end, 17, is not listed, which leaves 5, 9 and 13, numbered 2, 3
        // and 4.
        EXPECT_EQ(data.barLines[i].beat, 5 + 4.0 * i);
        EXPECT_EQ(data.barLines[i].measureNum, 2 + static_cast<int>(i));
    }
    // With no meter event the last argument sets the bar length: 1 + 3 = 4.
    EXPECT_EQ(RowGeometry(rowFrom({tRow(20)}, 1, 10, false, 3)).barLineData().barLines.front().beat, 4);
}

TEST(RowGeometryTest, EighthMetersStepByHalfBeatsOrDottedQuarters) {
    const Rows rows{mRow(1, "6/8"), tRow(20)};
    const BarLineData plain = RowGeometry(rowFrom(rows, 1, 7)).barLineData();
    // Six beats in half steps give 12 drawn beats, and six eighths last three beats, so the first
    // line is at 1 + 3. In a triplet cue three eighths make one beat: the bar has two and its line
    // is at 3.
    EXPECT_EQ(plain.beats.size(), 12u);
    EXPECT_EQ(plain.barLines.front().beat, 4);
    const BarLineData triplet = RowGeometry(rowFrom(rows, 1, 5, true)).barLineData();
    EXPECT_EQ(triplet.beats, (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(triplet.barLines.front().beat, 3);
    // 7/8 in a triplet cue: the model's 7/3 beats, where whole-number division would give 2.
    const BarLineData seven = RowGeometry(rowFrom({mRow(1, "7/8"), tRow(20)}, 1, 6, true)).barLineData();
    EXPECT_NEAR(seven.barLines.front().beat, 1 + 7.0 / 3.0, 1e-12);
}

TEST(RowGeometryTest, TwoMetersAtOneBeatBothGetLabels) {
    const RowInputs row = rowFrom({mRow(1, "4/4"), mRow(5, "3/4"), mRow(5, "2/4"), tRow(20)}, 1, 12);
    const RowGeometry g(row);
    EXPECT_EQ(g.barLineData().meterChanges.size(), 3u);
    // Of two meters at one beat the later row sets the bar length, 5 + 2 = 7, yet both keep their
    // labels.
    EXPECT_EQ(g.barLineData().barLines[1].beat, 7); // 2/4 decides
    EXPECT_DOUBLE_EQ(g.barLineX(1), 60);            // a label at the row's start sits at 60 + 13
}

TEST(RowGeometryTest, ImpossibleMetersNeitherStallNorVanish) {
    for (const std::string meter : {"0/4", "-4/4", "2/0", "abc"}) {
        const RowGeometry g(rowFrom({mRow(1, meter), tRow(20)}, 1, 9));
        EXPECT_EQ(g.barLineData().barLines.size(), 1u) << meter; // counted as 4/4
        EXPECT_DOUBLE_EQ(g.xForBeat(5) - g.xForBeat(4), 60 + 11) << meter;
    }
    const RowGeometry huge(rowFrom({mRow(1, "100000/4"), tRow(20)}, 1, 100001));
    EXPECT_EQ(huge.barLineData().beats.size(), 100000u);
}

TEST(RowGeometryTest, QuartersOfADividedBeatAndTheEventsBetween) {
    Rows rows{mRow(9, "4/4")};
    addGenerated(rows, 9.25, 12.75);
    const RowGeometry g(rowFrom(rows, 9, 13));
    const double x11 = g.xForBeat(11);
    // Generated quarters stand 12 points apart, so the half is two steps from the whole beat.
    EXPECT_DOUBLE_EQ(g.xForBeat(11.5), x11 + 24);
    EXPECT_DOUBLE_EQ(g.xForBeat(11.75), x11 + 36);
    // 11.6 lies between the 11.5 and 11.75 quarters, not on the 11.75 dot as a whole-beat interpolation
    // would put it.
    EXPECT_NEAR(g.xForBeat(11.6), x11 + 24 + 0.4 * 12, 1e-9);
    // A beat 0.005 short of a quarter is placed on that quarter; plain interpolation would give
    // 35.76.
    EXPECT_DOUBLE_EQ(g.xForBeat(11.745), x11 + 36);
    // Without the quarters the half beat is interpolated halfway to the next drawn beat.
    const RowGeometry bare(rowFrom({mRow(9, "4/4"), tRow(20)}, 9, 13));
    EXPECT_DOUBLE_EQ(bare.xForBeat(11.5), bare.xForBeat(11) + 30);
}

TEST(RowGeometryTest, PositionNeverFalls) {
    Rows rows{mRow(1, "6/8"), mRow(4, "3/4"), tRow(5.6)};
    addGenerated(rows, 5.25, 6.75);
    const RowGeometry g(rowFrom(rows, 1, 10));
    double last = g.xForBeat(0);
    // The step divides neither a quarter nor a third evenly, so the sweep also lands close beside
    // the drawn beats. If x fell anywhere, beatForX would have two answers for one position.
    for (double b = 0; b < 11; b += 0.0007) {
        const double x = g.xForBeat(b);
        ASSERT_GE(x, last) << b;
        last = x;
    }
}

TEST(RowGeometryTest, BeatForXGivesTheDrawnBeat) {
    const RowGeometry g(rowFrom({mRow(1, "4/4"), mRow(7, "3/4"), tRow(20)}, 1, 17));
    // The old linear reading gave 1 + 29 / 60 for beat 1's own x.
    EXPECT_DOUBLE_EQ(g.beatForX(g.xForBeat(1)), 1);
    EXPECT_NEAR(g.beatForX(g.xForBeat(7) - 8), 7, 1e-9);      // in the label's room: the beat after it
    EXPECT_NEAR(g.beatForX(g.xForBeat(17) + 30), 17.5, 1e-9); // beyond the row: linear
    EXPECT_NEAR(g.beatForX(g.xForBeat(1) - 30), 0.5, 1e-9);
}

// Gathers the beats whose x must map back exactly. Events at the row's end are left out, as they
// belong to the next row; repeats only cost a second check.
std::vector<double> probeBeats(const RowGeometry& g, const RowInputs& row) {
    std::vector<double> beats = g.barLineData().beats;
    for (const BarLineInfo& bar : g.barLineData().barLines)
        beats.push_back(bar.beat);
    for (const BeatEvent& e : *row.allEvents)
        if (e.beatNumber >= row.rowStartBeat && e.beatNumber < row.rowEndBeat)
            beats.push_back(e.beatNumber);
    return beats;
}

TEST(RowGeometryTest, BeatForXInvertsXForBeat) {
    Rows smooth{mRow(1, "4/4", "120")};
    addGenerated(smooth, 9.25, 11.75);
    smooth.push_back(tRow(11.6));
    smooth.push_back(tRow(12.3));
    smooth.push_back(tRow(3.3));
    Rows mixed{mRow(1, "6/8", "120"), mRow(7, "3/4"), tRow(8.2), tRow(2.7)};
    Rows triplet{mRow(1, "6/8", "90"), mRow(5, "9/8"), tRow(4.4), tRow(6.1)};
    Rows plain{mRow(1, "4/4", "120"), tRow(2.5), tRow(6.33)};
    // The smooth rows run twice: once with the divided beats inside the row, once with a row that
    // ends before them.
    const struct {
        Rows rows;
        bool triplet;
        double start, end;
    } cases[] = {{plain, false, 1, 17},
                 {mixed, false, 1, 13},
                 {triplet, true, 1, 11},
                 {smooth, false, 9, 13},
                 {smooth, false, 1, 9}};
    for (const auto& c : cases) {
        const RowInputs row = rowFrom(c.rows, c.start, c.end, c.triplet);
        const RowGeometry g(row);
        for (double b : probeBeats(g, row))
            EXPECT_NEAR(g.beatForX(g.xForBeat(b)), b, 1e-9) << b;
    }
}

TEST(RowGeometryTest, DropOnATEventArrowTargetsIt) {
    Rows rows{mRow(1, "4/4", "120"), mRow(5, "", "100")};
    addGenerated(rows, 9.25, 11.75);
    rows.push_back(tRow(11.6));
    rows.push_back(tRow(12.3));
    TimelineDataSource source;
    source.cueData = rows;
    TimelineInteraction root(source, nullptr);
    root.appear(1200);
    for (size_t i = 0; i < root.layout().rowLayouts().size(); ++i) {
        const RowInputs row = root.rowInputs(i);
        if (!(row.rowStartBeat <= 11.6 && 11.6 < row.rowEndBeat))
            continue;
        const RowGeometry g(row);
        const double dropBeat = g.beatForX(g.xForBeat(11.6));
        // The event at 11.6 was pushed second to last, hence the row count minus two.
        EXPECT_EQ(root.nearestTimeEvent(dropBeat), static_cast<int64_t>(rows.size() - 2));
        return;
    }
    FAIL() << "no row holds 11.6";
}

TEST(RowGeometryTest, PickupBarIsAWholeBarFromItsStart) {
    // Mx In on the fifth eighth of a pickup bar in a triplet 6/8 cue (bars of two beats): the bar lines
    // stand at 2, 4 and 6, the model's downbeats, not at beat 1.
    RowInputs row = rowFrom({mRow(0, "6/8", "120"), mRow(1.33), tRow(7)}, 0, 7, true);
    // The row opens in measure 0, so its first listed line starts measure 1.
    row.startMeasureNum = 0;
    const RowGeometry g(row);
    ASSERT_EQ(g.barLineData().barLines.size(), 3u);
    EXPECT_EQ(g.barLineData().barLines[0].beat, 2);
    EXPECT_EQ(g.barLineData().barLines[0].measureNum, 1);
    EXPECT_EQ(g.barLineData().barLines[1].beat, 4);
    EXPECT_EQ(g.barLineData().barLines[2].beat, 6);
    EXPECT_EQ(g.barLineData().beats.front(), 0);
    EXPECT_EQ(g.barLineData().beats[1], 1);
    EXPECT_NEAR(g.beatForX(g.xForBeat(1.33)), 1.33, 1e-9);
}

TEST(RowGeometryTest, TempoAxis) {
    RowInputs row = rowFrom({tRow(2)}, 1, 5);
    row.tempoRange = {60, 120};
    const RowGeometry g(row);
    // In a band 160 high, 6 points stay free above and 5 below, leaving 149 for the range: 120
    // sits at 6 and 60 at 6 + 149 = 155.
    EXPECT_DOUBLE_EQ(g.yForTempo(120, 160), 6);
    EXPECT_DOUBLE_EQ(g.yForTempo(60, 160), 155);
    EXPECT_DOUBLE_EQ(g.tempoForY(g.yForTempo(87.5, 160), 160), 87.5);
    row.tempoRange = {100, 100};
    const RowGeometry flat(row);
    EXPECT_DOUBLE_EQ(flat.yForTempo(130, 160), 6 + 149.0 / 2); // equal bounds: the band's middle
    EXPECT_DOUBLE_EQ(flat.tempoForY(20, 160), 100);
}

} // namespace
} // namespace tavrine::timeline
