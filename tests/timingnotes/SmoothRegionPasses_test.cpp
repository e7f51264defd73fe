#include <gtest/gtest.h>

#include <cmath>

#include "platform/TextNumbers.h"
#include "state/AtfCalcs.h"
#include "timingnotes/TempoMapHelpers.h"
#include "timingnotes/TempoMapRows.h"
#include "timingnotes/TempoMapSmfTiming.h"
#include "timingnotes/TempoMapTestRows.h"
#include "timingnotes/TimingNotesArrays.h"

using namespace tavrine;
using namespace tavrine::testrows;

namespace {

constexpr int64_t F = 1000;

// At 24 fps, a ritardando from beat 1 (120 BPM, frame F) to the T event at beat 3 on F + 30, with a
// picture event that is no hit inside the slope, the user's M events at the end beat (where the region's
// ending tempo holds: F + 30) and at beat 4, and Mx Out.
TnEventList ritardandoCue() {
    TnEventList rows{mEvent("1", "120", F, "4/4", "tmpoBt 1.00")};
    for (int k = 1; k < 8; ++k) {
        const std::string beat = text::fixed2(1.0 + k / 4.0);
        rows.push_back(mEvent(beat, "", F, "", "tmpoBt " + beat));
    }
    TnEventRow inside = tEvent(F + 15, "", "Door");
    inside[tn::Hit] = "0";
    rows.push_back(inside);
    rows.push_back(tEvent(F + 30, "3", "Hit"));
    rows.push_back(mEvent("3", "", F + 30, "", "Downbeat"));
    rows.push_back(mEvent("4", "", F + 48, "", "Four"));
    TnEventRow out = tEvent(F + 200, "", "Mx Out");
    out[tn::Hit] = "0";
    rows.push_back(out);
    return rows;
}
constexpr size_t insideIdx = 8, endIdx = 9, downbeatIdx = 10, fourIdx = 11;

class SmoothRegionPasses : public TempoMapTest {};

// Full passes measure what lies at or after a region's end from the region's last quarter beat, and the
// events on the slope keep the slope's beats: a filled region survives any number of full passes.
TEST_F(SmoothRegionPasses, FullPassesKeepAFilledRegion) {
    tNA.qsEvntsArraysArray = {ritardandoCue()};
    ASSERT_EQ(tNA.populateSmoothSectionTempos(0, 0, static_cast<int>(endIdx)), "");
    const auto filled = tNA.qsEvntsArraysArray[0];
    ASSERT_NE(filled[insideIdx][tn::Beat], "") << "the fill gives the slope's T event its beat";
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(tNA.giveMeAllFrmSyncsFromBt(0, false, 0), "");
        EXPECT_EQ(tNA.giveMeAllBtSyncsFromFrame(0, false, 0), "");
        const auto& rows = tNA.qsEvntsArraysArray[0];
        EXPECT_EQ(rows[downbeatIdx][tn::Frames], text::frameText(F + 30)) << "the end beat's frame";
        EXPECT_EQ(rows[fourIdx][tn::Frames], text::frameText(F + 48)) << "one beat at 80 BPM after the end";
        EXPECT_EQ(rows[insideIdx][tn::Beat], filled[insideIdx][tn::Beat]) << "the slope's beat";
        for (size_t i = 1; i < 8; ++i)
            EXPECT_EQ(rows[i], filled[i]) << "the region's own rows";
        EXPECT_EQ(rows[endIdx][tn::Beat], "3");
    }
}

// A T event's beat just after a region's quarter beats stays only while it lies on the event's frame: the
// region's closing hit keeps its beat 3, but a beat from before the region changed (3.40 at F + 40, where
// beat 3.4 now falls on F + 37.2) takes the beat of its frame, for the cue and for a tempo search's rows
// (which measure from the region's stored frames: 2.75 + 80 x 14 / 24 / 60).
TEST_F(SmoothRegionPasses, AStaleBeatJustAfterTheRegionTakesTheBeatOfItsFrame) {
    tNA.qsEvntsArraysArray = {ritardandoCue()};
    ASSERT_EQ(tNA.populateSmoothSectionTempos(0, 0, static_cast<int>(endIdx)), "");
    TnEventRow stale = tEvent(F + 40, "3.40", "Horn");
    stale[tn::Hit] = "0";
    tNA.qsEvntsArraysArray[0].insert(tNA.qsEvntsArraysArray[0].begin() + static_cast<std::ptrdiff_t>(fourIdx),
                                     stale);
    const TnEventList filled = tNA.qsEvntsArraysArray[0];
    for (bool tempoSearch : {false, true}) {
        SCOPED_TRACE(tempoSearch ? "tempo search" : "cue");
        tNA.qsEvntsArraysArray = {filled};
        tNA.srchRsltArray = filled;
        EXPECT_EQ(tNA.giveMeAllBtSyncsFromFrame(0, tempoSearch, 1), "");
        const auto& rows = tempoSearch ? tNA.srchRsltArray : tNA.qsEvntsArraysArray[0];
        EXPECT_EQ(rows[endIdx][tn::Beat], "3") << "the closing hit, on its frame";
        EXPECT_EQ(rows[fourIdx][tn::Beat], tempoSearch ? "3.53" : "3.56") << "2.75 + 80 x 14.5 / 24 / 60";
    }
}

// The pass judges a beat where the MIDI file plays it: on the whole tick the file writes it at. After an
// accelerando from beat 1 (62 BPM) to the hit at beat 2.5, the pass's beat 8.64 for F + 59 lies 0.4983
// frame from it in the file, and stays; the beat itself lies 0.5008 frame off.
TEST_F(SmoothRegionPasses, ABeatIsJudgedOnItsWholeTick) {
    TnEventList rows{mEvent("1", "62", F, "4/4", "tmpoBt 1.00")};
    for (int k = 1; k < 6; ++k) {
        const std::string beat = text::fixed2(1.0 + k / 4.0);
        rows.push_back(mEvent(beat, "", F + 3 * k, "", "tmpoBt " + beat));
    }
    rows.push_back(tEvent(F + 22, "2.5", "Hit"));
    rows.push_back(tEvent(F + 59, "", "Later"));
    tNA.qsEvntsArraysArray = {rows};
    ASSERT_EQ(tNA.populateSmoothSectionTempos(0, 0, 6), "");
    EXPECT_EQ(tNA.giveMeAllBtSyncsFromFrame(0, false, 7), "");
    EXPECT_EQ(tNA.qsEvntsArraysArray[0][7][tn::Beat], "8.64");
}

// A pass that starts after the region measures from its last quarter beat too.
TEST_F(SmoothRegionPasses, PartialPassAfterTheRegion) {
    tNA.qsEvntsArraysArray = {ritardandoCue()};
    ASSERT_EQ(tNA.populateSmoothSectionTempos(0, 0, static_cast<int>(endIdx)), "");
    auto& rows = tNA.qsEvntsArraysArray[0];
    rows[downbeatIdx][tn::Frames] = text::frameText(F + 24); // where 120 BPM from the start would put it
    rows[fourIdx][tn::Frames] = text::frameText(F + 36);
    EXPECT_EQ(tNA.giveMeAllFrmSyncsFromBt(0, false, static_cast<int>(downbeatIdx)), "");
    EXPECT_EQ(rows[downbeatIdx][tn::Frames], text::frameText(F + 30));
    EXPECT_EQ(rows[fourIdx][tn::Frames], text::frameText(F + 48));
}

} // namespace

namespace {

// Slope points stored far (100 frames) from where the MIDI file would place their beats: each point's
// anchor is its stored frame. 93.33 BPM from (2.0, F + 113) to a T event at F + 115: 2.0 + 93.33 x 2 / 24
// / 60 = 2.1296.
TEST_F(SmoothRegionPasses, SlopeBeatsFromStoredAnchors) {
    TnEventRow inside = tEvent(F + 115, "7", "Door");
    inside[tn::Hit] = "0";
    TnEventRow hit = tEvent(F + 115, "7", "Hit");
    tNA.qsEvntsArraysArray = {{mEvent("1", "120", F, "4/4"), mEvent("2", "93.33", F + 113, "", "tmpoBt 2.00"),
                               inside, hit, mEvent("2.25", "88.42", F + 117, "", "tmpoBt 2.25"),
                               mEvent("2.5", "84.00", F + 121, "", "tmpoBt 2.50")}};
    tNA.resyncTEventBeatsInsideSlopes(0);
    EXPECT_EQ(tNA.qsEvntsArraysArray[0][2][tn::Beat], "2.13");
    EXPECT_EQ(tNA.qsEvntsArraysArray[0][3][tn::Beat], "2.13") << "a hit follows the slope as well";
}

// A slope point with a stale frame (between edit and commit) breaks the rise of frames with beats: a T
// event takes the last point in beat order at or before its frame, as the walk through every point did.
// At F + 122 that is the last point, with nothing after it, so the event keeps its beat; at F + 115 it is
// the first, whose next point's stale frame lies after the event.
TEST_F(SmoothRegionPasses, SlopePointsWithAStaleFrame) {
    TnEventRow early = tEvent(F + 115, "7", "Door");
    early[tn::Hit] = "0";
    TnEventRow late = tEvent(F + 122, "7", "Window");
    late[tn::Hit] = "0";
    tNA.qsEvntsArraysArray = {{mEvent("1", "120", F, "4/4"), mEvent("2", "93.33", F + 113, "", "tmpoBt 2.00"),
                               early, mEvent("2.25", "88.42", F + 200, "", "tmpoBt 2.25"),
                               mEvent("2.5", "84.00", F + 121, "", "tmpoBt 2.50"), late}};
    tNA.resyncTEventBeatsInsideSlopes(0);
    EXPECT_EQ(tNA.qsEvntsArraysArray[0][2][tn::Beat], "2.13");
    EXPECT_EQ(tNA.qsEvntsArraysArray[0][5][tn::Beat], "7");
}

} // namespace

namespace {

// A cue whose picture events fall on a slope that a drag makes: the drag takes the beats from
// `startBt` to `endBt` onto the sync point, smooth, so the tempo changes steadily from the cue's
// tempo to whatever puts `endBt` on the sync point.
struct SlopeDrag {
    const char* name;
    int code;
    int64_t mxIn;
    const char* tempo;
    double startBt, endBt;
    int64_t sync;
    std::vector<std::pair<int64_t, bool>> pictures; // frame, hit; all before the sync point
    int64_t mxOut;
};

TnEventRow pictureEvent(int64_t frame, bool hit, const std::string& description) {
    TnEventRow row = tEvent(frame, "", description);
    row[tn::Hit] = hit ? "1" : "0";
    return row;
}

// What the whole-cue passes leave every T event with, as they run after any edit of a cue.
void settle() {
    ASSERT_EQ(tNA.giveMeAllFrmSyncsFromBt(0, false, 0), "");
    ASSERT_EQ(tNA.giveMeAllBtSyncsFromFrame(0, false, 1), "");
    tNA.refreshTnCue(0, tNA.qsEvntsArraysArray[0]);
}

// Each T event's beat, played through the cue's tempo map, lies within half a frame of its frame; the
// rows run in frame order and, on one frame, in beat order.
void expectBeatsOnTheirFrames(const std::string& when) {
    const auto& rows = tNA.qsEvntsArraysArray[0];
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto beat = tmap::beatOf(rows[i]);
        const auto frame = tmap::frameOf(rows[i]);
        ASSERT_TRUE(beat && frame) << when << ", row " << i;
        if (i > 0) {
            EXPECT_LE(*tmap::frameOf(rows[i - 1]), *frame) << when << ", row " << i;
            EXPECT_LE(*tmap::beatOf(rows[i - 1]), *beat + 0.001)
                << when << ", row " << i << " " << rows[i][tn::Description];
        }
        if (rows[i][tn::Type] != "T")
            continue;
        const auto played = smftiming::TempoReplay(0).frameOfFractionalBeat(*beat);
        ASSERT_TRUE(played) << when;
        EXPECT_NEAR(*played, double(*frame), 0.5)
            << when << ": " << rows[i][tn::Description] << " at beat " << rows[i][tn::Beat];
    }
}

class SlopeDrags : public TempoMapTest {};

// Each case is dragged, then edited three times elsewhere in the cue: a hit added after the slope (with
// the whole-cue passes every edit of an event runs), a 3/4 bar after the slope, and a pickup bar of three
// beats before Mx In. The hits and the other picture events on the slope, the closing sync point and Mx
// Out keep beats that play on their frames through all of it.
TEST_F(SlopeDrags, TEventsOnTheSlopeTakeTheBeatsOfTheirFrames) {
    const SlopeDrag cases[] = {
        // The heron: 10:00:35:12, a hit at 10:00:40:00 (beat 10.04 at 120), beat 24 onto 10:00:47:06.
        {"ritardando, 25 fps",
         code25,
         900887,
         "120",
         1,
         24,
         901181,
         {{901000, true}, {901100, false}},
         901300},
        {"accelerando, 25 fps",
         code25,
         900887,
         "120",
         1,
         24,
         901160,
         {{900950, true}, {901050, false}, {901120, true}},
         901300},
        // From beat 3, where the drag makes the region's first event, at 01:00:00:00.
        {"ritardando, 24 fps",
         code24,
         86400,
         "100",
         3,
         19,
         86700,
         {{86410, false}, {86500, true}, {86600, false}, {86650, true}},
         86800},
        {"accelerando, 24 fps",
         code24,
         86400,
         "100",
         3,
         19,
         86620,
         {{86480, true}, {86560, false}, {86610, true}},
         86800},
        // 01:00:00;00 at 29.97 drop-frame, 90 BPM, beats 5 to 29.
        {"ritardando, 29.97 DF",
         3,
         107892,
         "90",
         5,
         29,
         108500,
         {{108000, true}, {108200, false}, {108400, true}, {108480, true}},
         108700},
        {"accelerando, 29.97 DF",
         3,
         107892,
         "90",
         5,
         29,
         108400,
         {{108000, true}, {108150, false}, {108350, true}},
         108700},
    };
    for (const auto& c : cases) {
        setRate(c.code);
        atfCl.setTcRates();
        tNA.pickupEvents.clear();
        TnEventList rows{mEvent("1", c.tempo, c.mxIn, "4/4", "Mx In")};
        for (const auto& [frame, hit] : c.pictures)
            rows.push_back(pictureEvent(frame, hit, (hit ? "hit at " : "event at ") + text::integer(frame)));
        rows.push_back(pictureEvent(c.sync, true, "sync point"));
        rows.push_back(pictureEvent(c.mxOut, false, "Mx Out"));
        tNA.qsEvntsArraysArray = {rows};
        settle();
        tNA.useSmooth = true;
        tNA.showLeeway = false;
        const int syncIdx = static_cast<int>(c.pictures.size()) + 1;
        ASSERT_EQ(tNA.giveMeTempoFromDraggedBeats(0, c.startBt, c.endBt, syncIdx).status,
                  TimingNotesArrays::TempoCalcResult::Status::Committed)
            << c.name;
        // The slope the case names: its last quarter beat slower than the start for a ritardando.
        const bool ritardando = std::string(c.name).starts_with("ritardando");
        std::optional<double> lastTempo;
        for (const auto& row : tNA.qsEvntsArraysArray[0])
            if (row[tn::Description] == "tmpoBt " + text::fixed2(c.endBt - 0.25))
                lastTempo = tmap::tempoOf(row);
        ASSERT_TRUE(lastTempo) << c.name;
        EXPECT_EQ(*lastTempo < std::stod(c.tempo) - 1, ritardando) << c.name << ": " << *lastTempo;
        expectBeatsOnTheirFrames(std::string(c.name) + ", after the drag");

        const int64_t later = (c.sync + c.mxOut) / 2;
        auto& dragged = tNA.qsEvntsArraysArray[0];
        dragged.push_back(pictureEvent(later, true, "a later hit"));
        tNA.refreshTnCue(0, dragged);
        settle();
        expectBeatsOnTheirFrames(std::string(c.name) + ", after a hit added after the slope");

        const double barAfter = 1 + 4 * std::ceil((c.endBt + 1) / 4); // the downbeat after the sync point
        ASSERT_TRUE(tNA.applyMeterChange(0, barAfter, "3/4", 1)) << c.name;
        ASSERT_EQ(tNA.meterAtBt(0, barAfter), "3/4") << c.name;
        tNA.refreshTnCue(0, tNA.qsEvntsArraysArray[0]);
        expectBeatsOnTheirFrames(std::string(c.name) + ", after a 3/4 bar after the slope");

        ASSERT_EQ(tNA.setPickupBar(0, -2, 1.0), "") << c.name;
        tNA.refreshTnCue(0, tNA.qsEvntsArraysArray[0]);
        ASSERT_TRUE(tNA.pickupStartFrm(0, smftiming::subframesPerFrame)) << c.name;
        expectBeatsOnTheirFrames(std::string(c.name) + ", after a pickup bar");
    }
}

} // namespace
