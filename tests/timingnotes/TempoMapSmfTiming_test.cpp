#include "timingnotes/TempoMapSmfTiming.h"

#include <gtest/gtest.h>

#include "state/AtfCalcs.h"
#include "state/CueRow.h"
#include "state/SpottingNotesArrays.h"
#include "timingnotes/TempoMapTestRows.h"
#include "timingnotes/TimingNotesArrays.h"

using namespace tavrine;
using namespace tavrine::testrows;

namespace {

class TempoMapSmfTiming : public TempoMapTest {
protected:
    // One cue at 25 fps from 01:00:10:00.
    void SetUp() override {
        TempoMapTest::SetUp();
        setRate(code25);
        atfCl.setTcRates();
        CueRow cue(cue::CellCount);
        cue[cue::MxInTc] = "01:00:10:00";
        sNA.spNtArray = {cue};
    }
};

TEST_F(TempoMapSmfTiming, ExactFrameOfABeat) {
    setRate(code24);
    tNA.qsEvntsArraysArray = {{mEvent("1", "120", 1000), tEvent(2000, "40", "")}};
    const double start = smftiming::smfStartFrame(0);
    EXPECT_DOUBLE_EQ(*smftiming::exactFrameOfBeat(0, 3), start + 24.0);
    EXPECT_DOUBLE_EQ(*smftiming::exactFrameOfBeat(0, 0.5), start);
    EXPECT_FALSE(smftiming::exactFrameOfBeat(1, 3));
    tNA.qsEvntsArraysArray = {{mEvent("1", "", 1000)}};
    EXPECT_FALSE(smftiming::exactFrameOfBeat(0, 3)) << "no tempo to play";
}

} // namespace
