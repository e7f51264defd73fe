#include <gtest/gtest.h>

#include "timingnotes/TempoMapHelpers.h"
#include "timingnotes/TempoMapTestRows.h"
#include "timingnotes/TimingNotesArrays.h"

using namespace tavrine;
using namespace tavrine::testrows;

namespace {

// Beat 1 at 120 from frame 904, so that beat 5 falls exactly on frame 1000 (24 fps).
class TempoFromSelection : public TempoMapTest {
protected:
    void select(TnEventList rows, int start, int end) {
        tNA.qsEvntsArraysArray = {std::move(rows)};
        tNA.tnSlctdArray = {start, end};
    }
    static TnEventList plain(int64_t endFrame) {
        return {mEvent("1", "120", 904, "4/4"), mEvent("5", "", 1000, "", "Start"),
                tEvent(endFrame, "", "End"), tEvent(1400, "", "Mx Out")};
    }
};

TEST_F(TempoFromSelection, WorkedTempos) {
    struct Case {
        int64_t endFrame;
        double endBeat;
        const char* tempo;
    };
    // 481 beats in 480 seconds: exactly 60.125, rounded to hundredths half away from zero.
    const Case cases[] = {{1240, 13, "48.00"}, {1233, 13, "49.44"}, {1000 + 480 * 24, 486, "60.13"}};
    for (const auto& [endFrame, endBeat, tempo] : cases) {
        TnEventList rows = plain(endFrame);
        rows[3] = tEvent(endFrame + 160, "", "Mx Out");
        select(rows, 1, 2);
        EXPECT_EQ(tNA.giveMeTempoFromSlctArray(0, endBeat), "");
        EXPECT_EQ(tNA.qsEvntsArraysArray[0][1][tn::Tempo], tempo) << endFrame;
        EXPECT_EQ(tNA.tnSlctdArray[1], 2);
    }
}

// Every refusal is decided before anything changes.
TEST_F(TempoFromSelection, RefusalsChangeNothing) {
    struct Case {
        TnEventList rows;
        int start, end;
        double endBeat;
        int64_t leeway;
        const char* refusal;
    };
    TnEventList tStart = plain(1240);
    tStart[1] = tEvent(1000, "5", "hit");
    const Case cases[] = {
        {plain(1000), 1, 2, 13, 0, "Cannot calculate tempo: start and end points are at the same timecode."},
        {plain(1240), 1, 2, 13, -240,
         "Cannot calculate tempo: start and end points are at the same timecode."},
        {plain(990), 1, 2, 13, 0, "Cannot calculate tempo: the end point lies before the start point."},
        {plain(1240), 1, 2, 5, 0, "Cannot calculate tempo: start and end beats must be different."},
        {plain(1240), 1, 2, 4, 0, "Cannot calculate tempo: start and end beats must be different."},
        {tStart, 1, 2, 13, 0,
         "Cannot set tempo: tempo can only be set on Musical (M) events. The selected start event is a Time "
         "(T) "
         "event."},
    };
    for (const auto& c : cases) {
        TnEventList rows = c.rows;
        rows.insert(rows.begin() + 2, mEvent("6.00", "100", 1010, "", "tmpoBt 6.00"));
        select(rows, c.start, c.end + 1);
        tNA.leewayUsed = c.leeway != 0;
        tNA.frmOfst = c.leeway;
        EXPECT_EQ(tNA.giveMeTempoFromSlctArray(0, c.endBeat), c.refusal);
        EXPECT_EQ(tNA.qsEvntsArraysArray[0], rows) << c.refusal;
        EXPECT_EQ(tNA.tnSlctdArray, (std::vector<int>{c.start, c.end + 1}));
    }
}

TEST_F(TempoFromSelection, ASmoothRegionBetweenDisappears) {
    const std::string locked = "Keep " + std::string(tempoLockMarker);
    TnEventList rows{mEvent("1", "120", 904, "4/4"),
                     mEvent("5", "100", 1000, "", "tmpoBt 5.00"),
                     mEvent("5.25", "101", 1003, "", "tmpoBt 5.25"),
                     mEvent("5.5", "102", 1006, "3/4", "tmpoBt 5.50"),
                     mEvent("6", "90", 1012, "", locked),
                     tEvent(1240, "", "End"),
                     tEvent(1400, "", "Mx Out")};
    select(rows, 1, 5);
    EXPECT_EQ(tNA.giveMeTempoFromSlctArray(0, 13), "");
    const auto& out = tNA.qsEvntsArraysArray[0];
    ASSERT_EQ(out.size(), 6u) << "the generated beat without a meter is gone";
    EXPECT_EQ(out[1][tn::Tempo], "48.00");
    EXPECT_EQ(out[1][tn::Description], "") << "the smooth label is taken off the start";
    EXPECT_EQ(out[2][tn::Meter], "3/4");
    EXPECT_EQ(out[2][tn::Tempo], "");
    EXPECT_EQ(out[3][tn::Tempo], "90") << "locked";
    EXPECT_EQ(tNA.tnSlctdArray[1], 4);
}

} // namespace
