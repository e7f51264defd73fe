#include "platform/AttributedString.h"

#include <gtest/gtest.h>

using namespace tavrine;

TEST(AttributedString, PositionsCountUtf16UnitsAndAttachmentsAsOne) {
    AttributedString s("Hit ");
    s.appendAttachment("anchor");
    s.append("🔒é");
    EXPECT_EQ(s.length(), 4u + 1u + 2u + 1u); // the lock is outside the BMP: two units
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
    c.modifyAttributes(5, 100, [](TextAttributes& t) { t.color = ColorRole::Label; });
    EXPECT_EQ(b, c) << "runs merge back";

    AttributedString lock("Label→ value");
    lock.modifyAttributes(0, 6, [](TextAttributes& t) { t.mxNoteLock = true; });
    EXPECT_TRUE(lock.attributesAt(5).mxNoteLock);
    EXPECT_FALSE(lock.attributesAt(6).mxNoteLock);
    EXPECT_EQ(lock.substring(0, 6).string(), "Label→");
}

TEST(AttributedString, MalformedUtf8NeverCrashes) {
    AttributedString s(std::string("ab\xC3", 3));
    EXPECT_EQ(s.length(), 3u);
    AttributedString t(std::string("\xFF\xE2\x82", 3));
    EXPECT_GE(t.length(), 1u);
}
