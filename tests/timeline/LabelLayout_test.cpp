/*
 * Checks that labels and bar numbers in a timeline row never run into each other, however crowded
 * the row. The tests build rows of evenly spaced or hand-placed events, paint them into a
 * PaintList and measure the drawn texts with the same width estimate that is given to the label
 * placing. Whatever is shortened or left out must then be found in full in the tips. Painting and
 * placing are separate calls on the same row and geometry, so the tests can compare what was drawn
 * with what was planned.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "timeline/BeatLayer.h"
#include "timeline/LabelLayout.h"
#include "timeline/RowLabels.h"
#include "timeline/TimelineTestInputs.h"

namespace tavrine::timeline {
namespace {

using namespace testrows;

// "0:01.50" for 1.5 seconds.
std::string relTime(double seconds) {
    // Rounds to whole hundredths before splitting into minutes and seconds, so 59.999 seconds
    // becomes 6000 hundredths and reads "1:00.00", not "0:60.00".
    const int hundredths = static_cast<int>(std::lround(seconds * 100));
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d:%02d.%02d", hundredths / 6000, hundredths / 100 % 60,
                  hundredths % 100);
    return buffer;
}

// T (or M) events every `step` beats from beat 1.25 to the row's end, at 120 BPM, each described by
// `name` and its number ("Cut 3"; "Door slams number 3" is longer than a label shows).
Rows crowd(const std::string& type, double step, double end, const std::string& name = "Door slams number") {
    // The time follows from 120 BPM, two beats a second, counted from beat 1: beat 1.25 is 0.125
    // seconds, or "0:00.13". The end is exclusive, so a step of 2 up to beat 17 gives 8 events,
    // the last at 15.25.
    Rows rows;
    int n = 0;
    for (double b = 1.25; b < end; b += step)
        rows.push_back(described(type, b, name + " " + std::to_string(++n), relTime((b - 1) / 2)));
    return rows;
}

// Every drawn text's box as the estimate measures it.
std::vector<LabelBox> textBoxes(const PaintList& list) {
    std::vector<LabelBox> boxes;
    for (const PaintCommand& c : list.commands())
        if (c.kind == PaintCommand::Kind::Text) {
            // The command's point is taken as the text's centre, so half the width and half the
            // line height go to either side.
            const double w = estimatedTextWidth(c.text, c.fontSize, c.weight);
            const double h = lineHeight(c.fontSize);
            boxes.push_back({c.x1 - w / 2, c.y1 - h / 2, c.x1 + w / 2, c.y1 + h / 2});
        }
    return boxes;
}

// Compares every pair once, and names the two texts by their place in the paint order when they
// overlap.
void expectNoOverlap(const std::vector<LabelBox>& boxes, const std::string& what) {
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(boxes[i].intersects(boxes[j])) << what << ": texts " << i << " and " << j;
}

// Goes from roomy to crowded and checks which step of giving way is reached: one lane, two lanes,
// time without description, and last no label at all. In each case the drawn texts must not
// overlap.
TEST(LabelLayoutTest, CrowdedFilmLabelsTakeTheSecondLaneThenLoseTheirDescriptionThenGo) {
    struct Case {
        double step; // beats between hits (60 points a beat)
        const char* name;
        bool allTimes;  // every hit's time is drawn
        bool allSecond; // every description is drawn
        bool secondLane;
    };
    const Case cases[] = {
        {2, "Door slams number", true, true, false},
        {0.5, "Cut", true, true, true},                // every other label one lane up
        {0.5, "Door slams number", true, false, true}, // too wide for two lanes: some show their time only
        {0.125, "Cut", false, false, true},            // too close even for that: some are left out
    };
    for (const Case& c : cases) {
        const std::string what = "a hit every " + text::shortest(c.step) + " beat named " + c.name;
        const RowInputs row = rowFrom(crowd("T", c.step, 17, c.name), 1, 17);
        const RowGeometry g(row);
        PaintList list;
        paintFilmEvents(list, row, g);
        expectNoOverlap(textBoxes(list), what);
        const auto placed = placeFilmLabels(row, g, estimatedTextWidth);
        size_t times = 0, seconds = 0, secondLane = 0;
        for (const PlacedLabel& label : placed) {
            // A true flag counts as 1, so these lines count labels: shown ones, those with a
            // description too, and those in the upper lane, whose top lies above 14.
            times += label.shown;
            seconds += label.shown && label.twoLines;
            secondLane += label.shown && label.top < 14;
            // A shown label may move up a lane but not sideways; it stays centred on its hit.
            EXPECT_TRUE(!label.shown || std::abs(label.x - g.xForBeat(label.event->beatNumber)) < 1e-9);
        }
        // Compared as a yes or no on both sides, so the crowded cases demand that some times are
        // really missing, not merely allow it.
        EXPECT_EQ(times == placed.size(), c.allTimes) << what;
        EXPECT_EQ(seconds == placed.size(), c.allSecond) << what;
        EXPECT_EQ(secondLane > 0, c.secondLane) << what << ": the second lane only when the first is full";
        // Whatever is cut short or left out reads in full over its arrow.
        const auto tips = rowLabelTips(row, g, estimatedTextWidth);
        const auto arrows = timeArrowBoxes(row, g);
        // Arrows and labels are matched by index below, so the two lists must have the same
        // length.
        ASSERT_EQ(arrows.size(), placed.size());
        for (size_t i = 0; i < arrows.size(); ++i) {
            // Probes the middle of the arrow, one point inside its lower edge, where the tip must
            // hold the time, two spaces and the whole description.
            const std::string tip =
                tipTextAt(tips, (arrows[i].left + arrows[i].right) / 2, arrows[i].bottom - 1);
            EXPECT_NE(tip.find(placed[i].event->relativeTime + "  " + placed[i].event->description),
                      std::string::npos)
                << what;
        }
    }
}

// Musical labels have no second lane to use, so at half a beat apart some must be left out; those
// remain readable through their tips.
TEST(LabelLayoutTest, CrowdedMusicalLabelsKeepOneLane) {
    const RowInputs row = rowFrom(crowd("M", 0.5, 17), 1, 17);
    const RowGeometry g(row);
    PaintList list;
    paintMusicalEvents(list, row, g);
    expectNoOverlap(textBoxes(list), "musical labels");
    const auto tips = rowLabelTips(row, g, estimatedTextWidth);
    size_t shown = 0, leftOut = 0;
    for (const PlacedLabel& label : placeMusicalLabels(row, g, estimatedTextWidth)) {
        shown += label.shown;
        EXPECT_DOUBLE_EQ(label.top, musicalBandTop - 7) << "the band below is the tempo graph's";
        if (label.shown)
            continue;
        // A left-out label's full text is in the tip over its place.
        ++leftOut;
        // A label that is left out still has a box, and the tip is looked up at its centre.
        const std::string tip = tipTextAt(tips, label.x, (label.box.top + label.box.bottom) / 2);
        EXPECT_NE(tip.find(label.event->relativeTime + "  " + label.event->description), std::string::npos);
    }
    // Both counts must be above zero, or one of the two checks in the loop would never have run.
    EXPECT_GT(shown, 0u);
    EXPECT_GT(leftOut, 0u);
}

// The number of measure 2 may shift beside its bar line to avoid arrows, and is dropped only when
// there is no room on either side.
TEST(LabelLayoutTest, AMeasureNumberStandsClearOfEveryHitArrow) {
    struct Case {
        std::vector<double> hits;
        bool shown;
    };
    // Beat 5 starts measure 2; a hit just before it stands on its bar line.
    const Case cases[] = {{{}, true},         {{4.9}, true},        {{5}, true},
                          {{4.8, 4.9}, true}, {{4.85, 5.05}, true}, {{4.7, 4.8, 4.9, 5, 5.1, 5.2}, false}};
    for (const Case& c : cases) {
        Rows rows;
        std::string what = "hits at";
        for (double hit : c.hits) {
            rows.push_back(described("T", hit, "", "0:02.00"));
            what += " " + text::shortest(hit);
        }
        const RowInputs row = rowFrom(rows, 1, 9);
        const RowGeometry g(row);
        PaintList list;
        paintBeatLine(list, row, g, RowGestureState{});
        const double barX = g.barLineX(5);
        const PaintCommand* number = nullptr;
        // The hits have no description and their time is "0:02.00", so a text of exactly "2" can
        // only be the measure number.
        for (const PaintCommand& c2 : list.commands())
            if (c2.kind == PaintCommand::Kind::Text && c2.text == "2")
                number = &c2;
        ASSERT_EQ(number != nullptr, c.shown) << what;
        const auto tips = rowLabelTips(row, g, estimatedTextWidth);
        // The tip names the bar exactly when the number was not drawn, so the two never appear
        // together.
        EXPECT_EQ(tipTextAt(tips, barX, beatBandTop + 6).find("Bar 2") != std::string::npos, !c.shown)
            << what;
        if (!number)
            continue;
        const double w = estimatedTextWidth("2", number->fontSize, number->weight);
        const double h = lineHeight(number->fontSize);
        const LabelBox box{number->x1 - w / 2, number->y1 - h / 2, number->x1 + w / 2, number->y1 + h / 2};
        for (const LabelBox& arrow : timeArrowBoxes(row, g))
            EXPECT_FALSE(box.intersects(arrow)) << what;
        // Taking off half the text's width, the number's near edge is at most 12 points from the
        // bar line.
        EXPECT_LE(std::abs(number->x1 - barX), 12 + w / 2) << what << ": the number stays by its bar line";
        if (c.hits.empty())
            EXPECT_DOUBLE_EQ(number->x1, barX) << "over its line when nothing is in the way";
    }
}

} // namespace
} // namespace tavrine::timeline
