/*
 * Checks how populateSmoothSectionTempos spreads a steady tempo change over the quarter beats
 * between a start row and an end row, along with the helpers that find a region's grid end,
 * anchors, locks and start beat. The region() function builds the rows, a test stores them in the
 * shared tNA as cue 0, and the fill edits them there in place, so results are read back from the
 * same rows. An empty returned string means success and other text a refusal. Calls name rows by
 * index, so inserting a row shifts the indices to pass.
 */
#include <gtest/gtest.h>

#include "platform/TextNumbers.h"
#include "timingnotes/TempoMapHelpers.h"
#include "timingnotes/TempoMapTestRows.h"
#include "timingnotes/TimingNotesArrays.h"

using namespace tavrine;
using namespace tavrine::testrows;

namespace {

constexpr int64_t F = 1000;

// Start M event at beat 1 (120), generated quarter beats 1.25 to 2.75, the end T event at beat 3.
TnEventList region(int64_t endFrame, const std::string& startTempo = "120") {
    TnEventList rows{mEvent("1", startTempo, F, "4/4")};
    for (int k = 1; k < 8; ++k) {
        const std::string beat = text::fixed2(1.0 + k / 4.0);
        // Every quarter beat starts at frame F with tempo 100.0, so a value the fill leaves alone
        // is easy to spot, as on the locked row that still reads 100.0.
        rows.push_back(mEvent(beat, "100.0", F, "", "tmpoBt " + beat));
    }
    rows.push_back(tEvent(endFrame, "3", "End"));
    return rows;
}

class SmoothRegionFill : public TempoMapTest {
protected:
    static std::vector<int64_t> innerFrames() {
        std::vector<int64_t> out;
        const auto& rows = tNA.qsEvntsArraysArray[0];
        // Comparing i + 1 with size() leaves out the start and end rows and also copes with an
        // empty list, where size() - 1 would wrap around.
        for (size_t i = 1; i + 1 < rows.size(); ++i)
            out.push_back(*text::parseInt(rows[i][tn::Frames]) - F);
        return out;
    }
    static std::vector<std::string> innerTempos() {
        std::vector<std::string> out;
        const auto& rows = tNA.qsEvntsArraysArray[0];
        for (size_t i = 1; i + 1 < rows.size(); ++i)
            out.push_back(rows[i][tn::Tempo]);
        return out;
    }
};

TEST_F(SmoothRegionFill, WorkedProgressions) {
    struct Case {
        int64_t end;
        std::vector<int64_t> frames;
        std::vector<std::string> tempos;
    };
    // Each quarter interval differs from the one before by a fixed number of frames, beginning at
    // 360 / 120 = 3. For the end at 30, constant tempo would take 24 frames, so the step is 2 x
    // (30 - 24) / (8 x 7) = 0.214. The second interval lasts 3.214 frames (112 BPM) and the last
    // 4.5 (80 BPM). Frames come from the unrounded sums 3, 6.21, 9.64, 13.29.
    const Case cases[] = {
        {24,
         {3, 6, 9, 12, 15, 18, 21},
         {"120.00", "120.00", "120.00", "120.00", "120.00", "120.00", "120.00"}},
        {30, {3, 6, 10, 13, 17, 21, 26}, {"112.00", "105.00", "98.82", "93.33", "88.42", "84.00", "80.00"}},
        {18,
         {3, 6, 8, 11, 13, 15, 17},
         {"129.23", "140.00", "152.73", "168.00", "186.67", "210.00", "240.00"}},
    };
    for (const auto& c : cases) {
        tNA.qsEvntsArraysArray = {region(F + c.end)};
        EXPECT_EQ(tNA.populateSmoothSectionTempos(0, 0, 8), "");
        EXPECT_EQ(innerFrames(), c.frames) << c.end;
        EXPECT_EQ(innerTempos(), c.tempos) << c.end;
        const auto& end = tNA.qsEvntsArraysArray[0][8];
        EXPECT_EQ(end[tn::Frames], text::frameText(F + c.end));
        EXPECT_EQ(end[tn::Beat], "3") << "without a target end frame the end beat is not touched";
        EXPECT_EQ(end[tn::Tempo], "");
    }
}

TEST_F(SmoothRegionFill, StartTempoChoice) {
    struct Case {
        const char* earlier;
        const char* own;
        std::optional<double> override;
        const char* start;
    };
    // An override wins, then the tempo of the earlier event, then the start row's own, and 120 if
    // there is none. The chosen tempo is written to the start row with two decimals.
    const Case cases[] = {
        {"120", "100", std::nullopt, "120.00"},
        {"120", "100", 90.0, "90.00"},
        {nullptr, "100", std::nullopt, "100.00"},
        {nullptr, "", std::nullopt, "120.00"},
    };
    for (const auto& c : cases) {
        TnEventList rows = region(F + 30, c.own);
        if (c.earlier)
            rows.insert(rows.begin(), mEvent("0", c.earlier, F - 12));
        tNA.qsEvntsArraysArray = {rows};
        const int start = c.earlier ? 1 : 0;
        EXPECT_EQ(tNA.populateSmoothSectionTempos(0, start, start + 8, std::nullopt, c.override), "");
        EXPECT_EQ(tNA.qsEvntsArraysArray[0][start][tn::Tempo], c.start);
    }
    // A locked start tempo beats the one before it.
    TnEventList rows = region(F + 30, "100");
    rows[0][tn::Description] = "Start " + std::string(tempoLockMarker);
    rows.insert(rows.begin(), mEvent("0", "120", F - 12));
    tNA.qsEvntsArraysArray = {rows};
    EXPECT_EQ(tNA.populateSmoothSectionTempos(0, 1, 9), "");
    EXPECT_EQ(tNA.qsEvntsArraysArray[0][1][tn::Tempo], "100.00");
}

TEST_F(SmoothRegionFill, LockedAndOffGridEventsAndTheTargetEndFrame) {
    TnEventList rows = region(F + 32);
    rows[4] = mEvent("2.1", "", F, "", "accent");
    rows[5][tn::Description] = "Hold " + std::string(tempoLockMarker);
    // Without the lock, beat 2.25 would land on F + 17. Holding it at F + 14 does not disturb the
    // last quarter beat, which still gets F + 26 and 80 BPM.
    rows[5][tn::Frames] = text::frameText(F + 14);
    tNA.qsEvntsArraysArray = {rows};
    EXPECT_EQ(tNA.populateSmoothSectionTempos(0, 0, 8, F + 30), "");
    const auto& out = tNA.qsEvntsArraysArray[0];
    EXPECT_EQ(out[4][tn::Frames], text::frameText(F + 13)) << "beat 2.1 takes quarter boundary 4";
    EXPECT_EQ(out[4][tn::Beat], "2.1");
    EXPECT_EQ(out[5][tn::Frames], text::frameText(F + 14)) << "locked";
    EXPECT_EQ(out[5][tn::Tempo], "100.0");
    EXPECT_EQ(out[8][tn::Frames], text::frameText(F + 32));
    EXPECT_EQ(out[8][tn::Beat], "3.08") << "2.75 + 80 x 6/24/60, to a thousandth";
}

// Until the commit sorts them, rows stand in the order of their old frames: here a tempo change at beat 4,
// after the region, still stands between its quarter beats and its end event. It is none of the region's:
// the fill leaves it as it is, and the end event's beat follows from the last quarter beat, 2.75.
TEST_F(SmoothRegionFill, AnEventAfterTheRegionThatTheListStillHoldsInsideIt) {
    TnEventList rows = region(F + 32);
    const TnEventRow after = mEvent("4", "70", F + 5, "", "Meno mosso");
    rows.insert(rows.begin() + 8, after);
    tNA.qsEvntsArraysArray = {rows};
    EXPECT_EQ(tNA.populateSmoothSectionTempos(0, 0, 9, F + 30), "");
    const auto& out = tNA.qsEvntsArraysArray[0];
    EXPECT_EQ(out[8], after);
    // Counted as a ninth interval, the foreign row would put beat 2.75 on F + 23 (21 + 21 x 0.083
    // = 22.75); F + 26 shows that eight were used.
    EXPECT_EQ(out[7][tn::Frames], text::frameText(F + 26));
    EXPECT_EQ(out[9][tn::Beat], "3.08") << "2.75 + 80 x 6/24/60, to a thousandth";
}

// n - 1 divides the step: a region of one quarter interval, and an end frame an accelerando from the
// start tempo cannot reach, are refused with the rows exactly as they were.
TEST_F(SmoothRegionFill, RegionsWithoutAProgressionAreRefused) {
    TnEventList shortRegion{mEvent("1", "120", F), tEvent(F + 3, "1.25")};
    // Eight intervals that shrink evenly from 3 frames to nothing still take 8 x 3 / 2 = 12
    // frames, so an end after 2 frames would need negative durations.
    TnEventList unreachable = region(F + 2);
    TnEventList noRate = region(F + 30);
    for (auto* rows : {&shortRegion, &unreachable, &noRate}) {
        if (rows == &noRate) {
            sOTO.tcType = 0;
            rtCl.frPsec = 0;
        }
        tNA.qsEvntsArraysArray = {*rows};
        EXPECT_NE(tNA.populateSmoothSectionTempos(0, 0, static_cast<int>(rows->size()) - 1), "");
        EXPECT_EQ(tNA.qsEvntsArraysArray[0], *rows);
    }
    EXPECT_NE(tNA.populateSmoothSectionTempos(0, 3, 2), "");
    EXPECT_NE(tNA.populateSmoothSectionTempos(4, 0, 2), "");
}

TEST_F(SmoothRegionFill, GridEnd) {
    TnEventList rows = region(F + 40);
    rows[7][tn::Tempo] = "80";
    rows[7][tn::Frames] = text::frameText(F + 26);
    struct Case {
        const char* endBeat;
        double gridBeat;
        std::optional<int64_t> gridFrame;
    };
    // An end beat within a small tolerance of the next quarter beat is itself the grid end and
    // gets no frame. Beat 3.1 is off the grid, so the grid ends a quarter beat after 2.75: F + 26
    // + 0.25 x 1440 / 80 = F + 30.5, rounded to F + 31.
    const Case cases[] = {{"3", 3.0, std::nullopt}, {"3.004", 3.004, std::nullopt}, {"3.1", 3.0, F + 31}};
    for (const auto& c : cases) {
        rows[8][tn::Beat] = c.endBeat;
        tNA.qsEvntsArraysArray = {rows};
        const auto end = tNA.giveMeSmoothGridEnd(0, 0, 8);
        EXPECT_DOUBLE_EQ(end.gridEndBt, c.gridBeat) << c.endBeat;
        EXPECT_EQ(end.gridEndFrm, c.gridFrame) << c.endBeat;
        EXPECT_DOUBLE_EQ(end.lastTempo, 80.0);
    }
}

TEST_F(SmoothRegionFill, AnchorsLocksAndRegionStarts) {
    tNA.qsEvntsArraysArray = {region(F + 30)};
    EXPECT_DOUBLE_EQ(tNA.dawStartFrame(0, F + 1, 1.0), F) << "the exact frame within 2 frames";
    EXPECT_DOUBLE_EQ(tNA.dawStartFrame(0, F + 4, 1.0), F + 4) << "too far: the stored frame";
    EXPECT_DOUBLE_EQ(tNA.dawStartFrame(3, F + 4, 1.0), F + 4);
    auto& rows = tNA.qsEvntsArraysArray[0];
    rows[4][tn::Description] = "x " + std::string(tempoLockMarker);
    EXPECT_EQ(tNA.lockedTempoAt(0, 4), 100.0);
    EXPECT_TRUE(tNA.isTempoLockedAtBt(0, 2.004));
    EXPECT_FALSE(tNA.isTempoLockedAtBt(0, 2.02));
    rows[4][tn::Tempo] = "0";
    EXPECT_FALSE(tNA.lockedTempoAt(0, 4));
    // Row 4 lost its tmpoBt label above, yet the walk back from it still reaches 1.25: the row it
    // starts from need not be a generated one.
    EXPECT_EQ(tNA.smoothRegionStartBt(0, 4), 1.25) << "the start event is no generated beat";
    rows[0][tn::Description] = "tmpoBt 1.00";
    EXPECT_EQ(tNA.smoothRegionStartBt(0, 4), 1.0);
    rows.insert(rows.begin() + 2, tEvent(F, "1.5", "hit"));
    EXPECT_EQ(tNA.smoothRegionStartBt(0, 5), 1.5) << "a hit ends the walk";
    EXPECT_FALSE(tNA.smoothRegionStartBt(0, 0 + 100));
}

TEST_F(SmoothRegionFill, TEventsOnASlopeFollowIt) {
    TnEventList rows = region(F + 30);
    // Both T events lie between beats 2.0 and 2.25, which the fill puts on F + 13 and F + 17. They
    // add no interval to the progression but move the end row to index 10.
    rows.insert(rows.begin() + 5, tEvent(F + 15, "9", "door"));
    rows.insert(rows.begin() + 6, tEvent(F + 15, "9", "hit"));
    rows[5][tn::Hit] = "0";
    tNA.qsEvntsArraysArray = {rows};
    EXPECT_EQ(tNA.populateSmoothSectionTempos(0, 0, 10), "");
    // 93.33 BPM from the anchor of beat 2.0, the frame the MIDI file gives it near F + 13.
    const double anchor = tNA.dawStartFrame(0, F + 13, 2.0);
    EXPECT_NEAR(anchor, F + 13.29, 0.01);
    // From the exact anchor this is 2.0 + 93.33 x 1.71 / 1440 = 2.11; measured from the rounded F
    // + 13 it would come out as 2.13.
    EXPECT_EQ(tNA.qsEvntsArraysArray[0][5][tn::Beat],
              text::fixed2(2.0 + 93.33 * (F + 15 - anchor) / 24.0 / 60.0));
    EXPECT_EQ(tNA.qsEvntsArraysArray[0][6][tn::Beat], tNA.qsEvntsArraysArray[0][5][tn::Beat])
        << "a hit on the frame takes the same beat";
}

} // namespace
