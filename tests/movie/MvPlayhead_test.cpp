// The movie window's loading, playing and playhead: frames from player times, the timecode field, the
// "playheadFrameUpdate" notices, frame steps by key, and what waits for the frame rate.

#include "MvFixture.h"

namespace tavrine::movietest {
namespace {

// Holds the movie rate and start the tests count from. The player and queue stand still until a
// test advances them, so a frame, a notice or a field can be checked against an exact number.
class PlayheadTest : public MovieTest {
protected:
    // A movie at `fps` with its start at `start` (a timecode of the document's 24 fps).
    void showMovieWithStart(double fps, const std::string& start) {
        // The rate goes in before the movie is chosen: unless answerLoadAtOnce is cleared, the
        // load is answered at once with the rate set here.
        player.fileRate = fps;
        chooseFirstMovie(movieFile("m.mov"));
        enterStart(start);
    }
    // An entry is a frame counted from the movie's start, or empty when playback pauses, so a test
    // for false means "no frame" and not frame 0.
    PlayheadRecorder playhead;
};

// 1/48 s at 24 fps is 0.5 frame and gives 1; 60/600 s at 25 fps is 2.5 and gives 3. Rounding
// halves to even would give 0 and 2. The fractional rates land near a whole frame: 10 s at
// 24000/1001 is 239.76, so 240.
TEST_F(PlayheadTest, MovieFramesRoundHalvesAwayFromZero) {
    struct Case {
        double fps;
        double seconds;
        int64_t frame;
    } cases[] = {
        {24, 1.0 / 48, 1},         {24, 3.0 / 48, 2},
        {25, 60.0 / 600, 3},       {24, 0, 0},
        {24000.0 / 1001, 10, 240}, {24000.0 / 1001, 3600, 86314},
        {30000.0 / 1001, 1, 30},
    };
    for (const auto& c : cases) {
        // Each case loads again, because the movie's rate is taken from the load.
        player.fileRate = c.fps;
        mFAO.fileURL = movieFile("m.mov");
        mFAO.readyToDsply = true;
        mv.showAndLoadMovie();
        player.setTime(c.seconds);
        EXPECT_EQ(mv.crrntMvFrame(), c.frame) << c.fps << " " << c.seconds;
    }
}

TEST_F(PlayheadTest, AbsoluteFrameAndTimecodeFieldFromTheMovieStart) {
    showMovieWithStart(24, "01:00:00:00");
    EXPECT_EQ(mv.mvStrtTotFr(), 86400);
    // 10 s at 24 fps is frame 240 of the movie, and the start adds 86400, giving 86640.
    player.seekExact(10.0);
    EXPECT_EQ(mv.controls().tmcdFld.text, "01:00:10:00");
    ASSERT_FALSE(playhead.notices.empty());
    EXPECT_EQ(playhead.notices.back(), 86640);
}

TEST_F(PlayheadTest, PlayingPostsOneNoticePerFrameAndPausingOneWithoutFrame) {
    showMovieWithStart(24, "01:00:00:00");
    // Loading and entering the start may already have left notices, which would upset the count
    // below.
    playhead.notices.clear();
    mv.mvFrontAndPlay();
    player.advance(2.0);
    ASSERT_EQ(playhead.notices.size(), 49u); // the start of playback, then 48 frames
    for (size_t i = 0; i < playhead.notices.size(); ++i)
        EXPECT_EQ(playhead.notices[i], 86400 + static_cast<int64_t>(i));
    mv.mvFrontAndPlay(); // pauses
    ASSERT_EQ(playhead.notices.size(), 50u);
    EXPECT_FALSE(playhead.notices.back());
    EXPECT_EQ(clicks.stops, 1);
    // The field is read after the queue has moved on by a millisecond, so that work queued by the
    // pause has run.
    queue.advance(0.001);
    EXPECT_EQ(mv.controls().tmcdFld.text, "01:00:02:00");
}

TEST_F(PlayheadTest, PlayRequestsFollowTheClickTrackConditions) {
    showMovieWithStart(24, "01:00:00:00");
    mvView.visible = false;
    const int fronts = mvView.orderFronts;
    mv.mvFrontAndPlay();
    EXPECT_TRUE(mvView.visible);
    EXPECT_EQ(mvView.orderFronts, fronts + 1);
    EXPECT_TRUE(clicks.starts.empty()); // timing notes and timeline not both open
    mv.mvFrontAndPlay();                // playing: only pauses
    EXPECT_EQ(mvView.orderFronts, fronts + 1);
    sOTO.doingTimngNotes = true;
    sOTO.timeLineVisible = true;
    tNA.tnQ = 2;
    // The second call paused the movie, so the next one starts it again; the click track is then
    // given the cue index from tnQ and the player's own time.
    player.setTime(1.5);
    mv.mvFrontAndPlay();
    ASSERT_EQ(clicks.starts.size(), 1u);
    EXPECT_EQ(clicks.starts[0], (std::pair<int, double>{2, 1.5}));
}

TEST_F(PlayheadTest, AMovieAtAnotherRateIsCountedInItsOwnFramesAndToldOnce) {
    showMovieWithStart(25, "01:00:00:00");
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].messageText,
              "The movie runs at 25 frames per second; this document counts 24.");
    mv.mvFrontAndPlay();
    player.advance(1.0);
    // One second adds 25 frames to the start, although the start's timecode is counted at 24.
    // Counting by the document's rate would give 86424.
    EXPECT_EQ(playhead.notices.back(), 86425);
}

// A whole rate and its 1000/1001 partner count the same frame numbers, so 24 against 23.976 raises
// no alert in either direction, unlike 25 against 24.
TEST_F(PlayheadTest, PulledDownMoviesAreNoMismatch) {
    struct Case {
        int tcType;
        double fps;
    } cases[] = {{rate::Fps24, 24000.0 / 1001},
                 {rate::Fps30, 30000.0 / 1001},
                 {rate::Fps23976, 24},
                 {rate::Fps2997Df, 30000.0 / 1001},
                 {rate::Fps25, 25}};
    for (const auto& c : cases) {
        sOTO.tcType = c.tcType;
        player.fileRate = c.fps;
        mFAO.fileURL = movieFile("m.mov");
        mFAO.readyToDsply = true;
        mv.showAndLoadMovie();
        EXPECT_TRUE(alerts.shown().empty()) << c.tcType;
    }
}

// The arguments after the direction say whether Alt is held alone, whether the movie window has
// the keys, and whether a text field is being edited. From movie frame 240 the accepted keys go to
// 241, 240, 239 and back to 240.
TEST_F(PlayheadTest, AltArrowsStepOneFrameAndOtherKeysPass) {
    showMovieWithStart(24, "01:00:00:00");
    player.seekExact(10.0);
    playhead.notices.clear();
    EXPECT_TRUE(mv.stepKey(1, true, true, false));
    EXPECT_EQ(playhead.notices.back(), 86641);
    EXPECT_EQ(mv.controls().tmcdFld.text, "01:00:10:01");
    EXPECT_TRUE(mv.stepKey(-1, true, false, false));
    EXPECT_TRUE(mv.stepKey(-1, true, true, false));
    EXPECT_EQ(playhead.notices.back(), 86639);
    EXPECT_FALSE(mv.stepKey(1, false, true, false)); // Shift+Alt, Meta+Alt, a plain arrow
    EXPECT_FALSE(mv.stepKey(1, true, false, true));  // a field of another window is being edited
    EXPECT_TRUE(mv.stepKey(1, true, true, true));    // the movie window's own fields do not stop it
    mvView.orderOut();
    mvView.visible = false;
    sOTO.mvVisible = false;
    EXPECT_FALSE(mv.stepKey(1, true, true, false));
    // Refused keys must not reach the player, so four steps remain of the seven calls.
    EXPECT_EQ(player.steps, (std::vector<int>{1, -1, -1, 1}));
}

TEST_F(PlayheadTest, AStepWhilePlayingPausesFirst) {
    showMovieWithStart(24, "01:00:00:00");
    mv.mvFrontAndPlay();
    player.advance(0.5);
    playhead.notices.clear();
    mv.stepMvFrames(1);
    // Half a second is 12 frames. The pause posts its empty notice first, then the step posts
    // frame 13; the other order would leave the playhead cleared after the step.
    ASSERT_EQ(playhead.notices.size(), 2u);
    EXPECT_FALSE(playhead.notices[0]);
    EXPECT_EQ(playhead.notices[1], 86400 + 13);
}

TEST_F(PlayheadTest, NothingThatNeedsAFrameHappensBeforeTheRateIsKnown) {
    // Holds back the load's answer until finishLoad, which keeps the movie chosen but its rate
    // unknown.
    player.answerLoadAtOnce = false;
    makeCues({{86640, 87000}});
    chooseFirstMovie(movieFile("m.mov"));
    EXPECT_EQ(mv.frmRt(), 0.0);
    // Empty, not frame 0: the same call returns 0 once the rate has arrived.
    EXPECT_FALSE(mv.crrntMvFrame());
    EXPECT_FALSE(mv.updateTmcdFld());
    mv.stepMvFrames(1);
    EXPECT_TRUE(player.steps.empty());
    // With a cue selected, the missing rate is what keeps the pre-roll from seeking.
    sOTO.slctdArrRow = 0;
    mv.startPlayHereWithPreRoll(2);
    EXPECT_TRUE(player.seeks.empty());
    EXPECT_FALSE(mv.seekToAbsFrame(100));
    sOTO.qInfoVisible = true;
    mv.tcAdrsTypeBtn(1);
    NoticeCounter iso(notification::doISOadrs);
    mv.tcAdrsBtnClk();
    EXPECT_EQ(iso.count, 0);
    EXPECT_TRUE(playhead.notices.empty());
    player.finishLoad();
    EXPECT_EQ(mv.frmRt(), 24.0);
    EXPECT_EQ(mv.crrntMvFrame(), 0);
}

TEST_F(PlayheadTest, AFileWithoutVideoRateOrThatCannotPlayIsNamedAndLosesNothing) {
    for (bool noRate : {true, false}) {
        alerts.clear();
        player.fileRate = noRate ? 0.0 : 24.0;
        player.failReason = noRate
                                ? std::nullopt
                                : std::optional<std::string>("The player reports: unrecognized file format.");
        makeCues({{86640, 87000}});
        // Clears what the first pass may have left, so that the second pass also chooses a first
        // movie.
        sOTO.mvUrlStr.clear();
        mFAO.oldUrl = false;
        // A copy taken before the choice, to show that a failed load leaves the file list as it
        // was and adds no undo step.
        const auto before = sOTO.fileArray;
        chooseFirstMovie(movieFile("broken.mov"));
        ASSERT_EQ(alerts.shown().size(), 1u);
        EXPECT_EQ(alerts.shown()[0].messageText, "The movie \u201cbroken.mov\u201d can\u2019t be played.");
        EXPECT_EQ(alerts.shown()[0].informativeText,
                  noRate ? "It has no video frame rate." : "The player reports: unrecognized file format.");
        EXPECT_FALSE(mv.hasLoadedMovie());
        EXPECT_EQ(sOTO.fileArray, before);
        EXPECT_FALSE(view.undo.canUndo());
        enterStart("01:00:00:00"); // no start can be taken from a movie that does not play
        EXPECT_EQ(sOTO.fileArray, before);
    }
}

TEST_F(PlayheadTest, ASecondMovieWaitsForItsOwnRate) {
    showMovieWithStart(25, "01:00:00:00");
    player.answerLoadAtOnce = false;
    mFAO.fileURL = movieFile("second.mov");
    mFAO.readyToDsply = true;
    mv.showAndLoadMovie();
    EXPECT_EQ(mv.frmRt(), 0.0); // not the first movie's 25
    // The second load was really requested, so the rate of 0 above means waiting for an answer.
    EXPECT_EQ(player.loads.size(), 2u);
}

TEST_F(PlayheadTest, AnEmptyWorkprintAsksForTheMovieName) {
    NoticeCounter names(notification::mvNameToWrkPrnt);
    chooseFirstMovie(movieFile("a.mov"));
    EXPECT_EQ(names.count, 1);
    // With the workprint filled in, loading another movie must not ask for its name again, so the
    // count stays at 1.
    sOTO.wrkPrntInfo = "WP 3";
    mFAO.fileURL = movieFile("b.mov");
    mFAO.readyToDsply = true;
    mv.showAndLoadMovie();
    EXPECT_EQ(names.count, 1);
}

TEST_F(PlayheadTest, TheTimelineSeeksToExactFrames) {
    showMovieWithStart(24000.0 / 1001, "01:00:00:00");
    // Calls go through the interface the timeline uses, not the window's own type.
    MovieLink& link = mv;
    EXPECT_TRUE(link.seekToAbsFrame(86400 + 240));
    // Frame 240 lies at 240 × 1001 / 24000 = 10.01 s; dividing by a flat 24 would seek to 10 s.
    EXPECT_DOUBLE_EQ(player.seeks.back(), 240 / (24000.0 / 1001));
    EXPECT_EQ(mv.crrntMvFrame(), 240);
    EXPECT_FALSE(link.seekToAbsFrame(86399)); // before the movie's first frame
    link.setTimecodeText("01:00:01:00");
    EXPECT_EQ(mv.controls().tmcdFld.text, "01:00:01:00");
}

} // namespace
} // namespace tavrine::movietest
