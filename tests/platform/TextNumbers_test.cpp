/*
 * Holds number and date texts to exact spellings, and their parsers to taking the whole text or
 * nothing. Formatting and parsing are checked against each other: a double or a date written out
 * must read back as the same value. One test repeats the number checks under a locale with a
 * decimal comma, which must change nothing.
 */
#include "platform/TextNumbers.h"

#include <clocale>
#include <gtest/gtest.h>

using namespace tavrine::text;

TEST(TextNumbers, RoundingAndFixedTexts) {
    struct Case {
        double value;
        double r2;
        const char* fixed2;
    };
    // r2 works on the value times 100 and rounds ties away from zero: 0.125 gives 12.5, then 13,
    // so 0.13, and -0.125 mirrors it. The two functions may therefore differ in the last digit.
    const Case cases[] = {
        {1.005, 1.0, "1.00"},  // 1.005 is stored just below the tie
        {2.675, 2.68, "2.67"}, // R2's product lands on the tie; printf sees the binary value
        {0.125, 0.13, "0.12"}, // printf rounds the exact tie to even
        {-0.125, -0.13, "-0.12"}, {9.0, 9.0, "9.00"},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(r2(c.value), c.r2) << c.value;
        EXPECT_EQ(fixed2(c.value), c.fixed2) << c.value;
    }
    EXPECT_EQ(fixed4(17.25), "17.2500");
    EXPECT_EQ(fixed2(1.0 / 0.0), "0.00") << "never inf in a row";
}

TEST(TextNumbers, ShortestAndFrameTexts) {
    EXPECT_EQ(shortest(9.0), "9.0");
    EXPECT_EQ(shortest(17.25), "17.25");
    EXPECT_EQ(shortest(0.1), "0.1");
    EXPECT_EQ(shortest(-3.0), "-3.0");
    EXPECT_EQ(shortest(1e21), "1000000000000000000000.0") << "never exponent form";
    // Equality is exact, so every digit needed must be written: 0.1 + 0.2 has to come out as
    // 0.30000000000000004, not 0.3.
    for (double v : {120.0 / 1.001, 24.0 / 1.001, 0.1 + 0.2, 1e-7})
        EXPECT_EQ(parseDouble(shortest(v)), v) << "reads back to the same double: " << shortest(v);
    // The padding is to seven digits, with the sign outside that count; longer numbers are not
    // cut.
    EXPECT_EQ(frameText(1234), "0001234");
    EXPECT_EQ(frameText(-12), "-0000012");
    EXPECT_EQ(frameText(12345678), "12345678");
    EXPECT_EQ(zeroPadded(7, 2), "07");
}

TEST(TextNumbers, Parsing) {
    EXPECT_EQ(parseInt("+3"), 3);
    EXPECT_EQ(parseInt("-0000012"), -12);
    EXPECT_EQ(parseInt("0001234"), 1234);
    // A sign needs a digit after it, and a number too large for the type is refused, not clamped.
    for (const char* bad : {"3x", "", "+", "-", " 3", "3 ", "1.0", "99999999999999999999", "１２"})
        EXPECT_FALSE(parseInt(bad).has_value()) << bad;

    EXPECT_EQ(parseDouble("120.5"), 120.5);
    EXPECT_EQ(parseDouble("+3"), 3.0);
    EXPECT_EQ(parseDouble("-0.25"), -0.25);
    EXPECT_EQ(parseDouble(".5"), 0.5);
    for (const char* bad : {"nan", "inf", "-inf", "NaN", "", "3x", "1,5", "1e999", " 1"})
        EXPECT_FALSE(parseDouble(bad).has_value()) << bad;
}

TEST(TextNumbers, IgnoresTheProcessLocale) {
    const char* old = std::setlocale(LC_ALL, nullptr);
    // The text is copied because a later setlocale call may overwrite what the returned pointer
    // refers to.
    std::string saved = old ? old : "C";
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    EXPECT_EQ(fixed2(1.5), "1.50");
    EXPECT_EQ(shortest(17.25), "17.25");
    EXPECT_EQ(parseDouble("1.5"), 1.5);
    EXPECT_FALSE(parseDouble("1,5").has_value());
    // The locale belongs to the whole process, so it is put back for later tests. The checks above
    // are EXPECTs, which do not return early and so cannot skip this.
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(TextNumbers, DatesRoundTripAndRejectNonsense) {
    auto when = parseHeaderDate("03/14/2026 09:05");
    ASSERT_TRUE(when.has_value());
    EXPECT_EQ(headerDate(*when), "03/14/2026 09:05");
    EXPECT_EQ(taskDate(*when), "03-14-2026 09:05");
    EXPECT_EQ(parseTaskDate("03-14-2026 09:05"), when);
    // Refused are a missing leading zero, a day or month the calendar lacks, hour 24, the hyphens
    // of the task form and digits outside ASCII.
    for (const char* bad : {"", "3/14/2026 09:05", "02/31/2026 10:00", "13/01/2026 10:00", "03/14/2026 24:00",
                            "03-14-2026 09:05", "٠٣/14/2026 09:05"})
        EXPECT_FALSE(parseHeaderDate(bad).has_value()) << bad;
}

TEST(TextNumbers, TrimmedTakesOnlyTheBlanksItIsGiven) {
    struct Case {
        const char* text;
        const char* blanks;
        const char* trimmed;
    };
    const Case cases[] = {
        {"  Strings \t", " \t", "Strings"}, {" a  b ", " \t", "a  b"}, {" \t ", " \t", ""}, {"", " \t", ""},
        {"\n120\n", " \t", "\n120\n"}, // line ends are no blanks unless asked for
        {"\r\n 120 \n", " \t\r\n", "120"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(trimmed(c.text, c.blanks), c.trimmed) << '"' << c.text << '"';
    EXPECT_EQ(trimmed("  x "), "x") << "spaces and tabs by default";
}
