/*
 * Runs one cue edit through the whole Enter sequence for each combination of scope and moved
 * anchors, then compares the store with a table of expected results. The scope decides which
 * events and neighbouring cues travel with the edit, while the pattern of anchor shifts decides
 * whether the tempo map is kept or reset. That outcome in turn fixes the expected beats, pickup
 * bar and stored versions. Snapshots taken before the edit supply the reference for whatever
 * should have moved by a known amount or stayed put.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "timingnotes/TnConformTestReel.h"

namespace tavrine {
namespace {

using namespace tntest;

// Kept leaves the tempo cells as they were and the pickup bar in place. Reset leaves one tempo, on
// the first event, and no pickup bar.
enum class TempoMap { Kept, Reset };
// Stored versions follow the live map: moved whole with a uniform shift, given the new last frame
// when Mx Out moves alone, and discarded when the map is reset. A version with a hit past the new
// Mx Out can't be fitted and is dropped by itself.
enum class Versions { Shifted, Fitted, LateOneDropped, Discarded };

// diff is old minus new for the anchor named in the case, so -24 means 24 frames later. The three
// new frames are those after the editor has carried along the other anchors the scope ties to it.
struct ScopeCase {
    const char* name;
    int scope;
    int anchor;
    int64_t newIn, newSp, newOut, diff;
    std::vector<int64_t> frames; // the edited cue's events after the Enter
    TempoMap tempoMap;
    Versions versions;
    std::set<int> moved;            // reel neighbours that moved by -diff
    std::vector<std::string> beats; // when the kept map changes beats; empty: as before, or at 120 bpm
};

// Beats at 120 bpm (12 frames a beat at 24 fps) from beat 1 at Mx In, the beat distance rounded to
// hundredths: a reset map keeps only the first event's tempo.
std::string beatAt120(int64_t in, int64_t frame) {
    // Frame 2150 with Mx In at 2012 is 138 frames, or 11.5 beats, and gives "12.50".
    return text::fixed2(1.0 + std::round((frame - in) / 12.0 * 100.0) / 100.0);
}

const std::vector<int64_t> allBy24 = {2024, 2174, 2264, 2324, 2344, 2474, 2624};
const std::vector<int64_t> allBy48 = {2048, 2198, 2288, 2348, 2368, 2498, 2648};
const std::vector<int64_t> outTo2648 = {2000, 2150, 2240, 2300, 2320, 2450, 2648};
// With the anchors-only scope the hits at 2150 and 2450 stay on the picture, while the tempo
// events at 2240 and 2320 move 48 frames with Mx In because their beats are fixed.
const std::vector<int64_t> anchorsBy48 = {2048, 2150, 2288, 2348, 2368, 2450, 2648};
const std::vector<std::string> anchorsBy48Beats = {"1", "9.50", "21", "24.75", "26", "31.69", "45.44"};
// Just the last beat depends on the new Mx Out: 328 frames past beat 26 at 14.4 frames a beat are
// 22.78 beats, giving 48.78.
const std::vector<std::string> outTo2648Beats = {"1", "13.50", "21", "24.75", "26", "35.03", "48.78"};

// clang-format off
const ScopeCase kCases[] = {
    // name                  scope anchor newIn newSp newOut diff  frames of the edited cue afterwards
    {"AnchorsInOnly",          0, 1, 2024, 2300, 2600,  -24, {2024, 2150, 2300, 2324, 2450, 2600},
     TempoMap::Reset, Versions::Discarded, {}, {}},
    {"AnchorsSyncOnly",        0, 2, 2000, 2324, 2600,  -24, {2000, 2150, 2300, 2324, 2450, 2600},
     TempoMap::Reset, Versions::Discarded, {}, {}},
    {"AnchorsInAndSync",       0, 2, 2012, 2324, 2600,  -24, {2012, 2150, 2312, 2324, 2450, 2600},
     TempoMap::Reset, Versions::Discarded, {}, {}},
    {"AnchorsOutLater",        0, 3, 2000, 2300, 2648,  -48, outTo2648,
     TempoMap::Kept, Versions::Fitted, {}, outTo2648Beats},
    {"AnchorsOutEarlier",      0, 3, 2000, 2300, 2500,  100, {2000, 2150, 2240, 2300, 2320, 2450, 2500},
     TempoMap::Kept, Versions::LateOneDropped, {}, {"1", "13.50", "21", "24.75", "26", "35.03", "38.50"}},
    {"AnchorsUniform",         0, 3, 2048, 2348, 2648,  -48, anchorsBy48,
     TempoMap::Kept, Versions::Shifted, {}, anchorsBy48Beats},
    {"RestInOnly",             1, 1, 2024, 2324, 2624,  -24, allBy24,
     TempoMap::Kept, Versions::Shifted, {}, {}},
    {"RestSyncOnly",           1, 2, 2000, 2324, 2624,  -24, {2000, 2150, 2300, 2324, 2474, 2624},
     TempoMap::Reset, Versions::Discarded, {}, {}},
    {"RestInAndSync",          1, 2, 2012, 2324, 2624,  -24, {2012, 2150, 2312, 2324, 2474, 2624},
     TempoMap::Reset, Versions::Discarded, {}, {}},
    {"AllSyncOnly",            2, 2, 2024, 2324, 2624,  -24, allBy24,
     TempoMap::Kept, Versions::Shifted, {}, {}},
    {"AllOutLater",            2, 3, 2048, 2348, 2648,  -48, allBy48,
     TempoMap::Kept, Versions::Shifted, {}, {}},
    {"AllOutEarlier",          2, 3, 1900, 2200, 2500,  100, {1900, 2050, 2140, 2200, 2220, 2350, 2500},
     TempoMap::Kept, Versions::Shifted, {}, {}},
    {"RestFollowingInOnly",    3, 1, 2024, 2324, 2624,  -24, allBy24,
     TempoMap::Kept, Versions::Shifted, {3}, {}},
    {"RestFollowingSyncOnly",  3, 2, 2000, 2324, 2624,  -24, {2000, 2150, 2300, 2324, 2474, 2624},
     TempoMap::Reset, Versions::Discarded, {3}, {}},
    {"RestFollowingInAndSync", 3, 2, 2012, 2324, 2624,  -24, {2012, 2150, 2312, 2324, 2474, 2624},
     TempoMap::Reset, Versions::Discarded, {3}, {}},
    {"AllFollowingSyncOnly",   4, 2, 2024, 2324, 2624,  -24, allBy24,
     TempoMap::Kept, Versions::Shifted, {3}, {}},
    {"AllFollowingOutEarlier", 4, 3, 1900, 2200, 2500,  100, {1900, 2050, 2140, 2200, 2220, 2350, 2500},
     TempoMap::Kept, Versions::Shifted, {3}, {}},
    {"FollowingOutOnly",       5, 3, 2000, 2300, 2648,  -48, outTo2648,
     TempoMap::Kept, Versions::Fitted, {3}, outTo2648Beats},
    {"FollowingInAndOut",      5, 3, 2024, 2300, 2624,  -24, {2024, 2150, 2300, 2324, 2450, 2624},
     TempoMap::Reset, Versions::Discarded, {3}, {}},
    {"FollowingUniform",       5, 3, 2048, 2348, 2648,  -48, anchorsBy48,
     TempoMap::Kept, Versions::Shifted, {3}, anchorsBy48Beats},
    {"ReelInOnly",             6, 1, 2024, 2324, 2624,  -24, allBy24,
     TempoMap::Kept, Versions::Shifted, {1, 3}, {}},
    {"ReelSyncOnly",           6, 2, 2024, 2324, 2624,  -24, allBy24,
     TempoMap::Kept, Versions::Shifted, {1, 3}, {}},
    {"ReelOutLater",           6, 3, 2048, 2348, 2648,  -48, allBy48,
     TempoMap::Kept, Versions::Shifted, {1, 3}, {}},
};
// clang-format on

class TnConformScopes : public TnConformReel, public ::testing::WithParamInterface<ScopeCase> {};

TEST_P(TnConformScopes, EventsBeatsNeighboursAndVersionsFollowTheEdit) {
    const ScopeCase& c = GetParam();
    // These are copies, since the Enter rewrites all three containers in place.
    const auto before = tNA.qsEvntsArraysArray;
    const auto versionsBefore = tNA.tnVersions;
    const auto pickupsBefore = tNA.pickupEvents;

    ASSERT_EQ(enter(kEdited, c.scope, c.anchor, editOf(c.newIn, c.newSp, c.newOut, c.diff)), "");

    const auto& events = tNA.qsEvntsArraysArray[kEdited];
    // After a reset the "strings" event keeps beat 26, so its frame is derived again: 25 beats of
    // 12 frames after Mx In, which is 2324 for an Mx In of 2024. The undescribed event at 2240 is
    // gone, leaving six frames instead of seven.
    EXPECT_EQ(framesOf(events), c.frames);
    // Beats: unchanged where the map was kept, except where the case names them; after a reset the
    // described M event keeps its beat and every T event is measured at the first event's tempo.
    std::vector<std::string> beats = c.beats;
    // The order matters: beats named by the case win, then a kept map falls back to the original
    // ones, and a list still empty here means a reset.
    if (beats.empty() && c.tempoMap == TempoMap::Kept)
        beats = column(original, tn::Beat);
    if (beats.empty())
        for (const auto& e : events)
            beats.push_back(e[tn::Type] == "T" ? beatAt120(c.newIn, text::parseInt(e[tn::Frames]).value())
                                               : (e[tn::Description] == "strings" ? "26" : "1"));
    EXPECT_EQ(column(events, tn::Beat), beats);
    if (c.tempoMap == TempoMap::Reset) {
        EXPECT_EQ(column(events, tn::Tempo), (std::vector<std::string>{"120", "", "", "", "", ""}));
        EXPECT_EQ(tNA.pickupEvents.count(kEdited), 0u);
    } else {
        EXPECT_EQ(column(events, tn::Tempo), column(original, tn::Tempo));
        ASSERT_EQ(tNA.pickupEvents.count(kEdited), 1u);
        // The pickup bar is at beat 0, one beat before Mx In, and a beat at the opening 120 bpm is
        // 12 frames.
        EXPECT_EQ(tnstore::rowFrame(tNA.pickupEvents[kEdited]), c.newIn - 12);
    }
    EXPECT_EQ(events.back()[tn::Description], "1M02 out");

    const auto& stored = tNA.tnVersions[kEdited];
    switch (c.versions) {
    case Versions::Shifted:
        // Here all anchors moved alike, so the Mx In shift applies to each stored event. That
        // includes hits which stayed put in the live list under the anchors-only scope.
        ASSERT_EQ(stored.size(), 2u);
        for (size_t v = 0; v < 2; ++v)
            for (size_t i = 0; i < stored[v].events.size(); ++i)
                EXPECT_EQ(tnstore::rowFrame(stored[v].events[i]),
                          *tnstore::rowFrame(versionsBefore[kEdited][v].events[i]) + c.newIn - kIn);
        break;
    case Versions::Fitted:
    case Versions::LateOneDropped:
        // Version 2 has a hit at 2550. It fits before an Mx Out of 2648 but not before 2500, where
        // version 1 alone remains.
        ASSERT_EQ(stored.size(), c.versions == Versions::Fitted ? 2u : 1u);
        EXPECT_EQ(stored[0].number, 1);
        for (const auto& version : stored)
            EXPECT_EQ(tnstore::rowFrame(version.events.back()), c.newOut);
        // The live map keeps its number 3 even when a stored version is dropped; numbers aren't
        // closed up.
        EXPECT_EQ(tNA.activeTnVersion[kEdited], 3);
        break;
    case Versions::Discarded:
        EXPECT_TRUE(stored.empty());
        EXPECT_EQ(tNA.activeTnVersion[kEdited], 0);
        break;
    }

    // Cues 1 and 3 are the reel neighbours that can move. Cue 5 is in reel 1 too, but cue 4 of
    // reel 2 ends the walk before it, and cue 0 belongs to reel 3.
    for (int k : {0, 1, 3, 4, 5}) {
        SCOPED_TRACE(k);
        const int64_t by = c.moved.count(k) ? -c.diff : 0;
        EXPECT_EQ(framesOf(tNA.qsEvntsArraysArray[k])[0], framesOf(before[k])[0] + by);
        EXPECT_EQ(framesOf(tNA.qsEvntsArraysArray[k]).back(), framesOf(before[k]).back() + by);
        if (!tNA.tnVersions[k].empty())
            EXPECT_EQ(framesOf(tNA.tnVersions[k][0].events)[0],
                      framesOf(versionsBefore[k][0].events)[0] + by);
        if (pickupsBefore.count(k))
            EXPECT_EQ(tnstore::rowFrame(tNA.pickupEvents[k]), *tnstore::rowFrame(pickupsBefore.at(k)) + by);
    }
    // Every cue's timing notes still start at its Mx In and end at its Mx Out.
    for (size_t k = 0; k < sNA.spNtArray.size(); ++k) {
        // Cells are compared as text, so the events and the cue rows must also agree in how a
        // frame is written.
        SCOPED_TRACE(k);
        EXPECT_EQ(tNA.qsEvntsArraysArray[k].front()[tn::Frames], sNA.spNtArray[k][cue::MxInFrames]);
        EXPECT_EQ(tNA.qsEvntsArraysArray[k].back()[tn::Frames], sNA.spNtArray[k][cue::MxOutFrames]);
        EXPECT_EQ(tNA.qsEvntsArraysArray[k].front()[tn::Timecode], sNA.spNtArray[k][cue::MxInTc]);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryScope, TnConformScopes, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tavrine
