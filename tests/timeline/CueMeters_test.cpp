// The row's meter and event rules, read through the model's one beats-per-bar rule.

#include <gtest/gtest.h>

#include "timeline/CueMeters.h"
#include "timeline/TimelineTestRows.h"

namespace tavrine::timeline {
namespace {

using namespace testrows;

std::vector<BeatEvent> eventsOf(const Rows& rows) {
    std::vector<BeatEvent> events;
    for (size_t i = 0; i < rows.size(); ++i)
        events.push_back(makeBeatEvent(rows[i], static_cast<int64_t>(i)));
    return events;
}

TEST(CueMetersTest, MeterTextsUnderTheModelsRule) {
    // The lenient reading of the rows ("3/4/8" as 3/4, "/8" as 8/4, "6" as 6/4) gives way to the model's:
    // a text that is not exactly numerator/denominator is no meter and its bars count as 4/4.
    struct Case {
        const char* text;
        std::optional<Meter> meter;
        double bar;
    } cases[] = {
        {"3/4", Meter{3, 4}, 3},  {"6/8", Meter{6, 8}, 3},   {"3/4/8", std::nullopt, 4},
        {"/8", std::nullopt, 4},  {"6", std::nullopt, 4},    {" 4/4", std::nullopt, 4},
        {"0/4", std::nullopt, 4}, {"-4/4", std::nullopt, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readMeter(c.text), c.meter) << c.text;
        const CueMeters meters(eventsOf({mRow(1, c.text)}), 4, false);
        EXPECT_EQ(meters.measureLength(1), c.bar) << c.text;
    }
}

TEST(CueMetersTest, EmptyListGivesTheDefaults) {
    const CueMeters meters({}, 3, false);
    EXPECT_EQ(meters.meterAt(10), (Meter{3, 4}));
    EXPECT_EQ(meters.beatStep(10), 1.0);
    EXPECT_EQ(meters.denominatorAt(10), 4);
    EXPECT_FALSE(meters.hasQuarterBeatSubdivisions(10));
}

TEST(CueMetersTest, MeterInForceAndItsTolerance) {
    const CueMeters meters(eventsOf({mRow(1, "4/4"), mRow(5.0005, "3/4"), mRow(9.002, "6/8")}), 4, false);
    EXPECT_EQ(meters.meterAt(5.0005), (Meter{3, 4}));   // at exactly b
    EXPECT_EQ(meters.meterAt(5, 0.001), (Meter{3, 4})); // b + 0.0005 within the tolerance
    EXPECT_EQ(meters.meterAt(9, 0.001), (Meter{3, 4})); // b + 0.002 is not
    EXPECT_EQ(meters.meterAt(5), (Meter{4, 4}));
}

TEST(CueMetersTest, EighthMetersByCue) {
    // A triplet cue counts x/8 in dotted quarters: n / 3 as a real number, so 7/8 lasts 7/3 beats (the
    // whole-number division of the row's own rule gave 2).
    struct Case {
        const char* meter;
        bool triplet;
        double bar, step;
    } cases[] = {{"6/8", true, 2, 1.0},       {"6/8", false, 3, 0.5}, {"7/8", false, 3.5, 0.5},
                 {"7/8", true, 7.0 / 3, 1.0}, {"9/8", true, 3, 1.0},  {"3/2", false, 3, 1.0}};
    for (const Case& c : cases) {
        const CueMeters meters(eventsOf({mRow(1, c.meter)}), 4, c.triplet);
        EXPECT_DOUBLE_EQ(meters.measureLength(1), c.bar) << c.meter << c.triplet;
        EXPECT_EQ(meters.beatStep(1), c.step) << c.meter << c.triplet;
    }
}

TEST(CueMetersTest, EventsAtABeatAndQuarterGrids) {
    const CueMeters near(eventsOf({mRow(3.009)}), 4, false);
    EXPECT_TRUE(near.hasMusicalEventNear(3));
    const CueMeters far(eventsOf({mRow(3.011)}), 4, false);
    EXPECT_FALSE(far.hasMusicalEventNear(3));
    const CueMeters whole(eventsOf({mRow(3.25), mRow(3.5), mRow(3.75)}), 4, false);
    EXPECT_TRUE(whole.hasQuarterBeatSubdivisions(3.0));
    EXPECT_TRUE(whole.hasQuarterBeatSubdivisions(3.99));
    const CueMeters half(eventsOf({mRow(3.75), mRow(4.0), mRow(4.25)}), 4, false);
    EXPECT_TRUE(half.hasQuarterBeatSubdivisions(3.6));
    const CueMeters gap(eventsOf({mRow(3.25), mRow(3.75)}), 4, false);
    EXPECT_FALSE(gap.hasQuarterBeatSubdivisions(3.0));
    const CueMeters negative(eventsOf({mRow(-0.75), mRow(-0.5), mRow(-0.25)}), 4, false);
    EXPECT_TRUE(negative.hasQuarterBeatSubdivisions(-0.3)); // w = -1
}

TEST(CueMetersTest, GeneratedBeats) {
    EXPECT_TRUE(makeBeatEvent(generated(3), 0).isGeneratedBeat());
    EXPECT_FALSE(makeBeatEvent(row("T", "3", "", "", 0, "0", "tmpoBt 3.0"), 0).isGeneratedBeat());
    EXPECT_FALSE(makeBeatEvent(row("M", "3", "", "", 0, "0", "tmpoBt3.0"), 0).isGeneratedBeat());
}

} // namespace
} // namespace tavrine::timeline
