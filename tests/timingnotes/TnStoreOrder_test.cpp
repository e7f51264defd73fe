/*
 * Checks that event lists stand in order of their first frames and that the state kept for each
 * cue moves with its list. That state sits in vectors by index, in maps by index and in maps whose
 * text keys begin with the index, so one move has to carry all of them alike. sortTnCues orders
 * the store by itself, sNA.sortSpNtArray carries it along with the cue rows, and refreshAllTnCues
 * rewrites row texts and leaves the lists in order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "timingnotes/TnTestCues.h"

namespace tavrine {
namespace {

using tntest::event;

class TnStoreOrder : public tntest::TnStoreTest {
protected:
    // Gives the list at `index` the cue "name" starting at `frame`, with every kind of per-cue state
    // marked by the name, so that the test can see where each piece went.
    static void placeCue(int index, const std::string& name, int64_t frame) {
        // Indexing a vector does not grow it, so the lists and the version arrays must already
        // reach this index.
        tNA.qsEvntsArraysArray[index] = {event(frame, "M", name), event(frame + 100, "T", name + " out")};
        tNA.pickupEvents[index] = event(frame - 10, "M", name + " pickup");
        if (name != "B") // a false flag is stored as no entry
            tNA.isTripletMeterCues[index] = true;
        tNA.tnVersions[index] = {TnVersion{1, {event(frame, "M", name + " v1")}, std::nullopt, false}};
        tNA.activeTnVersion[index] = 2;
        tNA.tnVersionNames[index] = {{2, name + " live"}};
        // For index 2 the key is 2_5.0. The start frame serves as the marker here, since these
        // values are numbers and cannot hold the name; it is looked up again as originalEndBpm.
        tNA.smoothSlopeStates[text::integer(index) + "_5.0"] = {100, static_cast<double>(frame), index};
        tNA.smoothCurvePins[text::integer(index) + "_5.0"] = {static_cast<double>(frame)};
    }

    // Reads through at(), so a missing entry throws and fails the test, where operator[] on a map
    // would quietly create it.
    static void expectCueAt(int index, const std::string& name, int64_t frame) {
        SCOPED_TRACE("cue " + name + " at " + std::to_string(index));
        const std::string key = text::integer(index) + "_5.0";
        ASSERT_EQ(tNA.qsEvntsArraysArray.at(index).at(0)[tn::Description], name);
        EXPECT_EQ(tNA.pickupEvents.at(index)[tn::Description], name + " pickup");
        EXPECT_EQ(tNA.isTripletMeterCues.count(index), name == "B" ? 0u : 1u);
        EXPECT_EQ(tNA.tnVersions.at(index).at(0).events[0][tn::Description], name + " v1");
        EXPECT_EQ(tNA.activeTnVersion.at(index), 2);
        EXPECT_EQ(tNA.tnVersionNames.at(index).at(2), name + " live");
        EXPECT_EQ(tNA.smoothSlopeStates.at(key).originalEndBpm, static_cast<double>(frame));
        EXPECT_EQ(tNA.smoothCurvePins.at(key), std::vector<double>{static_cast<double>(frame)});
    }
};

TEST_F(TnStoreOrder, ThreeCuesInEveryOrderMoveAllTheirStateWithThem) {
    // Names and frames run in parallel and by rising frame, so after a sort cue c belongs at index
    // c.
    const std::array<std::string, 3> names{"A", "B", "C"};
    const std::array<int64_t, 3> frames{1000, 2000, 3000};
    std::array<int, 3> placement{0, 1, 2}; // placement[k]: the cue whose list stands at index k
    do {
        SCOPED_TRACE(names[placement[0]] + names[placement[1]] + names[placement[2]]);
        resetProgramWide();
        tNA.qsEvntsArraysArray.resize(3);
        tNA.sizeTnVersionArrays();
        for (int k = 0; k < 3; ++k)
            placeCue(k, names[placement[k]], frames[placement[k]]);
        tNA.sortTnCues();
        for (int c = 0; c < 3; ++c)
            expectCueAt(c, names[c], frames[c]);
        // Exactly three entries: the moves left no copy behind under an old index.
        EXPECT_EQ(tNA.pickupEvents.size(), 3u);
        // next_permutation visits all six orders because placement starts ascending; it returns
        // false after the last.
        EXPECT_EQ(tNA.smoothSlopeStates.size(), 3u);
    } while (std::next_permutation(placement.begin(), placement.end()));
}

TEST_F(TnStoreOrder, ListsInOrderOnlySizeTheVersionArraysAndKeepStaleKeys) {
    tNA.qsEvntsArraysArray = {{event(10, "M")}, {event(20, "M")}};
    // Index 7 names neither list. The frames 10 and 20 are already in order, so nothing moves and
    // the entry is left alone.
    tNA.pickupEvents[7] = event(1, "M", "stale");
    tNA.sortTnCues();
    EXPECT_EQ(tNA.tnVersions.size(), 2u);
    EXPECT_EQ(tNA.activeTnVersion, (std::vector<int>{0, 0}));
    EXPECT_EQ(tNA.tnVersionNames.size(), 2u);
    EXPECT_EQ(tNA.pickupEvents.count(7), 1u);
}

TEST_F(TnStoreOrder, AReorderDropsKeysThatNameNoCue) {
    tNA.qsEvntsArraysArray = {{event(20, "M", "late")}, {event(10, "M", "early")}};
    // Here 20 stands before 10, so the lists do move, and only entries that belong to one of the
    // two lists are carried over.
    tNA.pickupEvents[7] = event(1, "M", "stale");
    tNA.smoothCurvePins["7_1.0"] = {1.0};
    tNA.sortTnCues();
    EXPECT_EQ(tNA.qsEvntsArraysArray[0][0][tn::Description], "early");
    EXPECT_TRUE(tNA.pickupEvents.empty());
    EXPECT_TRUE(tNA.smoothCurvePins.empty());
}

TEST_F(TnStoreOrder, EmptyListGoesFirstAndEqualFramesKeepTheirOrder) {
    // An empty list has no first frame and goes ahead even of 7, while the two lists at 50 stay as
    // they were.
    tNA.qsEvntsArraysArray = {
        {event(50, "M", "first at 50")}, {}, {event(50, "M", "second at 50")}, {event(7, "M", "7")}};
    tNA.sortTnCues();
    const auto& lists = tNA.qsEvntsArraysArray;
    EXPECT_TRUE(lists[0].empty());
    EXPECT_EQ(lists[1][0][tn::Description], "7");
    EXPECT_EQ(lists[2][0][tn::Description], "first at 50");
    EXPECT_EQ(lists[3][0][tn::Description], "second at 50");
}

TEST_F(TnStoreOrder, SmoothKeysOfCueOneAreNotTakenForCueEleven) {
    // List q starts at frame 1000 - q, so the sort takes index q to 11 - q.
    tNA.qsEvntsArraysArray.resize(12);
    for (int q = 0; q < 12; ++q)
        tNA.qsEvntsArraysArray[q] = {event(1000 - q, "M", text::integer(q))}; // reversed
    // This key is also the tail of 11_3.0, and both begin with 1, so the index must be read whole,
    // up to the underscore.
    tNA.smoothCurvePins["1_3.0"] = {1};
    tNA.smoothCurvePins["11_3.0"] = {11};
    tNA.sortTnCues();
    // The cue that was at 1 is now at 10, the one at 11 now at 0.
    EXPECT_EQ(tNA.smoothCurvePins.at("10_3.0"), std::vector<double>{1});
    EXPECT_EQ(tNA.smoothCurvePins.at("0_3.0"), std::vector<double>{11});
    EXPECT_EQ(tNA.smoothCurvePins.size(), 2u);
}

TEST_F(TnStoreOrder, CueListSortMovesTheStoreOnceWithItsPermutation) {
    setCues({{1000, 1100, {}, "1M01"}, {2000, 2100, {}, "1M02"}, {3000, 3100, {}, "1M03"}});
    sOTO.hasTimingNotes = true;
    tNA.makeAllDefaultTn();
    tNA.pickupEvents[0] = event(990, "M", "pickup of 1M01");
    // 1M01 moves behind the others.
    auto rows = sNA.spNtArray;
    // Only the cue row changes; the events of 1M01 still start at 1000. Sorting the lists by their
    // own frames would move nothing, so the store has to follow the order of the cue rows.
    rows[0] = tntest::cueRow({5000, 5100, {}, "1M01"});
    sNA.sortSpNtArray(rows);
    ASSERT_EQ(sNA.spNtArray[2][cue::CueId], "1M01");
    EXPECT_EQ(tNA.qsEvntsArraysArray[2][0][tn::Description], "1M01 in");
    EXPECT_EQ(tNA.qsEvntsArraysArray[0][0][tn::Description], "1M02 in");
    EXPECT_EQ(tNA.pickupEvents.at(2)[tn::Description], "pickup of 1M01");
    // The pickup was moved and not copied, and 1M02, now at index 0, had none.
    EXPECT_EQ(tNA.pickupEvents.count(0), 0u);
}

TEST_F(TnStoreOrder, AStoreAlreadyInTheNewOrderIsNotMovedAgain) {
    setCues({{1000, 1100, {}, "1M01"}, {2000, 2100, {}, "1M02"}});
    sOTO.hasTimingNotes = true;
    tNA.makeAllDefaultTn();
    // A cue edit moves 1M01's timing notes and re-sorts the store before the cue list is sorted.
    auto rows = sNA.spNtArray;
    rows[0] = tntest::cueRow({3000, 3100, {}, "1M01"});
    sNA.spNtArray = rows;
    tNA.qsEvntsArraysArray[0][0][tn::Frames] = text::frameText(3000);
    tNA.qsEvntsArraysArray[0][1][tn::Frames] = text::frameText(3100);
    tNA.refreshAllTnCues();
    ASSERT_EQ(tNA.qsEvntsArraysArray[1][0][tn::Description], "1M01 in");
    // The cue rows change places here but the store already has. Swapping two lists a second time
    // would put 1M01 back at index 0.
    sNA.sortSpNtArray(rows);
    EXPECT_EQ(sNA.spNtArray[1][cue::CueId], "1M01");
    EXPECT_EQ(tNA.qsEvntsArraysArray[1][0][tn::Description], "1M01 in");
    EXPECT_EQ(tNA.qsEvntsArraysArray[0][0][tn::Description], "1M02 in");
}

TEST_F(TnStoreOrder, RefreshAllRewritesTextsFromFramesAndTheCueInDescription) {
    setCues({{1000, 1480, {}, "1M01"}});
    // The M event stands second, so the checks tell list position from type: the row at index 0, a
    // T event, is the one that gets the cue's in text.
    tNA.qsEvntsArraysArray = {{event(1240, "T", "hit"), event(1000, "M", "old in"), event(1480, "T", "out")}};
    tNA.qsEvntsArraysArray[0][1][tn::Timecode] = "stale";
    // The first event (in list order) is the origin of the relative times.
    tNA.qsEvntsArraysArray[0][0][tn::Frames] = text::frameText(1040);
    tNA.refreshAllTnCues();
    const auto& rows = tNA.qsEvntsArraysArray[0];
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][tn::Frames], "0001000");
    EXPECT_EQ(rows[0][tn::Timecode], atfCl.backToSmpte(1000));
    EXPECT_EQ(rows[0][tn::RelTime], rtCl.giveMeRelT(1040, 1000));
    EXPECT_EQ(rows[1][tn::Description], "1M01 in"); // the list's first event before the sort
    EXPECT_EQ(rows[2][tn::RelTime], rtCl.giveMeRelT(1040, 1480));
}

} // namespace
} // namespace tavrine
