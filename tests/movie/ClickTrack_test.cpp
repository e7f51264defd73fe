// The click track with the movie window's logic, a fake player and an offline audio output: what sounds
// where after a play request, the clock that follows the player, and what stops the clicks.

#include "ClickTestSupport.h"
#include "MvFixture.h"

#include "movie/AudioOut.h"
#include "movie/ClickTrack.h"
#include "platform/AlertPresenter.h"
#include "state/FrameRate.h"
#include "timingnotes/TimingNotesArrays.h"

namespace tavrine::movietest {
namespace {

using namespace clicktest;

constexpr int64_t movieStart = 86400; // 01:00:00:00 at 24 fps
constexpr size_t block = 500;         // four blocks to a frame at 24 fps

class ClickTrackTest : public MovieTest {
protected:
    void SetUp() override {
        MovieTest::SetUp();
        ClickTrackControl::setCurrent(&track);
        track.setNoOutputNotice([this](const std::string& reason) { noOutput.push_back(reason); });
    }

    void showMovie(double fps = 24, const std::string& start = "01:00:00:00") {
        player.fileRate = fps;
        chooseFirstMovie(movieFile("m.mov"));
        enterStart(start);
        ASSERT_EQ(mv.mvStrtTotFr(), movieStart);
    }

    // The open cue's rows (frames counted from the movie's first frame) with the timeline shown.
    void openCue(Rows rows, std::optional<TnEventRow> pickup = std::nullopt, bool triplet = false) {
        for (auto& row : rows)
            row[tn::Frames] = text::frameText(*text::parseInt(row[tn::Frames]) + movieStart);
        tNA.qsEvntsArraysArray.assign(1, rows);
        tNA.pickupEvents.clear();
        if (pickup) {
            (*pickup)[tn::Frames] = text::frameText(*text::parseInt((*pickup)[tn::Frames]) + movieStart);
            tNA.pickupEvents[0] = *pickup;
        }
        tNA.isTripletMeterCues[0] = triplet;
        tNA.tnQ = 0;
        sOTO.doingTimngNotes = true;
        sOTO.timeLineVisible = true;
    }

    // Plays from movie time `s` through the play request; the first output sample of this start.
    int64_t playFrom(double s) {
        player.setTime(s);
        const int64_t a0 = static_cast<int64_t>(out.rendered().size());
        mv.mvFrontAndPlay();
        return a0;
    }

    // Renders `seconds` of output in blocks, the clock of each fill at the sample it starts.
    void render(double seconds) {
        const auto frames = static_cast<int64_t>(std::llround(seconds * clickSampleRate));
        for (int64_t done = 0; done < frames && out.running(); done += static_cast<int64_t>(block)) {
            nowNs = static_cast<int64_t>(out.rendered().size()) * 1000000000 / clickSampleRate;
            out.pull(block);
        }
        nowNs = (static_cast<int64_t>(out.rendered().size()) - static_cast<int64_t>(block)) * 1000000000 /
                clickSampleRate;
    }

    std::vector<Onset> onsetsFrom(int64_t from) const {
        std::vector<Onset> found;
        for (const Onset& o : findOnsets(out.rendered(), track.stream().renderer()))
            if (o.sample >= from)
                found.push_back(o);
        return found;
    }

    // Where the clock puts the clicks of a start at `s` heard from output sample a0.
    static std::vector<Onset> ideal(const std::vector<ClickEntry>& played, double s, int64_t a0) {
        std::vector<Onset> onsets;
        for (const ClickEntry& click : played)
            onsets.push_back({a0 + std::llround((click.time - s) * clickSampleRate), click.downbeat, 1.0});
        return onsets;
    }

    void expectOnsets(const std::vector<Onset>& found, const std::vector<Onset>& expected,
                      const std::string& what) {
        ASSERT_EQ(found.size(), expected.size()) << what;
        for (size_t i = 0; i < found.size(); ++i) {
            EXPECT_LE(std::llabs(found[i].sample - expected[i].sample), 1) << what << " click " << i;
            EXPECT_EQ(found[i].downbeat, expected[i].downbeat) << what << " click " << i;
            EXPECT_NEAR(found[i].gain, 1.0, 1e-4) << what << " click " << i; // its kind's amplitude
        }
    }

    int64_t nowNs = 0;
    OfflineAudioOut out{block};
    ClickTrack track{out, [this] { return nowNs; }};
    std::vector<std::string> noOutput;
};

Rows plainRows(const std::string& meter = "4/4") {
    return {mEvent(0, 1, meter, "120"), tEvent(96, 9)};
}

TEST_F(ClickTrackTest, TheCasesOfTheClickTrackAsTheyAreHeard) {
    showMovie();
    struct Case {
        const char* name;
        Rows rows;
        double start;
        double seconds;
        std::vector<std::pair<double, bool>> heard; // seconds after the start, downbeat
    };
    const std::vector<Case> cases = {
        // Paused on a click: it sounds 1.5 frames (62.5 ms) later, with its own kind.
        {"on a click", plainRows(), 1.0, 1.1, {{0.0625, false}, {0.5, false}, {1.0, true}}},
        // A click exactly 0.05 s after the start is the first click, heard once.
        {"0.05 s after", plainRows(), 0.95, 0.7, {{0.0625, false}, {0.55, false}}},
        // Clicks every 0.5 s, accents at 0, 2 and 4 s, nothing after the last beat.
        {"4/4 at 120",
         plainRows(),
         0,
         5,
         {{0.0625, true},
          {0.5, false},
          {1, false},
          {1.5, false},
          {2, true},
          {2.5, false},
          {3, false},
          {3.5, false},
          {4, true}}},
        // 6/8: every half beat, accents every 3 beats.
        {"6/8", plainRows("6/8"), 1.12, 0.75, {{0.13, false}, {0.38, true}, {0.63, false}}},
    };
    for (const auto& c : cases) {
        openCue(c.rows);
        const int64_t a0 = playFrom(c.start);
        render(c.seconds);
        std::vector<Onset> expected;
        for (auto [t, down] : c.heard)
            expected.push_back({a0 + std::llround(t * clickSampleRate), down, 1.0});
        expectOnsets(onsetsFrom(a0), expected, c.name);
        mv.mvFrontAndPlay(); // pauses
        EXPECT_FALSE(out.running()) << c.name;
    }
}

TEST_F(ClickTrackTest, OfTwoClicksInTheWindowOnlyTheLaterSounds) {
    sOTO.tcType = rate::Fps25;
    player.fileRate = 25;
    chooseFirstMovie(movieFile("m.mov"));
    enterStart("01:00:00:00");
    const int64_t start = mv.mvStrtTotFr();
    // 500 beats a minute at 25 fps: a beat every 3 frames (0.12 s).
    openCue({mEvent(0, 1, "4/4", "500"), tEvent(24, 9)});
    for (auto& row : tNA.qsEvntsArraysArray[0])
        row[tn::Frames] = text::frameText(*text::parseInt(row[tn::Frames]) - movieStart + start);
    const int64_t a0 = playFrom(0.32); // beat 3 lies 0.08 s before, beat 4 0.04 s after
    render(0.2);
    expectOnsets(onsetsFrom(a0),
                 {{a0 + 2880, false, 1}, {a0 + std::llround(0.16 * clickSampleRate), true, 1}}, "window");
}

TEST_F(ClickTrackTest, WhatStartsNothing) {
    showMovie();
    openCue(plainRows());
    // Waiting to play is not pausing: a second play request while playing pauses, and only that stops.
    playFrom(0);
    EXPECT_TRUE(track.running());
    // The movie window hidden: the running track stops, nothing new starts.
    sOTO.mvVisible = false;
    track.start(0, 0);
    EXPECT_FALSE(track.running());
    EXPECT_FALSE(out.running());
    sOTO.mvVisible = true;
    // A cue entirely before the movie: nothing to click, the output is not started.
    const int before = out.starts();
    openCue({mEvent(-200, 1, "4/4", "120"), tEvent(-104, 9)});
    track.start(0, 0);
    EXPECT_FALSE(track.running());
    EXPECT_EQ(out.starts(), before);
    // Timing notes closed or timeline hidden: the play request plays without clicks.
    openCue(plainRows());
    for (auto [notes, timeline] : {std::pair{false, true}, std::pair{true, false}}) {
        mv.mvFrontAndPlay(); // pauses what plays
        sOTO.doingTimngNotes = notes;
        sOTO.timeLineVisible = timeline;
        mv.mvFrontAndPlay();
        EXPECT_FALSE(player.isPaused());
        EXPECT_FALSE(track.running());
    }
}

TEST_F(ClickTrackTest, AnOutputThatDoesNotStartIsToldOnceAndTheMoviePlays) {
    showMovie();
    openCue(plainRows());
    for (int i = 0; i < 2; ++i) {
        out.failNextStart("No available audio device");
        playFrom(0);
        EXPECT_FALSE(player.isPaused());
        EXPECT_FALSE(track.running());
        mv.mvFrontAndPlay();
    }
    ASSERT_EQ(noOutput.size(), 1u);
    EXPECT_EQ(noOutput[0], "No available audio device");
    playFrom(0);
    EXPECT_TRUE(track.running());
}

TEST_F(ClickTrackTest, LoadingAnotherMovieOrClosingStopsTheClicks) {
    showMovie();
    openCue(plainRows());
    playFrom(0);
    ASSERT_TRUE(track.running());
    // Another movie window's player does not move or stop this schedule.
    struct OtherMovie : MovieLink {
        double movieFrameRate() const override { return 24; }
        int64_t movieStartFrames() const override { return 0; }
        bool seekToAbsFrame(int64_t) override { return false; }
        void setTimecodeText(const std::string&) override {}
        void mvFrontAndPlay() override {}
    } other;
    const int reanchors = track.reanchors();
    track.playerTime(other, 30.0, 0, true);
    track.movieGone(other);
    EXPECT_TRUE(track.running());
    EXPECT_EQ(track.reanchors(), reanchors);
    // A new file in this window ends it.
    mFAO.fileURL = movieFile("n.mov");
    mFAO.readyToDsply = true;
    mv.showAndLoadMovie();
    EXPECT_FALSE(track.running());
    EXPECT_FALSE(out.running());
    // So does the document closing.
    mv.mvFrontAndPlay();
    ASSERT_TRUE(track.running());
    NotificationCenter::defaultCenter().post(notification::closingFile);
    EXPECT_FALSE(track.running());
}

Rows longRows(const std::string& meter = "6/8") {
    return {mEvent(0, 1, meter, "120"), tEvent(24 * 30, 61)}; // 30 s of clicks every 0.25 s
}

// Cues rendered offline from three start points each: every onset within a sample of its ideal place.
TEST_F(ClickTrackTest, OfflineRenderPutsEveryClickOnItsSample) {
    showMovie();
    struct Cue {
        const char* name;
        Rows rows;
        std::optional<TnEventRow> pickup;
        bool triplet;
        int64_t movieOffset; // frames the cue starts before the movie
    };
    Rows smooth = {mEvent(0, 1, "4/4", "120")};
    for (int q = 0; q <= 16; ++q) {
        const double beat = 5 + q * 0.25;
        smooth.push_back(eventRow("M", 48 + q * 3 - q * q / 20, text::shortest(beat), "",
                                  text::shortest(120 + q * 2.5), "tmpoBt " + text::shortest(beat)));
    }
    smooth.push_back(tEvent(150, 13));
    const std::vector<Cue> cues = {
        {"4/4 at 120", plainRows(), std::nullopt, false, 0},
        {"6/8", plainRows("6/8"), std::nullopt, false, 0},
        {"6/8 triplet", plainRows("6/8"), std::nullopt, true, 0},
        {"pickup", {mEvent(18, 1, "4/4", "120"), tEvent(114, 9)}, mEvent(0, -0.5, "", ""), false, 0},
        {"tempo change",
         {mEvent(0, 1, "4/4", "120"), mEvent(48, 5, "", "90"), tEvent(112, 9)},
         std::nullopt,
         false,
         0},
        {"smooth region", smooth, std::nullopt, false, 0},
        {"before the movie", plainRows(), std::nullopt, false, 30},
    };
    for (const Cue& cue : cues) {
        Rows rows = cue.rows;
        for (auto& row : rows)
            row[tn::Frames] = text::frameText(*text::parseInt(row[tn::Frames]) - cue.movieOffset);
        auto pickup = cue.pickup;
        if (pickup)
            (*pickup)[tn::Frames] = text::frameText(*text::parseInt((*pickup)[tn::Frames]) - cue.movieOffset);
        openCue(rows, pickup, cue.triplet);
        const auto clicks = ClickTrack::buildClicks(0, mv);
        ASSERT_GE(clicks.size(), 4u) << cue.name;
        const double between = (clicks[1].time + clicks[2].time) / 2;
        for (const double s : {0.0, clicks[2].time, between}) {
            const int64_t a0 = playFrom(s);
            render(clicks.back().time - s + 0.2);
            const auto played = clicksToPlay(clicks, s, clickLead(24));
            // Nothing before s - 0.1 sounds; the first click of the window sounds at the lead.
            for (const ClickEntry& click : played)
                EXPECT_GE(click.time, s - firstClickBefore);
            expectOnsets(onsetsFrom(a0), ideal(played, s, a0),
                         std::string(cue.name) + " from " + std::to_string(s));
            mv.mvFrontAndPlay(); // pause
        }
    }
}

// The player's clock runs 0.1 % fast, is sought, pauses, then runs 0.1 % slow; every frame's notice is
// compared with the output. Every click sounds once, within 1 ms of its movie time (plus the drift of one
// notice interval, 0.04 ms, before a re-anchor is due).
TEST_F(ClickTrackTest, FollowsAPlayerClockThatRunsFastThenSlow) {
    showMovie();
    openCue(longRows());
    struct Segment {
        double movieStart;
        double rate;
        double seconds;
        bool seekFirst; // reached by a seek while playing, else by a play request after a pause
    };
    const std::vector<Segment> segments = {
        {0.0, 1.001, 5.1, false}, {12.1, 1.001, 3.0, true}, {15.103, 0.999, 6.0, false}};
    const double tolerance = 0.001 + 0.00005 + 1.0 / clickSampleRate;
    const auto clicks = ClickTrack::buildClicks(0, mv);
    for (size_t k = 0; k < segments.size(); ++k) {
        const Segment& seg = segments[k];
        int64_t a0 = 0;
        if (seg.seekFirst) {
            // The notice comes at the moment the last block started to be heard.
            a0 = static_cast<int64_t>(out.rendered().size()) - static_cast<int64_t>(block);
            track.playerTime(mv, seg.movieStart, 0, true);
        } else {
            if (!player.isPaused())
                mv.mvFrontAndPlay(); // pause
            EXPECT_FALSE(out.running());
            a0 = playFrom(seg.movieStart);
        }
        const int reanchorsBefore = track.reanchors();
        const int frames = static_cast<int>(seg.seconds * 24);
        for (int f = 1; f <= frames; ++f) {
            render(1.0 / 24);
            const double wall = static_cast<double>(nowNs) / 1e9 - static_cast<double>(a0) / clickSampleRate;
            track.playerTime(mv, seg.movieStart + wall * seg.rate, 0, false);
        }
        EXPECT_GE(track.reanchors() - reanchorsBefore, 2) << k;
        // Each onset of this segment against the movie time at which it was heard.
        const auto played = clicksToPlay(clicks, seg.movieStart, clickLead(24));
        size_t next = 0;
        const int64_t end = static_cast<int64_t>(out.rendered().size());
        for (const Onset& onset : onsetsFrom(a0)) {
            if (onset.sample >= end)
                break;
            const double heardAt = seg.movieStart + (onset.sample - a0) / double(clickSampleRate) * seg.rate;
            ASSERT_LT(next, played.size()) << k;
            EXPECT_NEAR(heardAt, played[next].time, tolerance) << "segment " << k << " click " << next;
            EXPECT_EQ(onset.downbeat, played[next].downbeat) << "segment " << k << " click " << next;
            ++next;
        }
        // Not one lost: every click due before the segment's end sounded, in order.
        const double reached = seg.movieStart + seg.seconds * seg.rate - 0.05;
        size_t due = 0;
        while (due < played.size() && played[due].time < reached)
            ++due;
        EXPECT_GE(next, due) << k;
    }
}

} // namespace
} // namespace tavrine::movietest
