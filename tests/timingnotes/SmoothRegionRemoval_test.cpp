/*
 * Checks how a generated tempo slope is taken out again, at three scopes: the quarter beats within
 * a beat range of a plain row list, a whole region with the tempo changes after it, and the tempo
 * changes after beat 1 of a cue. The last two work on the shared tNA and also drop the matching
 * entries of smoothCurvePins. What a row carries besides its tempo, such as a lock or a
 * description, decides whether it stays and what it loses.
 */
#include <gtest/gtest.h>

#include "state/CueRow.h"
#include "state/SpottingNotesArrays.h"
#include "timingnotes/TempoMapHelpers.h"
#include "timingnotes/TempoMapTestRows.h"
#include "timingnotes/TimingNotesArrays.h"

using namespace tavrine;
using namespace tavrine::testrows;

namespace {

using SmoothRegionRemoval = TempoMapTest;

const std::string lock(tempoLockMarker);

std::vector<std::string> beatsOf(const TnEventList& rows) {
    std::vector<std::string> out;
    for (const auto& row : rows)
        out.push_back(row[tn::Beat] + ":" + row[tn::Tempo]);
    return out;
}

TEST_F(SmoothRegionRemoval, QuarterBeatsOfARangeGoButUsersEventsKeepWhatTheyCarry) {
    TnEventList rows{mEvent("5.0", "100")};
    for (auto& q : quarterBeats(5, 8))
        rows.push_back(q);
    rows.push_back(mEvent("6.50", "90", 0, "3/4"));
    rows.push_back(mEvent("7.50", "88"));
    rows.push_back(mEvent("7.50", "87", 0, "", "accent"));
    rows.push_back(mEvent("9.0", "80"));
    // Of 17 rows, the 12 generated ones and the bare 7.50 with tempo 88 go. A meter keeps row 6.50
    // together with its tempo, while a description keeps the other 7.50 without one. Beat 5.0 lies
    // below the range, and 9.0, on its upper end, stays.
    const int removed = TimingNotesArrays::deleteSmoothQuarterBeats(rows, 5.01, 9);
    EXPECT_EQ(removed, 13);
    EXPECT_EQ(beatsOf(rows), (std::vector<std::string>{"5.0:100", "6.50:90", "7.50:", "9.0:80"}));
    EXPECT_EQ(rows[2][tn::Description], "accent");
}

class SlopedRegion : public SmoothRegionRemoval {
protected:
    // A region 5 to 9 (start event labelled, quarter beats, a T event at 9 that closes it), an M event at
    // 11 with a meter and a tempo, a tempo change at 13, a locked tempo at 15 and Mx Out at 20.
    void SetUp() override {
        SmoothRegionRemoval::SetUp();
        sNA.spNtArray = {CueRow(cue::CellCount)};
        TnEventList rows{mEvent("1.0", "120", 1000, "4/4", "Mx In"),
                         mEvent("5.0", "100", 1048, "", "tmpoBt 5.00")};
        for (auto& q : quarterBeats(5, 8))
            rows.push_back(q);
        TnEventRow closing = tEvent(1100, "9.00", "door");
        closing[tn::Tempo] = "80";
        rows.push_back(closing);
        rows.push_back(mEvent("11", "90", 0, "3/4"));
        rows.push_back(mEvent("13", "70"));
        rows.push_back(mEvent("15", "60", 0, "", "Strings " + lock));
        rows.push_back(tEvent(1500, "20.00", "Mx Out"));
        tNA.qsEvntsArraysArray = {rows};
        // A key joins the cue index and a region's start beat, so removing the region at 5 must
        // leave the entry for 17 alone.
        tNA.smoothCurvePins = {{"0_5.0", {6.0}}, {"0_17.0", {18.0}}};
    }
};

TEST_F(SlopedRegion, TheRegionAndTheTempoChangesAfterItGo) {
    tNA.removeSlopedTempoRegion(0, 5, 9);
    const auto& rows = tNA.qsEvntsArraysArray[0];
    std::vector<std::string> kept;
    for (const auto& row : rows)
        kept.push_back(row[tn::Type] + (row[tn::Type] == "M" ? row[tn::Beat] : "") + ":" + row[tn::Tempo]);
    // The labelled start at 5.0 goes with its region, and 13 goes as a mere tempo change. Row 11
    // stays for its meter but loses its 90, and the lock saves the 60 at 15.
    EXPECT_EQ(kept, (std::vector<std::string>{"M1.0:120", "T:80", "M11:", "M15:60", "T:"}));
    EXPECT_EQ(sNA.spNtArray[0][cue::EventCount], "5");
    EXPECT_FALSE(tNA.smoothCurvePins.count("0_5.0"));
    EXPECT_TRUE(tNA.smoothCurvePins.count("0_17.0"));
    // The T event that closed the region keeps its ending tempo, from which beat 11 now follows.
    EXPECT_EQ(rows[2][tn::Frames], text::frameText(1100 + 36));
}

TEST_F(SlopedRegion, AnEarlierRegionsEndingTempoRunsOn) {
    auto& rows = tNA.qsEvntsArraysArray[0];
    const auto earlier = quarterBeats(4, 4);
    rows.insert(rows.begin() + 1, earlier.begin(), earlier.end());
    rows[3][tn::Tempo] = "96.50"; // the quarter beat at 4.75
    // With an earlier slope to carry on from, the start row at 5.0 is kept and takes that slope's
    // last tempo, 96.50, in place of its 100.
    tNA.removeSlopedTempoRegion(0, 5, 9);
    const auto start =
        std::find_if(rows.begin(), rows.end(), [](const TnEventRow& r) { return r[tn::Beat] == "5.0"; });
    ASSERT_NE(start, rows.end());
    EXPECT_EQ((*start)[tn::Tempo], "96.50");
}

TEST_F(SlopedRegion, ALockedGeneratedStartKeepsItsTempoAndShowsOnlyItsLock) {
    tNA.qsEvntsArraysArray[0][1][tn::Description] = "tmpoBt 5.00 " + lock;
    tNA.removeSlopedTempoRegion(0, 5, 9);
    const auto& start = tNA.qsEvntsArraysArray[0][1];
    EXPECT_EQ(start[tn::Beat], "5.0");
    EXPECT_EQ(start[tn::Description], lock);
    EXPECT_EQ(start[tn::Tempo], "100");
}

TEST_F(SmoothRegionRemoval, ClearingTempoChangesAfterBeat1) {
    tNA.qsEvntsArraysArray.resize(4);
    TnEventList rows{mEvent("1.0", "120", 1000, "4/4", "tmpoBt 1.00"),
                     mEvent("0.99", "", 1000, "", "tmpoBt 0.99")};
    for (auto& q : quarterBeats(1, 2))
        rows.push_back(q);
    rows.push_back(mEvent("3", "90", 1024, "3/4"));
    rows.push_back(mEvent("4.5", "92", 1042, "", "accent"));
    rows.push_back(tEvent(1072, "x", "hit"));
    rows.push_back(tEvent(1100, "", "Mx Out"));
    tNA.qsEvntsArraysArray[3] = rows;
    // The last two keys are near misses for cue 3: 13_1.0 ends in 3_1.0 and 30_2.0 begins with 3,
    // so the whole index before the underscore has to match.
    tNA.smoothCurvePins = {{"3_1.0", {1.5}}, {"13_1.0", {2.0}}, {"30_2.0", {3.0}}};
    tNA.clearTempoChangesAfterBt1(3);
    std::vector<std::string> left;
    for (const auto& row : tNA.qsEvntsArraysArray[3])
        left.push_back(row[tn::Beat] + ":" + row[tn::Tempo] + ":" + row[tn::Meter] + ":" +
                       row[tn::Description]);
    // Here a meter does not save row 3, and 4.5 stays for its description without its 92. At 120
    // BPM a beat takes 12 frames, so the T events get 1 + 72 / 12 = 7.00 and 1 + 100 / 12 = 9.33
    // in place of the unreadable and the empty beat.
    EXPECT_EQ(left, (std::vector<std::string>{"1.0:120:4/4:", "0.99:::tmpoBt 0.99", "4.5:::accent",
                                              "7.00:::hit", "9.33:::Mx Out"}));
    EXPECT_EQ(tNA.smoothCurvePins.size(), 2u);
    EXPECT_FALSE(tNA.smoothCurvePins.count("3_1.0"));
}

} // namespace
