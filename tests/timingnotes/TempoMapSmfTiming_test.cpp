#include "timingnotes/TempoMapSmfTiming.h"

#include <gtest/gtest.h>

#include "state/AtfCalcs.h"
#include "state/CueRow.h"
#include "state/SpottingNotesArrays.h"
#include "timingnotes/TempoMapTestRows.h"
#include "timingnotes/TimingNotesArrays.h"

using namespace tavrine;
using namespace tavrine::testrows;

namespace {

class TempoMapSmfTiming : public TempoMapTest {
protected:
    // One cue at 25 fps from 01:00:10:00.
    void SetUp() override {
        TempoMapTest::SetUp();
        setRate(code25);
        atfCl.setTcRates();
        CueRow cue(cue::CellCount);
        cue[cue::MxInTc] = "01:00:10:00";
        sNA.spNtArray = {cue};
    }
};

TEST_F(TempoMapSmfTiming, ExactFrameOfABeat) {
    setRate(code24);
    tNA.qsEvntsArraysArray = {{mEvent("1", "120", 1000), tEvent(2000, "40", "")}};
    const double start = smftiming::smfStartFrame(0);
    EXPECT_DOUBLE_EQ(*smftiming::TempoReplay(0).frameOfFractionalBeat(3), start + 24.0);
    EXPECT_DOUBLE_EQ(*smftiming::TempoReplay(0).frameOfFractionalBeat(0.5), start);
    EXPECT_FALSE(smftiming::TempoReplay(1).frameOfFractionalBeat(3));
    tNA.qsEvntsArraysArray = {{mEvent("1", "", 1000)}};
    EXPECT_FALSE(smftiming::TempoReplay(0).frameOfFractionalBeat(3)) << "no tempo to play";
}

// The beat the file plays at a frame, the inverse of the frame of a beat: through tempo changes, in a
// dotted-quarter cue, and with the event written on its whole tick.
TEST_F(TempoMapSmfTiming, BeatOfAFrameAndTheFrameOfAWrittenBeat) {
    tNA.qsEvntsArraysArray = {
        {mEvent("1", "120", 1000), mEvent("3", "90", 0), mEvent("5.5", "140.5", 0), tEvent(2000, "40", "")}};
    const smftiming::TempoReplay replay(0);
    const double start = smftiming::smfStartFrame(0);
    EXPECT_DOUBLE_EQ(*replay.beatOfFrame(start + 25.0), 3.0) << "2 beats at 120: one second";
    EXPECT_NEAR(*replay.beatOfFrame(start + 50.0), 3.0 + 90.0 / 60.0, 1e-5)
        << "then 90, in whole microseconds";
    for (double beat : {1.0, 2.37, 3.0, 4.99, 5.5, 6.125, 17.3}) {
        const auto frame = replay.frameOfFractionalBeat(beat);
        ASSERT_TRUE(frame);
        EXPECT_NEAR(*replay.beatOfFrame(*frame), beat, 1e-9) << beat;
    }
    // 1.0004 beats lie 0.384 ticks after beat 1: the file writes the event on tick 0.
    EXPECT_DOUBLE_EQ(*replay.frameOfWrittenBeat(1.0004), start);
    EXPECT_GT(*replay.frameOfFractionalBeat(1.0004), start);

    tNA.isTripletMeterCues[0] = true;
    const smftiming::TempoReplay dotted(0);
    const double frame = *dotted.frameOfFractionalBeat(4.5);
    EXPECT_NEAR(*dotted.beatOfFrame(frame), 4.5, 1e-9) << "a beat spans 1,440 ticks";
    tNA.qsEvntsArraysArray = {{mEvent("1", "", 1000)}};
    EXPECT_FALSE(smftiming::TempoReplay(0).beatOfFrame(1100)) << "no tempo to play";
}

// The file's one tick rule, which the writer and the passes' exact frames both ask: the tick a beat is
// written on, none before tick 0 or where the file cannot reach, and the writer's 0 and largestTick + 1 for
// those.
TEST(TempoMapSmfTicks, OneRuleForTheWriterAndThePasses) {
    using smftiming::largestTick;
    const struct {
        double beat, base, factor;
        std::optional<int64_t> tick;
        int64_t written;
        const char* why;
    } cases[] = {
        {1.0, 1.0, 1.0, 0, 0, "the base beat is tick 0"},
        {2.5, 1.0, 1.0, 1440, 1440, "a beat and a half"},
        {1.33, 1.0, 1.5, 480, 480, "1.33 is the third of a dotted quarter"},
        {4.67, -2.0, 1.0, 6400, 6400, "from a pickup bar's start, 6 2/3 beats"},
        {1.0004, 1.0, 1.0, 0, 0, "0.384 ticks round to tick 0"},
        {0.9996, 1.0, 1.0, 0, 0, "-0.384 ticks round to tick 0 too"},
        {0.999, 1.0, 1.0, std::nullopt, 0, "a tick before the start"},
        {1.0 + static_cast<double>(largestTick) / 960, 1.0, 1.0, std::nullopt, largestTick + 1,
         "the largest delta itself lies past the file's reach"},
        {1.0 + static_cast<double>(largestTick - 1) / 960, 1.0, 1.0, largestTick - 1, largestTick - 1,
         "the last tick the file reaches"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(smftiming::tickInFile(c.beat, c.base, c.factor), c.tick) << c.why;
        EXPECT_EQ(smftiming::ticksOfBeat(c.beat, c.base, c.factor), c.written) << c.why;
    }
}

} // namespace
