/*
 * Checks edits to the meters of a cue, the bar walks and downbeats behind them, and the tidying of
 * rows afterwards. The expected numbers rest on one rule: a meter lasts a number of bars, so when
 * the bars before it change length it moves with them, while T events and tempos stay on their
 * frames. The edits work in place on tNA.qsEvntsArraysArray, and the length of a bar also depends
 * on tNA.isTripletMeterCues, which is set apart from the rows.
 */
#include <gtest/gtest.h>

#include <climits>

#include "state/SpottingNotesArrays.h"
#include "timingnotes/BeatsPerBar.h"
#include "timingnotes/MeterTestCue.h"

using namespace tavrine;
using namespace tavrine::testrows;

namespace {

using TempoMapMeterChange = TempoMapTest;

// Frames of the T events and tempos of the M events: what a meter change must never touch.
std::vector<std::string> timeline(const TnEventList& rows) {
    // M events without a tempo are left out, so a meter change may add or remove them without
    // altering the result.
    std::vector<std::string> out;
    for (const auto& row : rows) {
        if (row[tn::Type] == "T")
            out.push_back("T " + row[tn::Frames]);
        else if (!row[tn::Tempo].empty())
            out.push_back("M " + row[tn::Beat] + " " + row[tn::Tempo] + " " + row[tn::Frames]);
    }
    return out;
}

TEST_F(TempoMapMeterChange, WorkedExamples) {
    struct Case {
        double startBeat;
        const char* meter;
        int bars;
        Annotations after;
        size_t rowsAfter;
        const char* why;
    };
    // Two bars of 4/4 from 9 end at 17; as 5/4 they end at 19, so the 3/4 moves by 2. One bar as
    // 3/4 ends at 12 in place of 13, so the later 3/4 moves from 17 to 16 and 4/4 resumes at 12.
    // The row counts include the closing T event.
    const Case cases[] = {
        {9,
         "5/4",
         2,
         {{1, "4/4"}, {9, "5/4"}, {19, "3/4"}},
         4,
         "the moved 3/4 stands at the new end; the emptied event at 17 is removed"},
        {9, "3/4", 1, {{1, "4/4"}, {9, "3/4"}, {12, "4/4"}, {16, "3/4"}}, 5, "4/4 restored at the new end"},
        {9, "4/4", 2, {{1, "4/4"}, {17, "3/4"}}, 3, "the repeated 4/4 at 9 is cleared and its event removed"},
    };
    for (const auto& c : cases) {
        tNA.qsEvntsArraysArray = {cueWithMeters({{1, "4/4"}, {17, "3/4"}})};
        const auto before = timeline(tNA.qsEvntsArraysArray[0]);
        EXPECT_TRUE(tNA.applyMeterChange(0, c.startBeat, c.meter, c.bars)) << c.why;
        EXPECT_EQ(annotationsOf(tNA.qsEvntsArraysArray[0]), c.after) << c.why;
        EXPECT_EQ(tNA.qsEvntsArraysArray[0].size(), c.rowsAfter) << c.why;
        EXPECT_EQ(timeline(tNA.qsEvntsArraysArray[0]), before) << c.why;
    }
}

TEST_F(TempoMapMeterChange, RestoreSkippedOnRequestAndTripletBarsCountDottedQuarters) {
    tNA.qsEvntsArraysArray = {cueWithMeters({{1, "4/4"}, {17, "3/4"}})};
    tNA.applyMeterChange(0, 9, "3/4", 1, true);
    // Without the 4/4 restored at 12, the 3/4 moved to 16 repeats the 3/4 from 9 and goes.
    EXPECT_EQ(annotationsOf(tNA.qsEvntsArraysArray[0]), (Annotations{{1, "4/4"}, {9, "3/4"}}));

    // The two new bars end at beat 9, where 6/8 is restored, and the 9/8 moves by the 4 beats
    // gained, from 9 to 13.
    tNA.qsEvntsArraysArray = {cueWithMeters({{1, "6/8"}, {9, "9/8"}})};
    tNA.isTripletMeterCues[0] = true;
    tNA.applyMeterChange(0, 1, "12/8", 2); // two bars of 6/8 (4 beats) become two of 12/8 (8 beats)
    EXPECT_EQ(annotationsOf(tNA.qsEvntsArraysArray[0]), (Annotations{{1, "12/8"}, {9, "6/8"}, {13, "9/8"}}));
}

TEST_F(TempoMapMeterChange, AFractionalRangeEndIsFoundAgainWhenWrittenWithTwoDecimals) {
    // 7/8 over one bar ends half a beat later; an unrounded start beat is written "%.2f".
    tNA.qsEvntsArraysArray = {cueWithMeters({{1, "4/4"}})};
    // The first call ends its bar at 8.833333 and restores 4/4 there, written as 8.83. The second
    // must recognise that event as the end of its own bar and move it back one beat, to 7.83;
    // missing it would leave an extra meter.
    tNA.applyMeterChange(0, 5.333333, "7/8", 1);
    tNA.applyMeterChange(0, 5.333333, "5/8", 1);
    int near = 0;
    for (const auto& row : tNA.qsEvntsArraysArray[0])
        near += row[tn::Type] == "M" && std::fabs(std::stod(row[tn::Beat]) - 5.333333) < 0.01;
    EXPECT_EQ(near, 1) << "one event, not a second at nearly the same beat";
    const auto meters = annotationsOf(tNA.qsEvntsArraysArray[0]);
    ASSERT_EQ(meters.size(), 3u);
    EXPECT_EQ(meters[1], (std::pair<double, std::string>{5.33, "5/8"}));
    EXPECT_NEAR(meters[2].first, 5.333333 + 2.5, 0.01);
    EXPECT_EQ(meters[2].second, "4/4");
}

TEST_F(TempoMapMeterChange, NoChangeForATextThatIsNoMeterOrNoBars) {
    tNA.qsEvntsArraysArray = {cueWithMeters({{1, "4/4"}, {17, "3/4"}})};
    const auto before = tNA.qsEvntsArraysArray;
    for (const char* meter : {"5-4", "5/", "/4", "5/4/4", "0/4", "-3/4", "3/0", ""})
        EXPECT_FALSE(tNA.applyMeterChange(0, 9, meter, 1)) << meter;
    for (int bars : {0, -2, INT_MIN, INT_MAX})
        EXPECT_FALSE(tNA.applyMeterChange(0, 9, "3/4", bars)) << bars;
    EXPECT_EQ(tNA.qsEvntsArraysArray, before);
}

TEST_F(TempoMapMeterChange, MovedMetersPastTheLastTEventAreRemoved) {
    tNA.qsEvntsArraysArray = {cueWithMeters({{1, "4/4"}, {17, "3/4"}}, 18.0)};
    tNA.applyMeterChange(0, 9, "5/4", 2); // the 3/4 moves from 17 to 19, past the last T event at 18
    EXPECT_EQ(annotationsOf(tNA.qsEvntsArraysArray[0]), (Annotations{{1, "4/4"}, {9, "5/4"}}));
}

TEST_F(TempoMapMeterChange, DeletingAMeterGivesItsBarsToTheMeterBefore) {
    // 3/4 from 9 to 21 is four bars; as 4/4 they take 16 beats, so the 6/8 moves to 25.
    tNA.qsEvntsArraysArray = {cueWithMeters({{1, "4/4"}, {9, "3/4"}, {21, "6/8"}})};
    tNA.deleteMeter(0, 9);
    EXPECT_EQ(annotationsOf(tNA.qsEvntsArraysArray[0]), (Annotations{{1, "4/4"}, {25, "6/8"}}));

    // The last meter change spans one bar; with no meter before it, "4/4" comes back.
    tNA.qsEvntsArraysArray = {cueWithMeters({{1, "4/4"}, {9, "3/4"}})};
    tNA.deleteMeter(0, 9);
    EXPECT_EQ(annotationsOf(tNA.qsEvntsArraysArray[0]), (Annotations{{1, "4/4"}}));
    // Two bars of 3/4 become two of 4/4, the meter assumed when none is written before, so the 2/4
    // moves from 11 to 13. The assumed meter is not written at 5.
    tNA.qsEvntsArraysArray = {cueWithMeters({{5, "3/4"}, {11, "2/4"}})};
    tNA.deleteMeter(0, 5);
    EXPECT_EQ(annotationsOf(tNA.qsEvntsArraysArray[0]), (Annotations{{13, "2/4"}}));
}

TEST_F(TempoMapMeterChange, MakingAMeterEventCopiesTheFirstMEventInBeatOrder) {
    tNA.qsEvntsArraysArray = {cueWithMeters({{1, "4/4"}, {17, "3/4"}})};
    // tNA.picEdtType differs from the value in the row, so a "2" in the new event proves that it
    // was copied from the row.
    tNA.picEdtType = 0;
    tNA.qsEvntsArraysArray[0][0][tn::PicEdtType] = "2";
    tNA.qsEvntsArraysArray[0][0][tn::Timecode] = "00:00:41:16";
    tNA.qsEvntsArraysArray[0][0][tn::RelTime] = "0.00";
    tNA.makeMEventWithMeter(0, 9.5, "3/4");
    const auto& rows = tNA.qsEvntsArraysArray[0];
    ASSERT_EQ(rows.size(), 4u);
    const TnEventRow& made = rows[1];
    EXPECT_EQ(made[tn::Frames], rows[0][tn::Frames]);
    EXPECT_EQ(made[tn::Timecode], "00:00:41:16");
    EXPECT_EQ(made[tn::RelTime], "0.00");
    EXPECT_EQ(made[tn::PicEdtType], "2");
    EXPECT_EQ(made[tn::Description], "");
    EXPECT_EQ(made[tn::Beat], "9.50");
    EXPECT_EQ(made[tn::Meter], "3/4");
    EXPECT_EQ(made[tn::Tempo], "");
    EXPECT_EQ(made[tn::Hit], "0");
    EXPECT_EQ(made[tn::Type], "M");
}

TEST_F(TempoMapMeterChange, TheBeatSortKeepsMxInFirstAndTiesInOrder) {
    // The first row stays in front although the T event at 0.5 has a lower beat, and "x" sorts
    // ahead of 0.5. The new event ties with "first at 9.5" and goes behind it, which the empty
    // description at the end shows.
    tNA.qsEvntsArraysArray = {{mEvent("1.0", "120", 1000, "4/4", "Mx In"),
                               mEvent("x", "", 0, "", "unreadable"),
                               mEvent("9.50", "", 0, "", "first at 9.5"), tEvent(2000, "0.5", "early hit")}};
    tNA.makeMEventWithMeter(0, 9.5, "3/4");
    std::vector<std::string> order;
    for (const auto& row : tNA.qsEvntsArraysArray[0])
        order.push_back(row[tn::Description]);
    EXPECT_EQ(order, (std::vector<std::string>{"Mx In", "unreadable", "early hit", "first at 9.5", ""}));
}

TEST_F(TempoMapMeterChange, BarWalksCrossMeterChangesAndStop) {
    struct Case {
        Annotations meters;
        bool triplet;
        int bars;
        double start;
        int walked;
        double end;
    };
    // A change inside a bar waits for the next bar line: with 3/4 written at 3, the 4/4 bar still
    // runs from 1 to 5 and the next one ends at 8. An unreadable meter stops the walk, so of four
    // bars asked for only two are walked, up to 9. Zero or negative counts stay at the start.
    const Case cases[] = {
        {{{1, "4/4"}, {5, "3/4"}}, false, 2, 1, 2, 8},
        {{{1, "4/4"}, {3, "3/4"}}, false, 2, 1, 2, 8},
        {{{1, "6/8"}}, false, 1, 1, 1, 4},
        {{{1, "6/8"}}, true, 1, 1, 1, 3},
        {{{1, "7/8"}}, false, 1, 1, 1, 4.5},
        {{{1, "7/8"}}, true, 1, 1, 1, 1 + 7.0 / 3.0},
        {{{1, "4/4"}}, false, 0, 5, 0, 5},
        {{{1, "4/4"}}, false, -3, 5, 0, 5},
        {{{1, "4/4"}, {9, "x/4"}}, false, 4, 1, 2, 9},
    };
    for (const auto& c : cases) {
        tNA.qsEvntsArraysArray = {cueWithMeters(c.meters)};
        tNA.isTripletMeterCues = {{0, c.triplet}};
        const auto walked = tNA.btAfterBars(0, c.bars, c.start);
        EXPECT_EQ(walked.bars, c.walked) << c.meters.back().second;
        EXPECT_DOUBLE_EQ(walked.beat, c.end) << c.meters.back().second;
        EXPECT_DOUBLE_EQ(tNA.btsInBars(0, c.bars, c.start), c.end - c.start);
    }
    tNA.qsEvntsArraysArray = {cueWithMeters({{1, "4/4"}})};
    EXPECT_EQ(tNA.btAfterBars(0, INT_MAX, 1).bars, maxBarWalk) << "every walk has a bound";
}

TEST_F(TempoMapMeterChange, NextDownbeatAndMetersAtBeat1) {
    tNA.qsEvntsArraysArray = {cueWithMeters({{1, "4/4"}})};
    // The answer lies strictly after the given beat, so 5 gives 9. A text that gives no bar length
    // falls back to four beats from the given beat, hence 3 to 7, where 4/4 counted from beat 1
    // would give 5.
    EXPECT_EQ(tNA.findNextDownbeat(0, "4/4", 5), 9);
    EXPECT_EQ(tNA.findNextDownbeat(0, "4/4", 4.5), 5);
    EXPECT_EQ(tNA.findNextDownbeat(0, "4/4", 1), 5);
    EXPECT_EQ(tNA.findNextDownbeat(0, "6/8", 2), 4);
    EXPECT_EQ(tNA.findNextDownbeat(0, "x", 3), 7);
    EXPECT_EQ(tNA.findNextDownbeat(0, "0/4", 3), 7) << "a bar of no beats has no next downbeat";
    tNA.isTripletMeterCues[0] = true;
    EXPECT_EQ(tNA.findNextDownbeat(0, "6/8", 2), 3);

    EXPECT_TRUE(tNA.noMeterChangesAfterBt1(0, 1.0));
    EXPECT_FALSE(tNA.noMeterChangesAfterBt1(0, 1.005));
    EXPECT_TRUE(tNA.hasMeterAtBt(0, 1.0));
    // Being a thousandth off is already too far for this look-up, unlike setMeter, which accepts
    // an event at 9.005 for beat 9.
    EXPECT_FALSE(tNA.hasMeterAtBt(0, 1.001));
    tNA.qsEvntsArraysArray = {cueWithMeters({{1, "4/4"}, {17, "3/4"}})};
    EXPECT_FALSE(tNA.noMeterChangesAfterBt1(0, 1.0));
}

TEST_F(TempoMapMeterChange, NormalisingKeepsOnlyChangesOfMeter) {
    tNA.qsEvntsArraysArray = {cueWithMeters({{1, "4/4"}, {5, "4/4"}, {9, "3/4"}, {12, "3/4"}, {15, "4/4"}})};
    // Only the text is cleared where a meter repeats the one before, here at 5 and 12;
    // applyMeterChange, by contrast, also removes events emptied this way.
    tNA.normalizeMeterAnnotations(0);
    EXPECT_EQ(annotationsOf(tNA.qsEvntsArraysArray[0]), (Annotations{{1, "4/4"}, {9, "3/4"}, {15, "4/4"}}));
    EXPECT_EQ(tNA.qsEvntsArraysArray[0].size(), 6u) << "cleared events stay";

    // Beat 1 keeps its annotation even when it repeats the pickup bar's.
    tNA.qsEvntsArraysArray = {cueWithMeters({{1, "3/4"}, {4, "4/4"}, {8, "3/4"}})};
    tNA.pickupEvents[0] = mEvent("0.0", "120.0", 988, "3/4", "Pickup Bar");
    tNA.normalizeMeterAnnotations(0);
    EXPECT_EQ(annotationsOf(tNA.qsEvntsArraysArray[0]), (Annotations{{1, "3/4"}, {4, "4/4"}, {8, "3/4"}}));
}

TEST_F(TempoMapMeterChange, TrimmingAfterTheLastTEvent) {
    sNA.spNtArray = {CueRow(cue::CellCount)};
    sNA.spNtArray[0][cue::EventCount] = "9";
    // The T event with beat "x" can't set the limit, so the last T is at 9.0. An M event exactly
    // on the limit goes too, even with a meter, which leaves four of the six rows.
    tNA.qsEvntsArraysArray = {{mEvent("1.0", "120", 1000), mEvent("5"), tEvent(1100, "9.0"),
                               mEvent("9.0", "", 0, "3/4"), mEvent("12", "100"), tEvent(1050, "x")}};
    tNA.removeMEventsAfterLastT(0);
    ASSERT_EQ(tNA.qsEvntsArraysArray[0].size(), 4u);
    EXPECT_EQ(tNA.qsEvntsArraysArray[0][1][tn::Beat], "5");
    EXPECT_EQ(sNA.spNtArray[0][cue::EventCount], "4");

    // Nothing removed: the cue row keeps its count; the first event stays even beyond the last T.
    sNA.spNtArray[0][cue::EventCount] = "77";
    tNA.qsEvntsArraysArray = {{mEvent("20", "120", 1000), tEvent(1100, "9.0")}};
    tNA.removeMEventsAfterLastT(0);
    EXPECT_EQ(tNA.qsEvntsArraysArray[0].size(), 2u);
    EXPECT_EQ(sNA.spNtArray[0][cue::EventCount], "77");
}

TEST_F(TempoMapMeterChange, SplittingTempoAndMeterEventsLosesNoMeter) {
    tNA.qsEvntsArraysArray = {{mEvent("1.0", "120", 1000, "4/4", "Mx In"), mEvent("5", "100", 0, "3/4"),
                               mEvent("7", "90", 0, "2/4"), mEvent("8", "", 0, "5/4"), mEvent("9", "80"),
                               tEvent(3000, "40.0")}};
    // Events with both a tempo and a meter, after beat 1 and up to and including 7, pass their
    // meter on by 2 beats: 3/4 goes from 5 to 7 and 2/4 from 7 to 9. The 2/4 must be picked up
    // before the 3/4 lands on 7, or it would be lost.
    tNA.splitTempoMeterEvents(0, 1.0, 7.0, 2.0);
    const auto& rows = tNA.qsEvntsArraysArray[0];
    EXPECT_EQ(rows[0][tn::Meter], "4/4") << "the lower beat is excluded";
    EXPECT_EQ(rows[1][tn::Meter], "") << "tempo stays, meter moves";
    EXPECT_EQ(rows[1][tn::Tempo], "100");
    EXPECT_EQ(rows[2][tn::Meter], "3/4") << "the meter moved onto 7 is not cleared again";
    EXPECT_EQ(rows[3][tn::Meter], "5/4") << "a meter without a tempo is not touched";
    EXPECT_EQ(rows[4][tn::Meter], "2/4") << "reused the event at 9";
    EXPECT_EQ(rows.size(), 6u);
}

TEST_F(TempoMapMeterChange, RemovingBareMEvents) {
    tNA.qsEvntsArraysArray = {{mEvent("1.0", "", 1000), mEvent("2"), mEvent("3", "", 0, "", "Horn"),
                               mEvent("4", "", 0, "3/4"), mEvent("5", "90"), mEvent("6"), tEvent(2000, "9")}};
    // Beats 2 and 6 carry no tempo, meter or text and go. The first event is just as bare but
    // stays, and so does the T event at 9.
    tNA.removeBareMEvents(0);
    std::vector<std::string> beats;
    for (const auto& row : tNA.qsEvntsArraysArray[0])
        beats.push_back(row[tn::Beat]);
    EXPECT_EQ(beats, (std::vector<std::string>{"1.0", "3", "4", "5", "9"}));
}

} // namespace
