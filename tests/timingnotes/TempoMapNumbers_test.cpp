/*
 * Holds the tempo map's number and text helpers to tables of inputs: rounding to hundredths,
 * turning x.33 and x.67 into exact thirds, splitting meter texts and matching region keys to a cue
 * index. The tests share no state and build no cue; each loops over its own table and prints the
 * failing input. Doubles are compared with EXPECT_EQ, so a result must match exactly, not within a
 * tolerance.
 */
#include <gtest/gtest.h>

#include "timingnotes/TempoMapHelpers.h"
#include "timingnotes/TimingNotesArrays.h"

using namespace tavrine;

namespace {

TEST(TempoMapNumbers, RoundTo100th) {
    // Halves round away from zero: 0.125 gives 12.5 hundredths and so 0.13, and -0.125 gives
    // -0.13.
    const std::pair<double, double> cases[] = {
        {1.005, 1.0}, // the product is 100.49999999999999
        {0.125, 0.13}, {-0.125, -0.13}, {2.675, 2.68}, {9.3333, 9.33}, {17.0, 17.0},
    };
    for (const auto& [x, rounded] : cases)
        EXPECT_EQ(TimingNotesArrays::roundTo100th(x), rounded) << x;
}

TEST(TempoMapNumbers, SnapToThirds) {
    // The fraction is measured up from the floor, so -1.33 is -2 plus 0.67 and snaps to -2 + 2/3.
    const std::pair<double, double> cases[] = {
        {2.33, 2 + 1.0 / 3.0},
        {1.67, 1 + 2.0 / 3.0},
        {-1.33, -2 + 2.0 / 3.0},
        {-0.67, -1 + 1.0 / 3.0},
        {1.5, 1.5},
        {1.34, 1.34},
        {1.325, 1.325}, // its fraction is 0.32499999999999996
        {1.335, 1 + 1.0 / 3.0},
        {3.0, 3.0},
    };
    for (const auto& [beat, snapped] : cases)
        EXPECT_EQ(TimingNotesArrays::snapToThirds(beat), snapped) << beat;
}

TEST(TempoMapNumbers, MeterParts) {
    struct Case {
        const char* meter;
        int numerator; // 0: not a meter
        int denominator;
    };
    const Case cases[] = {
        {"6/8", 6, 8},   {"4//4", 4, 4}, {"+3/4", 3, 4}, {"12/8", 12, 8},
        {"4/4/4", 0, 0}, {"4", 0, 0},    {"/4", 0, 0},   {"x/4", 0, 0},
        {" 4/4", 0, 0},  {"", 0, 0},     {"0/8", 0, 0}, // a bar of no beats
        {"-4/4", 0, 0},  {"4/0", 0, 0},  {"4/-4", 0, 0}, {"99999999999/4", 0, 0},
    };
    for (const auto& c : cases) {
        const auto parts = TimingNotesArrays::meterParts(c.meter);
        if (c.numerator == 0) {
            EXPECT_FALSE(parts) << c.meter;
        } else {
            // Ends the test on an empty result, which the next lines would otherwise dereference.
            ASSERT_TRUE(parts) << c.meter;
            EXPECT_EQ(parts->numerator, c.numerator) << c.meter;
            EXPECT_EQ(parts->denominator, c.denominator) << c.meter;
        }
    }
}

TEST(TempoMapNumbers, TripletMeters) {
    // The lower number is read as a number, not compared as text, so 6/08 counts like 6/8.
    const std::pair<const char*, bool> cases[] = {
        {"3/8", true},  {"6/8", true},   {"9/8", true},  {"12/8", true},  {"+6/8", true}, {"6//8", true},
        {"4/8", false}, {"6/4", false},  {"3/4", false}, {"6 /8", false}, {"", false},    {"6/8/1", false},
        {"0/8", false}, {"-6/8", false}, {"/8", false},  {"6/08", true},
    };
    for (const auto& [meter, triplet] : cases)
        EXPECT_EQ(TimingNotesArrays::isTripletMeter(meter), triplet) << meter;
}

TEST(TempoMapNumbers, RegionKeysOfOtherCues) {
    // The index must match up to the underscore: 13_1.0 and 30_2.0 contain a 3 but belong to other
    // cues, and a bare 3 is no key of cue 3.
    const std::pair<const char*, bool> cases[] = {
        {"3_17.0", false}, {"3_17.25", false}, {"13_1.0", true}, {"30_2.0", true}, {"3", true}, {"", true},
    };
    for (const auto& [key, other] : cases)
        EXPECT_EQ(isKeyOfOtherCue(key, 3), other) << key;
    EXPECT_FALSE(isKeyOfOtherCue("-1_2.0", -1));
}

} // namespace
