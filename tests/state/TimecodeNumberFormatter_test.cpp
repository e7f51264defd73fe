/*
 * A timecode field holds a plain number whose decimal digits are the timecode's digits, so 1000000
 * means one hour and not a million frames. The formatter groups those digits in pairs for display,
 * reads typed text back into such a number, and refuses text whose digits could be taken for
 * another time. The display follows the shared frame rate code; the reading does not.
 */
#include "state/TimecodeNumberFormatter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "state/FrameRate.h"
#include "state/StateOfTheOnion.h"

using namespace tavrine;

namespace {

class TimecodeNumberFormatterTest : public ::testing::Test {
protected:
    void SetUp() override { resetProgramWide(); }
    // Made once for each test, before SetUp runs. The tests change the frame rate code afterwards,
    // so the formatter has to look it up at each call.
    TimecodeNumberFormatter formatter = makeTcFormatter();
};

TEST_F(TimecodeNumberFormatterTest, ShowsValuesAsEightGroupedDigits) {
    struct Case {
        int code;
        int64_t value;
        const char* shown;
        const char* edited;
    };
    // Short values are filled with zeros to eight digits: 1234 becomes 00001234 and then
    // "00:00:12:34". Longer ones get further groups in front. The smallest 64-bit number has no
    // positive counterpart, so its digits cannot be had by simply negating it.
    const Case cases[] = {
        {rate::Fps25, 1000000, "01:00:00:00", "01:00:00:00"},
        {rate::Fps2997Df, 1000000, "01:00:00;00", "01:00:00:00"},
        {rate::Fps25, 1234, "00:00:12:34", "00:00:12:34"},
        {rate::Fps2997Df, 0, "00:00:00;00", "00:00:00:00"},
        {rate::Fps2997Df, -5, "-00:00:00:05", "-00:00:00:05"},      // not 11 characters: no ";"
        {rate::Fps24, 123456789, "1:23:45:67:89", "1:23:45:67:89"}, // never cut to its low digits
        {rate::Fps2997Df, std::numeric_limits<int64_t>::min(), "-9:22:33:72:03:68:54:77:58:08",
         "-9:22:33:72:03:68:54:77:58:08"},
    };
    for (const auto& c : cases) {
        sOTO.tcType = c.code;
        EXPECT_EQ(formatter.stringForObjectValue(c.value), c.shown) << c.value;
        // The text for editing keeps ":" at the drop-frame code too.
        EXPECT_EQ(formatter.editingStringForObjectValue(c.value), c.edited) << c.value;
    }
}

TEST_F(TimecodeNumberFormatterTest, ReadsTypedTimecodes) {
    struct Case {
        const char* typed;
        int64_t value;
    };
    // Separators are dropped and the digits read as one number. The first group may have a single
    // digit, the later ones need two.
    const Case cases[] = {
        {"01:00:00;00", 1000000},
        {"01:00:00:00", 1000000},
        {"1000000", 1000000},
        {"1:00:00:00", 1000000},
        {"00000000", 0},
        {"12:34", 1234},
        {"5", 5},
        {"99:59:59;29", 99595929},
    };
    for (int code : {rate::Fps25, rate::Fps2997Df}) {
        sOTO.tcType = code;
        for (const auto& c : cases) {
            const auto reading = formatter.objectValue(c.typed);
            EXPECT_TRUE(reading.accepted) << c.typed;
            EXPECT_EQ(reading.value, c.value) << c.typed;
        }
    }
    const auto empty = formatter.objectValue("");
    // An empty field is a valid entry without a value, which is different from 0.
    EXPECT_TRUE(empty.accepted);
    EXPECT_FALSE(empty.value.has_value());
}

// With its separators dropped, "1:0:0:0" would be 1000, which shows as "00:00:10:00" instead of
// one hour. Signs, spaces and full-width digits are refused as well.
TEST_F(TimecodeNumberFormatterTest, RefusesWhatWouldLandAtAnotherFrame) {
    // Nine digits were cut to their low eight before; a shifted or reread timecode is refused instead.
    for (const char* typed :
         {"123456789", "01:00:00:00:0", "1:0:0:0", "01:00:0:00", "001:00", ":01:00", "01:00:", "01::00",
          "-1000", "+1000", "1.5", "01 00 00 00", " 1000", "1e5", "x", "０１"}) {
        const auto reading = formatter.objectValue(typed);
        EXPECT_FALSE(reading.accepted) << typed;
        EXPECT_FALSE(reading.value.has_value()) << typed;
        EXPECT_FALSE(reading.error.empty()) << typed;
    }
    EXPECT_EQ(formatter.objectValue("123456789").error, "A timecode has at most eight digits.");
}

TEST_F(TimecodeNumberFormatterTest, TypedDigitsBecomeTheShownText) {
    sOTO.tcType = rate::Fps2997Df;
    EXPECT_EQ(formatter.displayForTyped("1000000"), "01:00:00;00");
    EXPECT_EQ(formatter.displayForTyped("12:34"), "00:00:12;34");
    EXPECT_EQ(formatter.displayForTyped(""), "");
    // A refusal gives no text at all, which callers can tell from the empty text of an empty
    // entry.
    EXPECT_EQ(formatter.displayForTyped("123456789"), std::nullopt);
    sOTO.tcType = rate::Fps24;
    EXPECT_EQ(formatter.displayForTyped("01:00:00;00"), "01:00:00:00");
    // A field keeps what the formatter reads, or the text as typed for the timecode check to refuse.
    EXPECT_EQ(formatter.entryText("01000000"), "01:00:00:00");
    // Here refused text comes back as typed, where displayForTyped would give nothing.
    EXPECT_EQ(formatter.entryText("1:0:0:0"), "1:0:0:0");
    EXPECT_EQ(formatter.entryText(""), "");
}

} // namespace
