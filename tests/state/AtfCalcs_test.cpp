/*
 * Checks the conversion between frame counts and timecode in both directions, for each frame rate
 * code. The conversions take no rate as an argument: atfCl reads sOTO.tcType on each call and
 * derives its counting constants from it, so a test sets the code first. backToSmpte() returns the
 * text and also leaves hours, minutes, seconds and frames in fields of atfCl, while giveMeAtf()
 * goes the other way. A code that names no rate keeps the constants of the last one, so the result
 * can depend on earlier calls.
 */
#include "state/AtfCalcs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "platform/TextNumbers.h"
#include "state/FrameRate.h"
#include "state/StateOfTheOnion.h"

using namespace tavrine;

namespace {

class AtfCalcsTest : public ::testing::Test {
protected:
    // Without the reset, the rate code and constants left by one test would decide the results of
    // the next.
    void SetUp() override { resetProgramWide(); }
};

struct TcCase {
    int code;
    int64_t atf;
    const char* text;
    int64_t h, m, s, f;
};

TEST_F(AtfCalcsTest, WorkedValuesBothWays) {
    // Drop-frame counting skips the numbers 00 and 01 at the start of a minute, except in each
    // tenth one. Count 1799 is 00:00:59;29 and 1800 is therefore 00:01:00;02, while 17982 is
    // exactly 00:10:00;00.
    const TcCase cases[] = {
        {rate::Fps2997Df, 1798, "00:00:59;28", 0, 0, 59, 28},
        {rate::Fps2997Df, 1799, "00:00:59;29", 0, 0, 59, 29},
        {rate::Fps2997Df, 1800, "00:01:00;02", 0, 1, 0, 2},
        {rate::Fps2997Df, 17981, "00:09:59;29", 0, 9, 59, 29},
        {rate::Fps2997Df, 17982, "00:10:00;00", 0, 10, 0, 0},
        {rate::Fps2997Df, 107892, "01:00:00;00", 1, 0, 0, 0},
        {rate::Fps2997Df, 24 * 107892 - 1, "23:59:59;29", 23, 59, 59, 29},
        {rate::Fps25, 89999, "00:59:59:24", 0, 59, 59, 24},
        {rate::Fps23976, 86400, "01:00:00:00", 1, 0, 0, 0},
        {rate::Fps24, 86400, "01:00:00:00", 1, 0, 0, 0},
        {rate::Fps2997Nd, 108000 + 1800 * 12 + 30 * 5 + 7, "01:12:05:07", 1, 12, 5, 7},
        {rate::Fps30, 24 * 108000 - 1, "23:59:59:29", 23, 59, 59, 29},
    };
    for (const auto& c : cases) {
        sOTO.tcType = c.code;
        EXPECT_EQ(atfCl.backToSmpte(c.atf), c.text) << "code " << c.code << " atf " << c.atf;
        EXPECT_EQ(atfCl.hrFromTf, c.h);
        EXPECT_EQ(atfCl.minFromTf, c.m);
        EXPECT_EQ(atfCl.secFromTf, c.s);
        EXPECT_EQ(atfCl.frmFromTf, c.f);
        // Minutes go in as tens and units, so 12 is passed as 1 and 2. Feeding the fields back has
        // to give the count the text was made from.
        EXPECT_EQ(atfCl.giveMeAtf(c.h, c.m / 10, c.m % 10, c.s, c.f), c.atf) << c.text;
    }
}

TEST_F(AtfCalcsTest, CountingConstantsPerCode) {
    struct Case {
        int code;
        int64_t fpH, fpMt, fpMu, fpS;
        bool drop;
    };
    // The drop-frame row follows from the skipped numbers: 1800 - 2 = 1798 for a minute, 18000 - 9
    // x 2 = 17982 for ten minutes, and 6 x 17982 = 107892 for an hour.
    const Case cases[] = {
        {rate::Fps23976, 86400, 14400, 1440, 24, false},  {rate::Fps2997Nd, 108000, 18000, 1800, 30, false},
        {rate::Fps2997Df, 107892, 17982, 1798, 30, true}, {rate::Fps25, 90000, 15000, 1500, 25, false},
        {rate::Fps24, 86400, 14400, 1440, 24, false},     {rate::Fps30, 108000, 18000, 1800, 30, false},
    };
    for (const auto& c : cases) {
        sOTO.tcType = c.code;
        atfCl.setTcRates();
        EXPECT_EQ(atfCl.FpH, c.fpH) << c.code;
        EXPECT_EQ(atfCl.FpMt, c.fpMt) << c.code;
        EXPECT_EQ(atfCl.FpMu, c.fpMu) << c.code;
        EXPECT_EQ(atfCl.FpS, c.fpS) << c.code;
        EXPECT_EQ(atfCl.dropFrm, c.drop) << c.code;
    }
}

TEST_F(AtfCalcsTest, DropFrameSumEqualsSmpteCount) {
    sOTO.tcType = rate::Fps2997Df;
    for (int64_t h : {0, 1, 13, 23})
        for (int64_t m = 0; m < 60; ++m)
            for (int64_t s : {0, 1, 59})
                for (int64_t f : {2, 29}) {
                    const int64_t totalMinutes = 60 * h + m;
                    // Counts as if nothing were dropped, then takes off two for each minute passed
                    // that is not a tenth one. For 00:10:00;02 that is 18000 + 2 - 2 x (10 - 1) =
                    // 17984. Frames start at 2 in the loop because 00 and 01 do not exist in most
                    // minutes.
                    const int64_t smpte =
                        108000 * h + 1800 * m + 30 * s + f - 2 * (totalMinutes - totalMinutes / 10);
                    ASSERT_EQ(atfCl.giveMeAtf(h, m / 10, m % 10, s, f), smpte) << h << ":" << m << ":" << s;
                }
}

TEST_F(AtfCalcsTest, HoursWrapOnlyAtDropFrame) {
    sOTO.tcType = rate::Fps2997Df;
    EXPECT_EQ(atfCl.backToSmpte(24 * 107892), "00:00:00;00");
    sOTO.tcType = rate::Fps2997Nd;
    EXPECT_EQ(atfCl.backToSmpte(24 * 108000), "24:00:00:00");
    sOTO.tcType = rate::Fps30;
    EXPECT_EQ(atfCl.backToSmpte(24 * 108000), "24:00:00:00");
}

TEST_F(AtfCalcsTest, BeforeAnyFrameRateNothingIsCounted) {
    // With no rate the constants are zero, so hours, minutes and seconds add nothing and the 5
    // frames remain. The way back must not divide by them.
    EXPECT_EQ(atfCl.giveMeAtf(1, 2, 3, 4, 5), 5);
    EXPECT_EQ(atfCl.backToSmpte(0), "00:00:00:00");
    EXPECT_EQ(atfCl.backToSmpte(123456), "00:00:00:00");
    EXPECT_EQ(atfCl.hrFromTf, 0);
    EXPECT_EQ(atfCl.frmFromTf, 0);
}

TEST_F(AtfCalcsTest, CodeZeroKeepsTheLastCounting) {
    sOTO.tcType = rate::Fps25;
    EXPECT_EQ(atfCl.giveMeAtf(0, 0, 0, 1, 0), 25);
    sOTO.tcType = rate::NotSet;
    // Still 25 frames for a second, since code 0 leaves the constants of the code before it in
    // place.
    EXPECT_EQ(atfCl.giveMeAtf(0, 0, 0, 1, 0), 25);
    EXPECT_EQ(atfCl.backToSmpte(89999), "00:59:59:24");
    sOTO.tcType = 9; // unknown codes behave like 0
    EXPECT_EQ(atfCl.giveMeAtf(1, 0, 0, 0, 0), 90000);

    // Drop-frame counting stays too, but the separator follows the code alone.
    sOTO.tcType = rate::Fps2997Df;
    atfCl.setTcRates();
    sOTO.tcType = rate::NotSet;
    EXPECT_EQ(atfCl.backToSmpte(1800), "00:01:00:02");
}

TEST_F(AtfCalcsTest, EachCallReadsTheCodeInForce) {
    sOTO.tcType = rate::Fps24;
    // 1800 frames are 75 seconds at 24 and 60 seconds at 30. The code changes between the calls
    // without setTcRates(), so the conversion has to refresh the constants itself.
    EXPECT_EQ(atfCl.backToSmpte(1800), "00:01:15:00");
    sOTO.tcType = rate::Fps30;
    EXPECT_EQ(atfCl.backToSmpte(1800), "00:01:00:00");
}

TEST_F(AtfCalcsTest, NegativeCountsGiveNegativeFieldsWithoutFailing) {
    for (int code = rate::Fps23976; code <= rate::Fps30; ++code) {
        sOTO.tcType = code;
        const char* expected = code == rate::Fps2997Df ? "00:00:00;-1" : "00:00:00:-1";
        EXPECT_EQ(atfCl.backToSmpte(-1), expected) << code;
    }
    // Drop-frame counting within a day gives the fields that counting the whole value gives.
    sOTO.tcType = rate::Fps2997Df;
    EXPECT_EQ(atfCl.backToSmpte(-24 * 107892 - 1800), atfCl.backToSmpte(-1800));
    // Each field carries its own sign: this is 00:01:00;02 with the minutes and the frames
    // negated.
    EXPECT_EQ(atfCl.backToSmpte(-1800), "00:-1:00;-2");
}

TEST_F(AtfCalcsTest, ExtremeValuesNeitherOverflowNorFail) {
    constexpr int64_t max = std::numeric_limits<int64_t>::max();
    constexpr int64_t min = std::numeric_limits<int64_t>::min();
    for (int code = rate::Fps23976; code <= rate::Fps30; ++code) {
        sOTO.tcType = code;
        EXPECT_FALSE(atfCl.backToSmpte(max).empty());
        EXPECT_FALSE(atfCl.backToSmpte(min).empty());
        // The product of hours and frames per hour is held at the limit of the type instead of
        // overflowing, and so is the sum when one hour is added to the largest frame number.
        EXPECT_EQ(atfCl.giveMeAtf(max, 0, 0, 0, 0), max);
        EXPECT_EQ(atfCl.giveMeAtf(min, 0, 0, 0, 0), min);
        EXPECT_EQ(atfCl.giveMeAtf(0, 0, 0, 0, max), max);
        EXPECT_EQ(atfCl.giveMeAtf(1, 0, 0, 0, max), max);
    }
    sOTO.tcType = rate::Fps2997Df;
    // Whole days are taken off at drop-frame, so the largest value reads like its remainder within
    // a day.
    EXPECT_EQ(atfCl.backToSmpte(max), atfCl.backToSmpte(max % (24 * 107892)));
}

TEST_F(AtfCalcsTest, AtfTexts) {
    EXPECT_EQ(text::frameText(1800), "0001800");
    EXPECT_EQ(text::frameText(0), "0000000");
}

} // namespace
