#include <gtest/gtest.h>

#include "platform/TextNumbers.h"
#include "timingnotes/TempoMapHelpers.h"
#include "timingnotes/TempoMapTestRows.h"
#include "timingnotes/TimingNotesArrays.h"

using namespace tavrine;
using namespace tavrine::testrows;

namespace {

constexpr int64_t F = 1000;

// At 24 fps, a ritardando from beat 1 (120 BPM, frame F) to the T event at beat 3 on F + 30, with a
// picture event that is no hit inside the slope, the user's M events at the end beat (where the region's
// ending tempo holds: F + 30) and at beat 4, and Mx Out.
TnEventList ritardandoCue() {
    TnEventList rows{mEvent("1", "120", F, "4/4", "tmpoBt 1.00")};
    for (int k = 1; k < 8; ++k) {
        const std::string beat = text::fixed2(1.0 + k / 4.0);
        rows.push_back(mEvent(beat, "", F, "", "tmpoBt " + beat));
    }
    TnEventRow inside = tEvent(F + 15, "", "Door");
    inside[tn::Hit] = "0";
    rows.push_back(inside);
    rows.push_back(tEvent(F + 30, "3", "Hit"));
    rows.push_back(mEvent("3", "", F + 30, "", "Downbeat"));
    rows.push_back(mEvent("4", "", F + 48, "", "Four"));
    TnEventRow out = tEvent(F + 200, "", "Mx Out");
    out[tn::Hit] = "0";
    rows.push_back(out);
    return rows;
}
constexpr size_t insideIdx = 8, endIdx = 9, downbeatIdx = 10, fourIdx = 11;

class SmoothRegionPasses : public TempoMapTest {};

// Full passes measure what lies at or after a region's end from the region's last quarter beat, and the
// events on the slope keep the slope's beats: a filled region survives any number of full passes.
TEST_F(SmoothRegionPasses, FullPassesKeepAFilledRegion) {
    tNA.qsEvntsArraysArray = {ritardandoCue()};
    ASSERT_EQ(tNA.populateSmoothSectionTempos(0, 0, static_cast<int>(endIdx)), "");
    const auto filled = tNA.qsEvntsArraysArray[0];
    ASSERT_NE(filled[insideIdx][tn::Beat], "") << "the fill gives the slope's T event its beat";
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(tNA.giveMeAllFrmSyncsFromBt(0, false, 0), "");
        EXPECT_EQ(tNA.giveMeAllBtSyncsFromFrame(0, false, 0), "");
        const auto& rows = tNA.qsEvntsArraysArray[0];
        EXPECT_EQ(rows[downbeatIdx][tn::Frames], text::frameText(F + 30)) << "the end beat's frame";
        EXPECT_EQ(rows[fourIdx][tn::Frames], text::frameText(F + 48)) << "one beat at 80 BPM after the end";
        EXPECT_EQ(rows[insideIdx][tn::Beat], filled[insideIdx][tn::Beat]) << "the slope's beat";
        for (size_t i = 1; i < 8; ++i)
            EXPECT_EQ(rows[i], filled[i]) << "the region's own rows";
        EXPECT_EQ(rows[endIdx][tn::Beat], "3");
    }
}

// A pass that starts after the region measures from its last quarter beat too.
TEST_F(SmoothRegionPasses, PartialPassAfterTheRegion) {
    tNA.qsEvntsArraysArray = {ritardandoCue()};
    ASSERT_EQ(tNA.populateSmoothSectionTempos(0, 0, static_cast<int>(endIdx)), "");
    auto& rows = tNA.qsEvntsArraysArray[0];
    rows[downbeatIdx][tn::Frames] = text::frameText(F + 24); // where 120 BPM from the start would put it
    rows[fourIdx][tn::Frames] = text::frameText(F + 36);
    EXPECT_EQ(tNA.giveMeAllFrmSyncsFromBt(0, false, static_cast<int>(downbeatIdx)), "");
    EXPECT_EQ(rows[downbeatIdx][tn::Frames], text::frameText(F + 30));
    EXPECT_EQ(rows[fourIdx][tn::Frames], text::frameText(F + 48));
}

} // namespace

namespace {

// Slope points stored far (100 frames) from where the MIDI file would place their beats: each point's
// anchor is its stored frame. 93.33 BPM from (2.0, F + 113) to a T event at F + 115: 2.0 + 93.33 x 2 / 24
// / 60 = 2.1296.
TEST_F(SmoothRegionPasses, SlopeBeatsFromStoredAnchors) {
    TnEventRow inside = tEvent(F + 115, "7", "Door");
    inside[tn::Hit] = "0";
    TnEventRow hit = tEvent(F + 115, "7", "Hit");
    tNA.qsEvntsArraysArray = {{mEvent("1", "120", F, "4/4"), mEvent("2", "93.33", F + 113, "", "tmpoBt 2.00"),
                               inside, hit, mEvent("2.25", "88.42", F + 117, "", "tmpoBt 2.25"),
                               mEvent("2.5", "84.00", F + 121, "", "tmpoBt 2.50")}};
    tNA.resyncTEventBeatsInsideSlopes(0);
    EXPECT_EQ(tNA.qsEvntsArraysArray[0][2][tn::Beat], "2.13");
    EXPECT_EQ(tNA.qsEvntsArraysArray[0][3][tn::Beat], "7") << "a hit keeps its beat";
}

// A slope point with a stale frame (between edit and commit) breaks the rise of frames with beats: a T
// event takes the last point in beat order at or before its frame, as the walk through every point did.
// At F + 122 that is the last point, with nothing after it, so the event keeps its beat; at F + 115 it is
// the first, whose next point's stale frame lies after the event.
TEST_F(SmoothRegionPasses, SlopePointsWithAStaleFrame) {
    TnEventRow early = tEvent(F + 115, "7", "Door");
    early[tn::Hit] = "0";
    TnEventRow late = tEvent(F + 122, "7", "Window");
    late[tn::Hit] = "0";
    tNA.qsEvntsArraysArray = {{mEvent("1", "120", F, "4/4"), mEvent("2", "93.33", F + 113, "", "tmpoBt 2.00"),
                               early, mEvent("2.25", "88.42", F + 200, "", "tmpoBt 2.25"),
                               mEvent("2.5", "84.00", F + 121, "", "tmpoBt 2.50"), late}};
    tNA.resyncTEventBeatsInsideSlopes(0);
    EXPECT_EQ(tNA.qsEvntsArraysArray[0][2][tn::Beat], "2.13");
    EXPECT_EQ(tNA.qsEvntsArraysArray[0][5][tn::Beat], "7");
}

} // namespace
