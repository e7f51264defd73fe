/*
 * Pins down the rules around a tempo search: which checked hits count, when a search or an offset
 * search may start, and what closing leaves behind. The rule tests write events, pickup events and
 * triplet flags straight into the shared store tNA, where the index is the cue number, and then
 * ask tSA. The closing test needs a finished run, so it goes through searchCue, searchTempos and
 * slctSrchRslt in that order before it clears.
 */
#include "temposearch/TempoSearchFixture.h"

using namespace tavrine;
using namespace tavrine::srchtest;

namespace {

class TempoSearchChecks : public TempoSearchTest {};

TEST_F(TempoSearchChecks, CountsCheckedPictureHitsInTheRangeWithBothEndsIncluded) {
    TnEventRow checkedM = mRow(1050, "3", "120");
    // mRow writes the hit cell as 0, so the check is set by hand. At 1050 this row lies inside the
    // first range and would raise the count to 3 if the event type were ignored.
    checkedM[tn::Hit] = "1";
    TnEventRow unreadable = hitRow(1060);
    // A frame text that does not parse keeps the row out of the count, even over the wide range 0
    // to 2000.
    unreadable[tn::Frames] = "10x0";
    TnEventRow checkedFirst = mRow(1000, "1", "120");
    checkedFirst[tn::Hit] = "1";
    tNA.qsEvntsArraysArray = {
        {checkedFirst, hitRow(1010), checkedM, unreadable, hitRow(1070, false), hitRow(1100), hitRow(1101)}};
    EXPECT_EQ(tSA.giveMeChkdHitCount(0, 1010, 1100), 2) << "1010 and 1100 count, the M event does not";
    EXPECT_EQ(tSA.giveMeChkdHitCount(0, 1011, 1099), 0);
    EXPECT_EQ(tSA.giveMeChkdHitCount(0, 0, 2000), 3) << "row 0 is not counted only for being row 0";
    EXPECT_EQ(tSA.giveMeChkdHitCount(1, 0, 2000), 0) << "a cue beyond the store";
}

TEST_F(TempoSearchChecks, CueWithOnlyCheckedMEventsHasNoCheckedHits) {
    TnEventRow m1 = mRow(1000, "1", "120"), m2 = mRow(1100, "5", "100");
    m1[tn::Hit] = m2[tn::Hit] = "1";
    tNA.qsEvntsArraysArray = {{m1, m2, hitRow(1200, false)}};
    EXPECT_EQ(tSA.giveMeChkdHitCount(0, 0, 5000), 0);
}

TEST_F(TempoSearchChecks, WholeCueAndSelectedEventsWithAndWithoutPickupBar) {
    tNA.qsEvntsArraysArray = {{mRow(1000, "3", "120"), hitRow(1100)}, {mRow(5000, "1", "120"), hitRow(5100)}};
    tNA.pickupEvents[0] = mRow(990, "1");
    // start is a beat number, not a frame, and is empty when the whole cue is searched; the
    // value_or(0) below serves the failure message alone.
    struct Case {
        int cue;
        bool whole;
        std::optional<double> start;
        bool mEvent;
        bool allowed;
        bool offsets;
    };
    const Case cases[] = {
        {0, true, std::nullopt, false, false, false}, // pickup bar: neither search nor offsets
        {1, true, std::nullopt, false, true, true},   // no pickup bar: both
        {1, false, 4.0, false, false, false},         // a selected T event never starts a search
        {1, false, 4.0, true, true, false},           // an M event later in the cue: no offsets
        {0, false, 2.9995, true, true, false},        // within 0.001 of the first beat
        {0, false, 2.99, true, false, false},         {0, false, 3.0, true, true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tSA.tmpoSrchAllowed(c.cue, c.whole, c.start, c.mEvent), c.allowed)
            << "cue " << c.cue << " start " << c.start.value_or(0);
        EXPECT_EQ(tSA.ofstSrchAllowed(c.cue, c.whole, false), c.offsets) << "cue " << c.cue;
    }
    // Cue 1 is again searched in part, which refused offsets in the table; the last argument alone
    // turns the answer round.
    EXPECT_TRUE(tSA.ofstSrchAllowed(1, false, true)) << "the start is the first event";
}

TEST_F(TempoSearchChecks, TripletMeterCueWithPickupRefusesItsFirstBeatOnlyAboveBeatOne) {
    tNA.qsEvntsArraysArray = {{mRow(1000, "3", "120", "6/8"), hitRow(1100)},
                              {mRow(5000, "1", "120", "6/8"), hitRow(5100)}};
    tNA.pickupEvents[0] = mRow(990, "1");
    tNA.pickupEvents[1] = mRow(4990, "0");
    tNA.isTripletMeterCues[0] = true;
    tNA.isTripletMeterCues[1] = true;
    // Beat 3 is the first beat of cue 0. The preceding test allows that start without the triplet
    // flag; with flag and pickup the start has to lie later, as beat 4 does.
    EXPECT_FALSE(tSA.tmpoSrchAllowed(0, false, 3.0, true));
    EXPECT_TRUE(tSA.tmpoSrchAllowed(0, false, 4.0, true));
    EXPECT_TRUE(tSA.tmpoSrchAllowed(1, false, 1.0, true)) << "the refusal needs a first beat above 1.001";
}

TEST_F(TempoSearchChecks, FirstBeatThatIsNotANumberCountsAsBeatOne) {
    tNA.qsEvntsArraysArray = {{mRow(1000, "x", "120"), hitRow(1100)}};
    tNA.pickupEvents[0] = mRow(990, "1");
    // The text x is read as 1, so 1.0 matches the first beat and 0.5 lies more than the 0.001
    // tolerance below it.
    EXPECT_TRUE(tSA.tmpoSrchAllowed(0, false, 1.0, true));
    EXPECT_FALSE(tSA.tmpoSrchAllowed(0, false, 0.5, true));
}

TEST_F(TempoSearchChecks, ClosingEmptiesTheTablesAndKeepsTheSettings) {
    searchCue({mRow(1000, "1", "120"), hitRow(1024), hitRow(1037), hitRow(1050), hitRow(1200)});
    ASSERT_EQ(tSA.searchTempos({"120", 1, 1, 2, 0, 0}), "");
    ASSERT_TRUE(tSA.slctSrchRslt(true, 0));
    // This is a copy, so the comparison below is with the list as it stood before clearing.
    const auto bestMost = tSA.bestMostHitsArr;
    tSA.clearTmpSrchArrays();
    EXPECT_TRUE(tSA.mostHitsArraysArray.empty());
    EXPECT_TRUE(tSA.leastErrArraysArray.empty());
    EXPECT_TRUE(tSA.mostHitsDsplyArray.empty());
    EXPECT_TRUE(tSA.leastErrDsplyArray.empty());
    EXPECT_TRUE(tNA.srchRsltArray.empty());
    EXPECT_TRUE(tSA.srDsplyArray.empty());
    EXPECT_TRUE(tSA.tmpoBtFrmArray.empty());
    EXPECT_EQ(tSA.bestMostHitsArr, bestMost);
    EXPECT_FALSE(tSA.bestLeastErrArr.empty());
    EXPECT_EQ(tSA.idealTempo, 120.0);
    // Grid type 1 and leeway 1 early, 2 late are the values handed to searchTempos, in that order
    // after the ideal tempo.
    EXPECT_EQ(tSA.gridType, 1);
    EXPECT_EQ(tSA.leewayEarly, 1);
    EXPECT_EQ(tSA.leewayLate, 2);
    EXPECT_FALSE(tSA.slctdVersion.empty());
}

} // namespace
