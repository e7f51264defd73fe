// The Timing Notes window and a document's linked movie: opening the window shows the hidden movie, and the
// movie window that opens beside it asks for no Cue Info form (the cue windows never show together).

#include "../movie/MvFixture.h"
#include "timingwindows/TnWindowTestSupport.h"

namespace tavrine::movietest {
namespace {

class TnMovieWindowTest : public MovieTest {
protected:
    void SetUp() override {
        MovieTest::SetUp();
        path = movieFile("Reel 1.mov");
        sOTO.mvUrlStr = moviefile::fileUrlText(path);
        sOTO.mvSmpteStrt = "01:00:00:00";
        sOTO.mvStartAbsTotFrms = "86400";
        sOTO.mvPrgrmStrt = "01:00:00:00";
        sOTO.mvPrgrmStrtAbsTotFrms = "86400";
        makeCues({{87000, 87500}, {88000, 88500}});
        vc.parseAllData();
        tNA.makeAllDefaultTn();
        tn = std::make_unique<TimeNotesViewController>(tnView, &tnServices);
        tn->viewDidLoad();
    }
    void TearDown() override {
        tn.reset();
        MovieTest::TearDown();
    }
    // Ctrl+T on the selected cue: the spotting notes allow the window, which appears as the Qt one does.
    void showTimingNotesFor(int row) {
        vc.slctTbleRows(row * static_cast<int>(snGrid::LinesPerCue));
        vc.showTimingNotes();
        tn->viewWillAppear();
        tnView.visible = true;
        tn->viewDidAppear();
    }
    std::string path;
    tnwtest::FakeTnView tnView;
    tnwtest::FakeServices tnServices;
    std::unique_ptr<TimeNotesViewController> tn;
};

TEST_F(TnMovieWindowTest, OpeningTheTimingNotesShowsTheLinkedMovieWithoutACueInfoForm) {
    ASSERT_TRUE(sOTO.hasMovie);
    ASSERT_FALSE(sOTO.mvVisible);
    NoticeCounter opened(notification::mvWndOpnd);
    showTimingNotesFor(1);
    ASSERT_EQ(player.loads, std::vector<std::string>{path}) << "the hidden movie is shown";
    EXPECT_TRUE(sOTO.mvVisible);
    EXPECT_TRUE(sOTO.timingNotesOpen());
    EXPECT_EQ(opened.count, 0);
    EXPECT_EQ(view.cueInfoOpens, 0) << "no empty Cue Info beside the timing notes";
}

TEST_F(TnMovieWindowTest, TheMovieShownWithoutCueWindowsStillOpensCueInfo) {
    vc.showMvView();
    ASSERT_EQ(player.loads, std::vector<std::string>{path});
    EXPECT_EQ(view.cueInfoOpens, 1) << "cues are entered against the movie";
}

} // namespace
} // namespace tavrine::movietest
