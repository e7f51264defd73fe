// The timeline and the movie window joined through the movie window's link: an Option-click seeks and
// then toggles playback, a Control-click seeks, fills the timecode field and moves the playhead, the cue's
// start is shown from its first event or its pickup, and the playhead follows each reported frame.

#include "MvFixture.h"

#include "movie/MovieWindowLink.h"
#include "state/AtfCalcs.h"
#include "timeline/StepTempoMap.h"
#include "timeline/TimelineDataSource.h"
#include "timeline/TnLayoutHost.h"
#include "timingnotes/TnEventRow.h"

#include <memory>

namespace tavrine::movietest {
namespace {

using timeline::playheadState;

constexpr int64_t kMovieStart = 86400;       // 01:00:00:00 at 24 fps
constexpr int64_t kMxIn = kMovieStart + 240; // the cue's first event, beat 1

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

class TimelineSyncTest : public MovieTest {
protected:
    void SetUp() override {
        MovieTest::SetUp();
        makeCues({{kMxIn, kMxIn + 480}});
        player.fileRate = 24;
        chooseFirstMovie(movieFile("m.mov"));
        enterStart("01:00:00:00");
        ASSERT_EQ(mv.mvStrtTotFr(), kMovieStart);
        // 120 BPM: 12 frames a beat; 60 BPM from beat 9.
        tNA.qsEvntsArraysArray = {{eventRow(kMxIn, "M", "1.0", "4/4", "120"),
                                   eventRow(kMxIn + 96, "M", "9.0", "", "60"),
                                   eventRow(kMxIn + 120, "T", "10.0")}};
        tNA.tnQ = 0;
        sOTO.doingTimngNotes = true;
        sOTO.timeLineVisible = true;
        host = std::make_unique<timeline::TnLayoutHost>(
            timeline::TnLayoutHost::Links{nullptr, &movieWindowLink(), nullptr, nullptr});
        playheadState().beat.reset();
    }
    void TearDown() override {
        host.reset();
        playheadState().beat.reset();
        MovieTest::TearDown();
    }
    int64_t frameOfBeat(double beat) const { return timeline::beatToFrame(host->openCueRows(), beat, 24.0); }

    std::unique_ptr<timeline::TnLayoutHost> host;
    PlayheadRecorder playhead;
};

TEST_F(TimelineSyncTest, OptionClickShowsTheBeatsFrameThenPlaysAndAgainPauses) {
    struct Case {
        double beat;
        int64_t absFrame;
    } cases[] = {{1.0, kMxIn}, {5.0, kMxIn + 48}, {5.5, kMxIn + 54}, {9.5, kMxIn + 108}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.beat);
        ASSERT_EQ(frameOfBeat(c.beat), c.absFrame);
        const int plays = player.plays;
        host->onBeatOptionClick(c.beat);
        EXPECT_DOUBLE_EQ(player.seeks.back(), (c.absFrame - kMovieStart) / 24.0);
        EXPECT_EQ(mv.crrntMvFrame(), c.absFrame - kMovieStart);
        EXPECT_EQ(player.plays, plays); // the toggle waits for the main queue
        queue.drain();
        EXPECT_FALSE(player.isPaused());
        ASSERT_FALSE(clicks.starts.empty());
        EXPECT_EQ(clicks.starts.back(), (std::pair<int, double>{0, (c.absFrame - kMovieStart) / 24.0}));
        // While it plays, the next Option-click pauses once its seek is over.
        host->onBeatOptionClick(c.beat);
        queue.drain();
        EXPECT_TRUE(player.isPaused());
        EXPECT_FALSE(playheadState().beat); // the pause notice clears the playhead
    }
}

TEST_F(TimelineSyncTest, ControlClickSeeksFillsTheFieldAndMovesThePlayhead) {
    host->onBeatControlClick(5.5);
    EXPECT_DOUBLE_EQ(player.seeks.back(), 294 / 24.0);
    EXPECT_EQ(mv.controls().tmcdFld.text, atfCl.backToSmpte(kMxIn + 54));
    ASSERT_TRUE(playheadState().beat);
    EXPECT_DOUBLE_EQ(*playheadState().beat, 5.5);
    queue.drain();
    EXPECT_TRUE(player.isPaused());
    EXPECT_EQ(player.plays, 0);
    // A beat between frames: the playhead takes the beat, the movie its frame.
    host->onBeatControlClick(5.51);
    EXPECT_DOUBLE_EQ(*playheadState().beat, 5.51);
    EXPECT_EQ(mv.controls().tmcdFld.text, atfCl.backToSmpte(frameOfBeat(5.51)));
}

TEST_F(TimelineSyncTest, NothingSeeksWithoutAShownMovieOrBeforeItsFirstFrame) {
    const size_t seeks = player.seeks.size();
    // A beat whose frame lies before the movie's first frame.
    host->onBeatControlClick(-30.0);
    EXPECT_EQ(player.seeks.size(), seeks);
    mvView.orderOut();
    host->onBeatControlClick(5.0);
    host->onBeatOptionClick(5.0);
    EXPECT_FALSE(host->seekToCueStart());
    queue.drain();
    EXPECT_EQ(player.seeks.size(), seeks);
    EXPECT_EQ(player.plays, 0);
    EXPECT_FALSE(playheadState().beat);
}

TEST_F(TimelineSyncTest, TheCueStartIsItsFirstFrameOrItsPickups) {
    ASSERT_TRUE(host->seekToCueStart());
    EXPECT_DOUBLE_EQ(player.seeks.back(), 240 / 24.0);
    EXPECT_EQ(mv.controls().tmcdFld.text, atfCl.backToSmpte(kMxIn));
    EXPECT_DOUBLE_EQ(*playheadState().beat, 1.0);
    tNA.pickupEvents[0] = eventRow(kMxIn - 24, "M", "-1.0");
    ASSERT_TRUE(host->seekToCueStart());
    EXPECT_DOUBLE_EQ(player.seeks.back(), 216 / 24.0);
    EXPECT_EQ(mv.controls().tmcdFld.text, atfCl.backToSmpte(kMxIn - 24));
    EXPECT_DOUBLE_EQ(*playheadState().beat, -1.0);
    EXPECT_TRUE(player.isPaused());
}

TEST_F(TimelineSyncTest, ThePlayheadFollowsEveryReportedFrameAndAPauseClearsIt) {
    host->onBeatControlClick(8.0);
    playhead.notices.clear();
    mv.mvFrontAndPlay();
    // One report a frame: after each, the playhead is the beat of the frame reported.
    for (int i = 0; i < 48; ++i) {
        const size_t before = playhead.notices.size();
        player.advance(1.0 / 24);
        ASSERT_EQ(playhead.notices.size(), before + 1);
        ASSERT_TRUE(playhead.notices.back());
        EXPECT_EQ(playheadState().beat, host->beatForAbsFrame(*playhead.notices.back()));
    }
    // Two seconds from beat 8: through the tempo change at beat 9.
    EXPECT_EQ(*playhead.notices.back(), frameOfBeat(8.0) + 48);
    EXPECT_DOUBLE_EQ(*playheadState().beat, 9.0 + 36.0 / 24.0);
    mv.mvFrontAndPlay();
    EXPECT_FALSE(playheadState().beat);
    EXPECT_FALSE(playhead.notices.back());
}

} // namespace
} // namespace tavrine::movietest
