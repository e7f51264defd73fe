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

TEST(ExportText, FirstCharactersAsAReaderCountsThem) {
    struct Case {
        const char* text;
        size_t count;
        const char* prefix;
    };
    const Case cases[] = {
        {"Hero enters the burning house", 14, "Hero enters th"},
        {"short", 14, "short"},
        {"", 3, ""},
        {"Cafe\u0301s", 4, "Cafe\u0301"},                      // combining accent
        {"\U0001F44D\U0001F3FDok", 1, "\U0001F44D\U0001F3FD"}, // skin tone
        {"\U0001F468\u200D\U0001F469\u200D\U0001F467x", 1, "\U0001F468\u200D\U0001F469\u200D\U0001F467"},
        {"\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA", 1, "\U0001F1EB\U0001F1F7"}, // one flag
        {"a\r\nb", 2, "a\r\n"},
        {"\xFF\xFEz", 2, "\xFF\xFE"}, // malformed bytes count one each
    };
    for (const auto& c : cases)
        EXPECT_EQ(firstCharacters(c.text, c.count), c.prefix) << c.text;
}
