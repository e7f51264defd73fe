/*
 * Checks the attributed string as UTF-16 text with runs of attributes laid over it. The tests
 * build strings from UTF-8, change attributes over ranges, then read back units, attributes and
 * runs. Positions are UTF-16 units throughout, so an index is neither a byte nor always a whole
 * character. Each test builds its own strings, so they can run in any order.
 */
#include "platform/AttributedString.h"

#include <gtest/gtest.h>

using namespace tavrine;

TEST(AttributedString, PositionsCountUtf16UnitsAndAttachmentsAsOne) {
    AttributedString s("Hit ");
    s.appendAttachment("anchor");
    s.append("🔒é");
    EXPECT_EQ(s.length(), 4u + 1u + 2u + 1u); // the lock is outside the BMP: two units
    // Units 0 to 3 hold "Hit ", so the attachment sits at 4, the lock at 5 and 6, and the é at 7.
    EXPECT_EQ(s.utf16()[4], AttributedString::kAttachmentChar);
    EXPECT_EQ(s.attributesAt(4).attachment, "anchor");
    EXPECT_EQ(s.attributesAt(5).attachment, "");
    EXPECT_EQ(s.string(), "Hit \xEF\xBF\xBC🔒é");
}

TEST(AttributedString, RangesOfAttributesAndEquality) {
    TextAttributes bold;
    bold.weight = FontWeight::Bold;
    bold.underline = true;
    AttributedString a("1M01 Opening");
    // Splits the 12 units into bold 0 to 3 and plain 4 to 11, hence two runs and a change of
    // weight between 3 and 4.
    a.setAttributes(0, 4, bold);
    EXPECT_EQ(a.runs().size(), 2u);
    EXPECT_EQ(a.attributesAt(3).weight, FontWeight::Bold);
    EXPECT_EQ(a.attributesAt(4).weight, FontWeight::Regular);

    AttributedString b("1M01", bold);
    b.append(" Opening");
    EXPECT_EQ(a, b) << "equal by characters and attributes, however they were built";

    AttributedString c = b;
    c.modifyAttributes(5, 100, [](TextAttributes& t) { t.color = ColorRole::Red; });
    EXPECT_NE(b, c);
    EXPECT_EQ(c.attributesAt(11).color, ColorRole::Red);
    // The strings become equal again only because Label is the colour a default TextAttributes
    // carries.
    c.modifyAttributes(5, 100, [](TextAttributes& t) { t.color = ColorRole::Label; });
    EXPECT_EQ(b, c) << "runs merge back";

    AttributedString lock("Label→ value");
    // The arrow takes three bytes in UTF-8 but one unit here, so six units cover "Label→" and unit
    // 6 is the space.
    lock.modifyAttributes(0, 6, [](TextAttributes& t) { t.mxNoteLock = true; });
    EXPECT_TRUE(lock.attributesAt(5).mxNoteLock);
    EXPECT_FALSE(lock.attributesAt(6).mxNoteLock);
    EXPECT_EQ(lock.substring(0, 6).string(), "Label→");
}

TEST(AttributedString, MalformedUtf8NeverCrashes) {
    AttributedString s(std::string("ab\xC3", 3));
    EXPECT_EQ(s.length(), 3u);
    // Only a lower bound is checked here: the stray byte and the unfinished sequence must leave
    // something behind.
    AttributedString t(std::string("\xFF\xE2\x82", 3));
    EXPECT_GE(t.length(), 1u);
}

TEST(AttributedString, MalformedUtf8LosesNoCharacterAfterIt) {
    struct Case {
        std::string utf8;
        std::u16string units;
    };
    // One U+FFFD is expected for each byte that is part of no valid sequence, so ED A0 80 gives
    // three. The literals are split because a hex escape would otherwise take a following "A", "1"
    // or "b" as another digit.
    const Case cases[] = {
        {"\xE2"
         "A",
         u"\uFFFD"
         "A"}, // a sequence cut short by the next character
        {"x\xF0\x9F"
         "1M",
         u"x\uFFFD\uFFFD"
         "1M"}, // cut short by the next character after two bytes
        {"\xC0\xAF"
         "b",
         u"\uFFFD\uFFFD"
         "b"},                         // an overlong "/" is not a "/"
        {"\xC0\x80", u"\uFFFD\uFFFD"}, // nor an overlong NUL a NUL
        {"\xED\xA0\x80"
         "z",
         u"\uFFFD\uFFFD\uFFFD"
         "z"}, // a lone surrogate
    };
    for (const auto& c : cases)
        EXPECT_EQ(AttributedString(c.utf8).utf16(), c.units) << c.utf8;
}

TEST(AttributedString, RangesBeyondTheTextAreClamped) {
    // The largest size_t: adding 5 to it wraps round to 4, so a limit worked out from such a sum
    // would fall before the start.
    const size_t huge = static_cast<size_t>(-1);
    AttributedString s("1M01 Opening");
    s.modifyAttributes(5, huge, [](TextAttributes& t) { t.underline = true; });
    EXPECT_TRUE(s.attributesAt(11).underline);
    EXPECT_FALSE(s.attributesAt(4).underline);
    // A range starting past the end changes nothing, so the two runs, units 0 to 4 and 5 to 11,
    // remain.
    s.modifyAttributes(huge, 3, [](TextAttributes& t) { t.weight = FontWeight::Bold; });
    EXPECT_EQ(s.runs().size(), 2u);
    EXPECT_EQ(s.substring(5, huge).string(), "Opening");
    EXPECT_TRUE(s.substring(huge, huge).empty());
}

TEST(AttributedString, AppendingToItselfDoublesIt) {
    TextAttributes bold;
    bold.weight = FontWeight::Bold;
    AttributedString s("1M", bold);
    s.append("01");
    // Source and destination are the same object, so the append must not lose or reread its source
    // while the text and runs grow.
    s.append(s);
    EXPECT_EQ(s.string(), "1M011M01");
    // Plain "01" meets bold "1M" at the seam, so no runs merge there.
    EXPECT_EQ(s.runs().size(), 4u);
    EXPECT_EQ(s.attributesAt(4).weight, FontWeight::Bold);
    EXPECT_EQ(s.attributesAt(7).weight, FontWeight::Regular);
}

TEST(AttributedString, AssigningOverAnyStringGivesTheConstructedOne) {
    TextAttributes bold;
    bold.weight = FontWeight::Bold;
    TextAttributes centred;
    centred.alignment = TextAlignment::Center;
    AttributedString twoRuns("1M01", bold);
    twoRuns.append(" Opening");
    AttributedString attached("Hit ");
    attached.appendAttachment("anchor");
    const AttributedString before[] = {AttributedString(), AttributedString("01:00:00:00", bold), twoRuns,
                                       attached, AttributedString("a much longer text than any cell")};
    struct Case {
        std::string utf8;
        TextAttributes attrs;
    };
    const Case cases[] = {
        {"", bold},
        {"01:00:04:12", bold},
        {"1.25", centred},
        {"tempo é", {}},                // ASCII first, then two-byte UTF-8
        {"a🔒b", bold},                  // outside the BMP: two units
        {std::string("ok\xC3", 3), {}}, // cut short at the end
        {std::string("\xFF"
                     "ab",
                     3),
         {}}, // stray byte first
    };
    for (const auto& old : before) {
        for (const auto& c : cases) {
            SCOPED_TRACE(old.string() + " <- " + c.utf8);
            AttributedString s = old;
            // Each pair starts from a fresh copy of the old value, so nothing carries over between
            // cases.
            s.assign(c.utf8, c.attrs);
            EXPECT_EQ(s, AttributedString(c.utf8, c.attrs));
            // Equality ignores how a string was built, so the runs are compared too.
            EXPECT_EQ(s.runs(), AttributedString(c.utf8, c.attrs).runs());
        }
    }
}
