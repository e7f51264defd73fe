/*
 * Checks how a list of cue rows becomes bars, meters, tempo points and rows of bars fitted to a
 * width. Most tests go through one helper that loads rows into a bare layout and compares the
 * resulting rows with a short table of bar numbers and beats. Two tests go through the interactive
 * root instead, because the per-row slices come from there; they fill the data source first and
 * then call appear, which lays the rows out.
 */
#include <gtest/gtest.h>

#include "timeline/RowLabels.h"
#include "timeline/TimelineInteraction.h"
#include "timeline/TimelineLayout.h"
#include "timeline/TimelineTestRows.h"

namespace tavrine::timeline {
namespace {

using namespace testrows;

// One expected row of bars. The beats run from the first bar line to the closing one, so the
// endBeat of a row equals the startBeat of the next. A startMeasure of 0 means that the row opens
// with a pickup bar.
struct RowExpect {
    int startMeasure;
    int measureCount;
    double startBeat;
    double endBeat;
};

// The size check has to come first, since the loop indexes the layout's rows by the expected
// count. ASSERT_EQ returns from this helper only, so a calling test carries on after a mismatch.
void expectRows(const TimelineLayout& layout, const std::vector<RowExpect>& expected) {
    ASSERT_EQ(layout.rowLayouts().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const RowLayout& r = layout.rowLayouts()[i];
        EXPECT_EQ(r.startMeasure, expected[i].startMeasure) << "row " << i;
        EXPECT_EQ(r.measureCount, expected[i].measureCount) << "row " << i;
        EXPECT_DOUBLE_EQ(r.startBeat, expected[i].startBeat) << "row " << i;
        EXPECT_DOUBLE_EQ(r.endBeat, expected[i].endBeat) << "row " << i;
    }
}

// Sets the width before loading, so the rows are broken for that width from the start. Triplet is
// the cue-wide flag that changes how long a bar in eighths lasts.
TimelineLayout loaded(const Rows& rows, bool triplet = false, double width = 1200) {
    TimelineLayout layout;
    layout.setAvailableWidth(width);
    layout.loadEvents(rows, triplet);
    return layout;
}

// An empty cue has no bars to draw, yet callers can still ask for a meter and get 4/4 with 4
// beats.
TEST(TimelineLayoutTest, NoRowsGivesNothingAndKeepsTheMeter) {
    const TimelineLayout layout = loaded({});
    EXPECT_TRUE(layout.events().empty() && layout.tempoPoints().empty());
    EXPECT_TRUE(layout.meterMap().empty() && layout.rowLayouts().empty());
    EXPECT_EQ(layout.currentMeter(), "4/4");
    EXPECT_EQ(layout.beatsPerMeasure(), 4);
}

TEST(TimelineLayoutTest, FourFourCueFillsRowsToTheWidth) {
    // Widths 269 (with the opening meter label), 251, 251, 251 = 1022; the fifth would reach 1273.
    const TimelineLayout layout = loaded({mRow(1, "4/4", "120"), tRow(33)});
    // The T event at beat 33 sits exactly on the bar line that ends bar 8, so it needs a bar of
    // its own: bar 9, beats 33 to 37.
    expectRows(layout, {{1, 4, 1, 17}, {5, 4, 17, 33}, {9, 1, 33, 37}});
}

TEST(TimelineLayoutTest, PickupsAndLateFirstEvents) {
    expectRows(loaded({mRow(-3, "4/4", "120"), tRow(4)}), {{0, 2, -3, 5}});
    // A pickup bar is a whole bar from its start, as the event sheet and the MIDI file count it: Mx In on
    // its third beat puts the next bar line at beat 3, not at beat 1. It is bar 0; bar 1 is the first that
    // starts at beat 1 or later.
    expectRows(loaded({mRow(-1, "4/4", "120"), tRow(2)}), {{0, 1, -1, 3}});
    // Bar 0 covers beats -1 to 3, so beat 4 falls in bar 1, which runs from 3 to 7.
    expectRows(loaded({mRow(-1, "4/4", "120"), tRow(4)}), {{0, 2, -1, 7}});
    // A first event at beat 5 does not move the start of the timeline: bar 1 still begins at beat
    // 1, and beat 6 lies in bar 2, beats 5 to 9.
    expectRows(loaded({mRow(5, "4/4", "120"), tRow(6)}), {{1, 2, 1, 9}});
}

// A T event's beat may be left empty, or not read: the row has no place on the beat line, so it neither
// starts a bar before bar 1 nor stands as an arrow at beat 0 of a pickup.
TEST(TimelineLayoutTest, ARowWithoutABeatStartsNoBarAndShowsNoArrow) {
    // Beats 1 and 9 alone need three 4/4 bars, 1 to 13. With the pickup from beat -1 the bar lines
    // fall at -1, 3, 7 and 11, again three bars. A row without a beat must leave these figures
    // unchanged wherever it is listed.
    const TnEventRow mxIn = row("M", "1", "4/4", "120", 1000);
    const TnEventRow atNine = row("M", "9", "", "", 1096);
    const struct {
        const char* name;
        Rows rows;
        std::vector<RowExpect> expected;
    } cases[] = {
        {"empty beat", {mxIn, row("T", "", "", "", 1048), atNine}, {{1, 3, 1, 13}}},
        {"beat that does not read", {mxIn, row("T", "five", "", "", 1048), atNine}, {{1, 3, 1, 13}}},
        {"listed first", {row("T", "", "", "", 1048), mxIn, atNine}, {{1, 3, 1, 13}}},
        {"no row has a beat", {row("T", "", "", "", 1000), row("T", "", "", "", 1096)}, {{1, 1, 1, 5}}},
        {"with a pickup",
         {row("M", "-1", "4/4", "120", 976), row("T", "", "", "", 990), mxIn, atNine},
         {{0, 3, -1, 11}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectRows(loaded(c.rows), c.expected);
        TimelineDataSource source;
        source.cueData = c.rows;
        TimelineInteraction root(source, nullptr);
        root.appear(1200);
        ASSERT_FALSE(root.layout().rowLayouts().empty());
        // An unreadable beat is stored as 0, which lies inside the pickup row from -1 to 11, so an
        // arrow at beat 0 here would come from the row without a beat.
        for (const BeatEvent* event : timeEventsInRow(root.rowInputs(0)))
            EXPECT_NE(event->beatNumber, 0);
    }
}

// In a triplet cue three eighths make one beat, so 6/8 lasts 2 beats and the T event at 3 opens a
// second bar, 3 to 5. Without the flag 6/8 lasts 3 beats, and the same event still lies in the
// first bar, 1 to 4.
TEST(TimelineLayoutTest, EighthMetersFollowTheTripletFlag) {
    const Rows rows{mRow(1, "6/8", "120"), tRow(3)};
    expectRows(loaded(rows, true), {{1, 2, 1, 5}});
    expectRows(loaded(rows, false), {{1, 1, 1, 4}});
    // 7/8 in a triplet cue lasts 7/3 beats as the model counts it (not the whole-number 2).
    EXPECT_NEAR(loaded({mRow(1, "7/8", "120"), tRow(2)}, true).measureLengthAt(1), 7.0 / 3.0, 1e-12);
}

TEST(TimelineLayoutTest, UnreadableMetersCountAsFourFour) {
    // Read piece by piece, "x/8" would be 4/8 and "6/" 6/4; the model reads neither, so both are 4/4.
    const TimelineLayout layout = loaded({mRow(1, "x/8", "120"), mRow(5, "6/"), tRow(9)});
    // The unreadable "6/" still takes its own entry in the meter map at beat 5; only its value
    // falls back to 4/4.
    ASSERT_EQ(layout.meterMap().size(), 2u);
    EXPECT_EQ(layout.meterMap()[0].numerator, 4);
    EXPECT_EQ(layout.meterMap()[0].denominator, 4);
    EXPECT_EQ(layout.meterMap()[1].numerator, 4);
    EXPECT_EQ(layout.measureLengthAt(5), 4);
}

// A bar is wider than 100, but each row must take at least one bar or the walk would make no
// progress. The T event on the bar line at beat 9 again adds a bar.
TEST(TimelineLayoutTest, NarrowWidthPutsOneMeasureInEachRow) {
    const TimelineLayout layout = loaded({mRow(1, "4/4", "120"), tRow(9)}, false, 100);
    expectRows(layout, {{1, 1, 1, 5}, {2, 1, 5, 9}, {3, 1, 9, 13}});
}

TEST(TimelineLayoutTest, LaterMeterEventAtTheSameBeatWins) {
    const TimelineLayout layout = loaded({mRow(1, "4/4", "120"), mRow(5, "3/4"), mRow(5, "5/4"), tRow(9)});
    EXPECT_EQ(layout.meterAtBeat(5), (Meter{5, 4}));
    // Meter lookup accepts a beat slightly short of the change: 0.0005 before beat 5 already
    // counts as 5/4, while 0.01 before it is still 4/4. The change test below is looser, accepting
    // 0.009 but not 0.011.
    EXPECT_EQ(layout.meterAtBeat(4.9995), (Meter{5, 4}));
    EXPECT_EQ(layout.meterAtBeat(4.99), (Meter{4, 4}));
    EXPECT_TRUE(layout.hasMeterChangeAt(5.009));
    EXPECT_FALSE(layout.hasMeterChangeAt(5.011));
}

TEST(TimelineLayoutTest, QuarterOfASmoothRegionInheritsTheTempoBelowIt) {
    Rows rows{mRow(1, "4/4", "120")};
    addGenerated(rows, 2, 3);
    // The call above added five rows, for beats 2, 2.25, 2.5, 2.75 and 3, so the fifth from the
    // end is beat 2. Its tempo of 100 is a decoy: the later region must take 90 from beat 6, not
    // the tempo of an earlier region.
    rows[rows.size() - 5][tn::Tempo] = "100"; // 2.0
    rows.push_back(mRow(6, "", "90"));
    addGenerated(rows, 6.25, 7);
    rows.push_back(tRow(8));
    const TimelineLayout layout = loaded(rows);
    for (const TempoPoint& p : layout.tempoPoints())
        if (p.beat > 6 && p.beat < 7.1)
            EXPECT_EQ(p.tempo, 90) << p.beat;
    // The loop above passes when no point falls in the range, so this makes sure that the region
    // did produce points.
    bool at6_5 = false;
    for (const TempoPoint& p : layout.tempoPoints())
        at6_5 = at6_5 || p.beat == 6.5;
    EXPECT_TRUE(at6_5);
}

TEST(TimelineLayoutTest, TempoPointsCloserThanAThousandthMerge) {
    const TimelineLayout layout =
        loaded({mRow(1, "4/4", "120"), mRow(2, "", "100"), mRow(2.0005, "", "110"), tRow(4)});
    // Beats 2 and 2.0005 become one point, and the later one supplies both beat and tempo; the
    // other point left is 120 at beat 1.
    ASSERT_EQ(layout.tempoPoints().size(), 2u);
    EXPECT_EQ(layout.tempoPoints()[1].beat, 2.0005);
    EXPECT_EQ(layout.tempoPoints()[1].tempo, 110);
}

// Beat -2 comes earlier in time, but the 3/4 row is listed first, so the current meter does not
// depend on the order of beats.
TEST(TimelineLayoutTest, CurrentMeterIsTheFirstInListOrder) {
    const TimelineLayout layout = loaded({mRow(0, "3/4"), mRow(-2, "5/4"), tRow(3)});
    EXPECT_EQ(layout.currentMeter(), "3/4");
    EXPECT_EQ(layout.beatsPerMeasure(), 3);
}

// A lone 120 gives a fifth either way, 96 to 144. For 80 and 120 the spread of 40 adds 6 at each
// end. For 100 and 110, which lie close together, the range is a fifth either side of their
// middle, 105: 84 to 126. For 1 a fifth either way would be 0.8 to 1.2; the lower end is held at
// 1.0 and the width of 0.4 is kept, giving 1.4.
TEST(TimelineLayoutTest, DefaultTempoRange) {
    const struct {
        std::vector<std::string> tempos;
        double lower, upper;
    } cases[] = {{{}, 60, 120},     {{"120"}, 96, 144}, {{"80", "120"}, 74, 126}, {{"100", "110"}, 84, 126},
                 {{"1"}, 1.0, 1.4}, {{"2"}, 1.6, 2.4}};
    for (const auto& c : cases) {
        Rows rows{mRow(1, "4/4")};
        for (size_t i = 0; i < c.tempos.size(); ++i)
            rows.push_back(mRow(1 + static_cast<double>(i), "", c.tempos[i]));
        rows.push_back(tRow(8));
        const TempoRange range = loaded(rows).defaultTempoRange();
        EXPECT_NEAR(range.lower, c.lower, 1e-9) << c.tempos.size();
        EXPECT_NEAR(range.upper, c.upper, 1e-9) << c.tempos.size();
    }
}

TEST(TimelineLayoutTest, RowSlicesAndClosingBarLines) {
    TimelineDataSource source;
    source.cueData = {mRow(1, "4/4", "120"), mRow(16.99, "", "100"), tRow(17), tRow(33)};
    TimelineInteraction root(source, nullptr);
    root.appear(1200);
    ASSERT_EQ(root.layout().rowLayouts().size(), 3u);
    const RowInputs first = root.rowInputs(0);
    const RowInputs second = root.rowInputs(1);
    // Beats 1 and 16.99 belong to the first row. Beat 17 is on the shared bar line and goes to the
    // second row alone, so an event on a row break is not drawn twice.
    EXPECT_EQ(first.events.size(), 2u);
    EXPECT_EQ(second.events.size(), 1u);
    EXPECT_EQ(second.events[0].beatNumber, 17);
    EXPECT_EQ(first.allEvents->size(), 4u);
    EXPECT_EQ(first.tempoPoints.back().beat, 16.99);
    EXPECT_TRUE(first.closingBarLineDraggable);
    EXPECT_TRUE(second.closingBarLineDraggable);
    // The last row's closing bar line has no row after it and cannot be dragged.
    EXPECT_FALSE(root.rowInputs(2).closingBarLineDraggable);
    EXPECT_EQ(first.tempoRange, root.layout().defaultTempoRange());
}

TEST(TimelineLayoutTest, WalksStopAfterAHundredThousandMeasures) {
    // The two events lie 2e15 beats apart, or 5e14 bars of 4/4, so without a limit on the walk the
    // load would not finish in any useful time.
    const TimelineLayout layout = loaded({mRow(-1e15, "4/4", "120"), tRow(1e15)});
    int measures = 0;
    for (const RowLayout& r : layout.rowLayouts())
        measures += r.measureCount;
    EXPECT_LE(measures, maxMeasureWalk + 1);
    EXPECT_GT(measures, 0);
}

} // namespace
} // namespace tavrine::timeline
