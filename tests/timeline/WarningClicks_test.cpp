// Warning clicks through the timeline host over a real store: the bar before a faster downbeat becomes
// fermata beats and warning clicks that keep the bar's length in frames, one undo step when it changes
// the cue and none when it is refused or has nothing to do.

#include <gtest/gtest.h>

#include <cmath>

#include "timeline/TnLayoutHost.h"
#include "timeline/WarningClicks.h"
#include "timingwindows/TnWindowTestSupport.h"

namespace tavrine::timeline {
namespace {

using namespace tnwtest;
using tntest::event;

// At 24 fps. Each row: beat, frame, meter, tempo.
struct Row {
    double beat;
    int64_t frame;
    const char* meter;
    const char* tempo;
};

TnEventList rowsOf(std::initializer_list<Row> ms, std::initializer_list<std::pair<double, int64_t>> ts) {
    TnEventList rows;
    for (const Row& r : ms)
        rows.push_back(event(r.frame, "M", "", text::shortest(r.beat), r.meter, r.tempo));
    for (const auto& [beat, frame] : ts)
        rows.push_back(event(frame, "T", "hit", text::shortest(beat)));
    return rows;
}

class WarningClicksTest : public TnWindowTest {
protected:
    void SetUp() override {
        TnWindowTest::SetUp();
        sOTO.hasTimingNotes = true;
        openFor(1);
        tNA.tnQ = 1;
    }
    void TearDown() override {
        host.reset();
        TnWindowTest::TearDown();
    }
    void open(TnEventList rows, bool triplet = false) {
        tNA.isTripletMeterCues[1] = triplet;
        tNA.refreshTnCue(1, std::move(rows));
        host = std::make_unique<TnLayoutHost>();
    }
    bool offered(double beat) {
        host->onBeatSelected(beat, std::nullopt);
        return host->commandEnabled(LayoutCommand::WarningClicks);
    }
    const TnEventRow* mAt(double beat) const {
        for (const auto& row : tNA.qsEvntsArraysArray[1])
            if (row[tn::Type] == "M" &&
                std::fabs(TimingNotesArrays::snapToThirds(*text::parseDouble(row[tn::Beat])) - beat) < 0.001)
                return &row;
        return nullptr;
    }
    std::unique_ptr<TnLayoutHost> host;
};

TEST_F(WarningClicksTest, FermataBeatsAndClicksKeepTheBarsFrames) {
    struct Case {
        const char* name;
        const char* meter;
        bool triplet;
        int64_t barFrames; // the bar at 60 BPM before the downbeat at 120
        double downbeat;
        double warningBeat;
        const char* warningBeatText;
        const char* fermataTempo;
        int64_t clickFrames; // the warning event stands this far before the downbeat
    };
    const Case cases[] = {
        {"4/4", "4/4", false, 96, 5, 2, "2.0", "24.0000", 36},
        {"3/4 two clicks", "3/4", false, 72, 4, 2, "2.0", "30.0000", 24},
        {"6/8", "6/8", false, 72, 4, 2.5, "2.5", "40.0000", 18},
        {"6/8 triplet", "6/8", true, 48, 3, 2, "2.0", "40.0000", 12},
        {"9/8 triplet", "9/8", true, 72, 4, 3, "3.0", "48.0000", 12},
        {"3/8 triplet two clicks", "3/8", true, 24, 2, 1 + 1.0 / 3, "1.33", "30.0000", 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int64_t fb = 1000 + c.barFrames;
        open(rowsOf({{1, 1000, c.meter, "60"}, {c.downbeat, fb, "", "120"}},
                    {{c.downbeat + 2, fb + 40}, {c.downbeat + 10, fb + 400}}),
             c.triplet);
        const TnSnapshot before = tNA.tnSnapshot();
        ASSERT_TRUE(offered(c.downbeat));
        host->contextWarningClicks();
        ASSERT_EQ(view.undo.undoCount(), 1u);
        EXPECT_EQ(view.undo.undoActionName(), "Add Warning Clicks");
        const TnEventRow* fermata = mAt(1);
        ASSERT_NE(fermata, nullptr);
        EXPECT_EQ((*fermata)[tn::Tempo], c.fermataTempo);
        EXPECT_EQ((*fermata)[tn::Meter], c.meter) << "the event at the bar's start keeps its meter";
        const TnEventRow* warning = mAt(c.warningBeat);
        ASSERT_NE(warning, nullptr);
        EXPECT_EQ((*warning)[tn::Beat], c.warningBeatText);
        EXPECT_EQ((*warning)[tn::Tempo], "120") << "the downbeat's tempo text, unchanged";
        EXPECT_EQ((*warning)[tn::Frames], text::frameText(fb - c.clickFrames));
        EXPECT_EQ((*mAt(c.downbeat))[tn::Frames], text::frameText(fb)) << "the downbeat keeps its frame";
        view.undo.undo();
        EXPECT_EQ(tNA.tnSnapshot(), before);
        view.undo.removeAllActions();
    }
}

TEST_F(WarningClicksTest, TempoChangesInsideTheBarGoAndHitsStay) {
    // 4/4 at 60 from beat 1 with a change to 80 at beat 3: 48 + 36 = 84 frames before the downbeat at 5.
    open(
        rowsOf({{1, 1000, "4/4", "60"}, {3, 1048, "", "80"}, {5, 1084, "", "120"}}, {{4, 1066}, {20, 1500}}));
    ASSERT_TRUE(offered(5));
    host->contextWarningClicks();
    EXPECT_EQ(mAt(3), nullptr);
    // r = 84 - 36 = 48 frames for one fermata beat: 30 BPM.
    EXPECT_EQ((*mAt(1))[tn::Tempo], "30.0000");
    EXPECT_EQ((*mAt(2))[tn::Frames], text::frameText(1048));
    const auto& rows = tNA.qsEvntsArraysArray[1];
    const auto hit = std::find_if(rows.begin(), rows.end(), [](const TnEventRow& r) {
        return r[tn::Type] == "T" && r[tn::Frames] == text::frameText(1066);
    });
    ASSERT_NE(hit, rows.end()) << "the hit inside the bar stays at its frame";
    EXPECT_EQ(*text::parseDouble((*hit)[tn::Beat]), 3.5);
}

TEST_F(WarningClicksTest, RefusalsAndSilentEndsLeaveNoStep) {
    // Faster inside the bar: 4 beats in 48 frames (1 at 60, 3 at 180) leave no room for slower fermatas.
    open(rowsOf({{1, 1000, "4/4", "60"}, {2, 1024, "", "180"}, {5, 1048, "", "120"}}, {{20, 1500}}));
    const TnSnapshot before = tNA.tnSnapshot();
    ASSERT_TRUE(offered(5));
    host->contextWarningClicks();
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].messageText, warningClicksRefusedMessage);
    EXPECT_EQ(alerts.shown()[0].informativeText, warningClicksRefusedText);
    EXPECT_EQ(tNA.tnSnapshot(), before);
    EXPECT_EQ(view.undo.undoCount(), 0u);

    // A locked tempo at the bar's start: the lock alert.
    open(rowsOf({{1, 1000, "4/4", "60"}, {5, 1096, "", "120"}}, {{20, 1500}}));
    tNA.qsEvntsArraysArray[1][0][tn::Description] = "in \xF0\x9F\x94\x92";
    host->onBeatSelected(5, std::nullopt);
    host->contextWarningClicks();
    EXPECT_EQ(alerts.shown().back().messageText, "Tempo Locked");
    EXPECT_EQ(view.undo.undoCount(), 0u);

    // Not offered and, asked anyway, nothing: a bar as fast as the downbeat, a non-downbeat, a range, a
    // bar of two beats, a beat without a tempo.
    open(rowsOf({{1, 1000, "4/4", "120"}, {5, 1048, "", "120"}, {7, 1072, "", "140"}}, {{20, 1500}}));
    EXPECT_FALSE(offered(5));
    EXPECT_FALSE(offered(7));
    host->onBeatSelected(1, 5.0);
    EXPECT_FALSE(host->commandEnabled(LayoutCommand::WarningClicks));
    host->contextWarningClicks();
    open(rowsOf({{1, 1000, "2/4", "60"}, {3, 1048, "", "120"}}, {{20, 1500}}));
    EXPECT_TRUE(offered(3)) << "slower bar, downbeat with a tempo";
    host->contextWarningClicks();
    EXPECT_EQ(tNA.qsEvntsArraysArray[1][0][tn::Tempo], "60") << "two beats: no clicks";
    EXPECT_EQ(view.undo.undoCount(), 0u);
}

TEST_F(WarningClicksTest, ABarInsideThePickupBarIsNotPossible) {
    // Pickup from beat 0 (a partial bar): the bar from 0 ends at 4, the next at 8.
    open(rowsOf({{1, 1000, "", "60"}, {4, 1072, "", "60"}, {8, 1168, "", "120"}}, {{20, 1500}}));
    tNA.pickupEvents[1] = event(976, "M", "Pickup Bar", "0.0", "4/4", "60");
    tNA.qsEvntsArraysArray[1][1][tn::Tempo] = "120";
    EXPECT_FALSE(offered(4)) << "that bar would start before Mx In";
    host->contextWarningClicks();
    EXPECT_EQ(view.undo.undoCount(), 0u);
    tNA.qsEvntsArraysArray[1][1][tn::Tempo] = "60";
    EXPECT_TRUE(offered(8));
}

TEST(WarningClicksWalk, BarsOfNoLengthEndTheWalk) {
    const auto rows = rowsOf({{1, 1000, "0/4", "60"}, {5, 1096, "", "120"}}, {});
    EXPECT_FALSE(barEndingAt(rows, 1, 5, false));
    const auto negative = rowsOf({{1, 1000, "-3/4", "60"}}, {});
    EXPECT_FALSE(barEndingAt(negative, 1, 1e9, false));
    const auto normal = rowsOf({{1, 1000, "3/4", "60"}, {7, 1000, "6/8", ""}}, {});
    const auto bar = barEndingAt(normal, 1, 10, false);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->start, 7);
    EXPECT_EQ(bar->meter, (RowMeter{6, 8}));
    EXPECT_EQ(rowMeterAt(normal, 6.99), (RowMeter{3, 4}));
    EXPECT_EQ(rowTempoAt(normal, 100), 60);
}

} // namespace
} // namespace tavrine::timeline
