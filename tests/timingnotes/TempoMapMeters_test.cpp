/*
 * Checks that the look-ups for the meter in force, the bar line before a beat and the downbeats
 * agree with one rule for the length of a bar, beatsPerBar. Cues are rows in
 * tNA.qsEvntsArraysArray; a pickup row is kept apart in tNA.pickupEvents, and when there is one
 * the bars count from its beat. The last tests cover setMeter, which edits the rows in place and
 * leaves them untouched when the text is no meter.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "timingnotes/BeatsPerBar.h"
#include "timingnotes/MeterTestCue.h"
#include "timingnotes/TempoMapMeterRows.h"

using namespace tavrine;
using namespace tavrine::testrows;

namespace {

using TempoMapMeters = TempoMapTest;

TEST_F(TempoMapMeters, BeatsPerBarIsOneRuleForEveryDenominator) {
    struct Case {
        const char* meter;
        bool triplet;
        std::optional<double> beats;
    };
    // Eighths are halved, or divided by three in a triplet cue: 7/8 gives 3.5 or 7/3. With the
    // other denominators listed the numerator is the count, so 5/16 gives 5 beats, and the triplet
    // flag changes nothing for 3/4 or 7/16.
    const Case cases[] = {
        {"4/4", false, 4.0},          {"3/4", true, 3.0},           {"6/8", false, 3.0},
        {"6/8", true, 2.0},           {"7/8", false, 3.5},          {"7/8", true, 7.0 / 3.0},
        {"2/2", false, 2.0},          {"3/2", false, 3.0},          {"5/16", false, 5.0},
        {"7/16", true, 7.0},          {"3//4", false, 3.0},         {"255/4", false, 255.0},
        {"256/4", false, 256.0},      {"0/4", false, std::nullopt}, {"-4/4", false, std::nullopt},
        {"4/0", false, std::nullopt}, {"x/4", false, std::nullopt}, {"", false, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(beatsPerBar(c.meter, c.triplet), c.beats) << c.meter << (c.triplet ? " triplet" : "");
}

TEST_F(TempoMapMeters, MeterInForceIsTheLastAnnotationAtOrBeforeTheBeat) {
    tNA.qsEvntsArraysArray = {cueWithMeters({{1.0, "3/4"}, {10.0, "4/4"}}), {mEvent("1.0", "120")}};
    EXPECT_EQ(tNA.meterAtBt(0, 9.99), "3/4");
    EXPECT_EQ(tNA.meterAtBt(0, 10.0), "4/4");
    // Before beat 1 the answer is the default and not the first written meter, which is 3/4.
    EXPECT_EQ(tNA.meterAtBt(0, 0.5), "4/4") << "nothing before beat 1";
    EXPECT_EQ(tNA.meterAtBt(1, 7.0), "4/4") << "no meter written anywhere";
    EXPECT_EQ(tNA.meterNmrtrAtBt(0, 5.0), 3);

    // The pickup row counts first; an event at its beat overrides it.
    tNA.qsEvntsArraysArray[1][0][tn::Meter] = "";
    tNA.pickupEvents[1] = mEvent("-1.0", "120.0", 976, "2/4", "Pickup Bar");
    EXPECT_EQ(tNA.meterAtBt(1, 0.0), "2/4");
    tNA.qsEvntsArraysArray[1].push_back(mEvent("-1.0", "", 976, "5/4"));
    EXPECT_EQ(tNA.meterAtBt(1, 0.0), "5/4");
}

TEST_F(TempoMapMeters, TheBarWalkIndexAnswersAsTheSingleQuestion) {
    // Equal beats, rows out of beat order, an unreadable beat and a pickup row.
    const TnEventList rows{mEvent("1.0", "120", 0, "4/4"), mEvent("9", "", 0, "3/4"),
                           mEvent("5", "", 0, "6/8"),      mEvent("9", "", 0, "7/8"),
                           mEvent("x", "", 0, "2/4"),      tEvent(0, "12", "")};
    const TnEventRow pickup = mEvent("-2", "", 0, "5/8", "Pickup Bar");
    // The cast gives both entries one type, which the braced list in the loop needs. NaN, which
    // compares false with every number, must also get the same answer from both ways of asking.
    for (const TnEventRow* p : {static_cast<const TnEventRow*>(nullptr), &pickup}) {
        const tmap::MeterIndex index(rows, p);
        for (double beat :
             {-3.0, -2.0, -1.5, -1.0, -0.5, 0.0, 0.5, 1.0, 4.99, 5.0, 8.0, 9.0, 9.5, 100.0, double(NAN)}) {
            EXPECT_EQ(index.meterAt(beat), tmap::meterInForce(rows, p, beat)) << beat;
        }
    }
    EXPECT_EQ(tmap::meterInForce(rows, nullptr, 9.0), "7/8") << "the later of two at one beat";
    EXPECT_EQ(tmap::meterInForce(rows, nullptr, 0.5), "2/4") << "an unreadable beat counts as 0 and -1";
}

TEST_F(TempoMapMeters, BarLineBeforeABeat) {
    tNA.qsEvntsArraysArray = {cueWithMeters({{1.0, "3/4"}, {10.0, "4/4"}})};
    // Bar lines 1, 4, 7, 10, 14, 18.
    const std::pair<double, double> cases[] = {{9, 7}, {10, 7}, {10.5, 10}, {0.5, 1}, {14.5, 14}, {18, 14}};
    // The bar line must lie strictly before the beat: 10 gives 7 and 18 gives 14. Ahead of beat 1
    // there is none, so 0.5 gives 1.
    for (const auto& [beat, barLine] : cases)
        EXPECT_EQ(tNA.prevBarLineBt(0, beat), barLine) << beat;

    tNA.pickupEvents[0] = mEvent("-2.0", "120.0", 964, "3/4", "Pickup Bar");
    EXPECT_EQ(tNA.prevBarLineBt(0, 0.0), -2.0) << "bars count from the pickup row's beat";
}

TEST_F(TempoMapMeters, DownbeatsFollowTheSameBarLengthsAsTheWalks) {
    struct Case {
        Annotations meters;
        bool triplet;
        std::vector<double> downbeats;
        std::vector<double> others;
    };
    // In the first case beat 1 is among the others: it starts the first bar but isn't reported as
    // a downbeat.
    const Case cases[] = {
        {{{1, "4/4"}}, false, {5, 9, 13}, {1, 3, 4.5}},
        {{{1, "4/4"}, {9, "3/4"}}, false, {9, 12, 15}, {10, 13}},
        {{{1, "2/2"}}, false, {3, 5, 7}, {2, 4}},
        {{{1, "3/2"}}, false, {4, 7}, {3, 5}},
        {{{1, "5/16"}}, false, {6, 11}, {5, 7}},
        {{{1, "7/8"}}, false, {4.5, 8}, {4, 5}},
        {{{1, "6/8"}}, true, {3, 5}, {2, 4}},
        {{{1, "6/8"}}, false, {4, 7}, {3, 5}},
    };
    // prevBarLineBt is asked a thousandth past each downbeat, because on the downbeat itself it
    // would answer with the bar line before.
    for (const auto& c : cases) {
        tNA.qsEvntsArraysArray = {cueWithMeters(c.meters)};
        tNA.isTripletMeterCues = {{0, c.triplet}};
        const std::string name = c.meters.back().second + (c.triplet ? " triplet" : "");
        for (double b : c.downbeats)
            EXPECT_TRUE(tNA.isDnBt(0, b)) << name << " at " << b;
        for (double b : c.others)
            EXPECT_FALSE(tNA.isDnBt(0, b)) << name << " at " << b;
        // Every downbeat is a bar line of the walk.
        for (double b : c.downbeats)
            EXPECT_EQ(tNA.prevBarLineBt(0, b + 0.001), b) << name;
    }
}

TEST_F(TempoMapMeters, DownbeatsWithAPickupBarAndWithoutMeters) {
    tNA.qsEvntsArraysArray = {{mEvent("1.0", "120", 1000), tEvent(2000, "40.0")}};
    EXPECT_FALSE(tNA.isDnBt(0, 5)) << "no meter: no downbeat";
    tNA.pickupEvents[0] = mEvent("0.0", "120.0", 988, "4/4", "Pickup Bar");
    // Bars count from the pickup at beat 0, so 4/4 puts a downbeat at 4, and beat 1 falls inside
    // the first bar.
    EXPECT_TRUE(tNA.isDnBt(0, 4));
    EXPECT_FALSE(tNA.isDnBt(0, 1));
}

TEST_F(TempoMapMeters, SetMeterClearsRepeatsAndCreatesWhereNoEventStands) {
    tNA.qsEvntsArraysArray = {cueWithMeters({{1.0, "4/4"}, {9.0, "3/4"}})};
    // The last argument is the meter in force before the beat, and a text equal to it is a repeat.
    // A repeat still returns true, so true means that the text was accepted, not that a meter was
    // written.
    EXPECT_TRUE(tNA.setMeter(0, 9.0, "4/4", "4/4"));
    auto& rows = tNA.qsEvntsArraysArray[0];
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1][tn::Meter], "") << "a repeat of the meter in force is cleared; the event stays";

    EXPECT_TRUE(tNA.setMeter(0, 13.0, "3/4", "4/4"));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[3][tn::Beat], "13.0") << "appended at the end";
    EXPECT_EQ(rows[3][tn::Meter], "3/4");
    EXPECT_EQ(rows[3][tn::Frames], text::frameText(frameOfBeat(13)));
    EXPECT_EQ(rows[3][tn::Tempo], "");

    EXPECT_TRUE(tNA.setMeter(0, 17.0, "4/4", "4/4"));
    EXPECT_EQ(rows.size(), 4u) << "nothing to create for a repeat";
}

TEST_F(TempoMapMeters, SetMeterFindsAnEventWrittenWithTwoDecimals) {
    for (const char* written : {"9.0000001", "9.00", "9.005"}) {
        tNA.qsEvntsArraysArray = {cueWithMeters({{1.0, "4/4"}})};
        // The event goes between beat 1 and the T event and holds another meter, which must be
        // overwritten whichever way its beat is written.
        tNA.qsEvntsArraysArray[0].insert(tNA.qsEvntsArraysArray[0].begin() + 1,
                                         mEvent(written, "", frameOfBeat(9), "2/4"));
        tNA.setMeter(0, 9.0, "3/4", "4/4");
        const auto& rows = tNA.qsEvntsArraysArray[0];
        EXPECT_EQ(rows.size(), 3u) << written << ": no second event at nearly the same beat";
        EXPECT_EQ(rows[1][tn::Meter], "3/4") << written;
    }
}

TEST_F(TempoMapMeters, SetMeterRefusesATextThatIsNoMeter) {
    tNA.qsEvntsArraysArray = {cueWithMeters({{1.0, "4/4"}, {9.0, "3/4"}})};
    const auto before = tNA.qsEvntsArraysArray;
    // Beat 9 has an event to change and beat 13 would need a new one, so the refusal is shown for
    // both paths.
    for (const char* meter : {"0/4", "-4/4", "4/0", "x/4", "4", "3/4/4", ""}) {
        EXPECT_FALSE(tNA.setMeter(0, 9.0, meter, "4/4")) << meter;
        EXPECT_FALSE(tNA.setMeter(0, 13.0, meter, "4/4")) << meter;
    }
    EXPECT_EQ(tNA.qsEvntsArraysArray, before);
}

} // namespace
