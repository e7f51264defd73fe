// The tempo map every edit asks when it places a new row: where the cue's tempo-map file plays a beat, and
// which two-decimal beat it plays nearest a frame. Both come from the file's own replay, whatever row came
// before (a tempo change, a smooth region's quarter beats), so a row placed by an edit is where the file
// plays it and the settle step leaves it there.

#include <gtest/gtest.h>

#include "platform/TextNumbers.h"
#include "state/AtfCalcs.h"
#include "state/CueRow.h"
#include "state/SpottingNotesArrays.h"
#include "timingnotes/TempoMapFilePlaces.h"
#include "timingnotes/TempoMapTestRows.h"
#include "timingnotes/TimingNotesArrays.h"

using namespace tavrine;
using namespace tavrine::testrows;

namespace {

class TempoMapFilePlaces : public TempoMapTest {
protected:
    static void useCue(int code, int64_t mxIn, const TnEventList& rows) {
        setRate(code);
        atfCl.setTcRates();
        CueRow spotted(cue::CellCount);
        spotted[cue::MxInFrames] = text::frameText(mxIn);
        spotted[cue::MxInTc] = atfCl.backToSmpte(mxIn);
        sNA.spNtArray = {spotted};
        tNA.qsEvntsArraysArray = {rows};
    }
};

TEST_F(TempoMapFilePlaces, AFrameForEveryBeatAtEveryRate) {
    struct Case {
        int code;
        int64_t frame; // 4 beats at 120 BPM are 2 s after Mx In at frame 1000
    };
    for (const Case c :
         {Case{code24, 1048}, Case{code23976, 1048}, Case{code2997, 1060}, Case{code25, 1050}}) {
        useCue(c.code, 1000, {mEvent("1", "120", 1000, "4/4", "Mx In"), tEvent(2000, "", "Mx Out")});
        EXPECT_EQ(smftiming::frameWhereFilePlaysBeat(0, 5.0), c.frame) << "code " << c.code;
        EXPECT_EQ(smftiming::beatFilePlaysAtFrame(0, c.frame), 5.0) << "code " << c.code;
    }
}

TEST_F(TempoMapFilePlaces, TheTemposBeforeABeatTimeIt) {
    // 4 beats at 120 (48 frames), then 90 BPM from beat 5, whose frame is stored stale: the file does not
    // read it, and neither does the answer.
    TnEventList rows{mEvent("1", "120", 1000, "4/4", "Mx In"), mEvent("5", "90", 1030),
                     tEvent(2000, "", "Mx Out")};
    useCue(code24, 1000, rows);
    EXPECT_EQ(smftiming::frameWhereFilePlaysBeat(0, 7.0), 1048 + 32);
    EXPECT_EQ(smftiming::beatFilePlaysAtFrame(0, 1080), 7.0);
    // A smooth region's quarter beats set the tempo of every quarter after them.
    rows.insert(rows.begin() + 2,
                {mEvent("5.25", "60", 0, "", "tmpoBt 5.25"), mEvent("5.50", "30", 0, "", "tmpoBt 5.50")});
    useCue(code24, 1000, rows);
    // 5 to 5.25 at 90 (4 frames), 5.25 to 5.5 at 60 (6 frames), then 30 BPM: a beat is 48 frames.
    EXPECT_EQ(smftiming::frameWhereFilePlaysBeat(0, 6.5), 1048 + 4 + 6 + 48);
}

TEST_F(TempoMapFilePlaces, ThirdsArePlayedAsTheFileWritesThem) {
    // At 20 BPM a beat spans 72 frames: 2.67 is written on the tick of 2 2/3, not of 2.67.
    useCue(code24, 1000, {mEvent("1", "20", 1000, "4/4", "Mx In"), tEvent(2000, "", "Mx Out")});
    EXPECT_EQ(smftiming::frameWhereFilePlaysBeat(0, 2.67), 1000 + 120);
    EXPECT_EQ(smftiming::beatFilePlaysAtFrame(0, 1120), 2.67);
    EXPECT_EQ(smftiming::beatFilePlaysAtFrame(0, 1119), 2.65) << "0.2 frames off, where 2.66 is 0.52 off";
}

TEST_F(TempoMapFilePlaces, NoTempoTheFileCanHoldGivesNoAnswer) {
    useCue(code24, 1000, {mEvent("1", "", 1000, "4/4", "Mx In"), tEvent(2000, "", "Mx Out")});
    EXPECT_FALSE(smftiming::frameWhereFilePlaysBeat(0, 5.0)) << "no tempo";
    EXPECT_FALSE(smftiming::beatFilePlaysAtFrame(0, 1048));
    useCue(code24, 1000, {mEvent("1", "2", 1000, "4/4", "Mx In"), tEvent(2000, "", "Mx Out")});
    EXPECT_FALSE(smftiming::frameWhereFilePlaysBeat(0, 5.0))
        << "slower than three bytes of microseconds hold";
    EXPECT_FALSE(smftiming::frameWhereFilePlaysBeat(3, 5.0)) << "no such cue";
}

} // namespace
