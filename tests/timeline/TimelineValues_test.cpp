/*
 * Checks how one event row of text cells becomes a typed beat event, and how selections test a
 * beat. The conversion does not fail on bad text: an unreadable beat or frame reads as 0, and a
 * missing meter or tempo as no value. As 0 is also a real beat, a separate function drops the rows
 * whose beat cannot be read.
 */
#include <gtest/gtest.h>

#include "timeline/TimelineTestRows.h"
#include "timeline/TimelineValues.h"

namespace tavrine::timeline {
namespace {

using namespace testrows;

// Empty meter and tempo cells must give no value at all, not an empty text or a tempo of 0, since
// code tests these fields for presence. The second argument is the row's place in the list and
// comes back as arrayIndex.
TEST(BeatEventTest, TEventRowReadsFramesBeatAndHit) {
    const BeatEvent e = makeBeatEvent(row("T", "5", "", "", 480, "1"), 3);
    EXPECT_EQ(e.smpteFrames, 480);
    EXPECT_EQ(e.beatNumber, 5);
    EXPECT_FALSE(e.meterChange);
    EXPECT_FALSE(e.tempoChange);
    EXPECT_TRUE(e.needsHit);
    EXPECT_EQ(e.timingType, "time");
    EXPECT_EQ(e.arrayIndex, 3);
    EXPECT_EQ(e.smpteTimecode, "01:00:00:00");
}

TEST(BeatEventTest, MEventRowReadsMeterAndTempo) {
    const BeatEvent e = makeBeatEvent(row("M", "1", "4/4", "120"), 0);
    EXPECT_EQ(e.meterChange, "4/4");
    EXPECT_EQ(e.tempoChange, 120);
    EXPECT_FALSE(e.needsHit);
    EXPECT_EQ(e.timingType, "musical");
}

TEST(BeatEventTest, TempoCellsThatGiveNoTempo) {
    // Non-finite and overflowing texts do not read as numbers, so they never reach a tempo or a cast.
    for (const std::string tempo : {"0", "-5", "", "fast", "inf", "nan", "1e999", "-inf"})
        EXPECT_FALSE(makeBeatEvent(row("M", "1", "", tempo), 0).tempoChange) << tempo;
    EXPECT_EQ(makeBeatEvent(row("M", "1", "", "96.5"), 0).tempoChange, 96.5);
}

TEST(BeatEventTest, UnreadableBeatAndFrameGiveZero) {
    // The whole cell has to be a number: even a leading space in " 5" makes it unreadable.
    for (const std::string beat : {"", "x", "inf", "nan", "1e999", " 5"})
        EXPECT_EQ(makeBeatEvent(row("M", beat), 0).beatNumber, 0) << beat;
    TnEventRow r = row("M", "1");
    r[tn::Frames] = "";
    EXPECT_EQ(makeBeatEvent(r, 0).smpteFrames, 0);
    // Too large for 64 bits, so it reads as 0 and is not cut to the largest value.
    r[tn::Frames] = "99999999999999999999999";
    EXPECT_EQ(makeBeatEvent(r, 0).smpteFrames, 0);
}

TEST(BeatEventTest, RowsWithoutABeatAreLeftOffTheBeatLineAndTheOthersKeepTheirPlaces) {
    const Rows rows{row("M", "1", "4/4", "120"),
                    row("T", ""),
                    row("M", "x", "3/4", "90"),
                    row("T", "5"),
                    row("T", "inf"),
                    TnEventRow{}};
    // Only rows 0 and 3 have a readable beat. They keep those indexes, not 0 and 1, so an event
    // still points to its row in the full list.
    const auto events = beatLineEvents(rows);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].arrayIndex, 0);
    EXPECT_EQ(events[0].beatNumber, 1);
    EXPECT_EQ(events[1].arrayIndex, 3);
    EXPECT_EQ(events[1].beatNumber, 5);
}

// Both vocabularies are exact and case-sensitive. "True" is not a hit, and any type tested here
// other than "T" or "time" counts as musical, even "t".
TEST(BeatEventTest, HitAndTypeVocabularies) {
    const struct {
        std::string text;
        bool hit;
    } hits[] = {{"true", true}, {"1", true}, {"True", false}, {"yes", false}, {"0", false}, {"", false}};
    for (const auto& c : hits)
        EXPECT_EQ(makeBeatEvent(row("M", "1", "", "", 0, c.text), 0).needsHit, c.hit) << c.text;
    const struct {
        std::string text;
        std::string type;
    } types[] = {{"T", "time"},       {"time", "time"}, {"t", "musical"},
                 {"Time", "musical"}, {"M", "musical"}, {"", "musical"}};
    for (const auto& c : types)
        EXPECT_EQ(makeBeatEvent(row(c.text, "1"), 0).timingType, c.type) << c.text;
}

// A single space is not an empty cell, so the event carries a meter text although no meter can be
// read from it.
TEST(BeatEventTest, BlankMeterIsKeptAsText) {
    EXPECT_EQ(makeBeatEvent(row("M", "1", " "), 0).meterChange, " ");
}

TEST(BeatEventTest, ShortRowsReadAsEmptyCells) {
    // The row ends at the beat, its sixth cell, so meter, tempo, hit and type lie past its end and
    // must not be indexed. The leading zeros of the frame cell do not change its value, 480.
    const TnEventRow shortRow{"0000480", "01:00:00:20", "", "0", "hit", "5"};
    const BeatEvent e = makeBeatEvent(shortRow, 2);
    EXPECT_EQ(e.smpteFrames, 480);
    EXPECT_EQ(e.beatNumber, 5);
    EXPECT_FALSE(e.meterChange);
    EXPECT_FALSE(e.tempoChange);
    EXPECT_FALSE(e.needsHit);
    EXPECT_EQ(e.timingType, "musical");
    EXPECT_EQ(makeBeatEvent(TnEventRow{}, 0).beatNumber, 0);
}

// The same row and index give different ids, so an id cannot be used to match events across two
// conversions.
TEST(BeatEventTest, EveryConstructionHasANewIdentity) {
    const TnEventRow r = row("M", "1", "", "120");
    EXPECT_NE(makeBeatEvent(r, 0).id, makeBeatEvent(r, 0).id);
    EXPECT_NE(TempoPoint{}.id, TempoPoint{}.id);
}

TEST(SelectionTest, ContainsBothEndsInEitherOrder) {
    // The moving end may lie before the start, so contains has to order the two ends itself. Both
    // ends count, with no tolerance: 3.999 is already outside.
    const BeatSelection backwards{8, 4};
    for (double b : {4.0, 6.0, 8.0})
        EXPECT_TRUE(backwards.contains(b)) << b;
    EXPECT_FALSE(backwards.contains(3.999));
    EXPECT_FALSE(backwards.contains(8.001));
    const TempoSelection point{4, 4};
    EXPECT_TRUE(point.contains(4));
    EXPECT_FALSE(point.contains(4.0001));
}

} // namespace
} // namespace tavrine::timeline
