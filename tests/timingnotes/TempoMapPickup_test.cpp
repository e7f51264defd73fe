#include <gtest/gtest.h>

#include "platform/ProgramWide.h"
#include "state/AtfCalcs.h"
#include "state/RelTimeCalcs.h"
#include "state/StateOfTheOnion.h"
#include "timingnotes/TempoMapTestRows.h"
#include "timingnotes/TimingNotesArrays.h"

using namespace tavrine;
using namespace tavrine::testrows;

namespace {

class TempoMapPickup : public TempoMapTest {
protected:
    // Cue 0 starts at frame 1000 with an M event at `firstBeat` and `tempo`, and
    // has a pickup row at `pickupBeat` whose frame is stale.
    static void setCue(const std::string& firstBeat, const std::string& tempo,
                       const std::string& pickupBeat) {
        tNA.qsEvntsArraysArray = {{mEvent(firstBeat, tempo, 1000), tEvent(1100, "9.0")}};
        tNA.pickupEvents[0] = mEvent(pickupBeat, "77.0", 5, "3/4", "Pickup Bar");
    }
};

TEST_F(TempoMapPickup, PickupRowFollowsTheFirstEvents) {
    struct Case {
        const char* firstBeat;
        const char* tempo;
        const char* pickupBeat;
        int64_t frame;
        const char* tempoText;
        const char* why;
    };
    const Case cases[] = {
        {"1.0", "120", "0.0", 988, "120.0", "one beat at 120 BPM is 12 frames"},
        {"1.5", "120", "0.0", 982, "120.0", "Mx In half a beat later"},
        {"1.33", "120", "0.0", 984, "120.0", "1.33 is a third: 4/3 beat is 16 frames"},
        {"1.0", "60", "-3.0", 904, "60.0", "a complete empty 4/4 measure at 60 BPM"},
        {"1.0", "", "0.0", 988, "120.0", "no tempo: 120 BPM"},
        {"1.0", "0", "0.0", 988, "120.0", "a tempo of 0: 120 BPM"},
        {"one", "90", "0.0", 984, "90.0", "an unreadable first beat counts as 1"},
    };
    for (const auto& c : cases) {
        setCue(c.firstBeat, c.tempo, c.pickupBeat);
        tNA.picEdtType = 3;
        tNA.updatePickupEvent(0);
        const auto& row = tNA.pickupEvents.at(0);
        ASSERT_EQ(row.size(), tn::CellCount);
        EXPECT_EQ(row[tn::Frames], text::frameText(c.frame)) << c.why;
        EXPECT_EQ(row[tn::Timecode], atfCl.backToSmpte(c.frame)) << c.why;
        EXPECT_EQ(row[tn::RelTime], rtCl.giveMeRelT(1000, c.frame)) << c.why;
        EXPECT_EQ(row[tn::PicEdtType], "0");
        EXPECT_EQ(row[tn::Description], "Pickup Bar");
        EXPECT_EQ(row[tn::Beat], c.pickupBeat) << "kept as it was";
        EXPECT_EQ(row[tn::Meter], "3/4") << "kept as it was";
        EXPECT_EQ(row[tn::Tempo], c.tempoText) << c.why;
        EXPECT_EQ(row[tn::Hit], "0");
        EXPECT_EQ(row[tn::Type], "M");
    }
}

TEST_F(TempoMapPickup, NothingToFollow) {
    // No pickup row.
    tNA.qsEvntsArraysArray = {{mEvent("1.0", "120", 1000)}};
    tNA.updatePickupEvent(0);
    EXPECT_TRUE(tNA.pickupEvents.empty());
    EXPECT_FALSE(tNA.pickupStartFrm(0));

    // An unreadable pickup beat, an empty cue, a cue index outside the list.
    setCue("1.0", "120", "zero");
    const auto stale = tNA.pickupEvents.at(0);
    tNA.updatePickupEvent(0);
    EXPECT_EQ(tNA.pickupEvents.at(0), stale);
    EXPECT_FALSE(tNA.pickupStartFrm(0));
    tNA.qsEvntsArraysArray = {{}};
    tNA.pickupEvents[0][tn::Beat] = "0.0";
    tNA.updatePickupEvent(0);
    EXPECT_EQ(tNA.pickupEvents.at(0)[tn::Frames], stale[tn::Frames]);
    tNA.updatePickupEvent(4);
    EXPECT_FALSE(tNA.pickupStartFrm(4));

    // A pickup beat no frame count can reach.
    setCue("1.0", "120", "-1e300");
    tNA.updatePickupEvent(0);
    EXPECT_EQ(tNA.pickupEvents.at(0)[tn::Frames], stale[tn::Frames]);
}

TEST_F(TempoMapPickup, StartKeepsTheFractionInEightiethsOfAFrame) {
    struct Case {
        int code;
        const char* tempo;
        const char* pickupBeat;
        int64_t frame;
        int eightieths;
        const char* why;
    };
    const Case cases[] = {
        {code2997, "100", "0.5", 991, 1, "0.5 beat at 100 BPM is 8.991 frames"},
        {code24, "120", "0.0", 988, 0, "whole frames"},
        {code24, "60", "0.6248", 991, 0, "990.9952 rounds up into the next frame"},
        {code24, "60", "0.6", 990, 80 * 4 / 10, "990.4: 32/80"},
        {code24, "1", "0.0", 0, 0, "a start before frame 0 is frame 0"},
    };
    for (const auto& c : cases) {
        setRate(c.code);
        setCue("1.0", c.tempo, c.pickupBeat);
        const auto start = tNA.pickupStartFrm(0);
        ASSERT_TRUE(start) << c.why;
        EXPECT_EQ(start->timecode, atfCl.backToSmpte(c.frame)) << c.why;
        EXPECT_EQ(start->eightieths, c.eightieths) << c.why;
    }
}

TEST_F(TempoMapPickup, WithoutAFrameRateTheBarIsMeasuredAt24Fps) {
    sOTO.tcType = 0;
    rtCl = RelTimeCalcs{};
    setCue("1.0", "120", "0.0");
    tNA.updatePickupEvent(0);
    EXPECT_EQ(tNA.pickupEvents.at(0)[tn::Frames], "0000988");
}

} // namespace
