// What the event sheet does to the movie window as it opens: with Option held and the movie shown, the
// movie goes to the edited event (or the selected cue's Mx In) without pre-roll; on screen, the movie
// window's address button hands its timecodes to the sheet.

#include "movie/MovieFindAndOpen.h"
#include "timingwindows/TnInfoTestSupport.h"

namespace tavrine::tnwtest {
namespace {

struct RecordingMovieWindow : DoMovieStuff {
    std::vector<std::string> calls;
    void chngBttnTitle() override { calls.push_back("event mode"); }
    void resetBttnTitle() override { calls.push_back("cue mode"); }
    void startPlayHereWithPreRoll(int64_t preRoll) override {
        calls.push_back("cue up " + std::to_string(preRoll));
    }
    void showAndLoadMovie() override {}
};

class TnInfoMovieTest : public TnInfoTest {
protected:
    void SetUp() override {
        TnInfoTest::SetUp();
        mFAO.mvDelegate = &movie;
    }
    void TearDown() override {
        mFAO.mvDelegate = nullptr;
        TnInfoTest::TearDown();
    }
    // The window's Add/Edit button with `rows` selected, the sheet opening with Option held or not.
    void openSheet(std::vector<int> rows, bool optionHeld) {
        select(std::move(rows));
        vc->addOrEditEvnt();
        sheet = std::make_unique<TnInfoViewController>(sheetView);
        sheetView.vc = sheet.get();
        sheet->viewDidLoad();
        movie.calls.clear();
        sheet->viewWillAppear(optionHeld);
        sheet->viewDidAppear();
    }
    RecordingMovieWindow movie;
};

TEST_F(TnInfoMovieTest, OptionHeldWithTheMovieShownCuesTheMovieUpWithoutPreRoll) {
    struct Case {
        std::vector<int> rows;
        bool optionHeld;
        bool mvVisible;
        std::vector<std::string> calls;
    } cases[] = {
        {{1}, true, true, {"cue up 0", "event mode"}}, // edit mode: the edited event
        {{}, true, true, {"cue up 0", "event mode"}},  // add mode: the selected cue's Mx In
        {{1}, false, true, {"event mode"}},
        {{1}, true, false, {"event mode"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows.size()) + (c.optionHeld ? " Option" : "") +
                     (c.mvVisible ? " shown" : ""));
        sOTO.mvVisible = c.mvVisible;
        openSheet(c.rows, c.optionHeld);
        EXPECT_EQ(movie.calls, c.calls);
        EXPECT_EQ(sOTO.editingEvent, !c.rows.empty());
        sheet->closeTnInfo();
    }
}

TEST_F(TnInfoMovieTest, WithoutAMovieWindowOpeningTouchesNoMovie) {
    mFAO.mvDelegate = nullptr;
    sOTO.mvVisible = true;
    openSheet({1}, true);
    EXPECT_TRUE(movie.calls.empty());
    EXPECT_TRUE(sOTO.tnInfoVisible);
}

} // namespace
} // namespace tavrine::tnwtest
