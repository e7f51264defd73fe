/*
 * Checks that insertMEventAtBt works out the frame of a beat from the tempo before it, appends an
 * M event there and raises the count in the cue's row. When the beat, the cue or the tempo cannot
 * be used, it returns false and leaves the rows and the count alone.
 */
#include <gtest/gtest.h>

#include "state/CueRow.h"
#include "state/SpottingNotesArrays.h"
#include "timingnotes/TempoMapTestRows.h"
#include "timingnotes/TimingNotesArrays.h"

using namespace tavrine;
using namespace tavrine::testrows;

namespace {

class InsertMEventAtBt : public TempoMapTest {
protected:
    void SetUp() override {
        TempoMapTest::SetUp();
        CueRow cue(cue::CellCount);
        cue[cue::MxInFrames] = text::frameText(1000);
        // The count must match the two rows stored in tNA below, since the tests follow it from
        // here.
        cue[cue::EventCount] = "2";
        sNA.spNtArray = {cue};
        tNA.qsEvntsArraysArray = {{mEvent("1", "120", 1000, "4/4"), tEvent(1200, "", "Mx Out")}};
    }
};

TEST_F(InsertMEventAtBt, AppendsAtTheFrameOfTheBeat) {
    tNA.picEdtType = 3; // left over from an earlier picture edit
    ASSERT_TRUE(tNA.insertMEventAtBt(0, "5", false));
    ASSERT_TRUE(tNA.insertMEventAtBt(0, "7.50", true));
    const auto& rows = tNA.qsEvntsArraysArray[0];
    ASSERT_EQ(rows.size(), 4u);
    // New rows go to the end, behind Mx Out, and are not sorted in by this call.
    EXPECT_EQ(rows[2][tn::Frames], text::frameText(1048)) << "(5 - 1) x 60 / 120 = 2.00 s at 24 fps";
    EXPECT_EQ(rows[2][tn::Description], "");
    // 6.5 beats at 120 BPM are 3.25 s, or 78 frames after 1000.
    EXPECT_EQ(rows[3][tn::Frames], text::frameText(1078));
    // The last argument makes the event a generated one, which is recorded in its description.
    EXPECT_EQ(rows[3][tn::Description], "tmpoBt 7.50");
    EXPECT_EQ(rows[3][tn::Beat], "7.50");
    for (size_t i : {2u, 3u}) {
        EXPECT_EQ(rows[i][tn::PicEdtType], "0") << "a new event carries no picture edit";
        EXPECT_EQ(rows[i][tn::Tempo], "");
        EXPECT_EQ(rows[i][tn::Meter], "");
        EXPECT_EQ(rows[i][tn::Type], "M");
    }
    EXPECT_EQ(sNA.spNtArray[0][cue::EventCount], "4");
}

TEST_F(InsertMEventAtBt, RefusesWithoutAddingAnything) {
    EXPECT_FALSE(tNA.insertMEventAtBt(0, "five", false));
    EXPECT_FALSE(tNA.insertMEventAtBt(2, "5", false));
    tNA.qsEvntsArraysArray[0][0][tn::Tempo] = "";
    const auto noTempo = tNA.qsEvntsArraysArray;
    EXPECT_FALSE(tNA.insertMEventAtBt(0, "5", false)) << "no tempo before the beat";
    EXPECT_EQ(tNA.qsEvntsArraysArray, noTempo);
    // Still the count from SetUp, so none of the three refusals raised it.
    EXPECT_EQ(sNA.spNtArray[0][cue::EventCount], "2");
}

} // namespace
