/*
 * Turns check box values into two-letter music type codes, tallies cue rows by code, styles cell
 * texts and colours the list grids, and pins what each of these yields. The tests work on the
 * program-wide objects mSw, sNA and sOTO: they put rows into sNA.spNtArray, call a method on mSw
 * and read the result from public fields. Since those objects outlive a single test, the fixture
 * resets them before each one.
 */
#include "state/MxSwitches.h"

#include "CueListTestRows.h"
#include "platform/ProgramWide.h"
#include "state/StateOfTheOnion.h"

#include <gtest/gtest.h>

#include <limits>

using namespace tavrine;
using testrows::row;

namespace {
class MusicTypes : public ::testing::Test {
protected:
    void SetUp() override { resetProgramWide(); }
};

TEST_F(MusicTypes, CheckBoxesGiveTheCode) {
    struct Case {
        int source, tracked;
        std::string code;
        std::string remembered;
    };
    // The order of the cases matters, as mSw.myMxType carries over from one to the next. After {1,
    // 1} has stored "tS", the two mixed cases return "cU" but leave "tS" in place.
    const Case cases[] = {
        {0, 0, "cU", "cU"}, {0, 1, "tU", "tU"},  {1, 0, "cS", "cS"},
        {1, 1, "tS", "tS"}, {-1, 0, "cU", "tS"}, // a mixed state is not remembered: the previous code stays
        {1, 2, "cU", "tS"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mSw.giveMeMxType(c.source, c.tracked), c.code) << c.source << c.tracked;
        EXPECT_EQ(mSw.myMxType, c.remembered) << c.source << c.tracked;
    }
}

TEST_F(MusicTypes, CountsCuesAndFramesPerTypeAndSwitchesTotalsOn) {
    // Codes must match exactly: "tu" and the empty code fall into no tally, so "tU" gets 2 cues
    // and 100 + 250 = 350 frames.
    sNA.spNtArray = {row(1000, "a", "tU", 100), row(2000, "b", "tU", 250), row(3000, "c", "tu", 10),
                     row(4000, "d", "", 10),    row(5000, "e", "tS", 30),  row(6000, "f", "cU", 5)};
    mSw.countMxTypes();
    EXPECT_EQ(mSw.yUtQs, 2);
    EXPECT_EQ(mSw.yTuTotFrms, 350);
    EXPECT_EQ(mSw.yStQs, 1);
    EXPECT_EQ(mSw.yTsTotFrms, 30);
    EXPECT_EQ(mSw.yUcQs, 1);
    EXPECT_EQ(mSw.yCuTotFrms, 5);
    EXPECT_EQ(mSw.yScQs, 0);
    // Counting leaves this flag on, and giveMeRelT reads it to choose the form for totals.
    EXPECT_TRUE(sOTO.doingTotMx);
}

TEST_F(MusicTypes, EmptyListCountsNothingAndKeepsTheLastCode) {
    mSw.giveMeMxType(1, 1);
    // The leftover 7 shows that counting starts from zero instead of adding to the previous
    // result, even with no rows to count.
    mSw.yUtQs = 7;
    mSw.countMxTypes();
    EXPECT_EQ(mSw.yUtQs, 0);
    EXPECT_EQ(mSw.myMxType, "tS");
    EXPECT_TRUE(sOTO.doingTotMx);
}

TEST_F(MusicTypes, RowWithUnreadableFramesCountsAsACueWithoutLength) {
    CueRow bad = row(1000, "a", "tU", 100);
    // A length needs both frame cells as numbers. This cue still counts, but adds 0 frames, so the
    // total is 0 + 40.
    bad[cue::MxOutFrames] = "later";
    sNA.spNtArray = {bad, row(2000, "b", "tU", 40)};
    mSw.countMxTypes();
    EXPECT_EQ(mSw.yUtQs, 2);
    EXPECT_EQ(mSw.yTuTotFrms, 40);
}

TEST_F(MusicTypes, TotalsOfExtremeCountsStopAtTheEndsOfTheRange) {
    // Counts a damaged file can hold: the difference and the sum would overflow.
    CueRow wide = row(0, "a", "tU");
    // Out minus in is beyond int64_t here, so the length is held at the maximum, and adding the 40
    // frames of "c" must not wrap it round. The two backwards rows do the same at the minimum.
    wide[cue::MxInFrames] = "-9223372036854775808";
    wide[cue::MxOutFrames] = "9223372036854775807";
    CueRow backwards = row(0, "b", "tS");
    backwards[cue::MxInFrames] = "9223372036854775807";
    backwards[cue::MxOutFrames] = "-9223372036854775808";
    sNA.spNtArray = {wide, row(1000, "c", "tU", 40), backwards, backwards};
    mSw.countMxTypes();
    EXPECT_EQ(mSw.yUtQs, 2);
    EXPECT_EQ(mSw.yTuTotFrms, std::numeric_limits<int64_t>::max());
    EXPECT_EQ(mSw.yStQs, 2);
    EXPECT_EQ(mSw.yTsTotFrms, std::numeric_limits<int64_t>::min());
}

TEST_F(MusicTypes, CellStyles) {
    struct Case {
        AttributedString (*build)(const std::string&);
        double size;
        FontWeight weight;
        bool underline;
        double slant;
        TextAlignment alignment;
    };
    using A = TextAlignment;
    using W = FontWeight;
    const Case cases[] = {
        {MxSwitches::boldUnderlined, 12, W::Bold, true, 0, A::Natural},
        {MxSwitches::semiBold, 12, W::Semibold, false, 0, A::Natural},
        {MxSwitches::plainText, 12, W::Regular, false, 0, A::Natural},
        {MxSwitches::obliqueRight, 12, W::Regular, false, 0.2, A::Right},
        {MxSwitches::oblique, 12, W::Regular, false, 0.2, A::Natural},
        {MxSwitches::plainRight, 12, W::Regular, false, 0, A::Right},
        {MxSwitches::underlined, 12, W::Regular, true, 0, A::Natural},
        {MxSwitches::boldText, 12, W::Bold, false, 0, A::Natural},
        {MxSwitches::plainRight14, 14, W::Regular, false, 0, A::Right},
        {MxSwitches::plainCentered, 12, W::Regular, false, 0, A::Center},
        {MxSwitches::semiBoldCentered, 12, W::Semibold, false, 0, A::Center},
    };
    int i = 0;
    for (const auto& c : cases) {
        // The accented letter checks that non-ASCII text comes through whole. The single run
        // matters because the attributes are read from run 0 alone.
        AttributedString cell = c.build("1M05 é");
        ASSERT_EQ(cell.runs().size(), 1u) << i;
        const TextAttributes& a = cell.runs()[0].attributes;
        EXPECT_EQ(cell.string(), "1M05 é") << i;
        EXPECT_EQ(a.fontSize, c.size) << i;
        EXPECT_EQ(a.weight, c.weight) << i;
        EXPECT_EQ(a.underline, c.underline) << i;
        EXPECT_EQ(a.obliqueness, c.slant) << i;
        EXPECT_EQ(a.alignment, c.alignment) << i;
        EXPECT_EQ(a.color, ColorRole::Label) << i;
        ++i;
    }
}

TEST_F(MusicTypes, ColouringSkipsPositionsAGridLacks) {
    sNA.spNtArray = {row(1000, "a", "tU"), row(2000, "b", "tS")};
    // Two cues face one display line of two cells and an empty mqlArray. Colouring must check each
    // position before writing, yet still colour the cell that exists.
    sNA.snDsplyArray = {StyledLine(2, MxSwitches::plainText("x"))};
    sNA.mqlArray = {};
    mSw.colorSnDsply();
    mSw.colorMql();
    EXPECT_EQ(sNA.snDsplyArray[0][1].attributesAt(0).color, ColorRole::Red);
}

} // namespace
