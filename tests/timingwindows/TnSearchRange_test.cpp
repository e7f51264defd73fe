// The tempo search's cue and range from the Timing Notes selection, and the checked-hit gate.

#include "timingwindows/TnWindowTestSupport.h"

using namespace tavrine;
using namespace tavrine::tnwtest;

namespace {

struct RangeCase {
    const char* name;
    std::vector<int> rows;
    int64_t start;
    int64_t end;
    double startBeat;
    bool limited;
    int slctdEventAfter;
};

class TnSearchRangeTest : public TnWindowTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(TnSearchRangeTest, RangeFollowsTheSelection) {
    openFor(1);
    const auto& c = GetParam();
    // The table's selection as the selection handling leaves it.
    view.selected = c.rows;
    // For any selection but a single row, 2 is planted as a stale value that no such case expects
    // back. The 0 or 1 found afterwards was therefore written by setTmpoSrchRange.
    tNA.slctdEvent = c.rows.size() == 1 ? c.rows[0] : 2;
    if (c.rows.size() == 2)
        tNA.tnSlctdArray = c.rows;
    vc->setTmpoSrchRange();
    // The cue's own bounds stay 1000 to 1200 whichever rows are selected. Just the frmSrch pair
    // narrows: one row searches from that event to the cue's end (1048 to 1200, 152 frames), two
    // rows search between them (1000 to 1048, 48 frames), and none or three fall back to the whole
    // cue.
    EXPECT_EQ(tSA.q, 1);
    EXPECT_EQ(tSA.qStartFrms, 1000);
    EXPECT_EQ(tSA.qEndFrms, 1200);
    EXPECT_EQ(tSA.frmSrchStart, c.start);
    EXPECT_EQ(tSA.frmSrchEnd, c.end);
    EXPECT_EQ(tSA.myFrms, c.end - c.start);
    EXPECT_DOUBLE_EQ(tSA.srchStrtBt, c.startBeat);
    EXPECT_EQ(tSA.limitSearch, c.limited);
    EXPECT_EQ(tNA.slctdEvent, c.slctdEventAfter);
}

INSTANTIATE_TEST_SUITE_P(Selections, TnSearchRangeTest,
                         ::testing::Values(RangeCase{"none", {}, 1000, 1200, 1.0, false, 0},
                                           RangeCase{"oneRow", {1}, 1048, 1200, 5.0, true, 1},
                                           RangeCase{"twoRows", {0, 1}, 1000, 1048, 1.0, true, 1},
                                           RangeCase{"threeRows", {0, 1, 2}, 1000, 1200, 1.0, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The first call finds one countable hit, the sync point, because the M's mark is ignored, so it
// alerts and requests no segue. Checking the Mx Out at frame 1200 makes two.
TEST_F(TnWindowTest, TempoSearchNeedsTwoCheckedHitsInTheRange) {
    auto& rows = tNA.qsEvntsArraysArray[1];
    rows[1][tn::Hit] = "1";
    rows[0][tn::Hit] = "1"; // an M event never counts
    openFor(1);
    vc->showTempoSearch();
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].messageText, "Not Enough Checked Hits");
    EXPECT_TRUE(services.segues.empty());

    rows[2][tn::Hit] = "1"; // the range's last frame counts
    vc->showTempoSearch();
    EXPECT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(services.segues, std::vector<std::string>{"tmpoSrchSeg"});
}

TEST_F(TnWindowTest, UncheckingAHitClosesAnOpenTempoSearch) {
    auto& rows = tNA.qsEvntsArraysArray[1];
    rows[1][tn::Hit] = "1";
    rows[2][tn::Hit] = "1";
    FakeTempoSearch search;
    tSA.tmpSrchDlgt = &search;
    openFor(1);
    tSA.tempoSearchVisible = true;
    select({0});
    EXPECT_EQ(search.offsetUpdates, 1);
    EXPECT_EQ(search.clears, 1);
    // Two hits are the minimum, so losing one of them must alert and close the search in the same
    // call.
    vc->chngHit(2, false);
    EXPECT_EQ(rows[2][tn::Hit], "0");
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].messageText, "Not Enough Checked Hits");
    EXPECT_EQ(search.closes, 1);
    EXPECT_FALSE(tSA.tempoSearchVisible);
}

TEST_F(TnWindowTest, AlertsOfTheTempoEditing) {
    openFor(1);
    vc->tempoCalcErrorAlert("Cannot calculate tempo: invalid time duration.");
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].messageText, "Tempo Calculation Error");
    EXPECT_EQ(alerts.shown()[0].informativeText, "Cannot calculate tempo: invalid time duration.");
    vc->dragTooFarAlert("why");
    EXPECT_EQ(alerts.shown().size(), 1u); // not before the caller has returned
    queue.drain();
    ASSERT_EQ(alerts.shown().size(), 2u);
    EXPECT_EQ(alerts.shown()[1].messageText, "Drag Too Far");
    EXPECT_EQ(alerts.shown()[1].informativeText, "why");
    // A window gone before the queue runs shows nothing.
    vc->dragTooFarAlert("why");
    // The queued alert outlives the controller here, so it must notice that its owner is gone
    // before it touches it.
    vc.reset();
    queue.drain();
    EXPECT_EQ(alerts.shown().size(), 2u);
}

// Fewer than two hits are checked here and the search segue is still requested: the gate sits in
// showTempoSearch, not in performSegueForTempoSearch.
TEST_F(TnWindowTest, SeguesWithoutTheirWindowsOpenNothing) {
    openFor(1);
    vc->showTnLayout();
    vc->performSegueForTempoSearch();
    EXPECT_EQ(services.segues, (std::vector<std::string>{"showTnLayoutSeg", "tmpoSrchSeg"}));
}

} // namespace
