/*
 * Checks the frame arithmetic behind an edit of one cue: how a typed change becomes new timings
 * for that cue, how far the other cues of its reel follow, and how a movie start change moves the
 * whole list. The fixtures lay a cue list into the shared stores, and the tests run the
 * calculation in the order it depends on: differences first, then the edited cue, then the shift
 * of the others. Results are read from edCl and the rows of sNA. A difference is old minus new, so
 * a positive one moves cues earlier.
 */
#include <gtest/gtest.h>

#include <set>

#include "cueeditor/EditCalcs.h"
#include "timingnotes/TnStoreCells.h"
#include "timingnotes/TnTestCues.h"

namespace tavrine {
namespace {

using namespace tntest;

constexpr int kRow = 2; // 1M02: 2000, sync 2300, 2600

// Rows 0 and 4 belong to reel 2 and fence in rows 1 to 3 of reel 1. Row 5 is reel 1 again but
// behind the fence, so a walk that merely filtered by reel, instead of stopping at the first
// foreign cue, would move it and fail.
class EditCalcsTest : public TnStoreTest {
protected:
    void SetUp() override {
        TnStoreTest::SetUp();
        setCues({{100, 400, {}, "2M01"},
                 {1000, 1480, 1200, "1M01"},
                 {2000, 2600, 2300, "1M02"},
                 {3000, 3500, {}, "1M03"},
                 {4000, 4400, {}, "2M02"},
                 {5000, 5400, {}, "1M04"}});
        // The edited row 2 has a sync point, so this agrees with the stored row; left false,
        // cnfrmEditedQ would report a changed anchor.
        sOTO.cueHasSp = true;
    }

    // The arithmetic half of the cue editor's Enter for row 2, typed timings in, scope and change chosen.
    static bool enter(int scope, int change, int64_t in, int64_t sp, int64_t out) {
        // setCnfrmDifs takes no change index as an argument, so the index has to be in place
        // before it picks the difference to write.
        sOTO.tcChngesIdx = change;
        edCl.setCnfrmDifs(kRow, in, sp, out);
        edCl.cnfrmEditedQ(in, sp, out, scope, kRow, change, 2000, 2300, 2600, edCl.cnfrmDif1, edCl.cnfrmDif2,
                          edCl.cnfrmDif3);
        return edCl.cnfrmOthrQs(change, scope, kRow, "1", edCl.cnfrmDif1, edCl.cnfrmDif2, edCl.cnfrmDif3);
    }

    static int64_t frame(int row, size_t cell) { return *text::parseInt(sNA.spNtArray[row][cell]); }
};

// As the table uses them, scope 0 moves nothing else, 1 the rest of the cue, 2 the whole cue; 3
// and 4 add the later cues of the reel to 1 and 2; 5 moves the later cues alone and 6 the whole
// reel. Change 1, 2 or 3 is Mx In, sync or Mx Out by itself, 4 is Mx In with sync, 7 is all three.
struct ArithmeticCase {
    const char* name;
    int scope, change;
    int64_t typedIn, typedSp, typedOut;
    int64_t newIn, newSp, newOut;
    // Old minus typed for the driving timing: Mx In from 2000 to 2048 gives -48, and whatever
    // follows it moves by +48.
    int64_t diff;
    // Which timing drives, counted from 1: Mx In, sync, Mx Out. When several were typed the last
    // of them drives: change 4 follows the sync and change 7 follows Mx Out.
    int diffCntrl;
    std::set<int> moved;
};

class EditArithmetic : public EditCalcsTest, public ::testing::WithParamInterface<ArithmeticCase> {};

TEST_P(EditArithmetic, NewTimingsAndTheReelCuesTheScopeReaches) {
    const auto& c = GetParam();
    const auto before = sNA.spNtArray;
    ASSERT_TRUE(enter(c.scope, c.change, c.typedIn, c.typedSp, c.typedOut));
    EXPECT_EQ(edCl.newInAtf, c.newIn);
    EXPECT_EQ(edCl.newSpAtf, c.newSp);
    EXPECT_EQ(edCl.newOutAtf, c.newOut);
    EXPECT_EQ(edCl.diff, c.diff);
    EXPECT_EQ(tNA.diffCntrl, c.diffCntrl);
    // The driving timing's own difference is the one applied.
    const int64_t driving[] = {edCl.cnfrmDif1, edCl.cnfrmDif2, edCl.cnfrmDif3};
    EXPECT_EQ(driving[c.diffCntrl - 1], c.diff);
    EXPECT_FALSE(edCl.anchorPresenceChanged);
    for (int row : {0, 1, 3, 4, 5}) {
        SCOPED_TRACE(row);
        const int64_t by = c.moved.count(row) ? -c.diff : 0;
        EXPECT_EQ(frame(row, cue::MxInFrames), *text::parseInt(before[row][cue::MxInFrames]) + by);
        EXPECT_EQ(frame(row, cue::MxOutFrames), *text::parseInt(before[row][cue::MxOutFrames]) + by);
        EXPECT_EQ(sNA.spNtArray[row][cue::MxInTc], atfCl.backToSmpte(frame(row, cue::MxInFrames)));
        EXPECT_EQ(sNA.spNtArray[row][cue::HasSp], before[row][cue::HasSp]);
    }
    // A moved cue without a sync point keeps none; one with a sync point moves it.
    EXPECT_EQ(sNA.spNtArray[3][cue::SpFrames], "0");
    EXPECT_EQ(frame(1, cue::SpFrames), 1200 + (c.moved.count(1) ? -c.diff : 0));
    EXPECT_EQ(sNA.spNtArray[kRow], before[kRow]); // the edited row is the editor's to write
}

// clang-format off
const ArithmeticCase kArithmetic[] = {
    // name                     scope change typed in/sp/out     new in/sp/out       diff cntrl moved
    {"RestAfterInLater",          1, 1, 2048, 2300, 2600,  2048, 2348, 2648,  -48, 1, {}},
    {"RestAndLaterCuesAfterIn",   3, 1, 2048, 2300, 2600,  2048, 2348, 2648,  -48, 1, {3}},
    {"AllAfterOutEarlier",        2, 3, 2000, 2300, 2590,  1990, 2290, 2590,   10, 3, {}},
    {"AllAndLaterCuesAfterOut",   4, 3, 2000, 2300, 2648,  2048, 2348, 2648,  -48, 3, {3}},
    {"WholeReelAfterSync",        6, 2, 2000, 2324, 2600,  2024, 2324, 2624,  -24, 2, {1, 3}},
    {"WholeReelAfterIn",          6, 1, 2010, 2300, 2600,  2010, 2310, 2610,  -10, 1, {1, 3}},
    {"LaterCuesAfterOut",         5, 3, 2000, 2300, 2648,  2000, 2300, 2648,  -48, 3, {3}},
    {"LaterCuesAfterAll",         5, 7, 2010, 2310, 2610,  2010, 2310, 2610,  -10, 3, {3}},
    {"RestAfterInAndSync",        1, 4, 2010, 2324, 2600,  2010, 2324, 2624,  -24, 2, {}},
    {"NoneTakesTheTypedTimings",  0, 7, 2010, 2320, 2630,  2010, 2320, 2630,  -30, 3, {}},
    {"NoneAfterInOnly",           0, 1, 2048, 2300, 2600,  2048, 2300, 2600,  -48, 1, {}},
    {"NoneAfterSyncOnly",         0, 2, 2000, 2310, 2600,  2000, 2310, 2600,  -10, 2, {}},
    {"NoneAfterOutOnly",          0, 3, 2000, 2300, 2590,  2000, 2300, 2590,   10, 3, {}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Scopes, EditArithmetic, ::testing::ValuesIn(kArithmetic),
                         [](const auto& info) { return std::string(info.param.name); });

// A reel of five cues (3M01 to 3M05) with cues of reel 4 before it and inside it: which cues the
// reel-wide scopes reach from the cue edited.
class ReelWalk : public TnStoreTest {
protected:
    void SetUp() override {
        TnStoreTest::SetUp();
        // 3M05 in row 6 sits behind 4M02, so no case lists it as moved: the walks end at 4M02.
        setCues({{100, 400, {}, "4M01"},
                 {1000, 1400, 1200, "3M01"},
                 {2000, 2400, 2200, "3M02"},
                 {3000, 3600, 3300, "3M03"},
                 {4000, 4400, {}, "3M04"},
                 {5000, 5400, {}, "4M02"},
                 {6000, 6400, {}, "3M05"}});
        sOTO.cueHasSp = true;
    }
};

struct WalkCase {
    const char* name;
    int row, scope;
    int64_t typedSp; // a sync-point change (change index 2)
    std::set<int> moved;
};

class ReelWalkScopes : public ReelWalk, public ::testing::WithParamInterface<WalkCase> {};

// Here the sync point alone changes. From 3300 to 3324 the difference is -24, and rows 1, 2 and 4
// land 24 frames later; from 1200 to 1190 it is +10, and rows 2, 3 and 4 land 10 frames earlier.
TEST_P(ReelWalkScopes, MoveTheReelsCuesUpToAnotherReel) {
    const auto& c = GetParam();
    const auto before = sNA.spNtArray;
    const auto at = [&](size_t cell) { return *text::parseInt(before[c.row][cell]); };
    sOTO.tcChngesIdx = 2;
    edCl.setCnfrmDifs(c.row, at(cue::MxInFrames), c.typedSp, at(cue::MxOutFrames));
    const int64_t dif = at(cue::SpFrames) - c.typedSp;
    EXPECT_EQ(edCl.cnfrmDif2, dif);
    edCl.cnfrmEditedQ(at(cue::MxInFrames), c.typedSp, at(cue::MxOutFrames), c.scope, c.row, 2,
                      at(cue::MxInFrames), at(cue::SpFrames), at(cue::MxOutFrames), edCl.cnfrmDif1,
                      edCl.cnfrmDif2, edCl.cnfrmDif3);
    EXPECT_EQ(edCl.newInAtf, at(cue::MxInFrames) - dif);
    EXPECT_EQ(edCl.newOutAtf, at(cue::MxOutFrames) - dif);
    ASSERT_TRUE(edCl.cnfrmOthrQs(2, c.scope, c.row, "3", 0, dif, 0));
    for (int row = 0; row < static_cast<int>(before.size()); ++row) {
        if (row == c.row)
            continue;
        SCOPED_TRACE(row);
        const int64_t by = c.moved.count(row) ? -dif : 0;
        EXPECT_EQ(cueRowMxIn(sNA.spNtArray[row]), cueRowMxIn(before[row]) + by);
    }
}

// clang-format off
const WalkCase kWalks[] = {
    // The third cue of the reel: both cues before it and the one after, up to the reel-4 cue.
    {"WholeReelFromItsThirdCue",         3, 6, 3324, {1, 2, 4}},
    {"LaterCuesOfTheReelFromItsThirdCue", 3, 4, 3324, {4}},
    // The cue before the first of the reel belongs to another reel: only later cues move.
    {"WholeReelFromItsFirstCue",         1, 6, 1190, {2, 3, 4}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Scopes, ReelWalkScopes, ::testing::ValuesIn(kWalks),
                         [](const auto& info) { return std::string(info.param.name); });

// The 77 plays a leftover from an earlier edit. Mx In was typed 10 frames later too, yet its
// difference is not stored, so cnfrmDif1 means something only when Mx In drives the edit.
TEST_F(EditCalcsTest, OnlyTheDrivingDifferenceIsWritten) {
    edCl.cnfrmDif1 = 77;
    enter(1, 4, 2010, 2324, 2600);
    EXPECT_EQ(edCl.cnfrmDif1, 77); // change 4 is driven by the sync point
    EXPECT_EQ(edCl.cnfrmDif2, -24);
}

// The flag compares the sync point of the stored row with sOTO.cueHasSp, in both directions: row 2
// loses one, row 3 gains one.
TEST_F(EditCalcsTest, ASyncPointThatCameOrWentChangesTheAnchors) {
    sOTO.cueHasSp = false;
    enter(0, 2, 2000, 2300, 2600);
    EXPECT_TRUE(edCl.anchorPresenceChanged);
    sOTO.cueHasSp = true;
    edCl.cnfrmEditedQ(1, 1, 1, 0, 3, 0, 3000, 0, 3500, 0, 0, 0); // 1M03 had none
    EXPECT_TRUE(edCl.anchorPresenceChanged);
    edCl.cnfrmEditedQ(1, 1, 1, 0, 99, 0, 0, 0, 0, 0, 0, 0); // a row outside the list had none
    EXPECT_TRUE(edCl.anchorPresenceChanged);
}

// The markers 1, 2 and 3 survive, so after such a pair of scope and change the new timings still
// belong to an earlier calculation and must not be read as results.
TEST_F(EditCalcsTest, AScopeTheButtonsNeverOfferLeavesTheNewTimings) {
    edCl.newInAtf = 1;
    edCl.newSpAtf = 2;
    edCl.newOutAtf = 3;
    enter(2, 1, 2010, 2300, 2600); // all of the cue after an Mx In change
    EXPECT_EQ(edCl.newInAtf, 1);
    EXPECT_EQ(edCl.newSpAtf, 2);
    EXPECT_EQ(edCl.newOutAtf, 3);
}

// The refusal covers the whole reel: row 3 at 3000 had room to move 1500 frames earlier, yet it
// stays too. The difference is recorded all the same, so edCl.diff alone does not show that a
// shift happened.
TEST_F(EditCalcsTest, AShiftCarryingACueBelowZeroIsRefusedWhole) {
    const auto before = sNA.spNtArray;
    // 1M01 starts at 1000: moving the reel 1500 frames earlier would put it at -500.
    EXPECT_FALSE(edCl.cnfrmOthrQs(2, 6, kRow, "1", 0, 1500, 0));
    EXPECT_EQ(edCl.diff, 1500);
    EXPECT_EQ(sNA.spNtArray, before);
    // Row 0 starts at 100, so 101 frames earlier would be -1. A row outside the list is refused
    // even for a shift of 0.
    EXPECT_FALSE(edCl.shiftQRow(0, 101));
    EXPECT_FALSE(edCl.shiftQRow(42, 0));
    EXPECT_EQ(sNA.spNtArray, before);
}

TEST_F(EditCalcsTest, TheMovieStartMovesEveryCueEventAndVersion) {
    tNA.makeAllDefaultTn();
    tNA.addTnVersion(3);
    edCl.chngingMvStrt = edCl.cnfrmToMvStrt = true;
    // The first cue starts at exactly 100, so this is the largest shift the list allows: it lands
    // on 0, which is still a valid frame.
    ASSERT_TRUE(edCl.shiftAllQs(100));
    EXPECT_EQ(frame(0, cue::MxInFrames), 0);
    EXPECT_EQ(frame(1, cue::SpFrames), 1100);
    EXPECT_EQ(frame(5, cue::MxOutFrames), 5300);
    const auto& events = tNA.qsEvntsArraysArray[1];
    // Event frames are text padded with zeros to seven digits, unlike the plain numbers in the cue
    // rows.
    EXPECT_EQ(events[1][tn::Frames], "0001100");
    EXPECT_EQ(events[1][tn::Timecode], atfCl.backToSmpte(1100));
    EXPECT_EQ(tnstore::rowFrame(tNA.tnVersions[3][0].events.front()), 2900);
    EXPECT_FALSE(edCl.chngingMvStrt);
    EXPECT_FALSE(edCl.cnfrmToMvStrt);

    // One frame more would put the first cue before 00:00:00:00: nothing moves.
    const auto rows = sNA.spNtArray;
    const auto store = tNA.tnSnapshot();
    edCl.cnfrmToMvStrt = true;
    EXPECT_FALSE(edCl.shiftAllQs(1));
    EXPECT_EQ(sNA.spNtArray, rows);
    EXPECT_EQ(tNA.tnSnapshot(), store);
    EXPECT_TRUE(edCl.cnfrmToMvStrt);
}

// A shift of 0 counts as a success and not as a refusal, so it has to clear both flags like any
// other, or the change would stay marked as pending.
TEST_F(EditCalcsTest, ANullMovieStartChangeRewritesTheSameValuesAndClearsTheFlags) {
    tNA.makeAllDefaultTn();
    const auto rows = sNA.spNtArray;
    const auto events = tNA.qsEvntsArraysArray;
    edCl.chngingMvStrt = edCl.cnfrmToMvStrt = true;
    ASSERT_TRUE(edCl.shiftAllQs(0));
    ASSERT_EQ(sNA.spNtArray.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        for (size_t cell : {cue::MxInFrames, cue::MxOutFrames, cue::MxInTc, cue::MxOutTc, cue::CueId,
                            cue::SpFrames, cue::HasSp})
            EXPECT_EQ(sNA.spNtArray[i][cell], rows[i][cell]) << i << " " << cell;
    EXPECT_EQ(tNA.qsEvntsArraysArray, events);
    EXPECT_FALSE(edCl.chngingMvStrt);
    EXPECT_FALSE(edCl.cnfrmToMvStrt);
}

// A negative argument moves cues later: 100 - (-24) is 124. Having no notes to shift does not make
// the call fail, and none are created.
TEST_F(EditCalcsTest, WithoutTimingNotesOnlyTheCuesMove) {
    ASSERT_TRUE(edCl.shiftAllQs(-24));
    EXPECT_EQ(frame(0, cue::MxInFrames), 124);
    EXPECT_TRUE(tNA.qsEvntsArraysArray.empty());
    ASSERT_TRUE(edCl.shiftAllQs(0));
    EXPECT_EQ(frame(0, cue::MxInFrames), 124);
}

TEST_F(EditCalcsTest, TheTimingNotesConformReadsTheEditsValues) {
    edCl.qIdReel = "1";
    edCl.spJustRemoved = true;
    enter(3, 1, 2048, 2300, 2600);
    const TnConformEdit edit = edCl.tnConformEdit();
    EXPECT_EQ(edit.origInAtf, 2000);
    EXPECT_EQ(edit.newOutAtf, 2648);
    EXPECT_EQ(edit.newSpAtf, 2348);
    EXPECT_EQ(edit.diff, -48);
    EXPECT_EQ(edit.qIdReel, "1");
    EXPECT_TRUE(edit.spJustRemoved);
}

} // namespace
} // namespace tavrine
