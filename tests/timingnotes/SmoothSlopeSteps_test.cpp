#include <gtest/gtest.h>

#include <algorithm>

#include "platform/TextNumbers.h"
#include "timingnotes/SmoothRegionParts.h"
#include "timingnotes/TempoMapHelpers.h"
#include "timingnotes/TempoMapRows.h"
#include "timingnotes/TempoMapSmfTiming.h"
#include "timingnotes/TempoMapTestRows.h"
#include "timingnotes/TimingNotesArrays.h"

using namespace tavrine;
using namespace tavrine::testrows;

namespace {

using Edit = TimingNotesArrays::SmoothEdit;
constexpr int code30 = 6;
constexpr int64_t F = 1018; // the region's start frame; beat 1 at 100 BPM lies 18 frames (at 30 fps) before

// At 30 fps: beat 1 at 100 BPM, a region from beat 2 to beat 3.75 (7 quarters in 27 frames, so a
// steady change from 100 to exactly 140 BPM), the final anchor at 3.75 and Mx Out later.
TnEventList slopeCue() {
    TnEventList rows{mEvent("1", "100", F - 18, "4/4"), mEvent("2", "100", F, "", "tmpoBt 2.00")};
    for (int k = 1; k < 7; ++k) {
        const std::string beat = text::fixed2(2.0 + k / 4.0);
        rows.push_back(mEvent(beat, "", F, "", "tmpoBt " + beat));
    }
    rows.push_back(tEvent(F + 27, "3.75", "Hit"));
    rows.push_back(mEvent("3.75", "140.00", F + 27));
    rows.push_back(tEvent(F + 200, "10.00", "Mx Out"));
    return rows;
}
constexpr int endIdx = 8;

class SmoothSlopeSteps : public TempoMapTest {
protected:
    void SetUp() override {
        TempoMapTest::SetUp();
        setRate(code30);
        tNA.qsEvntsArraysArray = {slopeCue()};
        ASSERT_EQ(tNA.populateSmoothSectionTempos(0, 1, endIdx), "");
    }
    static Edit step(int direction) {
        return tNA.adjustSmoothRegionSlope(0, endIdx, direction, 2.0, 3.75, 3.75);
    }
    static std::string startTempo() { return tNA.qsEvntsArraysArray[0][1][tn::Tempo]; }
};

// A region from 100 to 140 BPM: each step moves the start beat's duration an eighth of the way.
TEST(SmoothSlopeRule, StepTemposAndDetection) {
    const char* expected[] = {"100.00", "103.70", "107.69", "112.00"};
    for (int s = 0; s < 4; ++s) {
        const double tempo = smooth::slopeStepTempo(100, 140, s);
        EXPECT_EQ(text::fixed2(tempo), expected[s]) << s;
        EXPECT_EQ(smooth::detectedSlopeStep(100, 140, tempo), s);
    }
    EXPECT_EQ(smooth::detectedSlopeStep(100, 140, 107.69), 2);
    EXPECT_EQ(smooth::detectedSlopeStep(100, 140, std::nullopt), 0) << "a start row without a tempo";
    EXPECT_EQ(smooth::detectedSlopeStep(100, 100.000001, 120.0), 0) << "a flat region";
    EXPECT_EQ(smooth::detectedSlopeStep(100, 140, 200.0), 3) << "limited to three steps";
    EXPECT_FALSE(smooth::derivedEndTempo(120, 1, 1e6)) << "one quarter has no progression";
    EXPECT_FALSE(smooth::derivedEndTempo(120, 8, 1000)) << "no time for the last quarter";
}

TEST_F(SmoothSlopeSteps, LessSlopeThreeTimesThenTheLimitThenMoreSlope) {
    EXPECT_EQ(tNA.giveMeSlopeState(0, endIdx, 2.0, 3.75), 0);
    for (const char* tempo : {"103.70", "107.69", "112.00"}) {
        EXPECT_EQ(step(+1), Edit::Applied);
        EXPECT_EQ(startTempo(), tempo);
        EXPECT_EQ(tNA.qsEvntsArraysArray[0][endIdx][tn::Frames], text::frameText(F + 27)) << "same end frame";
    }
    EXPECT_EQ(tNA.giveMeSlopeState(0, endIdx, 2.0, 3.75), 3);
    const auto before = tNA.qsEvntsArraysArray;
    EXPECT_EQ(step(+1), Edit::NoChange) << "at the limit: no row changes, no undo step";
    EXPECT_EQ(tNA.qsEvntsArraysArray, before);
    EXPECT_EQ(step(-1), Edit::Applied);
    EXPECT_EQ(startTempo(), "107.69");
    const auto& state = tNA.smoothSlopeStates.at("0_2.0");
    EXPECT_EQ(state.step, 2);
    EXPECT_DOUBLE_EQ(state.originalStartBpm, 100.0);
    EXPECT_NEAR(state.originalEndBpm, 140.0, 1e-9);
}

// A step that changes no row stores no step either: the store would differ, and the caller register an
// undo step for an edit the user cannot see.
TEST_F(SmoothSlopeSteps, MoreSlopeAtStepZeroChangesNoRowAndStoresNoStep) {
    const auto before = tNA.qsEvntsArraysArray;
    EXPECT_EQ(step(-1), Edit::NoChange);
    EXPECT_EQ(tNA.qsEvntsArraysArray, before);
    EXPECT_TRUE(tNA.smoothSlopeStates.empty());
}

TEST_F(SmoothSlopeSteps, DetectionFromTheRowsAndAStoredStateWins) {
    tNA.qsEvntsArraysArray[0][1][tn::Tempo] = "107.69";
    EXPECT_EQ(tNA.giveMeSlopeState(0, endIdx, 2.0, 3.75), 2);
    tNA.smoothSlopeStates["0_2.0"] = {100, 140, 1};
    EXPECT_EQ(tNA.giveMeSlopeState(0, endIdx, 2.0, 3.75), 1);
    EXPECT_EQ(tNA.giveMeSlopeState(0, endIdx, 2.1, 3.75), 0) << "no start event";
    EXPECT_EQ(tNA.giveMeSlopeState(0, 99, 2.0, 9.0), 0) << "no end event, no usable fallback";
}

// The step in force is read from the region the step reshapes: its end is the T event at the target beat,
// wherever the row the caller points at stands (here Mx Out), and a step from there takes the next tempo.
TEST_F(SmoothSlopeSteps, TheStepInForceIsTheOneTheStepCountsFrom) {
    constexpr int mxOutIdx = endIdx + 2;
    tNA.qsEvntsArraysArray[0][1][tn::Tempo] = "107.69";
    EXPECT_EQ(tNA.giveMeSlopeState(0, mxOutIdx, 2.0, 3.75), 2);
    EXPECT_EQ(tNA.adjustSmoothRegionSlope(0, mxOutIdx, -1, 2.0, 3.75, 3.75), Edit::Applied);
    EXPECT_EQ(startTempo(), "103.70");
    EXPECT_EQ(tNA.giveMeSlopeState(0, mxOutIdx, 2.0, 3.75), 1);
}

// A region whose end frame leaves its quarter beats no time from the tempo before it has no progression
// for a step to refill: no step is offered, and one reached another way changes nothing and stores nothing.
TEST_F(SmoothSlopeSteps, AStepIsOfferedOnlyWhereItCanRefillTheRegion) {
    const struct {
        const char* what;
        int64_t endFrame;
        bool offered;
    } cases[] = {
        {"the region as filled", F + 27, true},
        {"an end frame too early for any progression from 100 BPM", F + 8, false},
    };
    for (const auto& c : cases) {
        TnEventList rows = slopeCue();
        rows[endIdx][tn::Frames] = text::frameText(c.endFrame);
        rows[endIdx + 1][tn::Frames] = text::frameText(c.endFrame);
        tNA.qsEvntsArraysArray = {rows};
        tNA.smoothSlopeStates.clear();
        if (c.offered)
            ASSERT_EQ(tNA.populateSmoothSectionTempos(0, 1, endIdx), "") << c.what;
        const auto before = tNA.qsEvntsArraysArray;
        EXPECT_EQ(tNA.hasSlopeToStep(0, endIdx, 2.0, 3.75), c.offered) << c.what;
        EXPECT_EQ(step(+1), c.offered ? Edit::Applied : Edit::NoChange) << c.what;
        EXPECT_EQ(tNA.qsEvntsArraysArray != before, c.offered) << c.what;
        EXPECT_EQ(tNA.smoothSlopeStates.size(), c.offered ? 1u : 0u) << c.what;
    }
}

// A stored step whose tempos no longer fit the region (10 BPM cannot fill 27 frames of quarter beats): the
// offered step cannot refill it and is refused, rows and step in force as they were.
TEST_F(SmoothSlopeSteps, AStepThatCannotRefillTheRegionIsRefused) {
    tNA.smoothSlopeStates["0_2.0"] = {10, 10, 1};
    const auto before = tNA.qsEvntsArraysArray;
    ASSERT_TRUE(tNA.hasSlopeToStep(0, endIdx, 2.0, 3.75));
    EXPECT_EQ(step(+1), Edit::Refused);
    EXPECT_EQ(tNA.qsEvntsArraysArray, before);
    EXPECT_EQ(tNA.smoothSlopeStates.at("0_2.0").step, 1);
}

TEST_F(SmoothSlopeSteps, ALockedStartBeepsAndChangesNothing) {
    tNA.qsEvntsArraysArray[0][1][tn::Description] = "tmpoBt 2.00 " + std::string(tempoLockMarker);
    const auto before = tNA.qsEvntsArraysArray;
    EXPECT_EQ(step(+1), Edit::Beep);
    EXPECT_EQ(tNA.qsEvntsArraysArray, before);
    EXPECT_TRUE(tNA.smoothSlopeStates.empty());
}

TEST_F(SmoothSlopeSteps, FinalAnchorTakesTheEndFrameAndTheFinalTempo) {
    tNA.smoothCurvePins["0_2.0"] = {2.5};
    ASSERT_EQ(step(+1), Edit::Applied);
    const auto& rows = tNA.qsEvntsArraysArray[0];
    const auto anchor = std::find_if(rows.begin(), rows.end(), [](const TnEventRow& r) {
        return r[tn::Type] == "M" && r[tn::Beat] == "3.75";
    });
    ASSERT_NE(anchor, rows.end());
    EXPECT_EQ((*anchor)[tn::Frames], text::frameText(F + 27));
    const auto last =
        std::find_if(rows.begin(), rows.end(), [](const TnEventRow& r) { return r[tn::Beat] == "3.50"; });
    EXPECT_EQ((*anchor)[tn::Tempo], (*last)[tn::Tempo]) << "an unlocked anchor takes the final tempo text";
    EXPECT_EQ(tNA.smoothCurvePins.count("0_2.0"), 0u) << "a slope step removes the region's curve pins";
}

TEST_F(SmoothSlopeSteps, ALockedFinalAnchorKeepsItsTempo) {
    auto& anchor = tNA.qsEvntsArraysArray[0][endIdx + 1];
    anchor[tn::Description] = std::string(tempoLockMarker);
    ASSERT_EQ(step(+1), Edit::Applied);
    bool found = false;
    for (const auto& row : tNA.qsEvntsArraysArray[0]) {
        if (row[tn::Type] == "M" && row[tn::Beat] == "3.75") {
            EXPECT_EQ(row[tn::Tempo], "140.00");
            EXPECT_EQ(row[tn::Frames], text::frameText(F + 27));
            found = true;
        }
    }
    EXPECT_TRUE(found);
}

// A T event in the region's last quarter beat, which no quarter beat follows, and the beat its frame has
// there: measured from where the MIDI file of the cue plays the beat.
void expectOnItsFrame(const std::string& description, int64_t frame) {
    for (const auto& row : tNA.qsEvntsArraysArray[0]) {
        if (row[tn::Description] != description)
            continue;
        const auto beat = tmap::beatOf(row);
        ASSERT_TRUE(beat) << description;
        EXPECT_NEAR(*smftiming::TempoReplay(0).frameOfFractionalBeat(*beat), static_cast<double>(frame), 0.5)
            << description << " at beat " << row[tn::Beat];
        return;
    }
    ADD_FAILURE() << "no " << description;
}

TnEventRow door(int64_t frame, const std::string& staleBeat) {
    TnEventRow row = tEvent(frame, staleBeat, "Door");
    row[tn::Hit] = "0";
    return row;
}

// The step changes the slope; the passes after it start after the region, and the slope's own beats stop
// at its last quarter beat. The door there, with a beat from before (3.10), takes its frame's.
TEST_F(SmoothSlopeSteps, ATEventInTheLastQuarterBeatFollowsTheStep) {
    TnEventList rows = slopeCue();
    rows.insert(rows.begin() + endIdx, door(F + 25, "3.10"));
    tNA.qsEvntsArraysArray = {rows};
    ASSERT_EQ(tNA.populateSmoothSectionTempos(0, 1, endIdx + 1), "");
    ASSERT_EQ(tNA.adjustSmoothRegionSlope(0, endIdx + 1, +1, 2.0, 3.75, 3.75), Edit::Applied);
    expectOnItsFrame("Door", F + 25);
    expectOnItsFrame("Hit", F + 27);
}

// --- curve drags --------------------------------------------------------------------------------------

constexpr int64_t G = 1000;

// At 24 fps: a region from beat 1 (its start event at frame G, 120 BPM) to the T event at beat 3; the
// quarter beats are filled to end at G + endOffset; the final anchor at 3 and Mx Out later.
TnEventList curveCue(int64_t endOffset) {
    TnEventList rows{mEvent("1", "120", G, "4/4", "tmpoBt 1.00")};
    for (int k = 1; k < 8; ++k) {
        const std::string beat = text::fixed2(1.0 + k / 4.0);
        rows.push_back(mEvent(beat, "", G, "", "tmpoBt " + beat));
    }
    rows.push_back(tEvent(G + endOffset, "3", "Hit"));
    rows.push_back(mEvent("3", "80.00", G + endOffset));
    rows.push_back(tEvent(G + 300, "20.00", "Mx Out"));
    return rows;
}

class SmoothCurveDrags : public TempoMapTest {
protected:
    void fill(int64_t endOffset) {
        tNA.qsEvntsArraysArray = {curveCue(endOffset)};
        ASSERT_EQ(tNA.populateSmoothSectionTempos(0, 0, 8), "");
    }
    static Edit drag(double beat, double tempo) {
        return tNA.applySmoothRegionCurveDrag(0, 8, 1.0, 3.0, 3.0, beat, tempo);
    }
};

TEST_F(SmoothCurveDrags, WorkedDrag) {
    fill(30);
    ASSERT_EQ(drag(2.0, 100.0), Edit::Applied);
    const auto& rows = tNA.qsEvntsArraysArray[0];
    std::vector<int64_t> frames;
    std::vector<std::string> tempos;
    for (size_t i = 1; i < 8; ++i) {
        frames.push_back(*text::parseInt(rows[i][tn::Frames]) - G);
        tempos.push_back(rows[i][tn::Tempo]);
    }
    // The file holds the tempos in whole microseconds and plays beat 2.25 at frame 16.4998: it stands on 16.
    EXPECT_EQ(frames, (std::vector<int64_t>{3, 6, 9, 13, 16, 21, 25}));
    EXPECT_EQ(tempos,
              (std::vector<std::string>{"114.29", "109.09", "104.35", "100.00", "88.89", "80.00", "72.73"}));
    EXPECT_EQ(rows[8][tn::Frames], text::frameText(G + 30)) << "the end stays";
    EXPECT_EQ(tNA.smoothCurvePins.at("0_1.0"), (std::vector<double>{2.0}));
}

TEST_F(SmoothCurveDrags, PinsGrowFromLeftToRightAndLoseThoseAfterANewDrag) {
    fill(30);
    ASSERT_EQ(drag(2.0, 100.0), Edit::Applied);
    ASSERT_EQ(drag(2.5, 85.0), Edit::Applied) << "anchors at the pin 2.0";
    EXPECT_EQ(tNA.smoothCurvePins.at("0_1.0"), (std::vector<double>{2.0, 2.5}));
    ASSERT_EQ(drag(1.75, 105.0), Edit::Applied) << "anchors at the start; the later pins go";
    EXPECT_EQ(tNA.smoothCurvePins.at("0_1.0"), (std::vector<double>{1.75}));
}

TEST_F(SmoothCurveDrags, ATEventInTheLastQuarterBeatFollowsTheDrag) {
    TnEventList rows = curveCue(30);
    rows.insert(rows.begin() + 8, door(G + 28, "2.20"));
    tNA.qsEvntsArraysArray = {rows};
    ASSERT_EQ(tNA.populateSmoothSectionTempos(0, 0, 9), "");
    ASSERT_EQ(tNA.applySmoothRegionCurveDrag(0, 9, 1.0, 3.0, 3.0, 2.0, 100.0), Edit::Applied);
    expectOnItsFrame("Door", G + 28);
    expectOnItsFrame("Hit", G + 30);
}

// A region from beat 10 with pins at 12 and 14: each drag anchors at the last pin more than an eighth of
// a beat before it (or at the start) and drops the pins at or after it.
TEST_F(SmoothCurveDrags, AnchorsAtTheLastEarlierPin) {
    TnEventList rows{mEvent("10", "120", G, "4/4", "tmpoBt 10.00")};
    for (int k = 1; k < 32; ++k) {
        const std::string beat = text::fixed2(10.0 + k / 4.0);
        rows.push_back(mEvent(beat, "", G, "", "tmpoBt " + beat));
    }
    rows.push_back(tEvent(G + 120, "18", "Hit"));
    rows.push_back(mEvent("18", "", G + 120));
    rows.push_back(tEvent(G + 400, "40.00", "Mx Out"));
    struct Case {
        double beat;
        std::vector<double> pins;
    };
    const Case cases[] = {{15.0, {12.0, 14.0, 15.0}}, {13.0, {12.0, 13.0}}, {12.0, {12.0}}};
    for (const auto& c : cases) {
        tNA.qsEvntsArraysArray = {rows};
        ASSERT_EQ(tNA.populateSmoothSectionTempos(0, 0, 32), "");
        tNA.smoothCurvePins = {{"0_10.0", {12.0, 14.0}}};
        // The tempo the curve already has there: the drag keeps the ritardando's direction.
        double tempo = 0;
        for (const auto& row : tNA.qsEvntsArraysArray[0])
            if (row[tn::Type] == "M" && text::parseDouble(row[tn::Beat]) == c.beat)
                tempo = *text::parseDouble(row[tn::Tempo]) - 0.5;
        EXPECT_EQ(tNA.applySmoothRegionCurveDrag(0, 32, 10.0, 18.0, 18.0, c.beat, tempo), Edit::Applied)
            << c.beat;
        EXPECT_EQ(tNA.smoothCurvePins.at("0_10.0"), c.pins) << c.beat;
    }
}

// Refused drags change no row and no pin, and report so: the caller registers no undo step.
TEST_F(SmoothCurveDrags, RefusedAndOutOfLimitDrags) {
    struct Case {
        int64_t endOffset;
        double beat;
        double tempo;
        Edit outcome;
    };
    const Case cases[] = {
        {30, 2.0, 121.5, Edit::TooFar},  // past the start tempo against a ritardando
        {18, 2.0, 118.5, Edit::TooFar},  // past the start tempo against an accelerando
        {30, 2.0, 20.0, Edit::TooFar},   // the right-hand line would need quarters of no length
        {30, 1.5, 130.0, Edit::TooFar},  // speeds up, then would have to slow down
        {30, 2.5, 100.0, Edit::Applied}, // k = 6 of n = 8
        {30, 2.75, 90.0, Edit::TooFar},  // a single quarter left to the end
        {30, 1.0, 110.0, Edit::TooFar},  // the anchor itself
        {30, 2.0, 0.0, Edit::NoChange},  // no tempo
    };
    for (const auto& c : cases) {
        fill(c.endOffset);
        tNA.smoothCurvePins.clear();
        const auto before = tNA.qsEvntsArraysArray;
        EXPECT_EQ(drag(c.beat, c.tempo), c.outcome) << c.beat << " " << c.tempo;
        if (c.outcome != Edit::Applied) {
            EXPECT_EQ(tNA.qsEvntsArraysArray, before) << c.beat << " " << c.tempo;
            EXPECT_TRUE(tNA.smoothCurvePins.empty());
        }
    }
}

} // namespace
