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
    static void setCue(const std::string& firstBeat, const std::string& tempo, const std::string& pickupBeat,
                       int64_t mxIn = 1000) {
        tNA.qsEvntsArraysArray = {{mEvent(firstBeat, tempo, mxIn), tEvent(mxIn + 100, "9.0")}};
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
    EXPECT_FALSE(tNA.pickupStartFrm(0, 80));

    // An unreadable pickup beat, an empty cue, a cue index outside the list.
    setCue("1.0", "120", "zero");
    const auto stale = tNA.pickupEvents.at(0);
    tNA.updatePickupEvent(0);
    EXPECT_EQ(tNA.pickupEvents.at(0), stale);
    EXPECT_FALSE(tNA.pickupStartFrm(0, 80));
    tNA.qsEvntsArraysArray = {{}};
    tNA.pickupEvents[0][tn::Beat] = "0.0";
    tNA.updatePickupEvent(0);
    EXPECT_EQ(tNA.pickupEvents.at(0)[tn::Frames], stale[tn::Frames]);
    tNA.updatePickupEvent(4);
    EXPECT_FALSE(tNA.pickupStartFrm(4, 80));

    // A pickup beat no frame count can reach.
    setCue("1.0", "120", "-1e300");
    tNA.updatePickupEvent(0);
    EXPECT_EQ(tNA.pickupEvents.at(0)[tn::Frames], stale[tn::Frames]);
}

// The start keeps its fraction of a frame in eightieths for the timing table and in hundredths for the
// MIDI file, each rounded to the nearest part; a fraction that rounds to a whole frame starts the next
// frame, whose timecode carries into seconds, minutes and hours and skips the labels drop-frame leaves out.
TEST_F(TempoMapPickup, StartKeepsTheFractionOfAFrame) {
    constexpr int df = 3;
    struct Case {
        int code;
        int64_t mxIn;
        const char* tempo;
        const char* pickupBeat;
        int64_t frame80;
        int eightieths;
        int64_t frame100;
        int hundredths;
        const char* timecode100; // the start's timecode in the MIDI file, where the case is about it
        const char* why;
    };
    const Case cases[] = {
        {code2997, 1000, "100", "0.5", 991, 1, 991, 1, nullptr, "0.5 beat at 100 BPM is 8.991 frames"},
        {code24, 1000, "120", "0.0", 988, 0, 988, 0, nullptr, "whole frames"},
        {code24, 1000, "60", "0.6248", 991, 0, 991, 0, nullptr, "990.9952 rounds up into the next frame"},
        {code24, 1000, "60", "0.6", 990, 32, 990, 40, nullptr, "990.4: 32/80, 40/100"},
        {code25, 1000, "120", "0.0", 987, 40, 987, 50, nullptr,
         "half a frame: .40 in eightieths, .50 in hundredths"},
        {code24, 1000, "1", "0.0", 0, 0, 0, 0, nullptr, "a start before frame 0 is frame 0"},
        {df, 1815, "119.833", "0.0", 1800, 0, 1799, 99, "00:00:59;29",
         "1799.9941: 79.53 eightieths round up to the next frame, 99.41 hundredths stay 99"},
        {df, 1815, "119.8481", "0.0", 1800, 0, 1800, 0, "00:01:00;02",
         "1799.996: 99.6 hundredths round up into the next minute, past the dropped ;00 and ;01"},
        {code25, 990012, "124.9583", "0.0", 990000, 0, 990000, 0, "11:00:00:00",
         "989999.996 rounds up into the next hour"},
    };
    for (const auto& c : cases) {
        setRate(c.code);
        atfCl.setTcRates();
        setCue("1.0", c.tempo, c.pickupBeat, c.mxIn);
        const auto table = tNA.pickupStartFrm(0, 80);
        ASSERT_TRUE(table) << c.why;
        EXPECT_EQ(table->timecode, atfCl.backToSmpte(c.frame80)) << c.why;
        EXPECT_EQ(table->subframes, c.eightieths) << c.why;
        const auto file = tNA.pickupStartFrm(0, 100);
        ASSERT_TRUE(file) << c.why;
        EXPECT_EQ(file->timecode, atfCl.backToSmpte(c.frame100)) << c.why;
        EXPECT_EQ(file->subframes, c.hundredths) << c.why;
        if (c.timecode100)
            EXPECT_EQ(file->timecode, c.timecode100) << c.why;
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
