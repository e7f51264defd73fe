// Drop-frame and non-drop counting checked against an implementation we did not write: libavutil's
// timecode functions, for every frame of a 24-hour day.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

extern "C" {
#include <libavutil/rational.h>
#include <libavutil/timecode.h>
}

#include "platform/ProgramWide.h"
#include "state/AtfCalcs.h"
#include "state/FrameRate.h"
#include "state/StateOfTheOnion.h"

using namespace tavrine;

namespace {

// One frame rate as both sides need it: the program's code, and the fraction and flags for
// libavutil.
struct Rate {
    int code;
    AVRational rate;
    int flags;
    int64_t framesPerDay;
};

// Reads two ASCII digits at a fixed place. The text must reach at least to at + 1, as nothing is
// checked.
int twoDigits(const std::string& text, size_t at) {
    return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

class TimecodeAgainstAvutil : public ::testing::TestWithParam<Rate> {
protected:
    void SetUp() override { resetProgramWide(); }
};

TEST_P(TimecodeAgainstAvutil, EveryFrameOfADay) {
    const Rate r = GetParam();
    sOTO.tcType = r.code;
    AVTimecode tc{};
    ASSERT_EQ(av_timecode_init(&tc, r.rate, r.flags, 0, nullptr), 0);

    int64_t textMismatches = 0, countMismatches = 0;
    std::string firstMismatch;
    char buf[AV_TIMECODE_STR_SIZE];
    for (int64_t frame = 0; frame < r.framesPerDay; ++frame) {
        // The cast to int loses nothing: the longest day here has 2592000 frames.
        const std::string theirs = av_timecode_make_string(&tc, buf, static_cast<int>(frame));
        const std::string ours = atfCl.backToSmpte(frame);
        // Mismatches are counted and the first one is described, as a failed check per frame could
        // print millions of messages.
        if (ours != theirs && textMismatches++ == 0)
            firstMismatch = std::to_string(frame) + ": ours " + ours + ", libavutil " + theirs;

        const int h = twoDigits(theirs, 0), m = twoDigits(theirs, 3), s = twoDigits(theirs, 6);
        const int f = twoDigits(theirs, 9);
        // The fields come from libavutil's text, so this checks the count even where our own text
        // is wrong. Minutes are passed as tens and units: 59 goes in as 5 and 9.
        if (atfCl.giveMeAtf(h, m / 10, m % 10, s, f) != frame && countMismatches++ == 0)
            firstMismatch += " / count of " + theirs + " is not " + std::to_string(frame);
    }
    EXPECT_EQ(textMismatches, 0) << firstMismatch;
    EXPECT_EQ(countMismatches, 0) << firstMismatch;

    // The day ends where the labels start again.
    atfCl.backToSmpte(r.framesPerDay - 1);
    // backToSmpte leaves the hour it worked out in the shared object, so the call has to come
    // first.
    EXPECT_EQ(atfCl.hrFromTf, 23);
}

// Drop-frame leaves out two labels a minute except in each tenth one: 108000 - 2 * 54 = 107892 an
// hour.
INSTANTIATE_TEST_SUITE_P(
    Rates, TimecodeAgainstAvutil,
    ::testing::Values(Rate{rate::Fps2997Df, {30000, 1001}, AV_TIMECODE_FLAG_DROPFRAME, 24 * 107892},
                      Rate{rate::Fps24, {24, 1}, 0, 24 * 86400}, Rate{rate::Fps25, {25, 1}, 0, 24 * 90000},
                      Rate{rate::Fps30, {30, 1}, 0, 24 * 108000}),
    [](const ::testing::TestParamInfo<Rate>& info) { return "code" + std::to_string(info.param.code); });

} // namespace
