/*
 * Checks that the timing-notes state in the global tNA can be copied, put back and swapped. The
 * fixture gives two cues values that editAll then changes, so a store that restoring forgets shows
 * as a difference. Two routes are covered: saveTnSnapshot with the plain restoreTnSnapshot, which
 * share one copy in the preEdt members, and tnSnapshot values passed to restoreTnSnapshot, which
 * the caller keeps.
 */
#include <gtest/gtest.h>

#include "timingnotes/TnTestCues.h"

namespace tavrine {
namespace {

using tntest::event;

class TnStoreSnapshot : public tntest::TnStoreTest {
protected:
    void SetUp() override {
        TnStoreTest::SetUp();
        tNA.qsEvntsArraysArray = {{event(1000, "M", "a")}, {event(2000, "M", "b")}};
        // Sizes the version stores to the two event lists above, so that index 1 exists when the
        // lines below write to it.
        tNA.sizeTnVersionArrays();
        tNA.tnVersions[1] = {TnVersion{1, {event(2000, "M", "b1")}, std::nullopt, true}};
        tNA.activeTnVersion[1] = 2;
        tNA.tnVersionNames[1] = {{1, "first"}};
        tNA.pickupEvents[0] = event(990, "M", "Pickup Bar");
        tNA.isTripletMeterCues[1] = true;
        tNA.smoothSlopeStates["0_3.0"] = {100, 120, 1};
        tNA.smoothCurvePins["0_3.0"] = {3.5, 4.0};
    }
    // Changes every one of the eight stores.
    static void editAll() {
        tNA.qsEvntsArraysArray[0][0][tn::Description] = "edited";
        tNA.tnVersions[1].clear();
        tNA.activeTnVersion[1] = 0;
        tNA.tnVersionNames[1].clear();
        tNA.pickupEvents.clear();
        tNA.isTripletMeterCues[0] = true;
        tNA.smoothSlopeStates["1_2.0"] = {90, 80, -1};
        tNA.smoothCurvePins.clear();
    }
};

TEST_F(TnStoreSnapshot, RestoreBringsBackAllEightStoresAndASecondRestoreTheEdit) {
    const TnSnapshot before = tNA.tnSnapshot();
    tNA.saveTnSnapshot();
    editAll();
    const TnSnapshot edited = tNA.tnSnapshot();
    ASSERT_NE(edited, before);
    // Restoring exchanges the live state with the saved copy, so the next call brings the edit
    // back instead of repeating this result.
    tNA.restoreTnSnapshot();
    EXPECT_EQ(tNA.tnSnapshot(), before);
    tNA.restoreTnSnapshot();
    EXPECT_EQ(tNA.tnSnapshot(), edited);
}

TEST_F(TnStoreSnapshot, CopiesAreValuesNotViews) {
    tNA.saveTnSnapshot();
    editAll();
    EXPECT_EQ(tNA.preEdtQsEvntsArraysArr[0][0][tn::Description], "a");
    EXPECT_EQ(tNA.preEdtPickupEvents.size(), 1u);
    EXPECT_EQ(tNA.preEdtSmoothCurvePins.at("0_3.0"), (std::vector<double>{3.5, 4.0}));
}

TEST_F(TnStoreSnapshot, VersionCopiesHaveOneEntryPerCue) {
    // Two cues but empty version stores: the copies must still hold an entry for each cue.
    tNA.tnVersions.clear();
    tNA.activeTnVersion.clear();
    tNA.tnVersionNames.clear();
    tNA.saveTnSnapshot();
    EXPECT_EQ(tNA.preEdtTnVersions.size(), 2u);
    EXPECT_EQ(tNA.preEdtActiveTnVersion.size(), 2u);
    EXPECT_EQ(tNA.preEdtTnVersionNames.size(), 2u);
}

TEST_F(TnStoreSnapshot, EachUndoStepKeepsItsOwnCopy) {
    const TnSnapshot first = tNA.tnSnapshot();
    editAll();
    const TnSnapshot second = tNA.tnSnapshot();
    // Made after second was taken, so restoring second brings back "b" here but keeps "edited" on
    // cue 0.
    tNA.qsEvntsArraysArray[1][0][tn::Description] = "second edit";
    // Undo twice: each step restores the state it saved, unlike one shared copy swapped twice.
    tNA.restoreTnSnapshot(second);
    EXPECT_EQ(tNA.qsEvntsArraysArray[1][0][tn::Description], "b");
    EXPECT_EQ(tNA.qsEvntsArraysArray[0][0][tn::Description], "edited");
    tNA.restoreTnSnapshot(first);
    EXPECT_EQ(tNA.tnSnapshot(), first);
}

} // namespace
} // namespace tavrine
