/*
 * Checks the starting events of a cue: an in and an out, with a sync event as well when the cue
 * has a sync point. makeAllDefaultTn clears the store and commits a list for each cue in sNA,
 * while addMissingDefaultTn adds lists for cues that have none and keeps the others. Both read the
 * cue rows and write the event count back to them, so the tests set the cue list first and then
 * compare tNA, sNA and sOTO.
 */
#include <gtest/gtest.h>

#include "platform/NotificationCenter.h"
#include "timingnotes/TnTestCues.h"

namespace tavrine {
namespace {

class TnStoreDefaults : public tntest::TnStoreTest {};

TEST_F(TnStoreDefaults, EveryCueGetsItsDefaultEventsAndCount) {
    struct Case {
        std::string hasSp;
        size_t wantEvents;
    };
    // The exact text yesSp is needed for the third event; other spellings and an empty flag give
    // just the in and the out.
    const Case cases[] = {{"noSp", 2}, {"yesSp", 3}, {"YesSp", 2}, {"yessp", 2}, {"", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE("sync flag '" + c.hasSp + "'");
        // Each case starts from a program-wide reset, so the timecode type and then the frame rate
        // are set again before the cues.
        resetProgramWide();
        sOTO.tcType = tntest::kCode24;
        rtCl.setFrPsec();
        setCues({{1000, 1480, 1240, "1M01"}});
        // The cue is made with a sync frame and its flag is overwritten afterwards, so 1240 is
        // given in each case and the flag alone decides.
        sNA.spNtArray[0][cue::HasSp] = c.hasSp;
        tNA.makeAllDefaultTn();
        ASSERT_EQ(tNA.qsEvntsArraysArray.size(), 1u);
        EXPECT_EQ(tNA.qsEvntsArraysArray[0].size(), c.wantEvents);
        EXPECT_EQ(sNA.spNtArray[0][cue::EventCount], text::integer(static_cast<int64_t>(c.wantEvents)));
        EXPECT_TRUE(sOTO.hasTimingNotes);
    }
}

TEST_F(TnStoreDefaults, DefaultEventsCarryTheCueTextsAndNoPictureEdit) {
    setCues({{1000, 1480, 1240, "1M01"}});
    tNA.picEdtType = 3; // left behind by the event sheet
    tNA.makeAllDefaultTn();
    const auto& rows = tNA.qsEvntsArraysArray[0];
    ASSERT_EQ(rows.size(), 3u);
    const TnEventRow wantIn{"0001000",
                            atfCl.backToSmpte(1000),
                            rtCl.giveMeRelT(1000, 1000),
                            "0",
                            "1M01 in",
                            "1",
                            "4/4",
                            "120",
                            "0",
                            "M"};
    EXPECT_EQ(rows[0], wantIn);
    EXPECT_EQ(rows[1][tn::Frames], "0001240");
    EXPECT_EQ(rows[1][tn::Description], "1M01 sync");
    EXPECT_EQ(rows[1][tn::Type], "T");
    EXPECT_EQ(rows[2][tn::Frames], "0001480");
    EXPECT_EQ(rows[2][tn::Description], "1M01 out");
    for (const auto& row : rows)
        EXPECT_EQ(row[tn::PicEdtType], "0");
    // The last row of the file array carries the last cue's count.
    EXPECT_EQ(sOTO.fileArray.back()[cue::EventCount], "3");
}

TEST_F(TnStoreDefaults, TEventBeatsFollowFromTheirFramesAtTheDefaultTempo) {
    // 24 fps, 120 beats per minute from beat 1 at Mx In: 480 frames are 20 seconds, 40 beats.
    setCues({{1000, 1480, 1012, "1M01"}});
    tNA.makeAllDefaultTn();
    const auto& rows = tNA.qsEvntsArraysArray[0];
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][tn::Beat], "1");
    // 12 frames at 24 fps are half a second, one beat at 120, so the sync falls on 1 + 1. The M
    // event above keeps its plain text 1, while T beats are written with two decimals.
    EXPECT_EQ(rows[1][tn::Beat], "2.00");
    EXPECT_EQ(rows[2][tn::Beat], "41.00");
    // The display rows of the commit show the synchronised beats.
    EXPECT_EQ(tNA.tnDsplyArray[2][tnd::Beat].string(), "41.00");
}

TEST_F(TnStoreDefaults, MakingDefaultsStartsFromAnEmptyStore) {
    setCues({{1000, 1480, {}, "1M01"}, {2000, 2480, {}, "1M02"}});
    // Each kind of state gets a leftover, in a store of one list for two cues, so whatever the
    // call failed to clear would show below.
    tNA.qsEvntsArraysArray = {{tntest::event(5, "M", "left over")}};
    tNA.pickupEvents[0] = tntest::event(1, "M", "old pickup");
    tNA.tnVersions = {{TnVersion{1, {}, std::nullopt, false}}};
    tNA.activeTnVersion = {2};
    tNA.makeAllDefaultTn();
    ASSERT_EQ(tNA.qsEvntsArraysArray.size(), 2u);
    EXPECT_EQ(tNA.qsEvntsArraysArray[0][0][tn::Description], "1M01 in");
    EXPECT_EQ(tNA.qsEvntsArraysArray[1][0][tn::Description], "1M02 in");
    EXPECT_TRUE(tNA.pickupEvents.empty());
    EXPECT_EQ(tNA.activeTnVersion, (std::vector<int>{0, 0}));
    EXPECT_TRUE(tNA.tnVersions[0].empty());
}

TEST_F(TnStoreDefaults, EachCueIsCommittedOnceWithItsIndex) {
    setCues({{1000, 1480, {}, "1M01"}, {2000, 2480, {}, "1M02"}});
    std::vector<int64_t> indices;
    auto token = NotificationCenter::defaultCenter().addObserver(
        "timelineDataDidChange", [&](const Notification& n) { indices.push_back(*n.intValue("cueIndex")); });
    tNA.makeAllDefaultTn();
    // Two posts and no more: making the defaults adds no notice of its own for the store as a
    // whole.
    EXPECT_EQ(indices, (std::vector<int64_t>{0, 1}));
}

TEST_F(TnStoreDefaults, MissingDefaultsNeedTimingNotes) {
    setCues({{1000, 1480, {}, "1M01"}});
    // makeAllDefaultTn, which sets hasTimingNotes, has not run, so the call adds nothing although
    // the cue has no list.
    EXPECT_FALSE(tNA.addMissingDefaultTn());
    EXPECT_TRUE(tNA.qsEvntsArraysArray.empty());
}

TEST_F(TnStoreDefaults, CoveredCuesLeaveEverythingAlone) {
    setCues({{1000, 1480, {}, "1M01"}});
    tNA.makeAllDefaultTn();
    // A marker that any rewrite of the file array would destroy; it survives because a call with
    // nothing to add does not write the cue rows back.
    sOTO.fileArray = {{"sentinel"}};
    EXPECT_FALSE(tNA.addMissingDefaultTn());
    EXPECT_EQ(sOTO.fileArray, (std::vector<std::vector<std::string>>{{"sentinel"}}));
}

TEST_F(TnStoreDefaults, ACueAddedInTheMiddleGetsItsListAtItsPlace) {
    setCues({{1000, 1480, {}, "1M01"}, {3000, 3480, {}, "1M03"}});
    tNA.makeAllDefaultTn();
    // Pickup rows are keyed by list index, so this one has to move from 1 to 2 when a list is
    // inserted before it.
    tNA.pickupEvents[1] = tntest::event(2990, "M", "pickup of 1M03");
    sNA.spNtArray.insert(sNA.spNtArray.begin() + 1, tntest::cueRow({2000, 2480, 2240, "1M02"}));
    std::vector<int64_t> committed;
    // Observing starts after the defaults are made, so their two posts are not counted.
    auto token =
        NotificationCenter::defaultCenter().addObserver("timelineDataDidChange", [&](const Notification& n) {
            committed.push_back(*n.intValue("cueIndex"));
        });
    EXPECT_TRUE(tNA.addMissingDefaultTn());
    EXPECT_EQ(committed, (std::vector<int64_t>{1})) << "only the new cue, once, at its place";
    ASSERT_EQ(tNA.qsEvntsArraysArray.size(), 3u);
    EXPECT_EQ(tNA.qsEvntsArraysArray[1][0][tn::Description], "1M02 in");
    EXPECT_EQ(tNA.qsEvntsArraysArray[2][0][tn::Description], "1M03 in");
    EXPECT_EQ(tNA.pickupEvents.at(2)[tn::Description], "pickup of 1M03");
    EXPECT_EQ(sNA.spNtArray[1][cue::EventCount], "3");
    EXPECT_EQ(tNA.tnVersions.size(), 3u);
}

TEST_F(TnStoreDefaults, TwoCuesAtTheSameMxInEachGetAList) {
    setCues({{1000, 1480, {}, "1M01"}});
    tNA.makeAllDefaultTn();
    // Both cues start at 1000, so a list that begins on a cue's frame does not prove that this cue
    // is covered. The out at 1960 shows that the new list came from the second row.
    sNA.spNtArray.push_back(tntest::cueRow({1000, 1960, {}, "1M02"}));
    EXPECT_TRUE(tNA.addMissingDefaultTn());
    ASSERT_EQ(tNA.qsEvntsArraysArray.size(), 2u);
    EXPECT_EQ(tNA.qsEvntsArraysArray[0][0][tn::Description], "1M01 in");
    EXPECT_EQ(tNA.qsEvntsArraysArray[1][0][tn::Description], "1M02 in");
    EXPECT_EQ(tNA.qsEvntsArraysArray[1][1][tn::Frames], "0001960");
}

TEST_F(TnStoreDefaults, ACueOutsideTheListHasNoDefaultEvents) {
    setCues({{1000, 1480, {}, "1M01"}});
    // Index 1 is just past the only cue and -1 is below the first; both give an empty list.
    EXPECT_TRUE(tNA.defaultTnEvents(1).empty());
    EXPECT_TRUE(tNA.defaultTnEvents(-1).empty());
    EXPECT_EQ(tNA.defaultTnEvents(0).size(), 2u);
}

} // namespace
} // namespace tavrine
