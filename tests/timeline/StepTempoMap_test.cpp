#include <gtest/gtest.h>

#include <cmath>

#include "timeline/StepTempoMap.h"
#include "timeline/TimelineTestRows.h"

namespace tavrine::timeline {
namespace {

using namespace testrows;

TnEventRow tempoRow(int64_t frame, double beat, const std::string& tempo) {
    return row("M", text::shortest(beat), "", tempo, frame);
}

TEST(StepTempoMapTest, FrameToBeatFromTheLastTempoAtOrBefore) {
    const Rows rows{tempoRow(1000, 1, "120"), tempoRow(1096, 9, "60")};
    EXPECT_DOUBLE_EQ(*beatForAbsFrame(rows, 1048, 24), 5);
    EXPECT_DOUBLE_EQ(*beatForAbsFrame(rows, 1120, 24), 10);
    EXPECT_LT(*beatForAbsFrame(rows, 990, 24), 1);
    EXPECT_DOUBLE_EQ(*beatForAbsFrame(rows, 1048, 0), 5); // no frame rate: 24
    EXPECT_FALSE(beatForAbsFrame({}, 1000, 24));
}

TEST(StepTempoMapTest, BeatToFrame) {
    const Rows rows{tempoRow(1000, 1, "120")};
    EXPECT_EQ(beatToFrame(rows, 3, 24), 1024);
    // An M row at 5.0005 already governs beat 5.
    const Rows later{tempoRow(1000, 1, "120"), tempoRow(1100, 5.0005, "60")};
    EXPECT_EQ(beatToFrame(later, 5, 24), 1100 + std::llround(-0.0005 * 24));
    // Offsets of exactly ±2.5 frames round away from zero (120 BPM at 20 fps: 10 frames a beat).
    EXPECT_EQ(beatToFrame(rows, 1.25, 20), 1003);
    EXPECT_EQ(beatToFrame(rows, 0.75, 20), 997);
}

TEST(StepTempoMapTest, WithoutATempoBothAnchorOnTheFirstRowsBeat) {
    // A first row at beat 0.5 (a pickup): 120 BPM from there, not from beat 1.
    const Rows rows{row("M", "0.5", "4/4", "", 1000), tRow(3, 1060)};
    EXPECT_EQ(beatToFrame(rows, 0.5, 24), 1000);
    EXPECT_DOUBLE_EQ(*beatForAbsFrame(rows, 1000, 24), 0.5);
    const Rows unreadable{row("M", "x", "", "", 1000)};
    EXPECT_EQ(beatToFrame(unreadable, 2, 24), 1012);
    EXPECT_EQ(beatToFrame({}, 2, 24), 12);
}

TEST(StepTempoMapTest, ARowWithoutABeatIsNoAnchor) {
    // Before any tempo the map runs at 120 BPM from the first row that has a beat, wherever a row without
    // one (a T event's beat may be left empty) is listed: beat 1 at frame 1000, beat 3 at 1024.
    const struct {
        const char* name;
        Rows rows;
    } cases[] = {
        {"empty beat first", {row("T", "", "", "", 1048), row("T", "1", "", "", 1000), tRow(9, 1096)}},
        {"unreadable beat first", {row("T", "nan", "", "", 990), row("M", "1", "4/4", "", 1000)}},
        {"two without a beat", {row("T", "", "", "", 1100), row("M", "x", "", "", 900), tRow(1, 1000)}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(beatToFrame(c.rows, 1, 24), 1000) << c.name;
        EXPECT_EQ(beatToFrame(c.rows, 3, 24), 1024) << c.name;
        EXPECT_DOUBLE_EQ(*beatForAbsFrame(c.rows, 1024, 24), 3) << c.name;
    }
}

TEST(StepTempoMapTest, NonFiniteAndHugeValuesNeitherCrashNorWrap) {
    const Rows rows{row("M", "1", "", "inf", 1000), row("M", "nan", "", "120", 1100),
                    tempoRow(1200, 9, "1e999")};
    EXPECT_EQ(beatToFrame(rows, 3, 24), 1024); // no row gives a tempo: the starting anchor
    EXPECT_EQ(beatToFrame(rows, 1e300, 24), std::numeric_limits<int64_t>::max());
    EXPECT_LT(beatToFrame(rows, -1e300, 24), -9'000'000'000'000'000'000); // saturated, not wrapped
}

TEST(StepTempoMapTest, BeatFrameBeatRoundTripsWithinHalfAFrame) {
    for (const double fps : {24000.0 / 1001.0, 25.0, 30000.0 / 1001.0}) {
        // A pickup row first, then tempo changes whose frames follow from the previous tempo.
        Rows rows{row("M", "0.0", "4/4", "", 900)};
        double beat = 1;
        double seconds = 1.0;
        const double tempos[] = {120, 97.5, 140, 61.25};
        for (double tempo : tempos) {
            rows.push_back(tempoRow(900 + std::llround(seconds * fps), beat, text::shortest(tempo)));
            seconds += 6 * 60 / tempo;
            beat += 6;
        }
        for (double b = -0.5; b < 26; b += 0.37) {
            const int64_t frame = beatToFrame(rows, b, fps);
            const double back = *beatForAbsFrame(rows, frame, fps);
            const double tempo =
                back < 1 ? 120 : tempos[std::min(3, static_cast<int>((std::max(b, back) - 1) / 6))];
            EXPECT_LE(std::abs(back - b) * 60 / tempo * fps, 0.5 + 1e-9) << fps << " beat " << b;
        }
    }
}

} // namespace
} // namespace tavrine::timeline
