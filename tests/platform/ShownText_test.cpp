/*
 * Checks how a long text is cut for display: at most the given count of UTF-16 units is kept, the
 * cut moves back to where a whole character ends, and the ellipsis comes on top of that count.
 * Plain and styled texts go through the same rules. The last test bounds how many units a cell of
 * a given size can show.
 */
#include "platform/ShownText.h"

#include <gtest/gtest.h>

namespace tavrine {
namespace {

TEST(ShownText, APlainTextIsCutAtACharacterWithAnEllipsisAndCountedInUtf16Units) {
    struct Case {
        const char* text;
        size_t maxUnits;
        const char* shown;
    };
    const Case cases[] = {
        {"strings", 7, "strings"},
        {"strings", 6, "string\u2026"},
        {"", 0, ""},
        {"ab", 0, "\u2026"},
        {"caf\u00E9 au lait", 4, "caf\u00E9\u2026"},     // two bytes, one unit
        {"\u2192\u2192\u2192", 2, "\u2192\u2192\u2026"}, // three bytes, one unit
        {"a\U0001F3BBb", 2, "a\u2026"},                  // the violin is two units: it does not fit in one
        {"a\U0001F3BBb", 3, "a\U0001F3BB\u2026"},
        {"cafe\u0301 noir", 4, "caf\u2026"}, // the e keeps its accent: both go
        {"cafe\u0301 noir", 5, "cafe\u0301\u2026"},
        {"go \U0001F1EB\U0001F1F7!", 5, "go \u2026"}, // half a flag is not kept
        {"go \U0001F1EB\U0001F1F7!", 7, "go \U0001F1EB\U0001F1F7\u2026"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shownPart(std::string(c.text), c.maxUnits), c.shown) << c.text << " in " << c.maxUnits;
}

TEST(ShownText, AStyledTextKeepsTheStylesOfWhatStaysAndNeverSplitsAPair) {
    TextAttributes bold;
    bold.weight = FontWeight::Bold;
    TextAttributes red;
    red.color = ColorRole::Red;
    AttributedString text("Night ", bold);
    text.append("\U0001F3BBtrain", red);

    // "Night " is 6 units and the violin 2, so a limit of 8 ends right after the violin, while 7
    // falls inside its pair.
    const AttributedString cut = shownPart(text, 8);
    EXPECT_EQ(cut.string(), "Night \U0001F3BB\u2026");
    ASSERT_EQ(cut.runs().size(), 2u);
    EXPECT_EQ(cut.runs()[0].attributes, bold);
    EXPECT_EQ(cut.runs()[1].attributes, red) << "the ellipsis takes the style of the last kept character";

    EXPECT_EQ(shownPart(text, 7).string(), "Night \u2026") << "half a pair is not kept";
    EXPECT_EQ(shownPart(AttributedString("Ne\u0301e\u0301s", bold), 2).string(), "N\u2026")
        << "a letter keeps its accent";
    EXPECT_EQ(shownPart(text, text.length()), text);
}

TEST(ShownText, ACellShowsAtMostTwoCharactersAPixelWideAndALineEveryFourPixels) {
    EXPECT_EQ(unitsACellCanShow(0, 16), 0u);
    EXPECT_EQ(unitsACellCanShow(200, 0), 0u);
    // That is 5 lines of 108 units, 540 in all. Fractions round up: 200.5 by 1 gives 2 lines of
    // 109.
    EXPECT_EQ(unitsACellCanShow(200, 16), (16 / 4 + 1) * (200 / 2 + 8));
    EXPECT_EQ(unitsACellCanShow(200.5, 1), 2u * (101 + 8));
    // C++ leaves the conversion of 1e300 to an integer type undefined, so the size must be bounded
    // before it becomes a count.
    EXPECT_LE(unitsACellCanShow(1e300, 1e300), 10 * MaxWrappedUnits) << "finite for any size";
}

} // namespace
} // namespace tavrine
