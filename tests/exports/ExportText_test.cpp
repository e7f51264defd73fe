#include "exports/ExportText.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace tavrine;

TEST(ExportText, DurationsCarryEveryRoundingUpwards) {
    struct Case {
        int64_t frames;
        double fps;
        DurationForm form;
        const char* text;
    };
    constexpr auto Hms = DurationForm::HoursMinutesSeconds;
    constexpr auto Ms = DurationForm::MinutesSeconds;
    const Case cases[] = {
        {1812, 24, Hms, "0:01:16"},             // 75.5 s: the half second rounds up
        {1439, 24, Hms, "0:01:00"},             // 59.96 s
        {86399 * 24 + 23, 24, Hms, "24:00:00"}, // a frame short of a day rounds to the next hour
        {1572, 24, Ms, "1:05.50"},
        {93840, 24, Ms, "65:10.00"}, // hours stay in the minutes
        {1439, 24, Ms, "0:59.96"},
        {17982, 30.0 / 1.001, Ms, "10:00.00"},
        {-240, 24, Hms, "-0:00:10"},
        {-240, 24, Ms, "-0:10.00"},
        {0, 24, Ms, "0:00.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(durationText(0, c.frames, c.fps, c.form), c.text) << c.frames;
    EXPECT_FALSE(durationText(INT64_MIN, INT64_MAX, 24, Hms).empty());
    EXPECT_FALSE(durationText(INT64_MAX, INT64_MIN, 24, Ms).empty());
}
