/*
 * Checks how block heights are cut into pages and which texts are printed around them. Page one
 * spends 149 of its 681 on the header stack, which leaves 532 for blocks, while later pages have
 * the full 681. layOutPages leaves its results in the program-wide sOTO, so the tests reset that
 * state before each layout; the page rectangles, header and footer are checked by what their
 * functions return.
 */
#include "spotting/SnPrintLayout.h"

#include "platform/ProgramWide.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace tavrine;

TEST(SnPrintLayout, BlocksOfExactlyPageOnesRoomPrintOnOnePage) {
    resetProgramWide();
    snprint::layOutPages({200, 332});
    EXPECT_EQ(sOTO.tblHt, 532);
    EXPECT_EQ(sOTO.totHt, 681);
    EXPECT_EQ(sOTO.pageHeightsArr, std::vector<double>{681});
    EXPECT_EQ(sOTO.pageRects, (std::vector<PageRect>{{0, 0, 612, 681}}));
}

// Blocks are not split. For 300, 300, 400, 281 page one ends at 149 + 300 = 449, since another 300
// would pass 681; page two holds 300 alone, since 400 more makes 700; page three takes 400 + 281 =
// 681 exactly.
TEST(SnPrintLayout, PagesTakeWholeBlocks) {
    const struct {
        std::vector<double> blocks;
        std::vector<double> pages;
        const char* what;
    } cases[] = {
        {{300, 300, 400, 281}, {449, 300, 681}, "later pages fill up to exactly their room"},
        {{533, 100}, {149, 633}, "a first block taller than page one's room leaves the header alone"},
        {{500, 600, 100, 600}, {649, 600, 100, 600}, "a last block that does not fit gets its own page"},
        {{100, 900, 50}, {249, 900, 50}, "a block taller than a page gets a page of its own"},
        {{2000}, {149, 2000}, "a single block taller than any page"},
    };
    for (const auto& c : cases) {
        resetProgramWide();
        snprint::layOutPages(c.blocks);
        EXPECT_EQ(sOTO.pageHeightsArr, c.pages) << c.what;
        const double sum = std::accumulate(c.pages.begin(), c.pages.end(), 0.0);
        EXPECT_EQ(sum, sOTO.totHt) << c.what << ": the pages add up to the print view";
    }
}

TEST(SnPrintLayout, PageRectanglesTileTheViewFromTheTop) {
    const auto rects = snprint::makePageRects({449, 300, 681});
    ASSERT_EQ(rects.size(), 3u);
    // Each top is the sum of the heights above it: 449 here, then 449 + 300 = 749.
    EXPECT_EQ(rects[1], (PageRect{0, 449, 612, 300}));
    EXPECT_EQ(rects[2], (PageRect{0, 749, 612, 681}));
}

TEST(SnPrintLayout, HeaderAndFooterTexts) {
    EXPECT_EQ(snprint::pageHeader(3), "3");
    EXPECT_EQ(snprint::pageFooter("Picture", "WP 2", 3), "Picture, WP 2 p.3");
    // Empty texts keep their separators, which leaves the comma and two spaces.
    EXPECT_EQ(snprint::pageFooter("", "", 1), ",  p.1");
}

// Page one prints the window's header stack, the timecode format included, as the pop-up names it.
TEST(SnPrintLayout, TheHeaderStackEndsWithTheTimecodeFormat) {
    resetProgramWide();
    sOTO.prdctnInfo = "Harbour Lights";
    sOTO.dateStr = "03/07/2024 14:05";
    const struct {
        int tcType;
        const char* shown;
    } cases[] = {{0, "No format"}, {1, "23.976"}, {3, "29.97 DF"}, {6, "30"}, {9, "No format"}};
    // The first and last cases show that 0 and the out-of-range 9 read the same.
    for (const auto& c : cases) {
        sOTO.tcType = c.tcType;
        const std::vector<snprint::HeaderLine> lines = snprint::headerLines();
        ASSERT_EQ(lines.size(), 6u);
        EXPECT_EQ(lines.front(), (snprint::HeaderLine{"Production", "Harbour Lights"}));
        EXPECT_EQ(lines[4], (snprint::HeaderLine{"Saved", "03/07/2024 14:05"}));
        EXPECT_EQ(lines.back(), (snprint::HeaderLine{"Timecode format", c.shown})) << c.tcType;
    }
}
