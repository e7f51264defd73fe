/*
 * Turns the distance between two frame counts into a duration text. The caller passes only the
 * counts: giveMeRelT takes the frame rate code from sOTO.tcType and the form from sOTO.doingTotMx.
 * The plain form gives minutes within the hour and seconds with two decimals, the total form
 * hours, minutes and whole seconds. setFrPsec turns the code into rtCl.frPsec, which the
 * conversion divides by.
 */
#include "state/RelTimeCalcs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "state/FrameRate.h"
#include "state/StateOfTheOnion.h"

using namespace tavrine;

namespace {

class RelTimeCalcsTest : public ::testing::Test {
protected:
    void SetUp() override { resetProgramWide(); }

    std::string relT(int code, int64_t from, int64_t to, bool total) {
        sOTO.tcType = code;
        sOTO.doingTotMx = total;
        return rtCl.giveMeRelT(from, to);
    }
};

TEST_F(RelTimeCalcsTest, WorkedValues) {
    struct Case {
        int code;
        int64_t from, to;
        bool total;
        const char* text;
    };
    // 1234 frames are 1234 / 24 = 51.42 s, but 51.47 s at 24 / 1.001. The 17982 drop-frame case is
    // really 599.9994 s, so rounding has to come before the split into minutes, or it would read
    // 9:60.00.
    const Case cases[] = {
        {rate::Fps24, 0, 1234, false, "0:51.42"},
        {rate::Fps23976, 0, 1234, false, "0:51.47"},
        {rate::Fps24, 0, 1439, false, "0:59.96"},
        {rate::Fps24, 0, 1439, true, "0:01:00"}, // 59.96 s rounds to a whole minute
        {rate::Fps24, 0, 90061, true, "1:02:33"},
        {rate::Fps25, 0, 35988, false, "23:59.52"},
        {rate::Fps2997Df, 0, 17982, false, "10:00.00"},
        {rate::Fps24, 0, 0, false, "0:00.00"},
        {rate::Fps24, 0, 0, true, "0:00:00"},
        {rate::Fps24, 0, 86412, false, "0:00.50"}, // an hour and half a second: minutes within the hour
        {rate::Fps24, 100, 40, false, "0:-2.50"},  // negative: both fields carry the sign
        {rate::Fps24, 0, -1500, false, "-1:-2.50"},
        {rate::Fps24, 1000, 1240, false, "0:10.00"},
        {rate::Fps30, 0, 108000 + 1800 * 5 + 300, true, "1:05:10"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(relT(c.code, c.from, c.to, c.total), c.text)
            << "code " << c.code << " " << c.from << " -> " << c.to << (c.total ? " total" : "");
}

TEST_F(RelTimeCalcsTest, RealFramesPerSecond) {
    struct Case {
        int code;
        double fps;
    };
    // The rates are compared without tolerance, so rewriting the 29.97 rate as 30000 / 1001 would
    // fail here by one ulp.
    const Case cases[] = {
        {rate::Fps23976, 23.976023976023978},
        {rate::Fps2997Nd, 29.970029970029973},
        {rate::Fps2997Df, 29.970029970029973},
        {rate::Fps25, 25.0},
        {rate::Fps24, 24.0},
        {rate::Fps30, 30.0},
    };
    for (const auto& c : cases) {
        sOTO.tcType = c.code;
        rtCl.setFrPsec();
        EXPECT_EQ(rtCl.frPsec, c.fps) << c.code; // exact: every frame-to-seconds conversion uses it
    }
    EXPECT_EQ(rtCl.frPsec, 30.0);
    EXPECT_GT(29.970029970029973, 30000.0 / 1001.0) << "the quotient, one ulp above 30000/1001";
    EXPECT_EQ(24.0 / 1.001, 24000.0 / 1001.0);

    sOTO.tcType = rate::Fps25;
    rtCl.setFrPsec();
    sOTO.tcType = rate::NotSet;
    rtCl.setFrPsec();
    EXPECT_EQ(rtCl.frPsec, 25.0) << "code 0 leaves the last rate";
}

TEST_F(RelTimeCalcsTest, NoFrameRateYetGivesZeroDurations) {
    // The rate is still 0 after a reset, and dividing by it would give infinity, so this case
    // needs its own zero result.
    EXPECT_EQ(relT(rate::NotSet, 0, 1234, false), "0:00.00");
    EXPECT_EQ(relT(rate::NotSet, 0, 1234, true), "0:00:00");
    EXPECT_EQ(rtCl.frPsec, 0.0);
}

TEST_F(RelTimeCalcsTest, TotalFormCarriesSecondsAndMinutes) {
    // 3599.5 s rounds to a whole hour: it reads 1:00:00, never 0:60:00.
    EXPECT_EQ(relT(rate::Fps24, 0, 3599 * 24 + 12, true), "1:00:00");
    // The fields hold the values after the carry, so code reading them sees 1, 0, 0 and not 0, 59,
    // 60.
    EXPECT_EQ(rtCl.rHr, 1);
    EXPECT_EQ(rtCl.rMin, 0);
    EXPECT_EQ(rtCl.rSec, 0.0);
    EXPECT_EQ(relT(rate::Fps24, 0, 59 * 24 + 12, true), "0:01:00"); // 59.5 s
    EXPECT_EQ(relT(rate::Fps24, 0, 59 * 24 + 11, true), "0:00:59"); // 59.458 s
    EXPECT_EQ(relT(rate::Fps24, 0, 7199 * 24 + 23, true), "2:00:00");
    // Halves round away from zero: -3599.5 s becomes -3600 s, the mirror image of the positive
    // case.
    EXPECT_EQ(relT(rate::Fps24, 0, -(3599 * 24 + 12), true), "-1:00:00");
}

TEST_F(RelTimeCalcsTest, TheFlagAndTheCodeAreReadAtEveryCall) {
    sOTO.tcType = rate::Fps24;
    EXPECT_EQ(rtCl.giveMeRelT(0, 1234), "0:51.42");
    sOTO.tcType = rate::Fps23976;
    EXPECT_EQ(rtCl.giveMeRelT(0, 1234), "0:51.47");
    // Nothing is cached between calls: the same frames now give 51.47 s cut to whole seconds.
    sOTO.doingTotMx = true;
    EXPECT_EQ(rtCl.giveMeRelT(0, 1234), "0:00:51");
}

TEST_F(RelTimeCalcsTest, ExtremeCountsDoNotFail) {
    constexpr int64_t max = std::numeric_limits<int64_t>::max();
    constexpr int64_t min = std::numeric_limits<int64_t>::min();
    // The distance between these ends does not fit in int64_t. Only the presence of a text is
    // checked, not its value.
    for (bool total : {false, true}) {
        EXPECT_FALSE(relT(rate::Fps23976, min, max, total).empty());
        EXPECT_FALSE(relT(rate::Fps23976, max, min, total).empty());
    }
}

} // namespace
