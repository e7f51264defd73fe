// The timeline and the movie window end to end on the real player (mpv without picture or sound output)
// and the 24-fps bar movie: the timeline's playhead follows every reported frame and a pause clears it;
// an Option-click at a beat shows that beat's frame and plays, a Control-click shows it and puts the
// playhead and the timecode there, and Meta+Alt+Left in the timeline window shows the cue's start.

#include "../MvFixture.h"
#include "TestMovies.h"

#include "movie/MovieWindowLink.h"
#include "movie/ui/MpvPlayer.h"
#include "platform/ui/QtMainQueue.h"
#include "state/AtfCalcs.h"
#include "state/RelTimeCalcs.h"
#include "timeline/StepTempoMap.h"
#include "timeline/TimelineDataSource.h"
#include "timeline/TnLayoutHost.h"
#include "timeline/ui/TnLayoutWindow.h"
#include "timingnotes/TnEventRow.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QTest>
#include <QThread>
#include <functional>

namespace tavrine::movietest {
namespace {

using timeline::playheadState;

TnEventRow eventRow(int64_t frame, const std::string& type, const std::string& beat,
                    const std::string& meter = "", const std::string& tempo = "") {
    TnEventRow row(tn::CellCount, "");
    row[tn::Frames] = text::frameText(frame);
    row[tn::Timecode] = atfCl.backToSmpte(frame);
    row[tn::PicEdtType] = "0";
    row[tn::Beat] = beat;
    row[tn::Meter] = meter;
    row[tn::Tempo] = tempo;
    row[tn::Hit] = "0";
    row[tn::Type] = type;
    return row;
}

// What one notice showed: the frame it named, the timeline's playhead just after, and the player's frame.
struct Seen {
    std::optional<int64_t> frame;
    std::optional<double> beat;
    std::optional<int64_t> playerFrame;
    bool paused = true;
    int shown = -1; // the picture, read only while paused
};

class MpvTimelineSyncTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetProgramWide();
        MainQueue::setMain(&queue);
        AlertPresenter::setCurrent(&alerts);
        sOTO.tcType = rate::Fps24;
        atfCl.setTcRates();
        rtCl.setFrPsec();
        player = std::make_unique<MpvPlayer>(MpvPlayer::Output::Headless);
        if (!player->isUsable())
            GTEST_SKIP() << "libmpv cannot start here: " << player->startError();
        movie = barMovie("24");
        if (!movie)
            GTEST_SKIP() << "ffmpeg is not installed: no test movie can be made";
        mv = std::make_unique<MvViewLogic>(view, *player);
        mv->viewDidLoad();
        loadWithStart();
        // The cue from movie frame 12: 120 BPM (12 frames a beat) to beat 5, then 60 BPM.
        mxIn = start + 12;
        tNA.qsEvntsArraysArray = {{eventRow(mxIn, "M", "1.0", "4/4", "120"),
                                   eventRow(mxIn + 48, "M", "5.0", "", "60"),
                                   eventRow(mxIn + 72, "T", "6.0")}};
        tNA.tnQ = 0;
        playheadState().beat.reset();
        links.movie = &movieWindowLink();
        host = std::make_unique<timeline::TnLayoutHost>(links);
        // Registered after the host's observer: each record sees the playhead the notice has set.
        watcher = NotificationCenter::defaultCenter().addObserver(
            notification::playheadFrameUpdate, [this](const Notification& n) {
                Seen s{n.intValue(notification::absFrameKey), playheadState().beat, mv->crrntMvFrame(),
                       player->isPaused()};
                if (s.paused && s.frame)
                    s.shown = shownIndex();
                seen.push_back(s);
            });
    }
    void TearDown() override {
        watcher = ObserverToken();
        host.reset();
        mv.reset();
        player.reset();
        playheadState().beat.reset();
        AlertPresenter::setCurrent(nullptr);
        MainQueue::setMain(nullptr);
        resetProgramWide();
    }

    void loadWithStart() {
        sNA.buildCueArray(86400 + 12, 86400 + 100, "1M1", "Cue", "", "", "", "BI", 0, "", false, "cU", 2);
        sNA.spNtArray = {sNA.cueArray};
        sOTO.qsCount = 1;
        mFAO.fileURL = *movie;
        mFAO.readyToDsply = true;
        view.visible = true;
        mv->showAndLoadMovie();
        ASSERT_TRUE(waitFor([&] { return mv->frmRt() > 0; })) << "the movie did not load";
        ASSERT_TRUE(waitFor([&] { return mv->crrntMvFrame().has_value(); }));
        mv->controls().mvStartFld.text = "01:00:00:00";
        mv->mvStartEnter();
        mv->tcAdrsBtnClk();
        start = mv->mvStrtTotFr();
        ASSERT_EQ(start, 86400);
    }
    int shownIndex() {
        int w = 0, h = 0;
        const auto grey = player->currentFrameGrey(&w, &h);
        return barIndex(grey, w, h);
    }
    int64_t frameOfBeat(double beat) const { return timeline::beatToFrame(host->openCueRows(), beat, 24.0); }
    // Waits for the next notice with a frame; its record.
    std::optional<Seen> nextFrameNotice() {
        const size_t before = seen.size();
        size_t i = before;
        if (!waitFor([&] {
                for (; i < seen.size(); ++i)
                    if (seen[i].frame)
                        return true;
                return false;
            }))
            return std::nullopt;
        return seen[i];
    }
    // Moves the movie to `beat` and waits until it shows it, paused.
    void showBeat(double beat) {
        host->onBeatControlClick(beat);
        ASSERT_TRUE(nextFrameNotice());
    }

    QtMainQueue queue;
    ScriptedAlertPresenter alerts;
    std::unique_ptr<MpvPlayer> player;
    std::optional<std::string> movie;
    FakeMvView view;
    std::unique_ptr<MvViewLogic> mv;
    timeline::TnLayoutHost::Links links;
    std::unique_ptr<timeline::TnLayoutHost> host;
    ObserverToken watcher;
    std::vector<Seen> seen;
    int64_t start = 0;
    int64_t mxIn = 0;
};

TEST_F(MpvTimelineSyncTest, ThePlayheadIsTheBeatOfEveryFrameReportedAndAPauseClearsIt) {
    showBeat(1.0);
    seen.clear();
    mv->mvFrontAndPlay();
    ASSERT_TRUE(waitFor([&] { return seen.size() >= 40; }, 6000)) << "too few reports while playing";
    mv->mvFrontAndPlay();
    ASSERT_TRUE(waitFor([&] { return !seen.empty() && !seen.back().frame; }));
    // The first report is the frame on screen once playback has begun: the first or the next.
    ASSERT_TRUE(seen.front().frame);
    EXPECT_GE(*seen.front().frame, mxIn);
    EXPECT_LE(*seen.front().frame, mxIn + 1);
    int64_t previous = *seen.front().frame - 1;
    for (size_t i = 0; i + 1 < seen.size(); ++i) {
        SCOPED_TRACE("notice " + std::to_string(i));
        ASSERT_TRUE(seen[i].frame);
        EXPECT_EQ(*seen[i].frame, previous + 1);
        previous = *seen[i].frame;
        EXPECT_EQ(seen[i].beat, host->beatForAbsFrame(*seen[i].frame));
        // The frame named is the one on screen (or one folded into a later report).
        ASSERT_TRUE(seen[i].playerFrame);
        EXPECT_LE(*seen[i].frame, start + *seen[i].playerFrame);
    }
    EXPECT_FALSE(seen.back().beat);
    EXPECT_FALSE(playheadState().beat);
    // Once paused, the picture is the frame the movie window names.
    ASSERT_TRUE(
        waitFor([&] { return mv->controls().tmcdFld.text == atfCl.backToSmpte(start + shownIndex()); }));
    EXPECT_EQ(mv->crrntMvFrame(), shownIndex());
}

TEST_F(MpvTimelineSyncTest, AnOptionClickShowsTheBeatsFrameThenPlays) {
    for (double beat : {2.0, 4.5, 5.75}) {
        SCOPED_TRACE(beat);
        const int64_t frame = frameOfBeat(beat);
        host->onBeatOptionClick(beat);
        const auto notice = nextFrameNotice();
        ASSERT_TRUE(notice);
        EXPECT_EQ(notice->frame, frame);
        EXPECT_EQ(notice->shown, frame - start);
        EXPECT_EQ(notice->beat, host->beatForAbsFrame(frame));
        ASSERT_TRUE(waitFor([&] { return !player->isPaused(); })) << "it did not play";
        // A second Option-click pauses it: the pause notice clears the playhead.
        host->onBeatOptionClick(beat);
        ASSERT_TRUE(waitFor([&] { return player->isPaused() && !seen.back().frame; }));
        EXPECT_FALSE(playheadState().beat);
    }
}

TEST_F(MpvTimelineSyncTest, AControlClickShowsTheBeatAndPutsThePlayheadAndTheTimecodeThere) {
    for (double beat : {3.0, 1.25, 5.5}) {
        SCOPED_TRACE(beat);
        const int64_t frame = frameOfBeat(beat);
        host->onBeatControlClick(beat);
        ASSERT_TRUE(playheadState().beat);
        EXPECT_DOUBLE_EQ(*playheadState().beat, beat);
        EXPECT_EQ(mv->controls().tmcdFld.text, atfCl.backToSmpte(frame));
        const auto notice = nextFrameNotice();
        ASSERT_TRUE(notice);
        EXPECT_EQ(notice->shown, frame - start);
        EXPECT_EQ(mv->controls().tmcdFld.text, atfCl.backToSmpte(frame));
        EXPECT_TRUE(player->isPaused());
    }
}

TEST_F(MpvTimelineSyncTest, MetaAltLeftInTheTimelineShowsTheCueStartOrItsPickup) {
    timeline::TnLayoutWindow window(nullptr, links);
    window.show();
    QApplication::processEvents();
    showBeat(5.0);
    struct Case {
        std::optional<TnEventRow> pickup;
        int64_t frame;
        double beat;
    } cases[] = {{std::nullopt, 86400 + 12, 1.0}, {eventRow(86400 + 6, "M", "0.5"), 86400 + 6, 0.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        if (c.pickup)
            tNA.pickupEvents[0] = *c.pickup;
        QTest::keyClick(&window, Qt::Key_Left, Qt::MetaModifier | Qt::AltModifier);
        // Qt counts the released modifier keys as still held: a plain release leaves later tests none.
        QTest::keyRelease(&window, Qt::Key_Left);
        EXPECT_EQ(mv->controls().tmcdFld.text, atfCl.backToSmpte(c.frame));
        ASSERT_TRUE(playheadState().beat);
        EXPECT_DOUBLE_EQ(*playheadState().beat, c.beat);
        const auto notice = nextFrameNotice();
        ASSERT_TRUE(notice);
        EXPECT_EQ(notice->shown, c.frame - start);
        showBeat(5.0);
    }
}

TEST_F(MpvTimelineSyncTest, TheTimelinesContextMenuShowsOrPlaysTheSelectedBeat) {
    timeline::TnLayoutWindow window(nullptr, links);
    window.show();
    QApplication::processEvents();
    auto item = [&window](const char* name) {
        for (QAction* a : window.contextMenu()->actions())
            if (a->objectName() == name)
                return a;
        return static_cast<QAction*>(nullptr);
    };
    QAction* show = item("showSelectedBeat");
    QAction* play = item("playFromSelectedBeat");
    ASSERT_TRUE(show && play);
    emit window.contextMenu()->aboutToShow();
    EXPECT_FALSE(show->isEnabled() || play->isEnabled()); // no beat selected
    window.host().root().beatTap(3.0, false);
    emit window.contextMenu()->aboutToShow();
    ASSERT_TRUE(show->isEnabled() && play->isEnabled());
    show->trigger();
    EXPECT_EQ(mv->controls().tmcdFld.text, atfCl.backToSmpte(frameOfBeat(3.0)));
    const auto notice = nextFrameNotice();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->shown, frameOfBeat(3.0) - start);
    play->trigger();
    ASSERT_TRUE(waitFor([&] { return !player->isPaused(); })) << "it did not play";
    mv->mvFrontAndPlay();
    ASSERT_TRUE(waitFor([&] { return player->isPaused(); }));
}

} // namespace
} // namespace tavrine::movietest
