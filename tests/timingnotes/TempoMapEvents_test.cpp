/*
 * Checks the small questions that tempo map edits ask about single rows: whether an event belongs
 * to a smooth region of quartered beats, whether it is locked or empty, how its description is
 * shown, and how beats are rounded. Some are static functions that take rows, a description or a
 * beat directly, while others take a cue number and look in tNA, which setCue fills. Two texts in
 * the description cell matter throughout: the lock marker, and the "tmpoBt" text that marks a
 * generated beat.
 */
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "platform/ProgramWide.h"
#include "timingnotes/TempoMapHelpers.h"
#include "timingnotes/TempoMapTestRows.h"
#include "timingnotes/TimingNotesArrays.h"

using namespace tavrine;
using namespace tavrine::testrows;

namespace {

// The static setCue replaces all cues with a single one, so cue 0 is the one to ask about and
// higher numbers do not exist.
class TempoMapEvents : public ::testing::Test {
protected:
    void SetUp() override { resetProgramWide(); }

    static void setCue(TnEventList rows) { tNA.qsEvntsArraysArray = {std::move(rows)}; }
};

const std::string lock(tempoLockMarker);

TEST_F(TempoMapEvents, SmoothQuarterEventsAreThoseOfQuarteredBeats) {
    // Beat 7 is quartered by plain M events; beat 9 has only two of its three quarters.
    setCue({mEvent("1.0", "120"), mEvent("7.0", "90"), mEvent("7.25"), mEvent("7.5", "95"), mEvent("7.75"),
            mEvent("8.0", "", 0, "", "tmpoBt 8.00"), mEvent("9.25", "100"), mEvent("9.5", "100"),
            tEvent(10, "7.5")});
    struct Case {
        int index;
        bool smooth;
        const char* why;
    };
    // The index is the row's place in the list above. Row 8 shares beat 7.5 with a quarter of beat
    // 7 and still fails, because it is a T event.
    const Case cases[] = {
        {1, false, "a whole beat is no quarter event unless generated"},
        {2, true, "7.25 of quartered beat 7"},
        {3, true, "7.5 of quartered beat 7, tempo or not"},
        {4, true, "7.75 of quartered beat 7"},
        {5, true, "a generated beat answers at once"},
        {6, false, "beat 9 lacks 9.75"},
        {8, false, "a T event never is"},
        {99, false, "an index outside the cue"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tNA.isSmoothQuarterEvent(0, c.index), c.smooth) << c.why;
}

TEST_F(TempoMapEvents, QuarterPositionsAllowOneHundredthOfABeat) {
    struct Case {
        const char* first;
        bool quartered;
    };
    // Just the first quarter varies. 7.255 is 0.005 off and 7.2401 is 0.0099 off, so both count;
    // 7.235 is 0.015 off and 7.27 is 0.02 off, so neither does.
    const Case cases[] = {
        {"7.25", true}, {"7.255", true}, {"7.27", false}, {"7.2401", true}, {"7.235", false}};
    for (const auto& c : cases) {
        const TnEventList rows = {mEvent(c.first), mEvent("7.5"), mEvent("7.75")};
        EXPECT_EQ(TimingNotesArrays::hasAllQuarterBts(rows, 7.0), c.quartered) << c.first;
    }
    // A generated beat counts wherever it stands; T events never fill a quarter.
    EXPECT_TRUE(TimingNotesArrays::hasAllQuarterBts(
        {mEvent("7.26", "", 0, "", "tmpoBt 7.26"), mEvent("7.5"), mEvent("7.75")}, 7.0));
    EXPECT_FALSE(
        TimingNotesArrays::hasAllQuarterBts({tEvent(0, "7.25"), mEvent("7.5"), mEvent("7.75")}, 7.0));
    // Negative beats have negative fractions: never quarter positions.
    EXPECT_FALSE(
        TimingNotesArrays::hasAllQuarterBts({mEvent("-0.75"), mEvent("-0.5"), mEvent("-0.25")}, -1.0));
}

TEST_F(TempoMapEvents, SmoothTerminalTEventClosesAQuarteredBeat) {
    TnEventList rows = quarterBeats(11, 11);
    rows.insert(rows.begin(), mEvent("11.0", "100.0"));
    // Paired by position with `terminal`. A T event closes the beat before its own: 12.0 and 12.4
    // look back at quartered beat 11, while 13.0 would need beat 12 quartered.
    const std::string beats[] = {"12.0", "12.4", "0", "x", "13.0"};
    const bool terminal[] = {true, true, false, false, false};
    for (size_t k = 0; k < std::size(beats); ++k) {
        // A fresh copy per beat keeps the T event last and leaves `rows` without one for the
        // checks after the loop.
        TnEventList withT = rows;
        withT.push_back(tEvent(500, beats[k]));
        EXPECT_EQ(TimingNotesArrays::isSmoothTerminalTEvent(withT, int(withT.size() - 1)), terminal[k])
            << beats[k];
    }
    EXPECT_TRUE(TimingNotesArrays::isInQuarteredBt(rows, 0)) << "the region's whole-beat event";
    EXPECT_FALSE(TimingNotesArrays::isInQuarteredBt(rows, -1));
}

TEST_F(TempoMapEvents, LockMarkerAndShownDescriptions) {
    EXPECT_EQ(std::string(tempoLockMarker), "\U0001F512");
    struct Case {
        std::string description;
        bool locked;
        std::string withoutMarker;
        std::string shown;
    };
    // A generated beat's text is hidden from the user, so "tmpoBt 7.25" is shown as nothing, or as
    // the marker alone when locked. Taking the marker out removes each copy of it and then trims
    // blanks and tabs at both ends, but the shown text keeps them.
    const Case cases[] = {
        {"Hit 3 " + lock, true, "Hit 3", "Hit 3 " + lock},
        {lock, true, "", lock},
        {"tmpoBt 7.25 " + lock, true, "tmpoBt 7.25", lock},
        {"tmpoBt 7.25", false, "tmpoBt 7.25", ""},
        {"Door slam", false, "Door slam", "Door slam"},
        {" \t" + lock + "a" + lock + "b \t", true, "ab", " \t" + lock + "a" + lock + "b \t"},
        {"line\n", false, "line\n", "line\n"}, // line breaks are not trimmed
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TimingNotesArrays::isTempoLocked(c.description), c.locked) << c.description;
        EXPECT_EQ(removeLockMarker(c.description), c.withoutMarker) << c.description;
        EXPECT_EQ(TimingNotesArrays::shownEvntDscrpt(c.description), c.shown) << c.description;
    }
}

TEST_F(TempoMapEvents, RoundToQuarterBeatRoundsHalvesAwayFromZero) {
    // The beat is rounded in quarters: 2.125 is 8.5 quarters, which becomes 9 and so 2.25, while
    // 2.1 is 8.4 quarters and falls to 8.
    const std::pair<double, double> cases[] = {{2.125, 2.25}, {-2.125, -2.25}, {2.1, 2.0}, {2.0, 2.0}};
    for (const auto& [beat, rounded] : cases)
        EXPECT_EQ(TimingNotesArrays::roundToQuarterBt(beat), rounded) << beat;
}

TEST_F(TempoMapEvents, EmptyMEvents) {
    struct Case {
        TnEventRow row;
        bool empty;
        const char* why;
    };
    // After the beat, mEvent takes tempo, frame, meter and description, so each of the "false" M
    // rows fills just one cell that keeps it from being empty.
    const Case cases[] = {
        {mEvent("3.0"), true, "nothing of its own"},
        {mEvent("3.0", "", 0, "", lock), true, "a lock marker alone is no description"},
        {mEvent("3.0", " \t", 0, " ", " " + lock + " "), true, "blanks are nothing"},
        {mEvent("3.0", "90"), false, "a tempo"},
        {mEvent("3.0", "", 0, "3/4"), false, "a meter"},
        {mEvent("3.0", "", 0, "", "Swell"), false, "a description"},
        {mEvent("3.25", "", 0, "", "tmpoBt 3.25"), false, "a generated beat"},
        {tEvent(5), false, "a T event"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimingNotesArrays::isEmptyMEvent(c.row), c.empty) << c.why;
}

TEST_F(TempoMapEvents, HasMEventsLooksPastTheFirstEvent) {
    // The first event is an M event in this cue and does not count; one further on is needed.
    setCue({mEvent("1.0", "120"), tEvent(48, "3.0")});
    EXPECT_FALSE(tNA.hasMEvents(0));
    setCue({mEvent("1.0", "120"), tEvent(48, "3.0"), mEvent("5.0", "90")});
    EXPECT_TRUE(tNA.hasMEvents(0));
    setCue({});
    EXPECT_FALSE(tNA.hasMEvents(0)) << "a cue without events has none";
    EXPECT_FALSE(tNA.hasMEvents(3));
}

TEST_F(TempoMapEvents, WholeOrHalfBeats) {
    const double inf = std::numeric_limits<double>::infinity();
    // A half counts on positive beats alone, so 3.5 passes and -0.5 does not, though the whole
    // beat -3.0 does. A huge finite value such as 1e300 is whole; infinities and NaN are neither.
    const std::pair<double, bool> cases[] = {
        {3.0, true}, {3.5, true},   {3.25, false}, {-0.5, false}, {-3.0, true},
        {0.0, true}, {1e300, true}, {inf, false},  {-inf, false}, {std::nan(""), false}};
    for (const auto& [beat, answer] : cases)
        EXPECT_EQ(tNA.isWholeOrHalfBt(0, beat), answer) << beat;
}

} // namespace
