// A smooth region asked for by its start beat, end beat and ending tempo comes out as the timeline's Alt
// drag makes it: onto the hit at the frame where that ending lands, and, with no hit there, the same
// rows less the hit. Refusals leave the rows as they were and say why as the drag does.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/TextNumbers.h"
#include "timingnotes/TempoMapHelpers.h"
#include "timingnotes/TempoMapRows.h"
#include "timingnotes/TempoMapTestRows.h"
#include "timingnotes/TimingNotesArrays.h"

using namespace tavrine;
using namespace tavrine::testrows;

namespace {

using Status = TimingNotesArrays::TempoCalcResult::Status;

struct AlertingNotes : TimingNotesStuff {
    std::vector<std::string> alerts;
    void loadTnData() override {}
    void showLeewayModal() override { ADD_FAILURE() << "the menu route never asks for a leeway"; }
    void tempoCalcErrorAlert(const std::string& message) override { alerts.push_back(message); }
};

// 24 fps, 120 BPM from beat 1 at frame 1000 (a beat every 12 frames), a hit at `hitFrame` with the beat
// the map gives it, and Mx Out at 1400.
TnEventList tempoRegionCue(std::optional<int64_t> hitFrame) {
    TnEventList rows{mEvent("1", "120", 1000, "4/4", "in")};
    if (hitFrame)
        rows.push_back(
            tEvent(*hitFrame, text::fixed2(1.0 + static_cast<double>(*hitFrame - 1000) / 12.0), "Hit"));
    rows.push_back(tEvent(1400, "34.33", "Mx Out"));
    return rows;
}

// The tempo of the region's last quarter beat: the last tempo before the end beat.
double lastQuarterTempo(const TnEventList& rows, double endBt) {
    double tempo = 0;
    for (const auto& row : rows)
        if (const auto b = tmap::isM(row) ? tmap::beatOf(row) : std::nullopt; b && *b < endBt - 0.001)
            if (const auto t = tmap::tempoOf(row))
                tempo = *t;
    return tempo;
}

// The rows alike cell for cell, the tempos to a hundredth: the drag's steps land its end beat on the hit's
// frame, the menu's reach the tempo typed, the drag's tempo as it was written, so a step between can round
// the other way.
void expectSameRows(const TnEventList& made, const TnEventList& expected, const char* what) {
    ASSERT_EQ(made.size(), expected.size()) << what;
    for (size_t i = 0; i < made.size(); ++i) {
        TnEventRow a = made[i], b = expected[i];
        const auto ta = tmap::tempoOf(a), tb = tmap::tempoOf(b);
        EXPECT_EQ(ta.has_value(), tb.has_value()) << what << ", row " << i;
        if (ta && tb)
            EXPECT_NEAR(*ta, *tb, 0.0101) << what << ", row " << i;
        a[tn::Tempo] = b[tn::Tempo] = "";
        EXPECT_EQ(a, b) << what << ", row " << i;
    }
}

class SmoothRegionByTempo : public TempoMapTest {
protected:
    void SetUp() override {
        TempoMapTest::SetUp();
        tNA.tnDelegate = &notes;
    }
    void TearDown() override { tNA.tnDelegate = nullptr; }
    static void load(TnEventList rows) {
        tNA.qsEvntsArraysArray = {std::move(rows)};
        tNA.qMxInTf = 1000;
    }
    AlertingNotes notes;
};

struct RegionCase {
    const char* what;
    double startBt, endBt;
    int64_t hitFrame;
};

TEST_F(SmoothRegionByTempo, MakesTheRegionTheAltDragMakes) {
    const RegionCase cases[] = {
        {"ritardando onto a late hit", 4, 8, 1090},
        {"accelerando onto an early hit", 4, 8, 1078},
        {"from a half beat", 2.5, 6, 1070},
        {"a long ritardando", 2, 10, 1115},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        load(tempoRegionCue(c.hitFrame));
        tNA.useSmooth = true;
        tNA.showLeeway = false;
        ASSERT_EQ(tNA.giveMeTempoFromDraggedBeats(0, c.startBt, c.endBt, 1).status, Status::Committed);
        const TnEventList dragged = tNA.qsEvntsArraysArray[0];
        const double endTempo = lastQuarterTempo(dragged, c.endBt);
        ASSERT_GT(endTempo, 0);

        load(tempoRegionCue(c.hitFrame));
        ASSERT_EQ(tNA.smoothRegionToTempo(0, c.startBt, c.endBt, endTempo).status, Status::Committed);
        expectSameRows(tNA.qsEvntsArraysArray[0], dragged, "onto the hit at the landing frame");

        TnEventList withoutHit = dragged;
        withoutHit.erase(std::find_if(withoutHit.begin(), withoutHit.end(),
                                      [](const TnEventRow& row) { return row[tn::Description] == "Hit"; }));
        load(tempoRegionCue(std::nullopt));
        ASSERT_EQ(tNA.smoothRegionToTempo(0, c.startBt, c.endBt, endTempo).status, Status::Committed);
        expectSameRows(tNA.qsEvntsArraysArray[0], withoutHit,
                       "with no hit there, the same rows less the hit");
        EXPECT_TRUE(notes.alerts.empty());
    }
}

struct RefusalCase {
    double startBt, endBt, endTempo;
    std::string refusal;
};

TEST_F(SmoothRegionByTempo, RefusesAsTheDragDoesAndChangesNothing) {
    const RefusalCase cases[] = {
        {4, 8, 3.5, "The tempo must be a number from 4 to 999."},
        {4, 8, 1000, "The tempo must be a number from 4 to 999."},
        {4, 4.25, 100,
         "A smooth tempo change needs at least two quarter beats between its start and its end. "
         "Nothing was changed."},
        {8, 4, 100,
         "A smooth tempo change needs at least two quarter beats between its start and its end. "
         "Nothing was changed."},
        // The alert says what tempo the user can type: beat 30 lands before Mx Out at frame 1400 from
        // 90.22 BPM on (at frame 1399.49), and no tempo up to 999 brings beat 60 before it.
        {4, 30, 40,
         "Because of the projected tempo change, one or more of your beat events will occur after "
         "Mx Out. The slowest tempo that ends a smooth tempo change from beat 4.00 to beat 30.00 before "
         "Mx Out is 90.22 BPM: type that tempo or a faster one, or end the change on an earlier beat. "
         "Nothing was changed."},
        {4, 60, 500,
         "Because of the projected tempo change, one or more of your beat events will occur after "
         "Mx Out. No tempo up to 999 BPM ends a smooth tempo change from beat 4.00 to beat 60.00 before "
         "Mx Out: end it on an earlier beat. Nothing was changed."},
        // No quarter beat of a region starts or ends between two quarter beats.
        {4, 8.1, 100,
         "The end beat 8.10 lies between the quarter beats 8.00 and 8.25. A smooth tempo change starts "
         "and ends on a quarter beat. Nothing was changed."},
        {4, 4.3, 100,
         "The end beat 4.30 lies between the quarter beats 4.25 and 4.50. A smooth tempo change starts "
         "and ends on a quarter beat. Nothing was changed."},
        {3.9, 8, 100,
         "The start beat 3.90 lies between the quarter beats 3.75 and 4.00. A smooth tempo change starts "
         "and ends on a quarter beat. Nothing was changed."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal + " " + text::shortest(c.endTempo));
        load(tempoRegionCue(std::nullopt));
        notes.alerts.clear();
        const auto result = tNA.smoothRegionToTempo(0, c.startBt, c.endBt, c.endTempo);
        EXPECT_EQ(result.status, Status::Refused);
        EXPECT_EQ(result.refusal, c.refusal);
        EXPECT_EQ(notes.alerts, std::vector<std::string>{c.refusal});
        EXPECT_EQ(tNA.qsEvntsArraysArray[0], tempoRegionCue(std::nullopt));
    }
}

struct ReachCase {
    const char* what;
    double startBt, endBt, endTempo;
};

// The last quarter beat reaches the tempo typed, from the tempo in force at the start, whatever frame the
// end beat then falls on: a drag must end on its hit's frame and is held to its reach, the menu is not.
TEST_F(SmoothRegionByTempo, ReachesTheTempoTyped) {
    const ReachCase cases[] = {
        // Beat 6 at 999 falls 13.44 frames on: ended on frame 1049, the last quarter beat reached 1440.
        {"999 over two beats", 4, 6, 999},
        // Four times slower on average than the beats were: further than a drag may reach.
        {"a quarter of the tempo", 4, 8, 30},
        {"the tempo in force", 4, 8, 120},
        {"999 over two quarter beats", 4, 4.5, 999},
        {"a long accelerando", 2, 20, 640},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        load(tempoRegionCue(std::nullopt));
        notes.alerts.clear();
        const auto result = tNA.smoothRegionToTempo(0, c.startBt, c.endBt, c.endTempo);
        ASSERT_EQ(result.status, Status::Committed) << result.refusal;
        EXPECT_TRUE(notes.alerts.empty());
        const auto& rows = tNA.qsEvntsArraysArray[0];
        EXPECT_EQ(lastQuarterTempo(rows, c.endBt), c.endTempo);
        double previous = 120;
        for (double b = c.startBt; b < c.endBt - 0.01; b += 0.25) {
            const auto row = std::find_if(rows.begin(), rows.end(), [b](const TnEventRow& r) {
                return tmap::isM(r) && tmap::beatOf(r) == b;
            });
            ASSERT_NE(row, rows.end()) << "no row at beat " << b;
            const double tempo = tmap::tempoOf(*row).value_or(0);
            EXPECT_TRUE(c.endTempo >= 120 ? tempo >= previous : tempo <= previous)
                << tempo << " after " << previous << " at beat " << b;
            previous = tempo;
        }
    }
}

} // namespace
