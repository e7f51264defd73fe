/*
 * Checks how detectSmoothRegion turns a list of events and a probe beat into a run of generated
 * beats, a target beat and a selection end. Rows built with the shared helpers become events
 * numbered by their position in the list, and expectRegion compares the four resulting beats at
 * once. The last two tests cover tempo ranges: paddedTempoRange widens a low and a high value,
 * zoomTempoRange applies that to the points inside a region, and refitTempoRange adjusts an
 * existing zoom once points leave it.
 */
#include <gtest/gtest.h>

#include "timeline/SmoothRegions.h"
#include "timeline/TimelineTestRows.h"

namespace tavrine::timeline {
namespace {

using namespace testrows;

// The second argument is the row's position, so a region's targetArrayIndex can be compared
// directly with an index into rows.
std::vector<BeatEvent> eventsOf(const Rows& rows) {
    std::vector<BeatEvent> events;
    for (size_t i = 0; i < rows.size(); ++i)
        events.push_back(makeBeatEvent(rows[i], static_cast<int64_t>(i)));
    return events;
}

// Generated beats at 9.25 … 11.75 without the whole beats 10 and 11 (ordinary M events there).
Rows regionCue(const std::vector<double>& tEvents, const std::vector<double>& extraGenerated = {}) {
    Rows rows{mRow(1, "4/4", "120"), mRow(10), mRow(11)};
    for (double b : {9.25, 9.5, 9.75, 10.25, 10.5, 10.75, 11.25, 11.5, 11.75})
        rows.push_back(generated(b));
    for (double b : extraGenerated)
        rows.push_back(generated(b));
    // T events go in last, with a frame of a hundred times the beat: without extra beats the first
    // one has index 12, and 12.0 gives frame 1200.
    for (double b : tEvents)
        rows.push_back(tRow(b, static_cast<int64_t>(b * 100)));
    return rows;
}

struct Expected {
    double start, end, target, selectionEnd;
};

// ASSERT_TRUE leaves only this helper when there is no region, so the calling test still runs its
// remaining lines.
void expectRegion(const std::optional<SmoothRegionSelection>& region, const Expected& e) {
    ASSERT_TRUE(region);
    EXPECT_DOUBLE_EQ(region->regionStartBeat, e.start);
    EXPECT_DOUBLE_EQ(region->regionEndBeat, e.end);
    EXPECT_DOUBLE_EQ(region->targetBeat, e.target);
    EXPECT_DOUBLE_EQ(region->selectionEndBeat, e.selectionEnd);
}

TEST(SmoothRegionsTest, NoGeneratedBeatsNoRegion) {
    EXPECT_FALSE(detectSmoothRegion(eventsOf({mRow(1, "4/4", "120"), tRow(5)}), 1));
}

// A probe may lie slightly before the region: 9.0 is a quarter beat ahead of 9.25 and finds it,
// 8.9 does not. Past the last generated beat there is no such allowance for 12.0, even though the
// target is there.
TEST(SmoothRegionsTest, TargetAfterTheRegion) {
    const Rows rows = regionCue({12.0});
    const auto events = eventsOf(rows);
    expectRegion(detectSmoothRegion(events, 10.0), {9.25, 11.75, 12.0, 12.0});
    expectRegion(detectSmoothRegion(events, 9.0), {9.25, 11.75, 12.0, 12.0});
    EXPECT_FALSE(detectSmoothRegion(events, 8.9));
    EXPECT_FALSE(detectSmoothRegion(events, 12.0));
    const auto region = detectSmoothRegion(events, 10.0);
    EXPECT_EQ(region->targetArrayIndex, static_cast<int64_t>(rows.size() - 1));
    EXPECT_EQ(region->targetFrame, 1200);
}

TEST(SmoothRegionsTest, TargetCandidates) {
    // The target may lie inside the region, in which case the selection still reaches the last
    // generated beat, 11.75.
    expectRegion(detectSmoothRegion(eventsOf(regionCue({11.6})), 10), {9.25, 11.75, 11.6, 11.75});
    expectRegion(detectSmoothRegion(eventsOf(regionCue({11.4, 13.0})), 10), {9.25, 11.75, 13.0, 13.0});
    // Both candidates are 0.005 from the region's end; the earlier beat wins although it is listed
    // second.
    expectRegion(detectSmoothRegion(eventsOf(regionCue({11.755, 11.745})), 10), {9.25, 11.75, 11.745, 11.75});
}

// A region made by the menu need not end at or near a T event: with none within four beats after it, the
// region ends on its own last generated beat, whose frame and index the commands work from.
TEST(SmoothRegionsTest, WithoutATEventNearItARegionEndsOnItsLastBeat) {
    // 15.75 is exactly four beats after 11.75 and already counts as too far.
    for (const double t : {15.75, 40.0}) {
        const Rows rows = regionCue({t});
        const auto region = detectSmoothRegion(eventsOf(rows), 10);
        expectRegion(region, {9.25, 11.75, 11.75, 11.75});
        EXPECT_EQ(region->targetArrayIndex, 11) << "the generated beat at 11.75";
        EXPECT_EQ(region->targetFrame, makeBeatEvent(rows[11], 11).smpteFrames);
    }
    // Its last beat carrying the last quarter's tempo on ends it also when a hit follows within four
    // beats; a ramp that stops a quarter before the hit is aimed at the hit.
    for (const bool carriesOn : {true, false}) {
        Rows rows{mRow(1, "4/4", "120")};
        for (double b = 8; b <= 12; b += 0.25) {
            // The ramp loses 1 BPM per quarter beat, so 104 at beat 12 continues it, while 105
            // repeats the value from 11.75.
            const double tempo = b < 12 ? 120 - 4 * (b - 8) : carriesOn ? 105 : 104; // 105 at 11.75
            rows.push_back(generated(b, text::shortest(tempo)));
        }
        rows.push_back(tRow(13.5, 1350, true));
        const double target = carriesOn ? 12.0 : 13.5;
        expectRegion(detectSmoothRegion(eventsOf(rows), 9), {8, 12, target, target});
    }
    // A lone generated beat after the region still carries its tempo on as the final anchor.
    expectRegion(detectSmoothRegion(eventsOf(regionCue({40.0}, {12.5})), 10), {9.25, 11.75, 11.75, 12.5});
}

// Beat 5 closes the first region and opens the second, and a probe exactly on it gets the earlier
// one. The hit at 1 sits on the run's first beat and cuts nothing off.
TEST(SmoothRegionsTest, HitCutsARunIntoTwoRegions) {
    Rows rows{mRow(1, "4/4", "120")};
    addGenerated(rows, 1, 9);
    rows.push_back(tRow(5, 0, true));
    rows.push_back(tRow(9));
    rows.push_back(tRow(1, 0, true));
    const auto events = eventsOf(rows);
    expectRegion(detectSmoothRegion(events, 5), {1, 5, 5, 5});
    expectRegion(detectSmoothRegion(events, 6), {5, 9, 9, 9});
}

// From 3 to 3.75 is 0.75 beats and splits the run; from 3 to 3.5 is exactly half a beat and keeps
// it whole, from 1 to 5.
TEST(SmoothRegionsTest, GapsWiderThanHalfABeatStartANewBlock) {
    Rows rows{mRow(1, "4/4", "120")};
    addGenerated(rows, 1, 3);
    addGenerated(rows, 3.75, 5);
    rows.push_back(tRow(3));
    rows.push_back(tRow(5));
    expectRegion(detectSmoothRegion(eventsOf(rows), 2), {1, 3, 3, 3});
    Rows halfStep{mRow(1, "4/4", "120")};
    addGenerated(halfStep, 1, 3);
    addGenerated(halfStep, 3.5, 5);
    halfStep.push_back(tRow(5));
    expectRegion(detectSmoothRegion(eventsOf(halfStep), 2), {1, 5, 5, 5});
}

// One lone generated beat after the target moves the selection end to 12.5 but leaves the region
// end at 11.75. Two of them, 12.5 and 12.75, are no anchor, and the selection ends on the target.
TEST(SmoothRegionsTest, FinalAnchor) {
    expectRegion(detectSmoothRegion(eventsOf(regionCue({12.0}, {12.5})), 10), {9.25, 11.75, 12.0, 12.5});
    expectRegion(detectSmoothRegion(eventsOf(regionCue({12.0}, {12.5, 12.75})), 10),
                 {9.25, 11.75, 12.0, 12.0});
}

TEST(SmoothRegionsTest, PaddedTempoRange) {
    const struct {
        double lo, hi, lower, upper;
    } cases[] = {{100, 120, 98, 122}, {120, 120, 114, 126}, {60, 62, 57.95, 64.05}, {1, 2, 1.0, 2.2}};
    for (const auto& c : cases) {
        const TempoRange r = paddedTempoRange(c.lo, c.hi, 0.1, 0.1);
        EXPECT_NEAR(r.lower, c.lower, 1e-9) << c.lo;
        EXPECT_NEAR(r.upper, c.upper, 1e-9) << c.lo;
    }
}

TEST(SmoothRegionsTest, ZoomAndRefit) {
    const SmoothRegionSelection region{10, 12, 12, 1200, 5, 12};
    const auto points = [](std::vector<double> tempos) {
        std::vector<TempoPoint> list;
        for (double t : tempos)
            list.push_back(TempoPoint{nextTimelineId(), 11, t});
        return list;
    };
    // The only point is at beat 20, outside 10 to 12, so there is nothing to take a range from.
    EXPECT_FALSE(zoomTempoRange({TempoPoint{nextTimelineId(), 20, 100}}, region));
    EXPECT_EQ(zoomTempoRange(points({100, 120}), region), (TempoRange{98, 122}));
    const std::optional<TempoRange> zoom = TempoRange{98, 122};
    const struct {
        std::vector<double> tempos;
        // A side moves only when a point passes it, with a tenth of the points' own span as
        // padding: 90 to 125 adds 3.5 on both sides, 100 to 110 fits already, and a single 130 has
        // no span and becomes the upper edge itself.
        double lower, upper;
    } cases[] = {{{90, 125}, 86.5, 128.5}, {{100, 110}, 98, 122}, {{130}, 98, 130}};
    for (const auto& c : cases) {
        const auto refit = refitTempoRange(points(c.tempos), region, zoom);
        ASSERT_TRUE(refit);
        EXPECT_NEAR(refit->lower, c.lower, 1e-9);
        EXPECT_NEAR(refit->upper, c.upper, 1e-9);
    }
    EXPECT_FALSE(refitTempoRange(points({100}), region, std::nullopt));
}

} // namespace
} // namespace tavrine::timeline
