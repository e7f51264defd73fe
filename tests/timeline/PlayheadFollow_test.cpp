/*
 * Checks how a beat is matched to the half-open row that holds it, how the scroller answers with a
 * row index on entering a row and with nothing while the beat stays there, and where the cursor is
 * drawn.
 */
#include <gtest/gtest.h>

#include "timeline/PlayheadFollow.h"

namespace tavrine::timeline {
namespace {

const std::vector<BeatRange> rows{{1, 17}, {17, 33}, {33, 33}, {33, 37}};

TEST(PlayheadFollowTest, RowsHoldTheirStartButNotTheirEnd) {
    EXPECT_EQ(rowHoldingBeat(rows, 17), 1u);
    EXPECT_EQ(rowHoldingBeat(rows, 33), 3u); // the empty row never matches
    EXPECT_FALSE(rowHoldingBeat(rows, 37));
    EXPECT_FALSE(rowHoldingBeat(rows, 0.5));
}

TEST(PlayheadFollowTest, ScrollsOnceWhenEnteringARow) {
    PlayheadAutoScroller scroller;
    EXPECT_EQ(scroller.beatChanged(rows, 2), 0u);
    EXPECT_FALSE(scroller.beatChanged(rows, 3));
    EXPECT_EQ(scroller.beatChanged(rows, 17), 1u);
    EXPECT_FALSE(scroller.beatChanged(rows, std::nullopt));
    // Neither a missing beat nor one past the last row clears the remembered row, so 1 is still
    // there afterwards.
    EXPECT_FALSE(scroller.beatChanged(rows, 40));
    EXPECT_EQ(scroller.lastScrolledRow(), 1u);
    EXPECT_EQ(scroller.beatChanged(rows, 5), 0u); // back to a row scrolled to before
}

TEST(PlayheadFollowTest, CursorIsCentredOnTheBeatInItsRowOnly) {
    const auto x = [](double beat) { return 100 + beat; };
    // Beat 5 maps to 105; half the width of 2 comes off, giving 104.
    const auto cursor = playheadCursor(std::optional<double>(5), 1, 17, x);
    ASSERT_TRUE(cursor);
    EXPECT_EQ(cursor->x, 104);
    EXPECT_EQ(cursor->width, 2);
    EXPECT_EQ(cursor->height, 285);
    EXPECT_FALSE(playheadCursor(std::optional<double>(17), 1, 17, x));
    EXPECT_FALSE(playheadCursor(std::nullopt, 1, 17, x));
}

} // namespace
} // namespace tavrine::timeline
