// The spotting notes open the Timing Notes window for their selected cue and keep it on that cue.

#include "spotting/SNViewController.h"
#include "state/NotificationNames.h"
#include "timingwindows/TnInfoTestSupport.h"

using namespace tavrine;
using namespace tavrine::tnwtest;

namespace {

struct SnViewForTn : SnView {
    int tnShows = 0;
    std::function<void()> onShowTn;
    bool isInWindow() const override { return true; }
    void showHeaderTexts(const SnHeaderTexts&) override {}
    void showDate(const std::string&) override {}
    int tcPopupIndex() const override { return 0; }
    void selectTcPopupItem(int) override {}
    void setTcPopupNoneEnabled(bool) override {}
    void reloadTable() override {}
    void deselectAllRows() override {}
    void selectRows(size_t, size_t) override {}
    UndoManager* undoManager() override { return nullptr; }
    void closeWindow() override {}
    void quitTavrine() override {}
    void showTimingNotesWindow() override {
        ++tnShows;
        if (onShowTn)
            onShowTn();
    }
};

class TnSpottingSideTest : public TnWindowTest {
protected:
    void SetUp() override {
        TnWindowTest::SetUp();
        sNA.newCount = sNA.spNtArray.size() * snGrid::LinesPerCue;
        sNA.sizeGrids();
        sNA.loadSnDsplyArray();
        sn.viewDidLoad();
        openFor(0);
        sOTO.tnDsplyLoaded = false;
        view.visible = false;
        // The spotting notes' segue shows the window the way the Qt window does.
        snView.onShowTn = [this] { show(vc->mSR()); };
    }
    void clickCue(int q) {
        if (sOTO.slctnExsts)
            sn.slctTbleRows(-1);
        sn.slctTbleRows(q * static_cast<int>(snGrid::LinesPerCue));
    }
    SnViewForTn snView;
    SNViewController sn{snView};
};

TEST_F(TnSpottingSideTest, ShowTimingNotesOpensTheSelectedCue) {
    sn.showTimingNotes();
    EXPECT_EQ(snView.tnShows, 0); // no cue selected: the segue is refused
    clickCue(1);
    sn.showTimingNotes();
    EXPECT_EQ(snView.tnShows, 1);
    EXPECT_EQ(vc->mSR(), 1);
    EXPECT_EQ(tNA.tnQ, 1);
    EXPECT_EQ(view.cueId, "2M01");
    EXPECT_TRUE(sOTO.tnDsplyLoaded);
    EXPECT_FALSE(sOTO.slctnExsts);
    EXPECT_EQ(sn.getSlctdArrRow(), 1);
}

TEST_F(TnSpottingSideTest, ShownWindowFollowsTheSelectionWithoutAMovie) {
    clickCue(1);
    sn.showTimingNotes();
    ASSERT_FALSE(sOTO.mvVisible);
    int notices = 0;
    auto token = NotificationCenter::defaultCenter().addObserver(notification::timelineDataDidChange,
                                                                 [&](const Notification& n) {
                                                                     if (n.intValue("cueIndex") == 2)
                                                                         ++notices;
                                                                 });
    clickCue(2);
    EXPECT_EQ(vc->mSR(), 2);
    EXPECT_EQ(view.cueId, "3M01");
    EXPECT_EQ(sOTO.previousCueTn, 2);
    EXPECT_GE(notices, 1);
}

TEST_F(TnSpottingSideTest, OpeningForAnotherCueHidesTheWindowFirst) {
    clickCue(1);
    sn.showTimingNotes();
    const int hidden = view.orderOuts;
    clickCue(0);
    // The follower already switched the shown window; a hidden window opens afresh for the new cue.
    sOTO.tnDsplyLoaded = true;
    sOTO.previousCueTn = 1;
    sn.showTimingNotes();
    EXPECT_EQ(view.orderOuts, hidden + 1);
    EXPECT_EQ(vc->mSR(), 0);
}

TEST_F(TnSpottingSideTest, TimelineOpensAfterTheWindowOnALaterTurn) {
    clickCue(1);
    sn.showTimingNotesAndTimeline();
    EXPECT_TRUE(services.segues.empty());
    queue.drain();
    EXPECT_EQ(services.segues, std::vector<std::string>{"showTnLayoutSeg"});
}

} // namespace

namespace {

TEST_F(TnSpottingSideTest, OpenEventSheetFollowsTheSelectedCueInAddMode) {
    clickCue(1);
    sn.showTimingNotes();
    select({2});
    tNA.tnQ = 1;
    sOTO.tnSlctnExsts = true;
    FakeSheetView sheetView;
    TnInfoViewController sheet(sheetView);
    sheetView.vc = &sheet;
    sheet.viewDidLoad();
    sheet.viewWillAppear();
    sheet.viewDidAppear();
    ASSERT_TRUE(sheet.editing());
    clickCue(1); // the sheet's own cue: nothing changes
    EXPECT_TRUE(sheet.editing());
    clickCue(2);
    EXPECT_EQ(sheet.q(), 2);
    EXPECT_FALSE(sheet.editing());
    EXPECT_EQ(sheet.state().subtitle, "3M01");
    sheet.closeTnInfo();
}

} // namespace
