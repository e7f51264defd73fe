/*
 * Checks the data source that feeds the timeline: updateData takes a cue's rows, derives the beat
 * of the music's entry and the hit display from them and from the program-wide arrays in tNA, and
 * then notifies through onChange. The fixture fills tNA with three cues, selects the one at index
 * 2 and counts the notices. Several tests call updateData twice, because the second call is judged
 * against the first.
 */
#include <gtest/gtest.h>

#include "timeline/TimelineDataSource.h"
#include "timeline/TimelineTestRows.h"
#include "timingnotes/TimingNotesArrays.h"

namespace tavrine::timeline {
namespace {

using namespace testrows;

class DataSourceTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        // Index 1 has no rows and index 3 is past the end, which gives the tests an empty cue and
        // a missing one.
        tNA.qsEvntsArraysArray = {Rows{mRow(1, "4/4", "120")}, Rows{},
                                  Rows{mRow(1, "4/4", "120"), tRow(5, 48)}};
        tNA.tnQ = 2;
        source.onChange = [this] { ++notices; };
    }
    TimelineDataSource source;
    int notices = 0;
};

TEST_F(DataSourceTest, NewSourceStartsEmpty) {
    const TimelineDataSource fresh;
    EXPECT_TRUE(fresh.cueData.empty());
    EXPECT_EQ(fresh.changeCount, 0);
    EXPECT_EQ(fresh.clearSelectionCount, 0);
    EXPECT_FALSE(fresh.updateTrigger || fresh.showEighthHits || fresh.showTripletHits || fresh.hasPickup);
    EXPECT_EQ(fresh.mxInBeat, 1.0);
}

// Two flips bring the trigger back to false, so only the count shows that anything happened.
// Passing identical rows still counts and notifies.
TEST_F(DataSourceTest, EveryUpdateFlipsTriggerRaisesCountAndNotifiesOnce) {
    const Rows rows = tNA.qsEvntsArraysArray[2];
    source.updateData(rows);
    source.updateData(rows);
    EXPECT_FALSE(source.updateTrigger);
    EXPECT_EQ(source.changeCount, 2);
    EXPECT_EQ(notices, 2);
}

// Only the hit mark and the description differ between the two updates, so the display flag
// survives both in the source and in tNA.
TEST_F(DataSourceTest, HitDisplayStaysOnWhileOnlyHitMarksChange) {
    source.updateData(tNA.qsEvntsArraysArray[2]);
    tNA.showEighthHits = true;
    tNA.qsEvntsArraysArray[2][1][tn::Hit] = "1";
    tNA.qsEvntsArraysArray[2][1][tn::Description] = "door 🔒";
    source.updateData(tNA.qsEvntsArraysArray[2]);
    EXPECT_TRUE(source.showEighthHits);
    EXPECT_TRUE(tNA.showEighthHits);
}

// A changed tempo clears the flags in both places: updateData writes back to tNA as well as to its
// own copy.
TEST_F(DataSourceTest, ChangedTimingSwitchesHitDisplayOff) {
    source.updateData(tNA.qsEvntsArraysArray[2]);
    tNA.showEighthHits = tNA.showTripletHits = true;
    tNA.qsEvntsArraysArray[2][0][tn::Tempo] = "100";
    source.updateData(tNA.qsEvntsArraysArray[2]);
    EXPECT_FALSE(source.showEighthHits || source.showTripletHits || tNA.showEighthHits ||
                 tNA.showTripletHits);
    EXPECT_TRUE(source.hitsToShow.empty());
}

TEST_F(DataSourceTest, FingerprintNamesCueAndTimingColumns) {
    tNA.qsEvntsArraysArray[2] = {mRow(1, "4/4", "120")};
    EXPECT_EQ(source.contentFingerprint(), "q2::0000000¦01:00:00:00¦0:00.00¦1.0¦4/4¦120¦M");
    tNA.tnQ = 0;
    const std::string other = source.contentFingerprint();
    EXPECT_NE(other, "q2::0000000¦01:00:00:00¦0:00.00¦1.0¦4/4¦120¦M"); // same rows, another cue
    // An existing cue without rows keeps the separator, "q1::", while an index past the array
    // gives just "q3".
    tNA.tnQ = 1;
    EXPECT_EQ(source.contentFingerprint(), "q1::");
    tNA.tnQ = 3;
    EXPECT_EQ(source.contentFingerprint(), "q3");
}

// The pickup row is passed in front of the cue's two rows, so cueData has three. The entry beat
// still comes from the cue's own first row, 1.5, and not from the pickup's 0.
TEST_F(DataSourceTest, PickupRowLeadsRowsButNotMxInOrFingerprint) {
    tNA.pickupEvents[2] = mRow(0, "4/4");
    tNA.qsEvntsArraysArray[2][0][tn::Beat] = "1.5";
    const std::string before = source.contentFingerprint();
    Rows rows{tNA.pickupEvents[2]};
    rows.insert(rows.end(), tNA.qsEvntsArraysArray[2].begin(), tNA.qsEvntsArraysArray[2].end());
    source.updateData(rows);
    EXPECT_EQ(source.cueData.size(), 3u);
    EXPECT_EQ(source.mxInBeat, 1.5);
    EXPECT_TRUE(source.hasPickup);
    EXPECT_EQ(source.contentFingerprint(), before);
}

TEST_F(DataSourceTest, NoCueOrNoRowsGivesMxInOneAndNoHits) {
    tNA.tnQ = 1;
    source.updateData({});
    EXPECT_EQ(source.mxInBeat, 1.0);
    // Index 7 is outside the arrays; the hit list stays empty even with the display switched on.
    tNA.tnQ = 7;
    tNA.showEighthHits = true;
    source.updateHitsToShow();
    EXPECT_TRUE(source.hitsToShow.empty());
}

TEST_F(DataSourceTest, UnreadableMxInBeatGivesOne) {
    // A beat that is not a finite number falls back to 1.0, as a missing one does.
    tNA.qsEvntsArraysArray[2][0][tn::Beat] = "inf";
    source.updateData(tNA.qsEvntsArraysArray[2]);
    EXPECT_EQ(source.mxInBeat, 1.0);
}

TEST_F(DataSourceTest, ClearSelectionRequestCountsAndNotifies) {
    source.requestClearSelection();
    EXPECT_EQ(source.clearSelectionCount, 1);
    EXPECT_EQ(notices, 1);
}

// Equal addresses mean that callers share one object, so a change made through one reference is
// seen through the other.
TEST(PlayheadStateTest, OneProgramWidePlayhead) {
    EXPECT_EQ(&playheadState(), &playheadState());
}

} // namespace
} // namespace tavrine::timeline
