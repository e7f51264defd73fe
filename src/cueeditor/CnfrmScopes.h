#pragma once
// The cue editor's conform scopes as pure tables: which scope buttons an edit offers, and which delta
// marks and arrows stand beside the three timings for a chosen scope.
//
//   change idx  0 none, 1 In, 2 sync, 3 Out, 4 In+sync, 5 sync+Out, 6 In+Out, 7 all three
//   marks       DB the timing drives the move, DR it is moved without being typed, DG it was typed and
//               drives nothing; AL / AR earlier / later cues of the reel move too

#include <array>
#include <optional>

namespace tavrine::cnfrm {

enum ScopeButton {
    NoneBtn = 0,
    RestOfQBtn,
    AllOfQBtn,
    RestOfQAndFollowingBtn,
    AllOfQAndFollowingBtn,
    AllFollowingQsBtn,
    AllCuesBtn,
    ScopeCount
};

using EnabledScopes = std::array<bool, ScopeCount>;

// The enabled state of the seven buttons after an accepted timing entry of cue `row` of `cueCount`;
// the none button is always on. None for a change index outside 0-7: the buttons stay as they were.
std::optional<EnabledScopes> enabledScopes(int changeIdx, int cueCount, int row);

enum Mark : unsigned { DB = 1, DG = 2, DR = 4, AL = 8, AR = 16 };

// The marks shown beside Mx In, the sync point and Mx Out (bit sets of Mark).
struct Indicators {
    unsigned in = 0;
    unsigned sp = 0;
    unsigned out = 0;
    bool operator==(const Indicators&) const = default;
};

// The listed marks of a scope and change; none for a pair the table does not list.
std::optional<Indicators> indicatorTable(int scope, int changeIdx);

// The marks after a refresh: a listed pair replaces them; an unlisted pair leaves them; a cue without a
// sync point shows no sync-point mark whatever the pair.
Indicators refreshIndicators(Indicators current, int scope, int changeIdx, bool cueHasSp);

} // namespace tavrine::cnfrm
