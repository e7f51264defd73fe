// The movie window's logic on the real player (mpv without picture or sound output) and generated bar
// movies: exact seeks and frame steps show exactly the expected frame, the cue-up shows the frame whose
// timecode the field shows, and playing reports every frame.

#include "HeadlessPlayerTest.h"
#include "TestMovies.h"

#include "movie/ui/MpvPlayer.h"
#include "state/AtfCalcs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <functional>

namespace tavrine::movietest {
namespace {

// Runs the event loop for a fixed time whatever happens, where waitFor stops at a condition.
// processEvents returns at once when nothing is pending, so the 1 ms sleep keeps the loop from
// spinning.
void pumpFor(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}

// One rate in three forms: `rate` is the text barMovie takes, `fps` the number the results are
// checked against, `tcType` the timecode setting that must match it. `name` becomes part of the
// test's name.
struct RateCase {
    const char* name;
    const char* rate;
    double fps;
    int tcType;
};

// GoogleTest finds this by its name and argument type, and prints a failing case as "24000/1001
// fps" instead of raw bytes.
void PrintTo(const RateCase& c, std::ostream* os) {
    *os << c.rate << " fps";
}

class MpvMovieTest : public HeadlessPlayerTest, public ::testing::WithParamInterface<RateCase> {
protected:
    // The timecode rate goes through the constructor because the base SetUp sets it before the
    // player and the logic are made.
    MpvMovieTest() : HeadlessPlayerTest(GetParam().tcType) {}
    void SetUp() override {
        HeadlessPlayerTest::SetUp();
        // GTEST_SKIP in the base SetUp returns from that function only, so the skip has to be
        // looked for here.
        if (IsSkipped())
            return;
        movie = barMovie(GetParam().rate);
        if (!movie)
            GTEST_SKIP() << "ffmpeg is not installed: no test movie can be made";
    }

    // Loads the movie and enters 01:00:00:00 as its start.
    void loadWithStart() {
        // 86400 is one hour at 24 frames a second (3600 x 24). At 25 an hour is 90000 frames, so
        // this cue does not lie at the same timecode in every case; the cue-up test puts in its
        // own, counted from `start`.
        sNA.buildCueArray(86400 + 60, 86400 + 100, "1M1", "Cue", "", "", "", "BI", 0, "", false, "cU", 2);
        sNA.spNtArray = {sNA.cueArray};
        sOTO.qsCount = 1;
        mFAO.fileURL = *movie;
        mFAO.readyToDsply = true;
        mv->showAndLoadMovie();
        ASSERT_TRUE(waitFor([&] { return mv->frmRt() > 0; })) << "the movie did not load";
        ASSERT_TRUE(waitFor([&] { return mv->crrntMvFrame().has_value(); }));
        mv->controls().mvStartFld.text = "01:00:00:00";
        mv->mvStartEnter();
        mv->tcAdrsBtnClk();
        start = mv->mvStrtTotFr();
        ASSERT_EQ(start, atfCl.giveMeAtf(1, 0, 0, 0, 0));
    }

    // Reads the frame number out of the picture itself, so it can contradict what the logic and
    // the timecode field claim.
    int shownIndex() {
        int w = 0, h = 0;
        const auto grey = player->currentFrameGrey(&w, &h);
        return barIndex(grey, w, h);
    }

    // Waits for the next playhead notice with a frame.
    bool waitForNotice(size_t before) {
        // `before` is the count of notices taken ahead of the move. A notice without a frame, as a
        // pause sends, does not end the wait.
        return waitFor(
            [&] { return playhead.notices.size() > before && playhead.notices.back().has_value(); });
    }

    // The frame shown, the logic's frame, the timecode field and the last notice all name frame `h`.
    void expectShowing(int64_t h) {
        EXPECT_EQ(shownIndex(), h);
        EXPECT_EQ(mv->crrntMvFrame(), h);
        EXPECT_EQ(mv->controls().tmcdFld.text, atfCl.backToSmpte(start + h));
        ASSERT_FALSE(playhead.notices.empty());
        EXPECT_EQ(playhead.notices.back(), start + h);
    }

    std::optional<std::string> movie;
    PlayheadRecorder playhead;
    // The absolute frame of movie frame 0, set by loadWithStart. Notices and timecode count from
    // it, while the picture and crrntMvFrame count from 0.
    int64_t start = 0;
};

TEST_P(MpvMovieTest, ExactSeeksAndStepsShowTheExpectedFrames) {
    loadWithStart();
    EXPECT_NEAR(mv->frmRt(), GetParam().fps, 1e-4);
    // The list holds neighbours around whole seconds, such as 23, 24, 25 and 29, 30, where an
    // error of one frame in rounding a time would show.
    const int64_t frames[] = {0, 1, 2, 5, 11, 12, 13, 23, 24, 25, 29, 30, 47, 48, 59, 60, 71, 96, 110, 118};
    for (int64_t h : frames) {
        const size_t before = playhead.notices.size();
        ASSERT_TRUE(mv->seekToAbsFrame(start + h));
        ASSERT_TRUE(waitForNotice(before)) << "no report after the seek to " << h;
        SCOPED_TRACE("seek to " + std::to_string(h));
        expectShowing(h);
    }
    mv->seekToAbsFrame(start + 40);
    waitForNotice(playhead.notices.size());
    int64_t h = 40;
    // Five steps forward and five back: from 40 up to 45 and down to 40 again, each checked on its
    // own.
    for (int direction : {1, 1, 1, 1, 1, -1, -1, -1, -1, -1}) {
        const size_t before = playhead.notices.size();
        mv->stepMvFrames(direction);
        ASSERT_TRUE(waitForNotice(before)) << "no report after a step from " << h;
        h += direction;
        SCOPED_TRACE("step to " + std::to_string(h));
        expectShowing(h);
    }
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(alerts.shown().empty()) << alerts.shown().front().messageText;
}

TEST_P(MpvMovieTest, CueUpShowsTheFrameTheFieldNames) {
    loadWithStart();
    sOTO.slctdArrRow = 0;
    // Replaces the cue from loadWithStart with one 90 frames into the movie at any rate.
    sNA.buildCueArray(start + 90, start + 110, "1M1", "Cue", "", "", "", "BI", 0, "", false, "cU", 2);
    sNA.spNtArray = {sNA.cueArray};
    const size_t before = playhead.notices.size();
    mv->startPlayHereWithPreRoll(2);
    ASSERT_TRUE(waitForNotice(before));
    const int shown = shownIndex();
    EXPECT_EQ(mv->controls().tmcdFld.text, atfCl.backToSmpte(start + shown));
    // Two seconds of pre-roll are counted in whole timecode frames: 90 - 2 x 24 = 42 at 24 and at
    // 23.976, 40 at 25, and 30 at 29.97.
    EXPECT_EQ(shown, 90 - 2 * std::llround(GetParam().fps));
    expectShowing(shown);
}

TEST_P(MpvMovieTest, PlayingReportsEveryFrameRisingAndPausingOnceWithout) {
    loadWithStart();
    playhead.notices.clear();
    mv->mvFrontAndPlay();
    pumpFor(2000);
    mv->mvFrontAndPlay(); // pause
    ASSERT_TRUE(waitFor([&] { return !playhead.notices.empty() && !playhead.notices.back(); }));
    // Gives a second pause notice time to arrive, so that the count of one below means something.
    pumpFor(100);
    std::vector<int64_t> frames;
    int without = 0;
    for (const auto& n : playhead.notices) {
        if (n)
            frames.push_back(*n);
        else
            ++without;
    }
    EXPECT_EQ(without, 1);
    // Two seconds of playing must bring at least one second of frames, 23 at 23.976, which leaves
    // room for a slow start.
    ASSERT_GE(frames.size(), static_cast<size_t>(GetParam().fps)); // at least a second's worth
    // Each report must be one above the last, so a skipped frame fails as well as a repeated one.
    for (size_t i = 1; i < frames.size(); ++i)
        EXPECT_EQ(frames[i], frames[i - 1] + 1) << "notice " << i;
    // The first report is the frame on screen when playback has begun: the first or the next.
    EXPECT_GE(frames.front(), start);
    EXPECT_LE(frames.front(), start + 1);
    EXPECT_EQ(mv->crrntMvFrame(), shownIndex());
}

// The last argument names the cases. GoogleTest takes only letters, digits and underscores there,
// hence "r23976" without a point.
INSTANTIATE_TEST_SUITE_P(Rates, MpvMovieTest,
                         ::testing::Values(RateCase{"r24", "24", 24.0, rate::Fps24},
                                           RateCase{"r25", "25", 25.0, rate::Fps25},
                                           RateCase{"r23976", "24000/1001", 24000.0 / 1001, rate::Fps23976},
                                           RateCase{"r2997", "30000/1001", 30000.0 / 1001, rate::Fps2997Nd}),
                         [](const auto& info) { return std::string(info.param.name); });

class MpvFailureTest : public HeadlessPlayerTest {
protected:
    MpvFailureTest() : HeadlessPlayerTest(rate::Fps24) {}
    void load(const std::string& path) {
        mFAO.fileURL = path;
        mFAO.readyToDsply = true;
        mv->showAndLoadMovie();
        // Ends on a refusal or on a loaded movie, so a file wrongly accepted fails in the test's
        // own checks and not by running out of time.
        ASSERT_TRUE(waitFor([&] { return !alerts.shown().empty() || mv->frmRt() > 0; }));
    }
};

TEST_F(MpvFailureTest, AFileThatIsNoMovieIsNamedWithThePlayersReason) {
    const tavrine::testing::TestFolder dir;
    const QString path = QString::fromStdString(dir.file("not a movie.mov"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("this is text, not a movie");
    // Closing writes the buffered text to disk before the player opens the file.
    file.close();
    load(path.toStdString());
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].messageText, "The movie \u201cnot a movie.mov\u201d can\u2019t be played.");
    // Only the lead-in is checked, because the reason after it is the player's own wording.
    EXPECT_NE(alerts.shown()[0].informativeText.find("The player reports: "), std::string::npos);
    EXPECT_FALSE(mv->hasLoadedMovie());
}

TEST_F(MpvFailureTest, ASoundWithoutPicturesHasNoFrameRate) {
    const auto tone = soundOnlyFile();
    if (!tone)
        GTEST_SKIP() << "ffmpeg is not installed: no sound file can be made";
    load(*tone);
    ASSERT_EQ(alerts.shown().size(), 1u);
    // The file is refused for its missing frame rate, a different path from the player's own
    // failure above, so the text is the logic's and can be compared whole.
    EXPECT_EQ(alerts.shown()[0].informativeText, "It has no video frame rate.");
    EXPECT_FALSE(mv->crrntMvFrame());
}

} // namespace
} // namespace tavrine::movietest
