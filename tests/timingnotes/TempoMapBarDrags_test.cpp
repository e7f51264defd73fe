/*
 * Drags bar lines in the tempo map and checks the meter the left bar takes, where later meters
 * land, and which drops change nothing. A test writes its cue straight into the global tNA, calls
 * dragBarLine or propagateDraggedMeter, then reads the meters back from the same rows. The fixture
 * listens on two channels, change notifications in posts_ and window reloads in window_.loads, so
 * that a committed edit can be told from one that left no trace. Both counters add up across
 * calls, so the loops reset them before the drag they judge.
 */
#include <gtest/gtest.h>

#include "platform/NotificationCenter.h"
#include "timingnotes/BeatsPerBar.h"
#include "timingnotes/MeterTestCue.h"

using namespace tavrine;
using namespace tavrine::testrows;

namespace {

// Takes the window's place as tNA's delegate and counts the reload requests instead of loading
// anything.
struct CountingWindow : TimingNotesStuff {
    int loads = 0;
    void loadTnData() override { ++loads; }
};

class TempoMapBarDrags : public TempoMapTest {
protected:
    void SetUp() override {
        TempoMapTest::SetUp();
        token_ = NotificationCenter::defaultCenter().addObserver("timelineDataDidChange",
                                                                 [this](const Notification&) { ++posts_; });
        tNA.tnDelegate = &window_;
    }
    // tNA outlives the fixture, so the pointer to window_ has to be cleared before that member is
    // destroyed.
    void TearDown() override { tNA.tnDelegate = nullptr; }

    // A left bar of `left` from beat 1 and a right bar of `right` from the bar line after it.
    static double setBars(const std::string& left, const std::string& right, bool triplet) {
        tNA.isTripletMeterCues = {{0, triplet}};
        // The meter is dereferenced unchecked, so `left` must be one that beatsPerBar can read. A
        // plain 6/8 holds 3 beats and puts the line at 4; as a triplet meter it holds 2 and the
        // line is at 3.
        const double barLine = 1.0 + *beatsPerBar(left, triplet);
        tNA.qsEvntsArraysArray = {cueWithMeters({{1, left}, {barLine, right}})};
        return barLine;
    }

    CountingWindow window_;
    int posts_ = 0;
    // Declared after posts_, so it is destroyed before the counter that its callback writes to.
    ObserverToken token_;
};

TEST_F(TempoMapBarDrags, TheLeftBarGrowsOrShrinksByOneUnit) {
    struct Case {
        const char* left;
        bool triplet;
        const char* right;
        int direction;
        double unit;
        const char* newLeft; // empty: refused
    };
    // In these rows the unit is that of the bar the line moves into: 4/4 before 6/8 grows by an
    // eighth to 9/8, while 6/8 before 4/4 grows by a whole beat, 3 to 4, to 8/8. A bar of a single
    // unit cannot shrink.
    const Case cases[] = {
        {"4/4", false, "4/4", 1, 1.0, "5/4"}, {"4/4", false, "4/4", -1, 1.0, "3/4"},
        {"4/4", false, "6/8", 1, 0.5, "9/8"}, {"6/8", false, "4/4", -1, 0.5, "5/8"},
        {"6/8", false, "4/4", 1, 1.0, "8/8"}, {"6/8", true, "6/8", 1, 1.0, "9/8"},
        {"6/8", true, "6/8", -1, 1.0, "3/8"}, {"3/2", false, "3/2", 1, 1.0, "4/2"},
        {"9/8", true, "6/8", -1, 1.0, "6/8"}, {"1/4", false, "4/4", -1, 1.0, ""},
        {"1/8", false, "4/4", -1, 0.5, ""},
    };
    for (const auto& c : cases) {
        const std::string name = std::string(c.left) + (c.triplet ? " triplet " : " ") + c.right + " " +
                                 (c.direction > 0 ? "+1" : "-1");
        const double barLine = setBars(c.left, c.right, c.triplet);
        EXPECT_EQ(tNA.dragUnit(0, c.direction, barLine), c.unit) << name;
        const auto before = tNA.qsEvntsArraysArray;
        posts_ = window_.loads = 0;
        // The drop is a whole beat away even where the unit is half a beat, and the bar still
        // changes by one unit: 4/4 before 6/8 becomes 4.5 beats, not 5.
        const auto result = tNA.dragBarLine(0, barLine, barLine + c.direction * 1.0);
        if (*c.newLeft == '\0') {
            EXPECT_EQ(result, TimingNotesArrays::BarLineDrag::Refused) << name;
            EXPECT_EQ(tNA.qsEvntsArraysArray, before) << name;
            EXPECT_EQ(posts_, 0) << name << ": a refused drag commits nothing";
            EXPECT_EQ(window_.loads, 0) << name;
            continue;
        }
        EXPECT_EQ(result, TimingNotesArrays::BarLineDrag::Applied) << name;
        EXPECT_EQ(tNA.meterAtBt(0, 1.0), c.newLeft) << name;
        // The right bar keeps its meter from its new first beat; the cue was committed once.
        const double newBarLine = 1.0 + *beatsPerBar(c.newLeft, c.triplet);
        EXPECT_EQ(tNA.meterAtBt(0, newBarLine), c.right) << name;
        // Asking just past the new line must give that line back, which proves a bar starts there.
        EXPECT_EQ(tNA.prevBarLineBt(0, newBarLine + 0.001), newBarLine) << name;
        EXPECT_GE(posts_, 1) << name;
        // A drag may post more than one notification, but the window must reload exactly once.
        EXPECT_EQ(window_.loads, 1) << name;
    }
}

TEST_F(TempoMapBarDrags, LaterMeterChangesMoveWithTheBarLine) {
    // The bar at beat 5 has no meter of its own. Once the first bar is 5/4, a 4/4 has to be
    // written at 6 to keep the following bars as they were, and the changes at 13 and 19 move on
    // by the same beat.
    tNA.qsEvntsArraysArray = {cueWithMeters({{1, "4/4"}, {13, "3/4"}, {19, "6/8"}})};
    ASSERT_EQ(tNA.dragBarLine(0, 5, 6), TimingNotesArrays::BarLineDrag::Applied);
    EXPECT_EQ(annotationsOf(tNA.qsEvntsArraysArray[0]),
              (Annotations{{1, "5/4"}, {6, "4/4"}, {14, "3/4"}, {20, "6/8"}}));
}

TEST_F(TempoMapBarDrags, ABarLineLetGoWithinOneUnitChangesNothing) {
    const double barLine = 5.0;
    for (double drop : {barLine, barLine + 0.4, barLine - 0.99}) {
        tNA.qsEvntsArraysArray = {cueWithMeters({{1, "4/4"}})};
        const auto before = tNA.qsEvntsArraysArray;
        posts_ = window_.loads = 0;
        EXPECT_EQ(tNA.dragBarLine(0, barLine, drop), TimingNotesArrays::BarLineDrag::TooShort) << drop;
        EXPECT_EQ(tNA.qsEvntsArraysArray, before) << drop;
        EXPECT_EQ(posts_, 0) << drop;
        EXPECT_EQ(window_.loads, 0) << drop;
    }
    // Half a beat is a whole unit where eighths are dragged.
    setBars("6/8", "6/8", false);
    // A plain 6/8 is 3 beats, so its line stands at 4; half a beat more adds one eighth.
    EXPECT_EQ(tNA.dragBarLine(0, 4.0, 4.5), TimingNotesArrays::BarLineDrag::Applied);
    EXPECT_EQ(tNA.meterAtBt(0, 1.0), "7/8");
}

TEST_F(TempoMapBarDrags, NoCueNoDrag) {
    tNA.qsEvntsArraysArray = {cueWithMeters({{1, "4/4"}})};
    EXPECT_EQ(tNA.dragBarLine(1, 5, 6), TimingNotesArrays::BarLineDrag::Ignored);
    EXPECT_EQ(tNA.dragBarLine(-1, 5, 6), TimingNotesArrays::BarLineDrag::Ignored);
    EXPECT_EQ(tNA.dragBarLine(0, 5, NAN), TimingNotesArrays::BarLineDrag::Ignored);
    EXPECT_EQ(posts_, 0);
}

TEST_F(TempoMapBarDrags, PropagatingADraggedMeterCarriesItAlongTheFollowingBars) {
    tNA.qsEvntsArraysArray = {cueWithMeters({{1, "4/4"}, {17, "3/4"}}, 30)};
    // One beat less turns 4/4 into 3/4. That equals the meter already at 17, so a single
    // annotation is left for the whole cue.
    EXPECT_TRUE(tNA.propagateDraggedMeter(0, -1, 5, 1.0));
    // Bars of 3/4 from beat 1 up to the 3/4 that stood at 17.
    EXPECT_EQ(annotationsOf(tNA.qsEvntsArraysArray[0]), (Annotations{{1, "3/4"}}));
    tNA.qsEvntsArraysArray = {cueWithMeters({{1, "1/4"}})};
    EXPECT_FALSE(tNA.propagateDraggedMeter(0, -1, 2, 1.0)) << "a bar of no beats";
}

} // namespace
