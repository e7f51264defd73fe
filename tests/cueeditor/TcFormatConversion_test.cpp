#include <gtest/gtest.h>

#include "cueeditor/ErrorCatching.h"
#include "timingnotes/TnTestCues.h"

namespace tavrine {
namespace {

using namespace tntest;

class TcFormatConversion : public TnStoreTest {
protected:
    static void changeRate(int from, int to) {
        sOTO.tcFrmtChngWasCalled = true;
        sOTO.tcType = to;
        errCtch.cnvrtTmngsToNewTcFrmt(from);
    }
};

TEST_F(TcFormatConversion, TimecodesKeepTheirLabelsAndTakeTheNewRatesFrames) {
    sOTO.tcType = kCode25;
    // 01:00:00:24, sync 01:00:02:00, out 01:00:04:00 at 25 fps; a second cue without a sync point.
    setCues({{90024, 90100, 90050, "1M01"}, {90200, 90300, {}, "1M02"}});
    sNA.spNtArray[0][cue::SpTc] = atfCl.backToSmpte(90050);
    tNA.makeAllDefaultTn();
    changeRate(kCode25, 6);
    const auto& row = sNA.spNtArray[0];
    EXPECT_EQ(row[cue::MxInFrames], "0108024");
    EXPECT_EQ(row[cue::MxInTc], "01:00:00:24");
    EXPECT_EQ(row[cue::SpFrames], "0108060");
    EXPECT_EQ(row[cue::MxOutTc], "01:00:04:00");
    EXPECT_EQ(sNA.spNtArray[1][cue::SpFrames], "0");
    EXPECT_EQ(sNA.spNtArray[1][cue::HasSp], "noSp");
    EXPECT_EQ(tNA.qsEvntsArraysArray[0][0][tn::Frames], "0108024");
    EXPECT_EQ(tNA.qsEvntsArraysArray[0][1][tn::Timecode], "01:00:02:00");
    EXPECT_EQ(sOTO.fileArray.at(1)[cue::MxInFrames], "0108024");
    EXPECT_FALSE(sOTO.tcFrmtChngWasCalled);
}

TEST_F(TcFormatConversion, DropFrameToNonDropAndBack) {
    sOTO.tcType = 3;
    setCues({{17982, 18500, {}, "1M01"}});
    ASSERT_EQ(sNA.spNtArray[0][cue::MxInTc], "00:10:00;00");
    changeRate(3, 2);
    EXPECT_EQ(sNA.spNtArray[0][cue::MxInFrames], "0018000");
    EXPECT_EQ(sNA.spNtArray[0][cue::MxInTc], "00:10:00:00");
    changeRate(2, 3);
    EXPECT_EQ(sNA.spNtArray[0][cue::MxInFrames], "0017982");
    EXPECT_EQ(sNA.spNtArray[0][cue::MxInTc], "00:10:00;00");
}

TEST_F(TcFormatConversion, ARowWhoseTextDoesNotReadIsLeftAsItWas) {
    setCues({{1000, 1480, {}, "1M01"}});
    sNA.spNtArray[0][cue::MxOutTc] = "broken";
    const auto row = sNA.spNtArray[0];
    changeRate(kCode24, kCode25);
    EXPECT_EQ(sNA.spNtArray[0], row);
}

} // namespace
} // namespace tavrine
