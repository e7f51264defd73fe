/*
 * Checks which hits of a cue get a mark as off-beat eighths (location 1) or as the second or third
 * note of a triplet (2 and 3). setHits writes a cue into tNA, giveMeShowHitsArray returns one row
 * per marked hit, and marks reduces those rows to beat and location. giveMeHitGridOfsts supplies
 * the half-beat shift that odd bars cause.
 */
#include <gtest/gtest.h>

#include "state/RelTimeCalcs.h"
#include "timingnotes/MeterTestCue.h"

using namespace tavrine;
using namespace tavrine::testrows;

namespace {

using TempoMapHits = TempoMapTest;

// A cue at 120 BPM whose hits lie at the given beats; each hit is a T event.
void setHits(const std::vector<std::string>& beats, const std::string& meter = "4/4") {
    TnEventList rows{mEvent("1.0", "120", mxInFrame, meter, "Mx In")};
    // The beats go through std::stod, so they must be readable numbers.
    for (const auto& beat : beats)
        rows.push_back(tEvent(frameOfBeat(std::stod(beat)), beat, "hit"));
    rows.push_back(tEvent(frameOfBeat(lastTBeat), "60.00", "Mx Out"));
    rows.back()[tn::Hit] = "0";
    tNA.qsEvntsArraysArray = {rows};
}

// Beat text to location of the marked hits.
std::map<std::string, std::string> marks(bool eighth, bool triplet) {
    // The map sorts by beat text and merges equal beats; tests that care about row order read the
    // array itself.
    std::map<std::string, std::string> out;
    for (const auto& row : tNA.giveMeShowHitsArray(0, eighth, triplet))
        out[row[showhit::Beat]] = row[showhit::Location];
    return out;
}

TEST_F(TempoMapHits, NoSwitchNoMarks) {
    setHits({"3.5", "4.33"});
    EXPECT_TRUE(tNA.giveMeShowHitsArray(0, false, false).empty());
}

TEST_F(TempoMapHits, EighthNotesAloneWithinThreeFramesLateAndTwoEarly) {
    // At 120 BPM and 24 fps a frame is 1/12 beat: late limit 0.25 beat, early limit -1/6.
    setHits({"3.0", "3.2", "3.26", "3.3", "3.5", "3.6", "3.7", "3.75", "3.995"});
    // Taken as 3.5 minus the hit, 3.26 gives 0.24 and is inside the limit of 0.25, but 3.2 gives
    // 0.3. On the other side 3.6 gives -0.1 and is marked, while 3.7 gives -0.2 and is beyond
    // -1/6.
    const std::map<std::string, std::string> want{{"3.26", "1"}, {"3.3", "1"}, {"3.5", "1"}, {"3.6", "1"}};
    EXPECT_EQ(marks(true, false), want);
}

TEST_F(TempoMapHits, TripletsAloneAndBothKinds) {
    setHits({"2.1", "2.33", "2.67", "2.9", "2.165"});
    EXPECT_EQ(marks(false, true), (std::map<std::string, std::string>{{"2.33", "2"}, {"2.67", "3"}}));

    setHits({"5.3", "5.45", "5.5", "5.62", "5.2", "5.255", "5.8"});
    // With both kinds on, 5.62 goes to the triplet, 0.047 away, and not to the half beat, 0.12
    // away. 5.255 is 0.078 from a triplet note and gets no mark, so the reach is smaller than for
    // eighths alone.
    EXPECT_EQ(marks(true, true),
              (std::map<std::string, std::string>{{"5.3", "2"}, {"5.45", "1"}, {"5.5", "1"}, {"5.62", "3"}}));
}

TEST_F(TempoMapHits, RowsCarryIndexTempoInForceAndOffset) {
    setHits({"3.5"});
    auto& rows = tNA.qsEvntsArraysArray[0];
    rows.insert(rows.begin() + 1, mEvent("2.0", "90.5", frameOfBeat(2)));
    // Position 3 counts the row just inserted, which puts the accent between the hit at 3.5 and Mx
    // Out.
    rows.insert(rows.begin() + 3, mEvent("4.5", "100", frameOfBeat(4.5), "", "accent"));
    rows[3][tn::Hit] = "true";
    const auto hits = tNA.giveMeShowHitsArray(0, true, false);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0], (std::vector<std::string>{"2", "3.5", "90.5", "1", "0.0"}));
    EXPECT_EQ(hits[1], (std::vector<std::string>{"3", "4.5", "100", "1", "0.0"})) << "its own tempo first";
}

TEST_F(TempoMapHits, BarsAfterAnOddNumberOfEighthsShiftTheGridByHalfABeat) {
    setHits({"5.0", "4.3", "2.5"}, "7/8"); // bars start at 1, 4.5, 8, 11.5
    // 4.3 and 11.3 come 0.2 beat before the bar lines at 4.5 and 11.5 and already take the shift
    // of the bar ahead.
    EXPECT_EQ(tNA.giveMeHitGridOfsts(0, {5.0, 4.3, 2.5, 8.0, 11.3}),
              (std::vector<double>{0.5, 0.5, 0, 0, 0.5}));
    const auto hits = tNA.giveMeShowHitsArray(0, true, false);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0][showhit::Beat], "5.0");
    EXPECT_EQ(hits[0][showhit::Offset], "0.5");
    EXPECT_EQ(hits[0][showhit::Location], "1");
    EXPECT_EQ(hits[1][showhit::Beat], "2.5");

    tNA.isTripletMeterCues[0] = true;
    EXPECT_EQ(tNA.giveMeHitGridOfsts(0, {5.0, 4.3}), (std::vector<double>{0, 0}));
    tNA.isTripletMeterCues[0] = false;
    setHits({"5.0"});
    // Four beats before Mx In at 12 frames each make the 48 frames.
    tNA.pickupEvents[0] = mEvent("-3.0", "120.0", mxInFrame - 48, "4/4", "Pickup Bar");
    EXPECT_EQ(tNA.giveMeHitGridOfsts(0, {-2.5, 1.0, 5.5}), (std::vector<double>{0, 0, 0}));
}

TEST_F(TempoMapHits, WithoutAFrameRateOnlyThePositionDecides) {
    sOTO.tcType = 0;
    rtCl = RelTimeCalcs{};
    setHits({"3.7", "3.2"});
    // 3.7 was too far off at 24 fps. Without a rate no frame limit applies, and it is nearer to
    // 3.5 than to 4.
    EXPECT_EQ(marks(true, false), (std::map<std::string, std::string>{{"3.7", "1"}}));
}

} // namespace
