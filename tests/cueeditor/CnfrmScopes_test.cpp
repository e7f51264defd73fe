#include <gtest/gtest.h>

#include "cueeditor/CnfrmScopes.h"

namespace tavrine::cnfrm {
namespace {

// The enabled buttons as letters: N none, r rest of cue, a all of cue, R rest + later cues, A all +
// later cues, F later cues, C every cue of the reel.
std::string letters(const std::optional<EnabledScopes>& on) {
    if (!on)
        return "unchanged";
    static const char names[] = "NraRAFC";
    std::string text;
    for (int b = 0; b < ScopeCount; ++b)
        if ((*on)[b])
            text += names[b];
    return text;
}

struct OfferCase {
    int change, cueCount, row;
    const char* offered;
};

class ScopeOffers : public ::testing::TestWithParam<OfferCase> {};

TEST_P(ScopeOffers, FollowTheChangeAndWhereTheCueStands) {
    const auto& c = GetParam();
    EXPECT_EQ(letters(enabledScopes(c.change, c.cueCount, c.row)), c.offered);
}

const OfferCase kOffers[] = {
    // One cue: no other cue can move.
    {1, 1, 0, "Nr"},
    {2, 1, 0, "Nra"},
    {3, 1, 0, "Na"},
    {4, 1, 0, "Nr"},
    {7, 1, 0, "N"},
    // The first of three: every cue of the reel needs an earlier one.
    {1, 3, 0, "NrR"},
    {2, 3, 0, "NraRA"},
    {3, 3, 0, "NaAF"},
    // In the middle.
    {1, 3, 1, "NrRC"},
    {2, 3, 1, "NraRAC"},
    {3, 3, 1, "NaAFC"},
    {4, 3, 1, "NrR"},
    {5, 3, 1, "NF"},
    {6, 3, 1, "NF"},
    {7, 3, 1, "NF"},
    // The last of three: no later cue.
    {1, 3, 2, "NrC"},
    {2, 3, 2, "NraC"},
    {3, 3, 2, "NaC"},
    {4, 3, 2, "Nr"},
    {6, 3, 2, "N"},
    // Nothing changed, or a change index out of range.
    {0, 3, 1, "N"},
    {8, 3, 1, "unchanged"},
    {-1, 3, 1, "unchanged"},
};

INSTANTIATE_TEST_SUITE_P(Table, ScopeOffers, ::testing::ValuesIn(kOffers));

TEST(Indicators, ListedPairsShowTheirMarks) {
    EXPECT_EQ(indicatorTable(6, 1), (Indicators{DB | AL | AR, DR, DR}));
    EXPECT_EQ(indicatorTable(4, 3), (Indicators{DR, DR, DB | AR}));
    EXPECT_EQ(indicatorTable(1, 4), (Indicators{DG, DB, DR}));
    EXPECT_EQ(indicatorTable(0, 0), (Indicators{0, 0, 0}));
    EXPECT_EQ(indicatorTable(5, 6), (Indicators{DG, 0, DB | AR}));
    EXPECT_FALSE(indicatorTable(2, 1).has_value()); // never offered
    EXPECT_FALSE(indicatorTable(7, 1).has_value());
}

TEST(Indicators, AnUnlistedPairLeavesTheMarksAndACueWithoutSyncShowsNoSyncMark) {
    const Indicators shown{DB | AR, DR, DR};
    EXPECT_EQ(refreshIndicators(shown, 2, 1, true), shown);
    EXPECT_EQ(refreshIndicators(shown, 2, 1, false), (Indicators{DB | AR, 0, DR}));
    EXPECT_EQ(refreshIndicators(shown, 6, 2, false), (Indicators{DR, 0, DR}));
    EXPECT_EQ(refreshIndicators(shown, 6, 2, true), (Indicators{DR, DB | AL | AR, DR}));
    // Back at scope 0 after another entry: only the typed timings' DG marks.
    EXPECT_EQ(refreshIndicators(shown, 0, 4, true), (Indicators{DG, DG, 0}));
}

} // namespace
} // namespace tavrine::cnfrm
