#include <gtest/gtest.h>

#include "platform/NotificationCenter.h"
#include "state/NotificationNames.h"
#include "state/StateOfTheOnion.h"
#include "timingnotes/TnConformTestReel.h"

namespace tavrine {
namespace {

using namespace tntest;

const std::string kRefusal = "Your timing doesn't work.";

using TnConform = TnConformReel;

TEST_F(TnConform, MxOutMovedBeforeAnInnerHitIsRefusedAndChangesNothing) {
    const auto store = tNA.tnSnapshot();
    const auto rows = sNA.spNtArray;
    // 2450 is a hit: an Mx Out there or earlier would leave it after the cue's end.
    for (int64_t out : {2450, 2400}) {
        EXPECT_EQ(enter(kEdited, 0, 3, editOf(kIn, kSp, out, kOut - out)), kRefusal);
        EXPECT_EQ(tNA.cnfrmEditedQTn(kEdited, 5, 3, editOf(kIn, kSp, out, kOut - out)), kRefusal);
    }
    // The same for an Mx In moved onto a hit.
    EXPECT_EQ(tNA.cnfrmEditedQTn(kEdited, 0, 1, editOf(2150, kSp, kOut, -150)), kRefusal);
    EXPECT_EQ(tNA.tnSnapshot(), store);
    EXPECT_EQ(sNA.spNtArray, rows);
    // An Mx Out just after the hit is fine.
    EXPECT_EQ(enter(kEdited, 0, 3, editOf(kIn, kSp, 2451, kOut - 2451)), "");
}

TEST_F(TnConform, ShiftsThatWouldCarryAFrameBelowZeroAreRefusedWhole) {
    const auto store = tNA.tnSnapshot();
    // The whole cue 2150 frames earlier: its Mx In would stand at -150.
    EXPECT_EQ(tNA.cnfrmRefusal(kEdited, 2, 3, editOf(-150, 150, 450, 2150)), kRefusal);
    // The cue itself fits, but the preceding cue of the reel (Mx In 1000) would not.
    EXPECT_EQ(tNA.cnfrmEditedQTn(kEdited, 6, 3, editOf(900, 1200, 1500, 1100)), kRefusal);
    EXPECT_FALSE(tNA.shiftPrecedingReelQs(kEdited, editOf(0, 0, 0, 1001)));
    EXPECT_FALSE(tNA.shiftTnEventFrames(kEdited, 1, 6, 2151));
    EXPECT_FALSE(tNA.shiftAllTnVersionFrames(-1001)); // cue 1's stored version starts at 1000
    EXPECT_FALSE(tNA.shiftQTnVersionFrames(kEdited, 2001));
    EXPECT_EQ(tNA.tnSnapshot(), store);

    EXPECT_TRUE(tNA.shiftTnEventFrames(kEdited, 1, 2, 150));
    EXPECT_EQ(framesOf(tNA.qsEvntsArraysArray[kEdited]),
              (std::vector<int64_t>{2000, 2000, 2090, 2300, 2320, 2450, 2600}));
    EXPECT_EQ(tNA.newAtfStr, "0002090");
    EXPECT_TRUE(tNA.shiftTnEventFrames(kEdited, 3, 9, 150)); // a range past the end moves nothing
    EXPECT_EQ(framesOf(tNA.qsEvntsArraysArray[kEdited])[3], 2300);
}

TEST_F(TnConform, ReelWalksStopAtTheFirstCueOfAnotherReelAndCommitEachNeighbour) {
    int notices = 0;
    auto token = NotificationCenter::defaultCenter().addObserver(notification::timelineDataDidChange,
                                                                 [&](const Notification&) { ++notices; });
    EXPECT_TRUE(tNA.shiftFollowingReelQs(kEdited, editOf(0, 0, 0, -10)));
    EXPECT_TRUE(tNA.shiftPrecedingReelQs(kEdited, editOf(0, 0, 0, -10)));
    token.remove();
    EXPECT_EQ(notices, 2); // cues 3 and 1; cue 4 of reel 2 ends the walk before cue 5
    EXPECT_EQ(framesOf(tNA.qsEvntsArraysArray[3]), (std::vector<int64_t>{3010, 3510}));
    EXPECT_EQ(tNA.qsEvntsArraysArray[3][0][tn::Timecode], atfCl.backToSmpte(3010));
    EXPECT_EQ(framesOf(tNA.qsEvntsArraysArray[1]), (std::vector<int64_t>{1010, 1210, 1490}));
    EXPECT_EQ(framesOf(tNA.qsEvntsArraysArray[4])[0], 4000);
    EXPECT_EQ(framesOf(tNA.qsEvntsArraysArray[5])[0], 5000);
    EXPECT_EQ(framesOf(tNA.qsEvntsArraysArray[0])[0], 200);
    EXPECT_EQ(tnstore::rowFrame(tNA.pickupEvents[3]), 2998);
    EXPECT_EQ(tnstore::rowFrame(*tNA.tnVersions[3][0].events.begin()), 3010);
    EXPECT_EQ(tNA.tnVersions[3][0].events.front()[tn::Timecode], atfCl.backToSmpte(3010));
}

TEST_F(TnConform, RestOfCueWithAnMxOutChangeStillEndsAtTheNewMxOut) {
    ASSERT_EQ(tNA.cnfrmEditedQTn(kEdited, 1, 3, editOf(kIn, kSp, 2648, -48)), "");
    EXPECT_EQ(framesOf(tNA.qsEvntsArraysArray[kEdited]),
              (std::vector<int64_t>{2000, 2150, 2240, 2300, 2320, 2450, 2648}));
    ASSERT_EQ(tNA.cnfrmEditedQTn(3, 3, 3, {3000, 3000, 3500, 3520, false}), "");
    EXPECT_EQ(framesOf(tNA.qsEvntsArraysArray[3]), (std::vector<int64_t>{3000, 3520}));
}

TEST_F(TnConform, RestOfCueFromASyncPointJustBeforeTheEndSetsTheLastEvent) {
    auto& events = tNA.qsEvntsArraysArray[kEdited];
    events.erase(events.begin() + 4, events.begin() + 6); // the sync hit is now the last inner event
    // The editor's Mx Out follows the sync point; the last event takes it instead of being shifted.
    // (The sync point moved alone, so the undescribed tempo change at 2240 goes with the old map.)
    ASSERT_EQ(tNA.cnfrmEditedQTn(kEdited, 1, 2, editOf(kIn, 2330, 2630, -30)), "");
    EXPECT_EQ(framesOf(events), (std::vector<int64_t>{2000, 2150, 2330, 2630}));
}

TEST_F(TnConform, TheLaterOfTwoHitsAtTheOldSyncFrameIsTheSyncPoint) {
    auto& events = tNA.qsEvntsArraysArray[kEdited];
    events.insert(events.begin() + 3, event(kSp, "T", "second hit"));
    ASSERT_EQ(tNA.cnfrmEditedQTn(kEdited, 0, 2, editOf(kIn, 2310, kOut, -10)), "");
    EXPECT_EQ(framesOf(events), (std::vector<int64_t>{2000, 2150, 2300, 2310, 2320, 2450, 2600}));
    EXPECT_EQ(events[2][tn::Description], "second hit");
    EXPECT_EQ(events[3][tn::Description], "1M02 sync");
}

TEST_F(TnConform, MxOutEarlierDropsInnerMEventsPastIt) {
    // A tempo change after the last hit, past the new Mx Out.
    auto& events = tNA.qsEvntsArraysArray[kEdited];
    events.insert(events.end() - 1, event(2500, "M", "coda", "40", "", "80"));
    ASSERT_EQ(tNA.cnfrmEditedQTn(kEdited, 0, 3, editOf(kIn, kSp, 2480, 120)), "");
    EXPECT_EQ(framesOf(events), (std::vector<int64_t>{2000, 2150, 2240, 2300, 2320, 2450, 2480}));
}

TEST_F(TnConform, ASyncPointAddedOrRemovedDropsTheOtherVersions) {
    auto edit = editOf(kIn, kSp, kOut, 0);
    edit.anchorPresenceChanged = true;
    edit.spJustRemoved = true;
    sOTO.hasTimingNotes = true;
    ASSERT_EQ(enter(kEdited, 0, 0, edit, false), "");
    EXPECT_EQ(framesOf(tNA.qsEvntsArraysArray[kEdited]),
              (std::vector<int64_t>{2000, 2150, 2240, 2320, 2450, 2600}));
    EXPECT_TRUE(tNA.tnVersions[kEdited].empty());
    EXPECT_EQ(tNA.activeTnVersion[kEdited], 0);
}

} // namespace
} // namespace tavrine
