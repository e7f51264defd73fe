// The spotting notes open the Timing Notes window for their selected cue and keep it on that cue.

#include "movie/MovieFindAndOpen.h"
#include "spotting/SNViewController.h"
#include "state/CueRow.h"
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

// The shown window follows the selection beside a shown movie; beside a hidden one it stays on its cue
// while the list is browsed.
TEST_F(TnSpottingSideTest, ShownWindowFollowsTheSelectionOnlyBesideAShownMovie) {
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
    EXPECT_EQ(vc->mSR(), 1);
    EXPECT_EQ(view.cueId, "2M01");
    EXPECT_EQ(tNA.tnQ, 1);
    EXPECT_EQ(sOTO.previousCueTn, 1);
    EXPECT_EQ(notices, 0);

    sOTO.mvVisible = true;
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

// As the window hides for the switch, its disappearance ends its work on the old cue; it opens on the new
// one working on it, so the table's first reload fills the rows instead of hiding the window again.
TEST_F(TnSpottingSideTest, AWindowHiddenForAnotherCueOpensWorkingOnTheNewOne) {
    view.onOrderOut = [this] {
        vc->viewWillDisappear();
        vc->viewDidDisappear();
    };
    snView.onShowTn = [this] {
        view.visible = true;
        vc->viewWillAppear();
        vc->viewDidAppear();
    };
    clickCue(1);
    sn.showTimingNotes();
    ASSERT_TRUE(view.visible);
    clickCue(2);
    sn.showTimingNotes();
    EXPECT_EQ(vc->mSR(), 2);
    EXPECT_EQ(view.cueId, "3M01");
    EXPECT_EQ(vc->numberOfRows(), tNA.qsEvntsArraysArray[2].size());
    EXPECT_TRUE(view.visible);
    EXPECT_TRUE(sOTO.timingNotesOpen());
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
    clickCue(2); // beside a hidden movie the window, and its sheet, stay on their cue
    EXPECT_EQ(sheet.q(), 1);
    EXPECT_TRUE(sheet.editing());
    clickCue(1);
    sOTO.mvVisible = true;
    clickCue(1); // the sheet's own cue: nothing changes
    EXPECT_TRUE(sheet.editing());
    clickCue(2);
    EXPECT_EQ(sheet.q(), 2);
    EXPECT_FALSE(sheet.editing());
    EXPECT_EQ(sheet.state().subtitle, "3M01");
    sheet.closeTnInfo();
}

} // namespace

namespace {

// Where the movie window would go: the selected event of the selected cue while the Timing Notes window has
// handed it one, else the selected cue's Mx In.
struct CuePointMovie : DoMovieStuff {
    std::vector<int64_t> cuePoints;
    void chngBttnTitle() override {}
    void resetBttnTitle() override {}
    void startPlayHereWithPreRoll(int64_t) override {
        const auto row = static_cast<size_t>(sOTO.slctdArrRow);
        if (!sOTO.editingEvent) {
            cuePoints.push_back(*text::parseInt(cueCell(sNA.spNtArray[row], cue::MxInFrames)));
            return;
        }
        const auto& events = tNA.qsEvntsArraysArray[row];
        const auto e = static_cast<size_t>(tNA.slctdEvent);
        cuePoints.push_back(e < events.size() ? *text::parseInt(events[e][tn::Frames]) : -1);
    }
    void showAndLoadMovie() override {}
};

// An event Alt-selected in one cue's Timing Notes belongs to that cue: choosing another cue in the spotting
// list sends the movie to that cue's Mx In, and the table keeps no row of the old cue selected.
TEST_F(TnSpottingSideTest, ACueChosenAfterAnEventSelectionCuesTheMovieToItsMxIn) {
    CuePointMovie movie;
    mFAO.mvDelegate = &movie;
    sOTO.mvVisible = true;
    sOTO.preRollSecs = 0;
    services.movie = true;
    tNA.qsEvntsArraysArray[2] = threeEvents();
    for (auto& e : tNA.qsEvntsArraysArray[2])
        e[tn::Frames] = text::integer(*text::parseInt(e[tn::Frames]) + 1000);
    clickCue(1);
    sn.showTimingNotes();
    view.option = true;
    select({2});
    view.option = false;
    ASSERT_TRUE(sOTO.editingEvent);
    ASSERT_EQ(services.plays, std::vector<int>{0}) << "the Alt-selection moved the movie to the event";
    const struct {
        int cue;
        int64_t mxIn;
    } changes[] = {{2, 2000}, {0, 100}, {1, 1000}, {2, 2000}};
    for (const auto& change : changes) {
        clickCue(change.cue);
        ASSERT_FALSE(movie.cuePoints.empty());
        EXPECT_EQ(movie.cuePoints.back(), change.mxIn) << "cue " << change.cue;
        EXPECT_FALSE(sOTO.editingEvent);
        EXPECT_TRUE(view.selected.empty()) << "no row of another cue stays selected";
        EXPECT_FALSE(sOTO.tnSlctnExsts);
        EXPECT_EQ(view.addEditTitle, "Add Event");
    }
    mFAO.mvDelegate = nullptr;
}

} // namespace
