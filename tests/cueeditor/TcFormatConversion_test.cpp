/*
 * Tests a change of timecode rate at two levels. TcFormatConversion sets the new type itself and
 * calls the converter with the old one; RateChange goes through the spotting-notes controller,
 * which asks first and can refuse. Both check one rule: a timecode keeps its digits while its
 * frame count is worked out again at the new rate, in the cue rows and in the timing-note events
 * built from them.
 */
#include <gtest/gtest.h>

#include "cueeditor/ErrorCatching.h"
#include "spotting/SnFixture.h"
#include "timingnotes/TnTestCues.h"

namespace tavrine {
namespace {

using namespace tntest;

class TcFormatConversion : public TnStoreTest {
protected:
    // The converter finds the new rate in sOTO.tcType and gets the old one as its argument, so
    // tcType has to be switched before the call.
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
    // Written while the type is still 25 fps, so that 90050 frames become 3602 seconds,
    // 01:00:02:00.
    sNA.spNtArray[0][cue::SpTc] = atfCl.backToSmpte(90050);
    tNA.makeAllDefaultTn();
    changeRate(kCode25, 6);
    const auto& row = sNA.spNtArray[0];
    // The label 01:00:00:24 is 3600 * 25 + 24 = 90024 frames at the old rate and 3600 * 30 + 24 =
    // 108024 at the new one.
    EXPECT_EQ(row[cue::MxInFrames], "0108024");
    EXPECT_EQ(row[cue::MxInTc], "01:00:00:24");
    EXPECT_EQ(row[cue::SpFrames], "0108060");
    EXPECT_EQ(row[cue::MxOutTc], "01:00:04:00");
    // A cue without a sync point keeps its zero and its marker; the conversion must not give it
    // one.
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
    // Drop frame skips two labels in each minute except every tenth, so ten minutes hold 18000 - 9
    // * 2 = 17982 frames, while non-drop counts all 18000.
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
    // Only the out time is unreadable, yet the whole row must stay, because a converted Mx In
    // beside an old Mx Out would mix two rates.
    EXPECT_EQ(sNA.spNtArray[0], row);
}

} // namespace
} // namespace tavrine

// ---- the frame-rate change as the spotting-notes window makes it: refused whole, or every timing re-read

namespace tavrine {
namespace {

struct RateChangeCase {
    // Becomes the suffix of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    int from, to;
    int64_t mxIn; // at the old rate; the cue lasts 300 frames and has a sync point 24 frames in
    const char* inTcBefore;
    const char* inTcAfter; // nullptr: the change is refused and nothing is converted
    int64_t inFramesAfter;
};

// The controller fixture is already a test class, so the parameter comes from WithParamInterface;
// TestWithParam would add a second test base.
class RateChange : public sntest::SNViewControllerTest,
                   public ::testing::WithParamInterface<RateChangeCase> {};

TEST_P(RateChange, KeepsEveryLabelOrRefusesTheWholeChange) {
    const auto& c = GetParam();
    sOTO.tcType = c.from;
    storeBody({sntest::makeCue(c.mxIn, c.mxIn + 300, "1M01")});
    sOTO.fileOpening = true;
    vc.parseAllData();
    sOTO.fileOpening = false;
    tNA.makeAllDefaultTn();
    ASSERT_EQ(sNA.spNtArray[0][cue::MxInTc], c.inTcBefore);
    // Copies taken before the change, so that a refusal can be checked against the complete
    // earlier state.
    const auto rows = sNA.spNtArray;
    const auto events = tNA.qsEvntsArraysArray;

    view.popup = c.to;
    alerts.answer(0); // "Change Format"
    vc.tcFrmtEntry();
    if (!c.inTcAfter) {
        EXPECT_EQ(sOTO.tcType, c.from);
        EXPECT_EQ(view.popup, c.from);
        // The first alert is the question answered above, the second the refusal. Frame 1800 is
        // 00:01:00:00, a label drop frame skips, and frame 329 is ten seconds and 29 frames, which
        // 25 fps cannot hold.
        ASSERT_EQ(alerts.shown().size(), 2u);
        EXPECT_EQ(alerts.shown()[1].messageText, "The timecode format wasn\u2019t changed.");
        EXPECT_EQ(sNA.spNtArray, rows);
        EXPECT_EQ(tNA.qsEvntsArraysArray, events);
        return;
    }
    EXPECT_EQ(sOTO.tcType, c.to);
    const CueRow& row = sNA.spNtArray[0];
    EXPECT_EQ(row[cue::MxInTc], c.inTcAfter);
    EXPECT_EQ(*text::parseInt(row[cue::MxInFrames]), c.inFramesAfter);
    // The timing notes follow: the first event is the Mx In, read at the new rate.
    EXPECT_EQ(tNA.qsEvntsArraysArray[0][0][tn::Timecode], c.inTcAfter);
    EXPECT_EQ(*text::parseInt(tNA.qsEvntsArraysArray[0][0][tn::Frames]), c.inFramesAfter);
    EXPECT_FALSE(sOTO.tcFrmtChngWasCalled);
}

// clang-format off
const RateChangeCase kRateChanges[] = {
    {"TwentyFiveToThirty",            4, 6, 90024, "01:00:00:24", "01:00:00:24", 108024},
    {"DropFrameToNonDrop",            3, 2, 17982, "00:10:00;00", "00:10:00:00", 18000},
    {"NonDropToDropFrame",            2, 3, 18000, "00:10:00:00", "00:10:00;00", 17982},
    {"NonDropToDropAtASkippedLabel",  2, 3, 1800,  "00:01:00:00", nullptr, 0},
    {"ThirtyToTwentyFiveAtFrame29",   6, 4, 329,   "00:00:10:29", nullptr, 0},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, RateChange, ::testing::ValuesIn(kRateChanges),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tavrine
