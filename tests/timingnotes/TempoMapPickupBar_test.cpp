/*
 * Sets a pickup bar before a cue and takes it off again, checking the beats, frames and meters
 * that result. pickupBeats turns a typed position into a pickup beat and a first beat;
 * setPickupBar takes such a pair, stores the pickup row in pickupEvents under the cue index and
 * gives the first event its new beat, and removePickupBar undoes this. Mx In holds its frame while
 * its beat changes, so later M events move in time instead. Each test calls setCue before it
 * touches a pickup.
 */
#include <gtest/gtest.h>

#include "state/CueRow.h"
#include "state/SpottingNotesArrays.h"
#include "timingnotes/MeterTestCue.h"
#include "timingnotes/TempoMapHelpers.h"

using namespace tavrine;
using namespace tavrine::testrows;

namespace {

using Beats = std::optional<std::pair<double, double>>; // (pickup beat, first beat)

// One beat is 12 frames in these tests: half a second at 120 BPM and 24 frames a second.
class TempoMapPickupBar : public TempoMapTest {
protected:
    // A cue of `meter` from beat 1 at 120 BPM, an M event at beat 5 with a tempo, a 3/4 at beat 9.
    static void setCue(const std::string& meter, bool triplet) {
        tNA.qsEvntsArraysArray = {cueWithMeters({{1, meter}, {9, "3/4"}})};
        auto& rows = tNA.qsEvntsArraysArray[0];
        // Inserted between the meters at beats 1 and 9 to keep beat order; tests below rely on
        // finding it as rows[1].
        rows.insert(rows.begin() + 1, mEvent("5", "120", frameOfBeat(5), "", "Horns"));
        tNA.isTripletMeterCues = {{0, triplet}};
    }
    // Flattens the position to an optional pair, so that one EXPECT_EQ compares both beats or
    // their absence.
    static Beats beatsOf(const TimingNotesArrays::PickupPosition& p) {
        if (!p.beats)
            return std::nullopt;
        return std::pair{p.beats->pickupBeat, p.beats->firstBeat};
    }
};

TEST_F(TempoMapPickupBar, TypedPositionsGiveBeatsOrSayWhatIsAllowed) {
    struct Case {
        const char* meter;
        bool triplet;
        double position;
        Beats beats;
    };
    // A position of whole part n and fraction f gives pickup beat 2 - n and first beat 1 + f: in
    // 4/4, 2.5 gives 0 and 1.5. Exactly 1 means a full empty bar, so the pickup goes back a whole
    // bar from beat 1, to -3 in 4/4. In 6/8 counted in dotted quarters the positions are eighths,
    // three to a beat: 6 is the last eighth of the second beat and gives 0 and 1.67. Halves are
    // refused there.
    const Case cases[] = {
        {"4/4", false, 2, {{0, 1.0}}},   {"4/4", false, 1, {{-3, 1.0}}}, {"4/4", false, 2.5, {{0, 1.5}}},
        {"3/4", false, 1.5, {{1, 1.5}}}, {"3/4", false, 0.5, {}},        {"4/4", false, 6, {{-4, 1.0}}},
        {"6/8", true, 1, {{-1, 1.0}}},   {"6/8", true, 2, {{1, 1.33}}},  {"6/8", true, 3, {{1, 1.67}}},
        {"6/8", true, 4, {{0, 1.0}}},    {"6/8", true, 6, {{0, 1.67}}},  {"6/8", true, 7, {}},
        {"6/8", true, 2.5, {}},          {"4/4", true, 2.5, {}},         {"4/4", true, 2, {{0, 1.0}}},
        {"6/8", false, 1, {{-2, 1.0}}},  {"4/4", false, 0, {}},          {"4/4", false, -2, {}},
        {"4/4", false, 2.25, {}},        {"4/4", false, NAN, {}},
    };
    for (const auto& c : cases) {
        setCue(c.meter, c.triplet);
        const auto p = tNA.pickupBeats(0, c.triplet, c.position);
        EXPECT_EQ(beatsOf(p), c.beats) << c.meter << " " << c.position;
        // Beats and a refusal exclude each other: a result carries one or the other.
        EXPECT_EQ(p.refusal.empty(), c.beats.has_value()) << c.meter << " " << c.position;
    }
    setCue("6/8", true);
    EXPECT_NE(tNA.pickupBeats(0, true, 7).refusal.find("from 1 to 6"), std::string::npos);
    EXPECT_NE(tNA.pickupPrompt(0, true).find("(1 to 6)."), std::string::npos);
    // rfind from position 0 that returns 0 means the prompt starts with this text.
    EXPECT_EQ(tNA.pickupPrompt(0, false).rfind(
                  "Assuming the same meter as for bar 1, enter the pickup bar's beat", 0),
              0u);
    setCue("4/4", false);
    EXPECT_NE(tNA.pickupBeats(0, false, 0.5).refusal.find("whole or half"), std::string::npos);
    EXPECT_FALSE(tNA.pickupBeats(3, false, 2).beats);
}

TEST_F(TempoMapPickupBar, APartialBarStandsBeforeMxInAndClearsLaterMeters) {
    setCue("4/4", false);
    // From beat 0 to beat 1 is one beat, less than the four of the bar, which makes this a partial
    // bar. The pickup row therefore stands 12 frames before Mx In.
    EXPECT_EQ(tNA.setPickupBar(0, 0, 1.0), "");
    const auto& pickup = tNA.pickupEvents.at(0);
    EXPECT_EQ(pickup[tn::Frames], text::frameText(mxInFrame - 12));
    EXPECT_EQ(pickup[tn::Description], "Pickup Bar");
    EXPECT_EQ(pickup[tn::Beat], "0.0");
    EXPECT_EQ(pickup[tn::Meter], "4/4");
    EXPECT_EQ(pickup[tn::Tempo], "120.0");
    EXPECT_EQ(pickup[tn::Type], "M");
    const auto& rows = tNA.qsEvntsArraysArray[0];
    EXPECT_EQ(rows[0][tn::Meter], "") << "the pickup row carries bar 1's meter";
    EXPECT_EQ(rows[0][tn::Beat], "1.0");
    EXPECT_TRUE(annotationsOf(rows).empty()) << "the 3/4 at 9 went with the partial bar";
    // The cue's own rows hold no meter any more, so the 4/4 in force at beat 20 comes from the
    // pickup row.
    EXPECT_EQ(tNA.meterAtBt(0, 20), "4/4");
}

TEST_F(TempoMapPickupBar, AFullEmptyMeasureKeepsLaterMeters) {
    setCue("4/4", false);
    // From -3 to 1 is four beats, a full 4/4 bar of 48 frames, so the 3/4 at beat 9 may stay.
    tNA.setPickupBar(0, -3, 1.0);
    EXPECT_EQ(tNA.pickupEvents.at(0)[tn::Frames], text::frameText(mxInFrame - 48));
    EXPECT_EQ(annotationsOf(tNA.qsEvntsArraysArray[0]), (Annotations{{9, "3/4"}}));
    EXPECT_EQ(tNA.qsEvntsArraysArray[0][0][tn::Beat], "1.0");
}

TEST_F(TempoMapPickupBar, MxInBetweenBeatsAndBackAgain) {
    setCue("4/4", false);
    // Beat 5 is now 3.5 beats after Mx In, or 42 frames, and the pickup at beat 0 is 1.5 beats
    // before it, or 18 frames.
    tNA.setPickupBar(0, 0, 1.5);
    // A reference, so the checks after the removal see the changed rows. It holds only as long as
    // the outer array is not reallocated.
    auto& rows = tNA.qsEvntsArraysArray[0];
    EXPECT_EQ(rows[0][tn::Beat], "1.5");
    EXPECT_EQ(rows[0][tn::Frames], text::frameText(mxInFrame)) << "Mx In keeps its frame";
    EXPECT_EQ(rows[1][tn::Frames], text::frameText(mxInFrame + 42)) << "beat 5 comes half a beat closer";
    EXPECT_EQ(tNA.pickupEvents.at(0)[tn::Frames], text::frameText(mxInFrame - 18));

    EXPECT_EQ(tNA.removePickupBar(0), "");
    EXPECT_EQ(rows[0][tn::Beat], "1.0");
    EXPECT_EQ(rows[0][tn::Meter], "4/4") << "bar 1's meter is back on the first event";
    EXPECT_EQ(rows[1][tn::Frames], text::frameText(frameOfBeat(5)));
    EXPECT_FALSE(tNA.pickupEvents.count(0));
    // The removal does not bring back the 3/4 at beat 9 that the partial bar cleared.
    EXPECT_TRUE(annotationsOf(rows) == (Annotations{{1, "4/4"}}));
}

TEST_F(TempoMapPickupBar, ARemovalThatWouldPushBeatEventsToMxOutIsRefusedWhole) {
    // With Mx In on beat 1.5 the last T event counts beat 60.5; an M event at 60.2 stands before it.
    // Back on beat 1 the T event counts 60.0 and the M event would follow it: the trim would drop it.
    setCue("4/4", false);
    // The cue needs a spotting row here, so that the test can set its event count and see that a
    // refusal leaves the row alone.
    sNA.spNtArray = {CueRow(cue::CellCount)};
    tNA.setPickupBar(0, 0, 1.5);
    auto& rows = tNA.qsEvntsArraysArray[0];
    ASSERT_EQ(rows.back()[tn::Beat], "60.50");
    // 60.2 lies 58.7 beats after Mx In on 1.5, which is 704.4 frames and so frame 704. It goes in
    // before the last row because Mx Out must stay last.
    rows.insert(rows.end() - 1, mEvent("60.2", "", mxInFrame + 704, "", "Button"));
    // The row was inserted by hand, so the stored count has to be brought into step by hand too.
    sNA.spNtArray[0][cue::EventCount] = std::to_string(rows.size());
    const auto before = tNA.tnSnapshot();
    const auto cueRow = sNA.spNtArray[0];

    EXPECT_EQ(tNA.removePickupBar(0), TimingNotesArrays::pickupRemovalPastMxOut);
    EXPECT_EQ(tNA.tnSnapshot(), before) << "every event, the pickup row and the first beat stay";
    EXPECT_EQ(sNA.spNtArray[0], cueRow);

    // Once that event is gone the pickup bar comes off as usual.
    rows.erase(rows.end() - 2);
    EXPECT_EQ(tNA.removePickupBar(0), "");
    EXPECT_FALSE(tNA.pickupEvents.count(0));
    EXPECT_EQ(rows[0][tn::Beat], "1.0");
}

TEST_F(TempoMapPickupBar, RemovingAFullMeasureKeepsTheLaterMeters) {
    setCue("4/4", false);
    // A full bar leaves the 3/4 in place, so after the removal both meters are there, unlike after
    // a partial bar.
    tNA.setPickupBar(0, -3, 1.0);
    tNA.removePickupBar(0);
    EXPECT_EQ(annotationsOf(tNA.qsEvntsArraysArray[0]), (Annotations{{1, "4/4"}, {9, "3/4"}}));
    EXPECT_EQ(tNA.removePickupBar(0), "") << "no pickup bar: nothing to do";
}

TEST_F(TempoMapPickupBar, WithoutATempoThePickupUses120) {
    setCue("4/4", false);
    // An empty tempo and a tempo of 0 both fall back to 120. The second round also sets a pickup
    // over the one left by the first, which is replaced without a removal.
    for (const char* tempo : {"", "0"}) {
        tNA.qsEvntsArraysArray[0][0][tn::Tempo] = tempo;
        tNA.setPickupBar(0, 0, 1.0);
        EXPECT_EQ(tNA.pickupEvents.at(0)[tn::Tempo], "120.0") << '"' << tempo << '"';
        EXPECT_EQ(tNA.pickupEvents.at(0)[tn::Frames], text::frameText(mxInFrame - 12));
    }
}

TEST_F(TempoMapPickupBar, ALockedFirstEventRefusesEveryPickupThatMovesItsBeat) {
    setCue("4/4", false);
    // The lock is carried by marker text within the event's description.
    tNA.qsEvntsArraysArray[0][0][tn::Description] = "Mx In " + std::string(tempoLockMarker);
    const auto before = tNA.qsEvntsArraysArray;
    // The beat named is the one where the locked event stands now, with two decimals, not the one
    // asked for.
    auto moveRefusal = [](const char* beat) {
        return "The tempo at beat " + std::string(beat) +
               " is locked, and this change would move it in time. Unlock it (Toggle Tempo/Beat Lock) to "
               "make "
               "this change.";
    };
    const std::string refusal = moveRefusal("1.00");
    // Asking for the conflict gives the same text that setPickupBar then returns, and neither call
    // changes the rows.
    EXPECT_EQ(tNA.pickupLockConflict(0, 1.5), refusal);
    EXPECT_EQ(tNA.setPickupBar(0, 0, 1.5), refusal);
    EXPECT_EQ(tNA.qsEvntsArraysArray, before);
    EXPECT_FALSE(tNA.pickupEvents.count(0));

    EXPECT_EQ(tNA.setPickupBar(0, 0, 1.0), "") << "Mx In on a whole beat moves no beat";
    EXPECT_TRUE(tNA.pickupEvents.count(0));

    // A first beat of 1.5 left by an earlier pickup cannot go back while locked either.
    tNA.qsEvntsArraysArray[0][0][tn::Beat] = "1.5";
    const auto locked = tNA.qsEvntsArraysArray;
    // Removal would move the first event from 1.5 back to 1, so the lock refuses it and the pickup
    // row stays as well.
    EXPECT_EQ(tNA.removePickupBar(0), moveRefusal("1.50"));
    EXPECT_EQ(tNA.qsEvntsArraysArray, locked);
    EXPECT_TRUE(tNA.pickupEvents.count(0));
    // Replacing a locked tempo is worded differently from moving it in time, so the two refusals
    // are checked apart.
    EXPECT_EQ(tNA.tempoLockConflict(0, 1.5, std::nullopt, false),
              "The tempo at beat 1.50 is locked, and this change would replace it. "
              "Unlock it (Toggle Tempo/Beat Lock) to make this change.");
}

} // namespace
