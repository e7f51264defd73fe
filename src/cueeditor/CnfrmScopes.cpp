/*
 * Answers from fixed rules which conform scopes an edit offers and which marks stand beside the
 * timings. enabledScopes works from the change and the cue's place in the list; the marks come
 * from a table searched by scope and change. Nothing is stored here: refreshIndicators takes the
 * current marks and returns the new ones.
 */
#include "cueeditor/CnfrmScopes.h"

namespace tavrine::cnfrm {

namespace {

struct Listed {
    int scope;
    int change;
    Indicators marks;
};

// Every pair the scope buttons can offer, plus every change at scope 0.
constexpr Listed kIndicators[] = {
    {0, 0, {0, 0, 0}},
    {0, 1, {DG, 0, 0}},
    {0, 2, {0, DG, 0}},
    {0, 3, {0, 0, DG}},
    {0, 4, {DG, DG, 0}},
    {0, 5, {0, DG, DG}},
    {0, 6, {DG, 0, DG}},
    {0, 7, {DG, DG, DG}},
    {1, 1, {DB, DR, DR}},
    {1, 2, {0, DB, DR}},
    {1, 4, {DG, DB, DR}},
    {2, 2, {DR, DB, DR}},
    {2, 3, {DR, DR, DB}},
    {3, 1, {DB | AR, DR, DR}},
    {3, 2, {0, DB | AR, DR}},
    {3, 4, {DG, DB | AR, DR}},
    {4, 2, {DR, DB | AR, DR}},
    {4, 3, {DR, DR, DB | AR}},
    {5, 3, {0, 0, DB | AR}},
    {5, 5, {0, DG, DB | AR}},
    {5, 6, {DG, 0, DB | AR}},
    {5, 7, {DG, DG, DB | AR}},
    {6, 1, {DB | AL | AR, DR, DR}},
    {6, 2, {DR, DB | AL | AR, DR}},
    {6, 3, {DR, DR, DB | AL | AR}},
};

} // namespace

std::optional<EnabledScopes> enabledScopes(int changeIdx, int cueCount, int row) {
    if (changeIdx < 0 || changeIdx > 7)
        return std::nullopt;
    // `row` counts from 0, so the last cue has no later ones and row 0 no earlier ones. With a
    // single cue both are false.
    const bool later = cueCount >= 2 && row < cueCount - 1;
    const bool notFirst = cueCount >= 2 && row >= 1;
    EnabledScopes on{};
    on[NoneBtn] = true;
    switch (changeIdx) {
    case 1:
    case 2:
    case 3:
        // After an In change "rest" already covers the whole cue, and after an Out change nothing
        // is left to follow, so each loses one of the two buttons. In changed on row 1 of 3 offers
        // none, rest of cue, rest and following, and all cues.
        on[RestOfQBtn] = changeIdx != 3;
        on[AllOfQBtn] = changeIdx != 1;
        on[RestOfQAndFollowingBtn] = later && changeIdx != 3;
        on[AllOfQAndFollowingBtn] = later && changeIdx != 1;
        on[AllFollowingQsBtn] = later && changeIdx == 3;
        on[AllCuesBtn] = notFirst;
        break;
    case 4:
        on[RestOfQBtn] = true;
        on[RestOfQAndFollowingBtn] = later;
        break;
    case 5:
    case 6:
    case 7:
        on[AllFollowingQsBtn] = later;
        break;
    default:
        break;
    }
    return on;
}

std::optional<Indicators> indicatorTable(int scope, int changeIdx) {
    for (const auto& listed : kIndicators)
        if (listed.scope == scope && listed.change == changeIdx)
            return listed.marks;
    return std::nullopt;
}

Indicators refreshIndicators(Indicators current, int scope, int changeIdx, bool cueHasSp) {
    const auto listed = indicatorTable(scope, changeIdx);
    if (listed) {
        current.in = listed->in;
        current.out = listed->out;
    }
    // The sync mark is cleared even for an unlisted pair, which otherwise keeps the old marks.
    // Scope 3 with change 1 and no sync point gives DB | AR, 0, DR.
    if (!cueHasSp)
        current.sp = 0;
    else if (listed)
        current.sp = listed->sp;
    return current;
}

} // namespace tavrine::cnfrm
