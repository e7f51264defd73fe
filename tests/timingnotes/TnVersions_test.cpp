/*
 * Checks adding, selecting, deleting and naming versions of a cue, and how stored versions follow
 * changes to the cue. The live version lies in qsEvntsArraysArray, with its pickup and triplet
 * flag in their own stores, while the others wait in tnVersions; activeTnVersion holds the live
 * number, or 0 for a cue without versions. Selecting swaps the two places, and a version with
 * another Mx In can move its cue to a new index, taking the stores along. The last fixture adds a
 * recording service and tests conformTnVersions, which shifts, fits or drops stored versions when
 * the cue's times change.
 */
#include <gtest/gtest.h>

#include <climits>

#include "timingnotes/TnStoreServices.h"
#include "timingnotes/TnTestCues.h"

namespace tavrine {
namespace {

using tntest::event;

class TnVersions : public tntest::TnStoreTest {
protected:
    void SetUp() override {
        TnStoreTest::SetUp();
        // The cue list must be set before makeAllDefaultTn, which builds the events from it: one
        // at 1000 and one at 1480 here, as the cue has no sync point.
        setCues({{1000, 1480, {}, "1M01"}});
        tNA.makeAllDefaultTn();
    }
    static std::vector<int> storedNumbers(int q) {
        std::vector<int> numbers;
        for (const auto& v : tNA.tnVersions[q])
            numbers.push_back(v.number);
        return numbers;
    }
};

TEST_F(TnVersions, LabelsAndNames) {
    EXPECT_EQ(TimingNotesArrays::tnVersionLabel(3), "v.3");
    tNA.setTnVersionName(0, 2, "  Director's cut\n");
    EXPECT_EQ(tNA.tnVersionName(0, 2), "Director's cut");
    // The bytes C2 A0 are a no-break space in UTF-8, which has to count as blank too; without a
    // name, tnVersionName falls back to the label.
    tNA.setTnVersionName(0, 2, " \n\t \xC2\xA0"); // blanks only remove the name
    EXPECT_EQ(tNA.tnVersionName(0, 2), "v.2");
    EXPECT_EQ(tNA.tnVersionName(9, 4), "v.4"); // a cue outside the store
}

TEST_F(TnVersions, AddingTwiceStoresOneAndTwoAndMakesThreeLive) {
    EXPECT_EQ(tNA.nextTnVersionNumber(0), 1);
    EXPECT_TRUE(tNA.tnVersionNumbers(0).empty());
    // The first add stores the present state as 1 and goes on live as 2; the return value is the
    // new live number, or 0 when the cue does not exist.
    EXPECT_EQ(tNA.addTnVersion(0), 2);
    EXPECT_EQ(tNA.addTnVersion(0), 3);
    EXPECT_EQ(storedNumbers(0), (std::vector<int>{1, 2}));
    EXPECT_EQ(tNA.activeTnVersion[0], 3);
    EXPECT_EQ(tNA.tnVersionNumbers(0), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(tNA.tnVersions[0][0].events, tNA.qsEvntsArraysArray[0]);
    EXPECT_EQ(tNA.addTnVersion(5), 0);
}

TEST_F(TnVersions, AddingCopiesPickupAndTripletFlag) {
    tNA.pickupEvents[0] = event(990, "M", "Pickup Bar", "0.5");
    tNA.isTripletMeterCues[0] = true;
    tNA.addTnVersion(0);
    ASSERT_TRUE(tNA.tnVersions[0][0].pickup.has_value());
    EXPECT_EQ((*tNA.tnVersions[0][0].pickup)[tn::Description], "Pickup Bar");
    EXPECT_TRUE(tNA.tnVersions[0][0].isTriplet);
}

TEST_F(TnVersions, SelectingSwapsTheLiveVersionIntoTheChosenPlace) {
    tNA.addTnVersion(0);
    tNA.addTnVersion(0); // stored [1, 2], live 3
    tNA.qsEvntsArraysArray[0][1][tn::Description] = "live 3";
    tNA.isTripletMeterCues[0] = true;
    EXPECT_FALSE(tNA.selectTnVersion(0, 3)); // the live one
    EXPECT_FALSE(tNA.selectTnVersion(0, 7)); // not stored
    // Version 3 takes the place that 1 leaves, so [1, 2] becomes [3, 2] and the other version
    // keeps its place. Version 1 was stored without the triplet flag, so the cue's entry is
    // erased, not set to false.
    EXPECT_TRUE(tNA.selectTnVersion(0, 1));
    EXPECT_EQ(storedNumbers(0), (std::vector<int>{3, 2}));
    EXPECT_EQ(tNA.activeTnVersion[0], 1);
    EXPECT_EQ(tNA.tnVersions[0][0].events[1][tn::Description], "live 3");
    EXPECT_TRUE(tNA.tnVersions[0][0].isTriplet);
    EXPECT_EQ(tNA.isTripletMeterCues.count(0), 0u);
    EXPECT_EQ(tNA.qsEvntsArraysArray[0][1][tn::Description], "1M01 out");
}

TEST_F(TnVersions, DeletingTheLivePromotesTheHighestUntilNoneIsLeft) {
    tNA.activeTnVersion[0] = 5;
    tNA.tnVersions[0] = {TnVersion{4, {event(1000, "M", "four")}, std::nullopt, false},
                         TnVersion{2, {event(1000, "M", "two")}, std::nullopt, false}};
    tNA.setTnVersionName(0, 5, "five");
    tNA.setTnVersionName(0, 2, "two");
    // Promotes by number, not by place: 4 is first in the list and 2 is last.
    EXPECT_TRUE(tNA.deleteActiveTnVersion(0));
    EXPECT_EQ(tNA.activeTnVersion[0], 4);
    EXPECT_EQ(storedNumbers(0), (std::vector<int>{2}));
    EXPECT_EQ(tNA.qsEvntsArraysArray[0][0][tn::Description], "four");
    EXPECT_EQ(tNA.tnVersionNames[0].count(5), 0u);
    // Promoting 2 empties the store, so the cue goes back to having no versions: live number 0 and
    // no names, even though 2 had one. Its events stay live.
    EXPECT_TRUE(tNA.deleteActiveTnVersion(0));
    EXPECT_EQ(tNA.activeTnVersion[0], 0);
    EXPECT_TRUE(tNA.tnVersions[0].empty());
    EXPECT_TRUE(tNA.tnVersionNames[0].empty());
    EXPECT_EQ(tNA.qsEvntsArraysArray[0][0][tn::Description], "two");
    EXPECT_FALSE(tNA.deleteActiveTnVersion(0));
}

TEST_F(TnVersions, OmittedFieldsAndSubtitle) {
    using Sets = std::pair<std::set<std::string>, std::set<std::string>>;
    EXPECT_EQ(tNA.tnVersionOmittedFields(0), (Sets{{"TN Version"}, {"TN Version"}}));
    EXPECT_EQ(tNA.cueIdWithTnVersion(0), "1M01");
    tNA.addTnVersion(0);
    EXPECT_EQ(tNA.tnVersionOmittedFields(0), (Sets{{"TN Version"}, {}}));
    EXPECT_EQ(tNA.cueIdWithTnVersion(0), "1M01 - v.2");
    tNA.setTnVersionName(0, 2, "Alt");
    EXPECT_EQ(tNA.cueIdWithTnVersion(0), "1M01 - Alt");
    EXPECT_EQ(tNA.activeTnVersionName(0), "Alt");
    tNA.thisQid = "9M99";
    EXPECT_EQ(tNA.cueIdWithTnVersion(4), "9M99");
}

TEST_F(TnVersions, NoNumberPastTheTopOfTheRange) {
    // One more would overflow int, so nextTnVersionNumber answers 0 and addTnVersion must leave
    // the stores untouched.
    tNA.activeTnVersion[0] = INT_MAX;
    tNA.tnVersions[0] = {TnVersion{1, {}, std::nullopt, false}};
    EXPECT_EQ(tNA.nextTnVersionNumber(0), 0);
    EXPECT_EQ(tNA.addTnVersion(0), 0);
    EXPECT_EQ(tNA.tnVersions[0].size(), 1u);
    EXPECT_EQ(tNA.activeTnVersion[0], INT_MAX);
}

TEST_F(TnVersions, DescriptionsFollowTheCueInEveryVersion) {
    setCues({{1000, 1480, 1240, "1M01"}});
    tNA.makeAllDefaultTn();
    tNA.addTnVersion(0);
    auto& cueRow = sNA.spNtArray[0];
    cueRow[cue::InDescription] = "new in";
    cueRow[cue::OutDescription] = "new out";
    cueRow[cue::SpDescription] = "new sync";
    // This label differs from the cue's old text; it has to survive the sync, while the sync event
    // of the same version still gets its new text.
    tNA.tnVersions[0][0].events[0][tn::Description] = "tmpoBt 1.00";
    tNA.syncTnDscrptsWithCue(0);
    const auto& live = tNA.qsEvntsArraysArray[0];
    EXPECT_EQ(live[0][tn::Description], "new in");
    EXPECT_EQ(live[1][tn::Description], "new sync");
    EXPECT_EQ(live[2][tn::Description], "new out");
    const auto& stored = tNA.tnVersions[0][0].events;
    EXPECT_EQ(stored[0][tn::Description], "tmpoBt 1.00");
    EXPECT_EQ(stored[1][tn::Description], "new sync");
    // A single event is left as it is.
    tNA.qsEvntsArraysArray[0] = {event(1000, "M", "alone")};
    tNA.syncTnDscrptsWithCue(0);
    EXPECT_EQ(tNA.qsEvntsArraysArray[0][0][tn::Description], "alone");
}

TEST_F(TnVersions, PictureEditTypesReachTheStoredVersions) {
    tNA.addTnVersion(0);
    tNA.tnVersions[0][0].events.push_back(event(1300, "T"));
    tNA.qsEvntsArraysArray[0][0][tn::PicEdtType] = "4";
    tNA.qsEvntsArraysArray[0][1][tn::PicEdtType] = "2"; // Mx Out at 1480
    tNA.syncPicEdtTypesToTnVersions(0);
    const auto& stored = tNA.tnVersions[0][0].events;
    EXPECT_EQ(stored[0][tn::PicEdtType], "4");
    EXPECT_EQ(stored[1][tn::PicEdtType], "2");
    EXPECT_EQ(stored[2][tn::PicEdtType], "0"); // no live T event at 1300
}

TEST_F(TnVersions, SelectingAVersionThatMovesMxInResortsTheCueList) {
    setCues({{1000, 1480, {}, "1M01"}, {2000, 2480, {}, "1M02"}});
    tNA.makeAllDefaultTn();
    tNA.addTnVersion(0); // stored 1, live 2
    // The live version 2 of 1M01 is moved after 1M02.
    tNA.qsEvntsArraysArray[0] = {event(3000, "M", "1M01 in"), event(3480, "T", "1M01 out")};
    EXPECT_TRUE(tNA.selectTnVersion(0, 1)); // back to Mx In 1000: no move
    EXPECT_EQ(sNA.spNtArray[0][cue::CueId], "1M01");
    // Version 2 starts at 3000, after 1M02 at 2000, so the cue moves from index 0 to 1 and its
    // version stores move with it. The index passed in then names 1M02, so a caller must not go on
    // using it for the same cue.
    EXPECT_TRUE(tNA.selectTnVersion(0, 2));
    ASSERT_EQ(sNA.spNtArray[1][cue::CueId], "1M01");
    EXPECT_EQ(sNA.spNtArray[1][cue::MxInFrames], "0003000");
    EXPECT_EQ(tNA.qsEvntsArraysArray[1][0][tn::Frames], "0003000");
    EXPECT_EQ(tNA.activeTnVersion[1], 2);
    EXPECT_EQ(tNA.activeTnVersion[0], 0);
    EXPECT_EQ(tNA.qsEvntsArraysArray[0][0][tn::Description], "1M02 in");
}

TEST_F(TnVersions, DeletingTheLiveVersionClosesTheVersionsOfTheCueEvenWhenItMoves) {
    setCues({{1000, 1480, {}, "1M01"}, {2000, 2480, {}, "1M02"}});
    tNA.makeAllDefaultTn();
    // 1M01's only stored version starts after 1M02; promoting it moves the cue to index 1.
    tNA.tnVersions[0] = {
        TnVersion{1, {event(3000, "M", "1M01 in"), event(3480, "T", "1M01 out")}, std::nullopt, false}};
    tNA.activeTnVersion[0] = 2;
    tNA.setTnVersionName(0, 1, "Early");
    // The cue moves while its last version is promoted, so closing its versions must use index 1;
    // clearing at the old index 0 would leave the name Early behind.
    EXPECT_TRUE(tNA.deleteActiveTnVersion(0));
    ASSERT_EQ(sNA.spNtArray[1][cue::CueId], "1M01");
    EXPECT_EQ(tNA.qsEvntsArraysArray[1][0][tn::Frames], "0003000");
    EXPECT_EQ(tNA.activeTnVersion, (std::vector<int>{0, 0}));
    EXPECT_TRUE(tNA.tnVersions[1].empty());
    EXPECT_TRUE(tNA.tnVersionNames[1].empty());
    EXPECT_FALSE(tNA.hasTnVersions(1));
}

TEST_F(TnVersions, LiveVersionOfACueOutsideTheStoreIsEmptyAndCannotBeReplaced) {
    const auto before = tNA.tnSnapshot();
    EXPECT_EQ(tNA.liveTnVersion(4), TnVersion{});
    EXPECT_EQ(tNA.liveTnVersion(-1), TnVersion{});
    tNA.makeTnVersionLive(4, TnVersion{7, {event(5, "M")}, std::nullopt, true});
    tNA.makeTnVersionLive(-1, TnVersion{7, {event(5, "M")}, std::nullopt, true});
    EXPECT_EQ(tNA.tnSnapshot(), before);
}

TEST_F(TnVersions, RemovingACueMovesLaterCuesDown) {
    setCues({{1000, 1100, {}, "1M01"},
             {2000, 2100, {}, "1M02"},
             {3000, 3100, {}, "1M03"},
             {4000, 4100, {}, "1M04"},
             {5000, 5100, {}, "1M05"}});
    tNA.makeAllDefaultTn();
    // Cues 1, 2 and 4 lie before, at and after the removed one. The step value is the old index,
    // so a slope entry still shows its origin after its key changes: 4_3.0 becomes 3_3.0 with step
    // 4, and the entry of cue 2 is gone.
    for (int q : {1, 2, 4}) {
        tNA.pickupEvents[q] = event(q * 1000 + 990, "M", "pickup " + text::integer(q));
        tNA.smoothSlopeStates[text::integer(q) + "_3.0"] = {90, 120, q};
    }
    tNA.isTripletMeterCues[4] = true;
    tNA.addTnVersion(4);
    tNA.removeCueTn(2);
    ASSERT_EQ(tNA.qsEvntsArraysArray.size(), 4u);
    EXPECT_EQ(tNA.qsEvntsArraysArray[2][0][tn::Description], "1M04 in");
    EXPECT_EQ(tNA.pickupEvents.size(), 2u);
    EXPECT_EQ(tNA.pickupEvents.at(1)[tn::Description], "pickup 1");
    EXPECT_EQ(tNA.pickupEvents.at(3)[tn::Description], "pickup 4");
    EXPECT_EQ(tNA.isTripletMeterCues, (std::map<int, bool>{{3, true}}));
    EXPECT_EQ(tNA.activeTnVersion, (std::vector<int>{0, 0, 0, 2}));
    EXPECT_EQ(tNA.smoothSlopeStates.size(), 2u);
    EXPECT_EQ(tNA.smoothSlopeStates.at("1_3.0").step, 1);
    EXPECT_EQ(tNA.smoothSlopeStates.at("3_3.0").step, 4);
    tNA.removeCueTn(9); // nothing
    EXPECT_EQ(tNA.qsEvntsArraysArray.size(), 4u);
}

// Records the cue index of each syncTnVersionItem call. The tests below expect one call per
// conform that drops a stored version and none when versions are just shifted or fitted.
class CountingServices : public TnStoreServices {
public:
    bool syncTnVersionItem(int q) override {
        synced.push_back(q);
        return true;
    }
    std::vector<int> synced;
};

class TnVersionsConform : public TnVersions {
protected:
    void SetUp() override {
        TnVersions::SetUp();
        setTnStoreServices(&services_);
        tNA.qsEvntsArraysArray[0] = {event(1000, "M", "in", "1", "4/4", "120"),
                                     event(1200, "M", "", "5", "", "90"), event(1300, "T", "hit"),
                                     event(1480, "T", "out")};
        tNA.addTnVersion(0); // stored 1, live 2
    }
    void TearDown() override {
        // The store holds a pointer to services_, a member of this fixture, so it must be taken
        // back before the fixture is destroyed.
        setTnStoreServices(nullptr);
        TnVersions::TearDown();
    }
    CountingServices services_;
};

TEST_F(TnVersionsConform, AnMxInMoveShiftsEveryStoredVersion) {
    // The braces give Mx In before and after, Mx Out before and after, and whether a sync point
    // was added. Both ends move by 24 frames, so the stored events do too: 1000 to 1024 and 1480
    // to 1504.
    tNA.conformTnVersions(0, true, {1000, 1024, 1480, 1504, false});
    const auto& v = tNA.tnVersions[0].at(0);
    EXPECT_EQ(v.events[0][tn::Frames], "0001024");
    EXPECT_EQ(v.events[0][tn::Timecode], atfCl.backToSmpte(1024));
    EXPECT_EQ(v.events[3][tn::Frames], "0001504");
    EXPECT_TRUE(services_.synced.empty());
}

TEST_F(TnVersionsConform, AFrameCountAtTheEndOfTheRangeIsNotShiftedPastIt) {
    TnVersion damaged{1, {event(1000, "M", "in"), event(1480, "T", "out")}, std::nullopt, false};
    // The largest int64_t: adding 24 would overflow, so this cell is kept while the other event
    // still shifts from 1000 to 1024.
    damaged.events[1][tn::Frames] = "9223372036854775807";
    const auto shifted = TimingNotesArrays::shiftTnVersion(damaged, 24);
    EXPECT_EQ(shifted.events[0][tn::Frames], "0001024");
    EXPECT_EQ(shifted.events[1][tn::Frames], "9223372036854775807");
}

TEST_F(TnVersionsConform, AnMxOutMoveFitsOrDropsEachStoredVersion) {
    tNA.tnVersions[0].push_back(
        TnVersion{3, {event(1000, "M"), event(1400, "T"), event(1480, "T")}, std::nullopt, false});
    // Mx In stays and Mx Out goes from 1480 to 1350. Version 1 has its last inner event at 1300,
    // so its end row moves to 1350 and its relative time is reckoned anew.
    tNA.conformTnVersions(0, true, {1000, 1000, 1480, 1350, false});
    ASSERT_EQ(tNA.tnVersions[0].size(), 1u); // version 3 has a hit at 1400, past the new Mx Out
    const auto& fitted = tNA.tnVersions[0][0].events;
    ASSERT_EQ(fitted.size(), 4u); // the M event at 1200 stays, it lies before 1350
    EXPECT_EQ(fitted.back()[tn::Frames], "0001350");
    EXPECT_EQ(fitted.back()[tn::RelTime], rtCl.giveMeRelT(1000, 1350));
    EXPECT_EQ(services_.synced, (std::vector<int>{0}));
}

TEST_F(TnVersionsConform, AnEarlierMxOutDropsInnerMEventsPastIt) {
    tNA.tnVersions[0] = {TnVersion{1,
                                   {event(1000, "M", "in", "1", "4/4", "120"), event(1100, "T", "hit"),
                                    event(1300, "M", "", "9", "", "90"), event(1480, "T", "out")},
                                   std::nullopt,
                                   false}};
    // The M event at 1300 lies past the new Mx Out at 1200 and is removed, leaving three rows. A T
    // event past it would cost the whole version, but the hit at 1100 lies before it.
    tNA.conformTnVersions(0, true, {1000, 1000, 1480, 1200, false});
    ASSERT_EQ(tNA.tnVersions[0].size(), 1u);
    const auto& events = tNA.tnVersions[0][0].events;
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1][tn::Description], "hit");
    EXPECT_EQ(events[2][tn::Frames], "0001200");
    EXPECT_TRUE(services_.synced.empty()); // no version was dropped
}

TEST_F(TnVersionsConform, ASyncPointAddedOrATempoMapResetDropsStoredVersions) {
    tNA.conformTnVersions(0, true, {1000, 1000, 1480, 1480, true});
    EXPECT_TRUE(tNA.tnVersions[0].empty());
    EXPECT_EQ(tNA.activeTnVersion[0], 0);
    tNA.addTnVersion(0);
    // With false as the second argument, the move from 1000 to 1010 drops the versions instead of
    // shifting them by 10.
    tNA.conformTnVersions(0, false, {1000, 1010, 1480, 1480, false});
    EXPECT_TRUE(tNA.tnVersions[0].empty());
    EXPECT_EQ(tNA.activeTnVersion[0], 0);
    EXPECT_EQ(services_.synced, (std::vector<int>{0, 0}));
    EXPECT_EQ(tNA.qsEvntsArraysArray[0].size(), 4u); // the live events stay
}

} // namespace
} // namespace tavrine
