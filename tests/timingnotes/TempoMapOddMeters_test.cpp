// Meter texts as a damaged or hand-edited document may hold them go through every meter operation without
// hanging or crashing; this runs under the sanitizers too.

#include <gtest/gtest.h>

#include <cmath>

#include "timingnotes/BeatsPerBar.h"
#include "timingnotes/MeterTestCue.h"

using namespace tavrine;
using namespace tavrine::testrows;

namespace {

using TempoMapOddMeters = TempoMapTest;

struct OddMeter {
    const char* text;
    // Empty where meterParts must reject the text.
    std::optional<TimingNotesArrays::MeterParts> parts;
};

// 255 is the largest number one byte holds; 256 must be read in full just the same.
const OddMeter oddMeters[] = {
    {"0/4", std::nullopt}, {"-4/4", std::nullopt}, {"4/0", std::nullopt}, {"3//4", {{3, 4}}},
    {"x/4", std::nullopt}, {"7/16", {{7, 16}}},    {"2/2", {{2, 2}}},     {"5/16", {{5, 16}}},
    {"255/4", {{255, 4}}}, {"256/4", {{256, 4}}},
};

TEST_F(TempoMapOddMeters, EveryOperationEndsOnEveryMeterText) {
    for (const auto& odd : oddMeters) {
        SCOPED_TRACE(odd.text);
        const auto parts = TimingNotesArrays::meterParts(odd.text);
        // Stops here on a mismatch, because the block below dereferences both optionals once parts
        // is set.
        ASSERT_EQ(parts.has_value(), odd.parts.has_value());
        if (parts) {
            EXPECT_EQ(parts->numerator, odd.parts->numerator);
            EXPECT_EQ(parts->denominator, odd.parts->denominator);
        }
        for (bool triplet : {false, true}) {
            // The text as a document may hold it, written straight into the rows.
            tNA.qsEvntsArraysArray = {cueWithMeters({{1, "4/4"}, {5, odd.text}, {1000, "3/4"}}, 2000)};
            tNA.isTripletMeterCues = {{0, triplet}};
            // Where there is no bar length to use, 4 beats stand in, so the probes at 5 + length
            // fall on beat 9.
            const double length = beatsPerBar(odd.text, triplet).value_or(4.0);

            EXPECT_EQ(tNA.isDnBt(0, 5 + length), parts.has_value()) << "one bar after the odd meter";
            // This writes into the rows when the meter is readable, so the calls that follow work
            // on a cue that also changes meter at beat 13.
            EXPECT_EQ(tNA.setMeter(0, 13, odd.text, "3/4"), parts.has_value());
            const double lastBarLine = tNA.prevBarLineBt(0, 1e5);
            EXPECT_LT(lastBarLine, 1e5);
            EXPECT_EQ(tNA.prevBarLineBt(0, 7), 5.0) << "the bar from 5 reaches at least to 6";
            const auto walked = tNA.btAfterBars(0, 3, 1);
            // The 4/4 bar from beat 1 can be walked either way; an unreadable meter at beat 5 then
            // ends the walk after that one bar.
            EXPECT_EQ(walked.bars, parts ? 3 : 1);
            EXPECT_TRUE(std::isfinite(tNA.findNextDownbeat(0, odd.text, 3)));
            EXPECT_EQ(tNA.applyMeterChange(0, 17, odd.text, 2), parts.has_value());

            // Fresh rows, since the meter changes above may have altered them and the drag is to
            // start from the three original meters.
            tNA.qsEvntsArraysArray = {cueWithMeters({{1, "4/4"}, {5, odd.text}, {1000, "3/4"}}, 2000)};
            const auto result = tNA.dragBarLine(0, 5 + length, 5 + length + 1);
            EXPECT_EQ(result, parts ? TimingNotesArrays::BarLineDrag::Applied
                                    : TimingNotesArrays::BarLineDrag::Refused);
            // These last calls have no expected result; they pass by returning.
            tNA.propagateDraggedMeter(0, 1, 5 + length, 1.0);
            tNA.giveMeHitGridOfsts(0, {1.0, 50.0, 1e5});
            tNA.deleteMeter(0, 5);
        }
    }
}

TEST_F(TempoMapOddMeters, WalksToBeatsNoCueReachesEndAtTheirBound) {
    // Counted in dotted quarters, 1/8 is a third of a beat. Stepping bar by bar to 1e300 would not
    // end, because adding a third no longer changes a double of that size.
    tNA.qsEvntsArraysArray = {cueWithMeters({{1, "1/8"}})};
    tNA.isTripletMeterCues = {{0, true}}; // a third of a beat per bar: the shortest bar there is
    EXPECT_LT(tNA.prevBarLineBt(0, 1e300), 1e300);
    EXPECT_EQ(tNA.giveMeHitGridOfsts(0, {1e300}).size(), 1u);
    // From beat 1 to 1e15 there are about 3e15 such bars, so the spread of the dragged meter needs
    // a bound even when the far beat is a real event.
    tNA.qsEvntsArraysArray[0].push_back(mEvent("1e15", "", 0, "", "far away"));
    EXPECT_TRUE(tNA.propagateDraggedMeter(0, 1, 1.0 + 1.0 / 3.0, 1.0));
}

} // namespace
