// The click list of a cue: the bursts, the clicks' times and kinds, the first-click window, and the
// accents against the bar lines the timeline draws for the same rows.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "ClickTestSupport.h"
#include "timeline/RowGeometry.h"
#include "timeline/StepTempoMap.h"
#include "timeline/TimelineLayout.h"

namespace tavrine::clicktest {
namespace {

TEST(ClickBuffer, TwentyMillisecondsOfDecayingNoiseAtItsAmplitudeTheSameEveryTime) {
    for (const float amplitude : {downbeatAmplitude, beatAmplitude}) {
        const auto burst = makeClickBuffer(amplitude, 7);
        ASSERT_EQ(burst.size(), 960u);
        float peak = 0;
        for (size_t i = 0; i < burst.size(); ++i) {
            EXPECT_LE(std::fabs(burst[i]), amplitude * std::exp(-static_cast<float>(i) / 384.0f) + 1e-6f)
                << i;
            peak = std::max(peak, std::fabs(burst[i]));
        }
        EXPECT_GT(peak, amplitude * 0.8f); // the noise reaches near its bound early on
        EXPECT_EQ(burst, makeClickBuffer(amplitude, 7));
    }
    EXPECT_NE(makeClickBuffer(0.9f, downbeatSeed), makeClickBuffer(0.9f, beatSeed));
}

// One M event at the movie's first frame, beat 1, tempo 120, with a T event at beat 9 (4 s at 24 fps).
ClickCue plainCue(const std::string& meter, bool triplet = false) {
    ClickCue cue;
    cue.rows = {mEvent(0, 1, meter, "120"), tEvent(96, 9)};
    cue.tripletCue = triplet;
    cue.movieFrameRate = 24;
    return cue;
}

std::vector<ClickEntry> every(double step, double last, const std::set<double>& downbeats) {
    std::vector<ClickEntry> clicks;
    for (double t = 0; t <= last + 1e-9; t += step)
        clicks.push_back({t, downbeats.count(t) > 0});
    return clicks;
}

TEST(BuildClicks, TimesAndKindsOfTheCasesOfTheClickTrack) {
    struct Case {
        const char* name;
        ClickCue cue;
        std::vector<ClickEntry> clicks;
    };
    ClickCue late = plainCue("4/4");
    late.movieStartFrames = 24; // the movie starts 1 s (beat 3) into the cue
    ClickCue before = plainCue("4/4");
    before.movieStartFrames = 97; // after the cue's last beat
    ClickCue unreadable = plainCue("3/4");
    unreadable.rows = {mEvent(0, 1, "3/4", "120"), mEvent(48, 5, "x/4", ""), tEvent(132, 12)};
    const std::vector<Case> cases = {
        {"4/4 at 120", plainCue("4/4"), every(0.5, 4, {0, 2, 4})},
        {"6/8", plainCue("6/8"), every(0.25, 4, {0, 1.5, 3})},
        {"6/8 triplet", plainCue("6/8", true), every(0.5, 4, {0, 1, 2, 3, 4})},
        {"3/2 counts its numerator", plainCue("3/2"), every(0.5, 4, {0, 1.5, 3})},
        {"before the movie", late, every(0.5, 3, {1, 3})},
        {"entirely before the movie", before, {}},
        // An unreadable meter counts as 4/4 from the next bar line on: bars at 1, 4, 7, 11.
        {"unreadable meter", unreadable, every(0.5, 5.5, {0, 1.5, 3, 5})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(buildClicks(c.cue), c.clicks) << c.name;
}

// A pickup bar with Mx In on its second beat, as Add Pickup Bar leaves it (the bar's row carries the first
// meter and tempo): the walk starts at the bar's start and its bars are whole from there, at beats 0, 4 and
// 8, as the event sheet and the MIDI file count them, not at beat 1.
TEST(BuildClicks, APickupBarStartsTheWalkAndItsBarsAreWhole) {
    ClickCue cue = plainCue("");
    cue.rows.insert(cue.rows.begin(), mEvent(0, 0, "4/4", "120"));
    cue.rows[1][tn::Frames] = text::frameText(12);
    cue.rows[2][tn::Frames] = text::frameText(108);
    EXPECT_EQ(clickDownbeats(cue), (std::vector<double>{0, 4, 8}));
    EXPECT_EQ(buildClicks(cue), every(0.5, 4.5, {0, 2, 4}));
}

// Clicks every half second from `first` to `last`, accented where `downbeats` holds the time.
std::vector<ClickEntry> everyFrom(double first, double last, const std::set<double>& downbeats) {
    std::vector<ClickEntry> clicks;
    for (double t = first; t <= last + 1e-9; t += 0.5)
        clicks.push_back({t, downbeats.count(t) > 0});
    return clicks;
}

// A T event's beat may be left empty, or not read: such a row has no beat, so no click or bar comes from
// it. The movie starts a second before Mx In (frame 1000), so that a click before the cue would be heard.
TEST(BuildClicks, ARowWithoutABeatAddsNoClickAndMovesNone) {
    const auto withMovie = [](Rows rows) {
        ClickCue cue;
        cue.rows = std::move(rows);
        cue.movieStartFrames = 976;
        cue.movieFrameRate = 24;
        return cue;
    };
    const TnEventRow mxIn = mEvent(1000, 1, "4/4", "120");
    const TnEventRow atNine = mEvent(1096, 9, "", "");
    const TnEventRow noBeat = eventRow("T", 1048, "");
    // Beats 1 to 9 at 120 BPM: a click every half second from Mx In, bars at beats 1, 5 and 9.
    const auto beatsOneToNine = everyFrom(1.0, 5.0, {1.0, 3.0, 5.0});
    const std::vector<double> barsOneToNine = {1, 5, 9};
    struct Case {
        const char* name;
        ClickCue cue;
        std::vector<ClickEntry> clicks;
        std::vector<double> downbeats;
    };
    const std::vector<Case> cases = {
        {"empty beat", withMovie({mxIn, eventRow("T", 1048, ""), atNine}), beatsOneToNine, barsOneToNine},
        {"beat that does not read", withMovie({mxIn, eventRow("T", 1048, "x5"), atNine}), beatsOneToNine,
         barsOneToNine},
        {"listed first", withMovie({noBeat, mxIn, atNine}), beatsOneToNine, barsOneToNine},
        // T events only, none with a beat: the one click is Mx In's.
        {"no row has a beat",
         withMovie({eventRow("T", 1000, ""), eventRow("T", 1096, "")}),
         {{1.0, true}},
         {1}},
        // Before any tempo the clicks run at 120 BPM from the first row that has a beat.
        {"listed first without a tempo", withMovie({noBeat, tEvent(1000, 1), tEvent(1096, 9)}),
         beatsOneToNine, barsOneToNine},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(buildClicks(c.cue), c.clicks) << c.name;
        EXPECT_EQ(clickDownbeats(c.cue), c.downbeats) << c.name;
    }
}

TEST(ClicksToPlay, TheFirstClickWindow) {
    const std::vector<ClickEntry> clicks = {{0.90, true}, {1.02, false}, {1.25, true}, {1.30, false}};
    const double lead = 0.0625;
    struct Case {
        double start;
        std::vector<ClickEntry> played;
    } cases[] = {
        // Paused on a click: that click, with its kind, 1.5 frames later.
        {1.02, {{1.0825, false}, {1.25, true}, {1.30, false}}},
        // 0.04 s after and 0.08 s before: only the later one, at the lead.
        {0.98, {{1.0425, false}, {1.25, true}, {1.30, false}}},
        // Exactly 0.05 s after the start: the first click, not a second time at its own time.
        {1.20, {{1.2625, true}, {1.30, false}}},
        // Nothing in the window: every later click at its own time; earlier ones never.
        {0.50, {{0.90, true}, {1.02, false}, {1.25, true}, {1.30, false}}},
        {1.41, {}},
    };
    for (const auto& c : cases) {
        const auto played = clicksToPlay(clicks, c.start, lead);
        ASSERT_EQ(played.size(), c.played.size()) << c.start;
        for (size_t i = 0; i < played.size(); ++i) {
            EXPECT_NEAR(played[i].time, c.played[i].time, 1e-12) << c.start;
            EXPECT_EQ(played[i].downbeat, c.played[i].downbeat) << c.start;
        }
    }
    EXPECT_DOUBLE_EQ(clickLead(24), 0.0625);
    EXPECT_DOUBLE_EQ(clickLead(0), 0.0625);
}

// The bar lines of the timeline for the same rows: each row's start and every bar line inside it.
std::vector<double> timelineBarLines(const ClickCue& cue) {
    timeline::TimelineLayout layout;
    layout.loadEvents(cue.rows, cue.tripletCue);
    std::vector<double> bars;
    for (const auto& row : layout.rowLayouts()) {
        timeline::RowInputs inputs;
        inputs.allEvents = layout.sharedEvents();
        inputs.rowStartBeat = row.startBeat;
        inputs.rowEndBeat = row.endBeat;
        inputs.startMeasureNum = row.startMeasure;
        inputs.beatsPerMeasure = layout.beatsPerMeasure();
        inputs.isTripletMeterCue = cue.tripletCue;
        inputs.meters = layout.meters();
        const timeline::RowGeometry geometry(inputs);
        bars.push_back(row.startBeat);
        for (const auto& bar : geometry.barLineData().barLines)
            bars.push_back(bar.beat);
    }
    return bars;
}

std::vector<ClickCue> barCues() {
    std::vector<ClickCue> cues = {plainCue("4/4"), plainCue("6/8"), plainCue("6/8", true)};
    ClickCue pickup = plainCue("4/4");
    pickup.rows = {mEvent(0, -1, "", ""), mEvent(24, 1, "4/4", "120"), tEvent(240, 19)};
    cues.push_back(pickup);
    ClickCue tempoChange = plainCue("4/4");
    tempoChange.rows = {mEvent(0, 1, "4/4", "120"), mEvent(96, 9, "", "90"), tEvent(224, 17)};
    cues.push_back(tempoChange);
    ClickCue smooth = plainCue("4/4");
    smooth.rows = {mEvent(0, 1, "4/4", "120")};
    for (int q = 0; q <= 16; ++q) { // an accelerando over beats 5 to 9 in generated quarters
        const double beat = 5 + q * 0.25;
        smooth.rows.push_back(eventRow("M", 48 + q * 3 - q * q / 16, text::shortest(beat), "",
                                       text::shortest(120 + q * 2.5), "tmpoBt " + text::shortest(beat)));
    }
    smooth.rows.push_back(tEvent(200, 17));
    cues.push_back(smooth);
    ClickCue midBar = plainCue("4/4"); // 3/4 written in the middle of bar 2
    midBar.rows = {mEvent(0, 1, "4/4", "120"), mEvent(72, 7, "3/4", ""), tEvent(240, 21)};
    cues.push_back(midBar);
    ClickCue lateStart = plainCue("4/4");
    lateStart.movieStartFrames = 30;
    cues.push_back(lateStart);
    ClickCue noBeat = plainCue("4/4"); // a T event whose beat is empty, listed first and in the middle
    noBeat.rows = {eventRow("T", 60, ""), mEvent(0, 1, "4/4", "120"), eventRow("T", 48, ""), tEvent(96, 9)};
    cues.push_back(noBeat);
    return cues;
}

TEST(BuildClicks, DownbeatsAreTheTimelinesBarLines) {
    for (const ClickCue& cue : barCues()) {
        const auto bars = timelineBarLines(cue);
        ASSERT_FALSE(bars.empty());
        // The accented clicks are the bar lines at or after the movie's start, at their tempo-map times.
        std::vector<double> accentTimes;
        for (const ClickEntry& click : buildClicks(cue))
            if (click.downbeat)
                accentTimes.push_back(click.time);
        std::vector<double> barTimes;
        for (double b : bars) {
            const int64_t frame = timeline::beatToFrame(cue.rows, b, cue.fps);
            if (frame >= cue.movieStartFrames)
                barTimes.push_back(static_cast<double>(frame - cue.movieStartFrames) / cue.movieFrameRate);
        }
        EXPECT_EQ(clickDownbeats(cue), bars) << cue.rows.size();
        EXPECT_EQ(accentTimes, barTimes) << cue.rows.size();
    }
}

} // namespace
} // namespace tavrine::clicktest
