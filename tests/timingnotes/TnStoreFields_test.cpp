/*
 * Checks the values that the store has after a program-wide reset, and the two constants for
 * thirds.
 */
#include <gtest/gtest.h>

#include "timingnotes/TimingNotesArrays.h"

namespace tavrine {
namespace {

TEST(TnStoreFields, AFreshStoreIsEmptyWithUnsetBeatAndTempo) {
    // Some fields are changed first, so the checks show what the reset does and not what the store
    // held at start-up.
    tNA.beat = 3;
    tNA.qsEvntsArraysArray.push_back({});
    tNA.pickupEvents[0] = TnEventRow(tn::CellCount);
    resetProgramWide();
    EXPECT_EQ(tNA.beat, -1.0);
    EXPECT_EQ(tNA.tempo, -1.0);
    EXPECT_EQ(tNA.frPsec, 0.0);
    EXPECT_EQ(tNA.picEdtType, 0);
    EXPECT_TRUE(tNA.qsEvntsArraysArray.empty());
    EXPECT_TRUE(tNA.pickupEvents.empty());
    EXPECT_TRUE(tNA.tnVersions.empty());
    EXPECT_FALSE(tNA.pendingTempoCalcParams.has_value());
    EXPECT_EQ(tNA.tnDelegate, nullptr);
}

TEST(TnStoreFields, ThirdsAreTheNearestDoubles) {
    EXPECT_EQ(oneThird, 1.0 / 3.0);
    EXPECT_EQ(twoThirds, 2.0 / 3.0);
}

} // namespace
} // namespace tavrine
