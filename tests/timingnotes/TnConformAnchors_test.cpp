/*
 * Exercises the steps that decide what becomes of a cue's tempo map when an anchor (Mx In, sync
 * point or Mx Out) changes. Adding or removing the sync hit consumes a one-shot flag in the edit
 * and writes the new event count to the cue's row. A predicate compares the anchor shifts and says
 * whether the map survives, and the reset covers the case where it doesn't: undescribed tempo
 * events and the pickup bar go, described events stay.
 */
#include <gtest/gtest.h>

#include "state/StateOfTheOnion.h"
#include "timingnotes/TnConformTestReel.h"

namespace tavrine {
namespace {

using namespace tntest;

using TnConformAnchors = TnConformReel;

TEST_F(TnConformAnchors, AddingTheSyncPointTakesItsBeatFromTheTempoAndCommits) {
    auto& row = sNA.spNtArray[3]; // 1M03, 3000-3500 at 120 bpm, no sync point yet
    // The hit's frame and description come from these row cells; the edit carries just the flag,
    // so the row has to be filled before the call.
    row[cue::SpFrames] = "0003150";
    row[cue::HasSp] = "yesSp";
    row[cue::SpDescription] = "door slam";
    tNA.picEdtType = 2; // left over from the event sheet
    TnConformEdit edit;
    edit.spJustCreated = true;
    tNA.addSpTEvent(3, edit);
    EXPECT_FALSE(edit.spJustCreated);
    const auto& events = tNA.qsEvntsArraysArray[3];
    ASSERT_EQ(framesOf(events), (std::vector<int64_t>{3000, 3150, 3500}));
    // 150 frames are 6.25 s, 12.5 beats at 120 bpm after beat 1.
    EXPECT_EQ(events[1][tn::Beat], "13.5");
    EXPECT_EQ(events[1][tn::Description], "door slam");
    // The shared picEdtType still holds 2 here and must not leak into the new hit.
    EXPECT_EQ(events[1][tn::PicEdtType], "0");
    EXPECT_EQ(events[1][tn::Type], "T");
    EXPECT_EQ(row[cue::EventCount], "3");
    // fileArray has one row ahead of the cues, so cue 3 sits at index 4. The count must reach both
    // copies.
    EXPECT_EQ(sOTO.fileArray[1 + 3][cue::EventCount], "3");
}

TEST_F(TnConformAnchors, ASyncPointAddedToACueWithoutTempoHasNoBeat) {
    auto& row = sNA.spNtArray[3];
    row[cue::SpFrames] = "0003150";
    row[cue::HasSp] = "yesSp";
    // Without a tempo there is no frames-per-beat value to divide 150 by, so the beat stays blank
    // while the flag is consumed as usual.
    tNA.qsEvntsArraysArray[3][0][tn::Tempo] = "";
    TnConformEdit edit;
    edit.spJustCreated = true;
    tNA.addSpTEvent(3, edit);
    EXPECT_EQ(tNA.qsEvntsArraysArray[3][1][tn::Beat], "");
    EXPECT_FALSE(edit.spJustCreated);
}

TEST_F(TnConformAnchors, RemovingTheSyncPointFindsItsHitByFrameAndAlwaysClearsTheFlag) {
    auto& events = tNA.qsEvntsArraysArray[1]; // 1M01: 1000, sync 1200, 1480
    events[1][tn::Timecode] = "written at another rate";
    // The timecode no longer identifies the hit, and an M event now shares frame 1200 ahead of it.
    // Taking the first event at that frame would leave M, T, T, so the type has to count too.
    events.insert(events.begin() + 1, event(1200, "M", "tempo change", "17", "", "100"));
    TnConformEdit edit;
    edit.origSpAtf = 1200;
    edit.spJustRemoved = true;
    tNA.removeSpTEvent(1, edit);
    EXPECT_FALSE(edit.spJustRemoved);
    EXPECT_EQ(column(tNA.qsEvntsArraysArray[1], tn::Type), (std::vector<std::string>{"M", "M", "T"}));
    EXPECT_EQ(sNA.spNtArray[1][cue::EventCount], "3");

    // A cue with only its first and last events keeps them, and the flag still goes.
    edit.spJustRemoved = true;
    // 3000 is the frame of this cue's own first event, so even a match on the frame must not cost
    // the cue its start.
    edit.origSpAtf = 3000;
    tNA.removeSpTEvent(3, edit);
    EXPECT_FALSE(edit.spJustRemoved);
    EXPECT_EQ(tNA.qsEvntsArraysArray[3].size(), 2u);
}

struct KeepsCase {
    const char* name;
    int q;
    int64_t inShift, spShift, outShift;
    bool anchorPresenceChanged;
    bool keeps;
};

class KeepsTempoMap : public TnConformReel, public ::testing::WithParamInterface<KeepsCase> {};

TEST_P(KeepsTempoMap, OnlyAWholeMoveOrAnOutOnlyChangeKeepsTheMap) {
    const auto& c = GetParam();
    const auto& row = sNA.spNtArray[c.q];
    const int64_t in = *text::parseInt(row[cue::MxInFrames]);
    const int64_t sp = *text::parseInt(row[cue::SpFrames]);
    const int64_t out = *text::parseInt(row[cue::MxOutFrames]);
    // The braces take old and new Mx In, then old and new Mx Out, then the presence flag.
    TnConformEdit edit{in, in + c.inShift, out, out + c.outShift, c.anchorPresenceChanged};
    edit.origSpAtf = sp;
    edit.newSpAtf = sp + c.spShift;
    EXPECT_EQ(tNA.cnfrmKeepsTempoMap(c.q, edit), c.keeps);
}

// The map holds when the anchors move alike, or when Mx Out moves alone. A sync point that is
// absent, or was just added or removed, drops out of the comparison: shifts 0, 300, 48 then read
// as Mx Out alone, and 24, 0, 24 in cue 3 as a whole move.
const KeepsCase kKeeps[] = {
    {"Uniform", kEdited, 24, 24, 24, false, true},
    {"OutOnly", kEdited, 0, 0, -48, false, true},
    {"Nothing", kEdited, 0, 0, 0, false, true},
    {"InOnly", kEdited, 24, 0, 0, false, false},
    {"SyncOnly", kEdited, 0, 24, 0, false, false},
    {"InAndOutButNotSync", kEdited, 24, 0, 24, false, false},
    {"SyncAddedOrRemovedCountsAsNoSync", kEdited, 0, 300, 48, true, true},
    {"NoSyncOutOnly", 3, 0, 0, 48, false, true},
    {"NoSyncInAndOut", 3, 24, 0, 24, false, true},
    {"NoSyncInOnly", 3, 24, 0, 0, false, false},
};

INSTANTIATE_TEST_SUITE_P(Edits, KeepsTempoMap, ::testing::ValuesIn(kKeeps),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TnConformAnchors, ResettingTheMapKeepsDescribedEventsAndFoldsInThePickup) {
    auto& events = tNA.qsEvntsArraysArray[kEdited];
    events[0][tn::Beat] = "2";
    // These two count as undescribed, one by its tmpoBt text and the other by being blank once
    // trimmed. With the empty event at 2240, three of the nine events vanish.
    events.insert(events.begin() + 5, event(2330, "M", "tmpoBt 26.25", "26.25", "", "100"));
    events.insert(events.begin() + 5, event(2340, "M", " \t ", "27", "", "100"));
    events[4][tn::Description] = "strings \xF0\x9F\x94\x92";
    tNA.isTripletMeterCues[kEdited] = true;
    // Keys start with the cue index and an underscore. The whole leading index has to match:
    // 12_5.0 contains "2_" and 22_1.0 starts with "2", yet both belong to other cues.
    tNA.smoothSlopeStates = {{"2_5.0", {}}, {"12_5.0", {}}, {"3_1.0", {}}};
    tNA.smoothCurvePins = {{"2_9.0", {1.0}}, {"22_1.0", {}}};

    tNA.resetTnTempoMap(kEdited);

    EXPECT_EQ(column(events, tn::Description),
              (std::vector<std::string>{"1M02 in", "door", "1M02 sync", "strings \xF0\x9F\x94\x92", "crash",
                                        "1M02 out"}));
    EXPECT_EQ(column(events, tn::Tempo), (std::vector<std::string>{"120", "", "", "", "", ""}));
    EXPECT_EQ(column(events, tn::Meter), (std::vector<std::string>{"4/4", "", "", "", "", ""}));
    EXPECT_EQ(events[0][tn::Beat], "1");
    EXPECT_EQ(events[3][tn::Beat], "26");
    // The reset moves no frames: "strings" is still at 2320, although beat 26 at 120 bpm falls on
    // 2300. Frames are re-derived from beats later in the Enter sequence.
    EXPECT_EQ(framesOf(events), (std::vector<int64_t>{2000, 2150, 2300, 2320, 2450, 2600}));
    EXPECT_EQ(tNA.pickupEvents.count(kEdited), 0u);
    EXPECT_EQ(tNA.pickupEvents.count(1), 1u);
    EXPECT_TRUE(tNA.isTripletMeterCues[kEdited]);
    EXPECT_EQ(tNA.smoothSlopeStates.size(), 2u);
    EXPECT_EQ(tNA.smoothSlopeStates.count("12_5.0"), 1u);
    EXPECT_EQ(tNA.smoothCurvePins.size(), 1u);
    EXPECT_EQ(tNA.smoothCurvePins.count("22_1.0"), 1u);
}

TEST_F(TnConformAnchors, AFirstEventWithoutMeterTakesThePickupsMeter) {
    // The pickup's meter is used because this cell is blank; in the test above the first event's
    // own 4/4 won over the pickup's 2/4.
    tNA.qsEvntsArraysArray[3][0][tn::Meter] = "";
    tNA.pickupEvents[3][tn::Meter] = "6/8";
    tNA.resetTnTempoMap(3);
    EXPECT_EQ(tNA.qsEvntsArraysArray[3][0][tn::Meter], "6/8");
    EXPECT_EQ(tNA.pickupEvents.count(3), 0u);
    tNA.resetTnTempoMap(42); // no such cue
}

} // namespace
} // namespace tavrine
