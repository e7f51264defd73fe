// Smooth regions made by both routes, the Timing Notes menu's command (`smoothRegionToTempo`) and the
// timeline's Alt drag (`giveMeTempoFromDraggedBeats`), over a seeded table of generated cues. The tempo
// map is judged as a sequencer would hear it: the cue's MIDI file is built and read back, and every T
// event's cue point, timed through the file's own tempo events from its SMPTE offset, must fall within
// half a frame of the T event's frame. The region's ramp runs one way, the rows before it stay as they
// were, and every tempo stays within 4 to 999 BPM; a refused region changes nothing and says why once.
//
// TAVRINE_REGION_TABLE_REPORT=1 prints the table's figures (committed and refused regions, the worst hit,
// the tempo reached against the one typed).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <set>

#include "exports/TempoMapSmf.h"
#include "platform/TextNumbers.h"
#include "state/AtfCalcs.h"
#include "state/CueRow.h"
#include "state/FrameRate.h"
#include "state/SpottingNotesArrays.h"
#include "timingnotes/SettledCue.h"
#include "timingnotes/SmfReadBack.h"
#include "timingnotes/TempoMapRows.h"
#include "timingnotes/TempoMapTestRows.h"
#include "timingnotes/TimingNotesArrays.h"

using namespace tavrine;
using namespace tavrine::testrows;
using namespace tavrine::testsmf;

namespace {

using Status = TimingNotesArrays::TempoCalcResult::Status;

// ---- generated cues ----

TnEventRow picture(int64_t frame, bool hit, const std::string& description) {
    TnEventRow row = tEvent(frame, "", description);
    row[tn::Hit] = hit ? "1" : "0";
    return row;
}

// One route's region over one cue: its rows as every edit leaves them, and what is asked.
struct Request {
    TnEventList rows;
    double startBt = 0, endBt = 0;
    double endTempo = 0; // the menu's
    int target = 0;      // the drag's: the T event the end beat is dropped on
};

struct GeneratedCue {
    int code = code24;
    int64_t mxIn = 0;
    Request menu, drag;
};

void useCue(int code, int64_t mxIn, const TnEventList& rows) {
    sOTO.tcType = code;
    rtCl.setFrPsec();
    atfCl.setTcRates();
    CueRow cue(cue::CellCount);
    cue[cue::MxInFrames] = text::frameText(mxIn);
    cue[cue::MxInTc] = atfCl.backToSmpte(mxIn);
    cue[cue::CueId] = "1M1";
    cue[cue::EventCount] = text::integer(static_cast<int64_t>(rows.size()));
    sNA.spNtArray = {cue};
    tNA.qsEvntsArraysArray = {rows};
    tNA.pickupEvents.clear();
    tNA.qMxInTf = mxIn;
}

// `rows` with a meter at `beat` unless an M event stands there, settled.
TnEventList withMeterAt(int code, int64_t mxIn, TnEventList rows, double beat) {
    if (std::none_of(rows.begin(), rows.end(), [beat](const TnEventRow& row) {
            return tmap::isM(row) && std::fabs(tmap::beatOf(row).value_or(-1) - beat) < 0.01;
        }))
        rows.push_back(mEvent(text::shortest(beat), "", 0, "2/4", "Bar at the end"));
    useCue(code, mxIn, rows);
    settleAndCommit();
    return tNA.qsEvntsArraysArray[0];
}

double beatOfDescription(const TnEventList& rows, const std::string& description) {
    for (const auto& row : rows)
        if (row[tn::Description] == description)
            return tmap::beatOf(row).value_or(0);
    return 0;
}

// A region's length: 2 to 64 quarter beats, short ones as often as long ones; now and then off the
// quarter grid, as a typed 12.6 or a Control drag in a dotted-quarter cue (a third of a beat) ends.
double regionLength(Dice& dice, double quarters) {
    double beats = std::max(2.0, std::round(quarters)) / 4.0;
    if (dice.chance(0.06))
        beats += dice.chance(0.5) ? 0.1 : 1.0 / 3.0;
    return beats;
}

// One cue: a tempo from Mx In, picture events on random frames with Mx Out last, now and then a later
// tempo change and a meter change; a start beat on the quarter grid (mostly whole). The menu asks for a
// region of random length with an ending tempo near the start tempo, now and then one at the limits; the
// drag takes a region onto a picture event after the start, at a tempo change of 1/2 to 2. Either now and
// then has a meter standing on the beat after its end.
GeneratedCue generate(Dice& dice) {
    static const int codes[] = {code23976, code2997, 3, code25, code24, 6};
    GeneratedCue g;
    g.code = codes[dice.between(0, 5)];
    g.mxIn = dice.between(100000, 800000);
    useCue(g.code, g.mxIn, {});
    const double tempo = static_cast<double>(dice.between(5000, 20000)) / 100.0;
    const int64_t length = dice.between(150, 1500);
    TnEventList rows{mEvent("1", text::fixed2(tempo), g.mxIn, "4/4", "Mx In")};
    const int64_t pictures = dice.between(2, 7);
    for (int64_t k = 0; k < pictures; ++k) {
        const bool hit = dice.chance(0.7);
        rows.push_back(picture(g.mxIn + dice.between(10, length - 1), hit,
                               (hit ? "hit " : "event ") + text::integer(k + 1)));
    }
    rows.push_back(picture(g.mxIn + length, false, "Mx Out"));
    const double lastBeat = 1.0 + static_cast<double>(length) / rtCl.frPsec * tempo / 60.0;
    const int64_t wholeBeats = std::max<int64_t>(3, static_cast<int64_t>(lastBeat));
    const double grid = dice.chance(0.7) ? 0.0 : dice.chance(0.66) ? 0.5 : 0.25;
    const double startBt = static_cast<double>(dice.between(1, std::max<int64_t>(1, wholeBeats - 2))) + grid;
    // A later tempo change, which the region removes or clears: before the region, it would leave the T
    // events after it measured from its whole frame, as they are in any cue, region or not.
    if (dice.chance(0.4)) {
        const int64_t at = dice.between(static_cast<int64_t>(startBt) + 1, wholeBeats + 1);
        rows.push_back(mEvent(text::integer(at), text::fixed2(double(dice.between(5000, 20000)) / 100.0), 0,
                              "", "Tempo " + text::integer(at)));
    }
    if (dice.chance(0.3))
        rows.push_back(mEvent(text::integer(dice.between(2, wholeBeats)), "", 0, "3/4"));
    useCue(g.code, g.mxIn, rows);
    settleAndCommit();
    rows = tNA.qsEvntsArraysArray[0];

    g.menu.startBt = g.drag.startBt = startBt;
    g.menu.endBt = startBt + regionLength(dice, std::exp2(dice.unit() * 6.0));
    const double ratio = std::exp(std::log(0.5) + dice.unit() * std::log(4.0));
    g.menu.endTempo = std::round(tempo * ratio * 100.0) / 100.0;
    if (dice.chance(0.06))
        g.menu.endTempo = dice.chance(0.5) ? 999.0 : 4.0;
    g.menu.rows = dice.chance(0.3) ? withMeterAt(g.code, g.mxIn, rows, std::floor(g.menu.endBt) + 1) : rows;

    std::vector<int> after;
    for (size_t i = 0; i < rows.size(); ++i)
        if (tmap::isT(rows[i]) && tmap::beatOf(rows[i]).value_or(0) > startBt + 0.5)
            after.push_back(static_cast<int>(i));
    const int target = after.empty() ? static_cast<int>(rows.size()) - 1
                                     : after[static_cast<size_t>(dice.between(0, int64_t(after.size()) - 1))];
    const double reach = tmap::beatOf(rows[static_cast<size_t>(target)]).value_or(startBt + 1) - startBt;
    g.drag.endBt = startBt + regionLength(dice, reach * 4.0 * std::exp2(dice.unit() * 2.0 - 1.0));
    g.drag.rows = dice.chance(0.3) ? withMeterAt(g.code, g.mxIn, rows, std::floor(g.drag.endBt) + 1) : rows;
    g.drag.target = -1;
    for (size_t i = 0; i < g.drag.rows.size() && g.drag.target < 0; ++i)
        if (g.drag.rows[i][tn::Description] == rows[static_cast<size_t>(target)][tn::Description])
            g.drag.target = static_cast<int>(i);
    return g;
}

// ---- what a made region must be ----

struct Verdict {
    bool committed = false;
    std::vector<std::string> faults;
    double worstHit = 0; // frames between a T event and where the file plays it
    std::optional<double> reachedTempo;
    int quarters = 0;
};

void fault(Verdict& v, const std::string& text) {
    v.faults.push_back(text);
}

// Every T event's cue point, timed through the file, against its frame.
void judgeFile(Verdict& v, int64_t mxIn) {
    const auto built = tnSMF.buildCueSmf(0, false);
    if (!built.refusal.empty())
        return fault(v, "the export refused: " + built.refusal);
    const auto file = readSmf(built.bytes);
    if (!file)
        return fault(v, "the file does not read back");
    char offset[32];
    std::snprintf(offset, sizeof offset, "%02d:%02d:%02d:%02d", file->hours, file->minutes, file->seconds,
                  file->frames);
    std::string expected = atfCl.backToSmpte(mxIn);
    std::replace(expected.begin(), expected.end(), ';', ':');
    if (offset != expected || file->subframes != 0)
        return fault(v, std::string("the file starts at ") + offset + " for Mx In " + expected);
    for (const auto& row : tNA.qsEvntsArraysArray[0]) {
        if (row[tn::Type] != "T")
            continue;
        const auto point = file->cuePoints.find(row[tn::Description]);
        if (point == file->cuePoints.end()) {
            fault(v, "no cue point for " + row[tn::Description]);
            continue;
        }
        const double played = static_cast<double>(mxIn) + secondsAt(*file, point->second) * rtCl.frPsec;
        const double off = std::fabs(played - static_cast<double>(*tmap::frameOf(row)));
        v.worstHit = std::max(v.worstHit, off);
        if (!nearestACellCanHold(*file, static_cast<double>(mxIn), rtCl.frPsec, tmap::beatOf(row).value_or(0),
                                 *tmap::frameOf(row), off, 1.0, smftiming::beatFactorOf(0)))
            fault(v, row[tn::Description] + " at beat " + row[tn::Beat] + " plays " + text::fixed2(off) +
                         " frames off its frame " + row[tn::Frames]);
    }
}

// The start event's tempo and the quarter beats' run one way, from the start beat to the end beat.
void judgeRamp(Verdict& v, const Request& r) {
    std::vector<std::pair<double, double>> ramp;
    for (const auto& row : tNA.qsEvntsArraysArray[0]) {
        const auto beat = tmap::isM(row) ? tmap::beatOf(row) : std::nullopt;
        const auto tempo = tmap::tempoOf(row);
        if (beat && tempo && *beat > r.startBt - 0.001 && *beat < r.endBt - 0.001)
            ramp.push_back({*beat, *tempo});
    }
    std::sort(ramp.begin(), ramp.end());
    v.quarters = static_cast<int>(ramp.size());
    if (ramp.size() < 2)
        return fault(v, "the region holds " + text::integer(int64_t(ramp.size())) + " tempos");
    v.reachedTempo = ramp.back().second;
    bool up = true, down = true;
    for (size_t k = 1; k < ramp.size(); ++k) {
        up = up && ramp[k].second >= ramp[k - 1].second;
        down = down && ramp[k].second <= ramp[k - 1].second;
    }
    if (!up && !down)
        fault(v, "the ramp turns back");
}

// Rows before the start beat, compared in order.
TnEventList rowsBefore(const TnEventList& rows, double startBt) {
    TnEventList before;
    for (const auto& row : rows)
        if (const auto beat = tmap::beatOf(row); beat && *beat < startBt - 0.01)
            before.push_back(row);
    return before;
}

void judgeCommitted(Verdict& v, int64_t mxIn, const Request& r) {
    const auto& rows = tNA.qsEvntsArraysArray[0];
    if (rowsBefore(rows, r.startBt) != rowsBefore(r.rows, r.startBt))
        fault(v, "a row before the region changed");
    for (const auto& row : rows)
        if (const auto tempo = tmap::tempoOf(row); tempo && !(*tempo >= 4.0 && *tempo <= 999.0))
            fault(v, "the tempo " + row[tn::Tempo] + " at beat " + row[tn::Beat] + " is outside 4-999");
    if (sNA.spNtArray[0][cue::EventCount] != text::integer(static_cast<int64_t>(rows.size())))
        fault(v, "the cue list counts " + sNA.spNtArray[0][cue::EventCount] + " events");
    judgeRamp(v, r);
    judgeFile(v, mxIn);
}

Verdict judge(const TimingNotesArrays::TempoCalcResult& result, const RegionAlerts& alerts, int64_t mxIn,
              const Request& r) {
    const TnEventList& before = r.rows;
    Verdict v;
    v.committed = result.status == Status::Committed;
    if (!v.committed) {
        if (result.status != Status::Refused)
            fault(v, "neither committed nor refused");
        if (alerts.texts != std::vector<std::string>{result.refusal})
            fault(v, "a refusal is not one alert with its text");
        if (tNA.qsEvntsArraysArray[0] != before)
            fault(v, "a refusal changed the rows");
        if (sNA.spNtArray[0][cue::EventCount] != text::integer(static_cast<int64_t>(before.size())))
            fault(v, "a refusal changed the count of events");
        return v;
    }
    if (!alerts.texts.empty())
        fault(v, "a committed region alerted: " + alerts.texts.front());
    judgeCommitted(v, mxIn, r);
    return v;
}

enum class Route { Menu, Drag };

const Request& requestOf(Route route, const GeneratedCue& g) {
    return route == Route::Menu ? g.menu : g.drag;
}

Verdict makeRegion(Route route, const GeneratedCue& g, RegionAlerts& alerts) {
    const Request& r = requestOf(route, g);
    useCue(g.code, g.mxIn, r.rows);
    alerts.texts.clear();
    if (route == Route::Menu)
        return judge(tNA.smoothRegionToTempo(0, r.startBt, r.endBt, r.endTempo), alerts, g.mxIn, r);
    tNA.useSmooth = true;
    tNA.showLeeway = false;
    return judge(tNA.giveMeTempoFromDraggedBeats(0, r.startBt, r.endBt, r.target), alerts, g.mxIn, r);
}

std::vector<GeneratedCue> generatedTable(size_t count) {
    Dice dice(0x5e1f0064);
    std::vector<GeneratedCue> table;
    while (table.size() < count)
        table.push_back(generate(dice));
    return table;
}

class SmoothRegionTable : public TempoMapTest {
protected:
    void SetUp() override {
        TempoMapTest::SetUp();
        sOTO.prdctnInfo = "AB";
        tNA.tnDelegate = &alerts;
    }
    void TearDown() override { tNA.tnDelegate = nullptr; }
    RegionAlerts alerts;
};

std::string describe(Route route, size_t index, const GeneratedCue& g) {
    const Request& r = requestOf(route, g);
    return std::string(route == Route::Menu ? "menu" : "drag") + " case " + text::integer(int64_t(index)) +
           ": rate " + text::integer(g.code) + ", Mx In " + text::integer(g.mxIn) + ", beats " +
           text::shortest(r.startBt) + " to " + text::shortest(r.endBt) + ", " +
           (route == Route::Menu ? "ending at " + text::fixed2(r.endTempo) + " BPM"
                                 : "onto row " + text::integer(r.target));
}

struct Figures {
    int committed = 0, refused = 0, wrong = 0;
    double worst = 0;
    std::map<std::string, int> refusals;
    std::vector<double> tempoMiss;
    std::map<std::string, std::vector<double>> tempoMissByLength;
};

double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t m = values.size() / 2;
    return values.size() % 2 ? values[m] : (values[m - 1] + values[m]) / 2;
}

void print(const char* route, const Figures& f) {
    std::printf("%s: %d committed, %d refused, %d committed with a fault, worst T event %.2f frames\n", route,
                f.committed, f.refused, f.wrong, f.worst);
    for (const auto& [text, count] : f.refusals)
        std::printf("  refused %d: %s\n", count, text.c_str());
    if (!f.tempoMiss.empty()) {
        std::printf("  tempo reached against typed: median %.2f, max %.2f BPM\n", median(f.tempoMiss),
                    *std::max_element(f.tempoMiss.begin(), f.tempoMiss.end()));
        for (const auto& [length, misses] : f.tempoMissByLength)
            std::printf("    %s quarter beats: %zu regions, median %.2f, max %.2f BPM\n", length.c_str(),
                        misses.size(), median(misses), *std::max_element(misses.begin(), misses.end()));
    }
}

std::string lengthBand(double quarters) {
    if (quarters < 4)
        return "2-3";
    if (quarters < 8)
        return "4-7";
    if (quarters < 32)
        return "8-31";
    return "32-64";
}

// 29.97 fps, 138 BPM from beat 1, picture events 80, 96, 147, 207 and 217 frames in (Mx Out last), and a
// region from beat 1 to beat 17 ending at 257 BPM: beat 17 lands 160 frames in, so the hit at 207 frames
// and Mx Out lie after the region, though the beats they had before it (16.89 and 17.65) lie inside it
// and after its last quarter beat. They take the beats of their frames, and keep them through the passes
// of any later edit.
TEST_F(SmoothRegionTable, HitsThatTheRegionPassesTakeTheBeatsOfTheirFrames) {
    GeneratedCue g;
    g.code = code2997;
    g.mxIn = 108000;
    TnEventList rows{mEvent("1", "138", g.mxIn, "4/4", "Mx In")};
    for (int64_t at : {80, 96, 147, 207})
        rows.push_back(picture(g.mxIn + at, true, "hit at " + text::integer(at)));
    rows.push_back(picture(g.mxIn + 217, false, "Mx Out"));
    useCue(g.code, g.mxIn, rows);
    settleAndCommit();
    g.menu = {tNA.qsEvntsArraysArray[0], 1, 17, 257, 0};
    ASSERT_EQ(beatOfDescription(g.menu.rows, "hit at 207"), 16.89);
    ASSERT_EQ(beatOfDescription(g.menu.rows, "Mx Out"), 17.65);

    const Verdict made = makeRegion(Route::Menu, g, alerts);
    ASSERT_TRUE(made.committed) << (alerts.texts.empty() ? "" : alerts.texts.front());
    for (const auto& text : made.faults)
        ADD_FAILURE() << text;
    const auto& after = tNA.qsEvntsArraysArray[0];
    std::optional<int64_t> endFrame;
    for (const auto& row : after)
        if (tmap::isM(row) && row[tn::Beat] == "17.00")
            endFrame = tmap::frameOf(row);
    EXPECT_EQ(endFrame, g.mxIn + 160) << "beat 17, where the region ends";
    EXPECT_GT(beatOfDescription(after, "hit at 207"), 17.0);
    EXPECT_GT(beatOfDescription(after, "Mx Out"), beatOfDescription(after, "hit at 207"));

    const TnEventList made1 = after;
    settleAndCommit();
    EXPECT_EQ(tNA.qsEvntsArraysArray[0], made1) << "the passes of a later edit";
}

// 24 fps, 109 BPM from beat 1; a region from beat 1 to beat 1.5 dragged onto the hit 13 frames in. Its
// ending tempo goes on an M event at beat 2, on the whole frame nearest where beat 2 falls, and Mx Out 52
// frames in was measured from that frame: at beat 2.52 it played 0.56 frame early. It takes the beat at
// which the file plays its frame.
TEST_F(SmoothRegionTable, AHitAfterAShortRegionPlaysOnItsFrame) {
    GeneratedCue g;
    g.code = code24;
    g.mxIn = 1000;
    useCue(g.code, g.mxIn,
           {mEvent("1", "109", g.mxIn, "4/4", "Mx In"), picture(g.mxIn + 13, true, "Hit"),
            picture(g.mxIn + 52, false, "Mx Out")});
    settleAndCommit();
    g.drag = {tNA.qsEvntsArraysArray[0], 1, 1.5, 0, 1};
    const Verdict made = makeRegion(Route::Drag, g, alerts);
    ASSERT_TRUE(made.committed) << (alerts.texts.empty() ? "" : alerts.texts.front());
    for (const auto& text : made.faults)
        ADD_FAILURE() << text;
}

// 24 fps, 120 BPM from beat 1; two hits on one frame 96 frames in (beat 9) and Mx Out at 150. A region
// from beat 1 to beat 6 dragged onto the first hit ends on their frame, so both take beat 6: the second
// hit, standing last on that frame, was once taken for the event the region ends on, and got back the
// beat 9 it had before the region, 79 frames off its frame in the file.
TEST_F(SmoothRegionTable, TwoHitsOnTheEndFrameBothTakeTheEndBeat) {
    GeneratedCue g;
    g.code = code24;
    g.mxIn = 1000;
    useCue(g.code, g.mxIn,
           {mEvent("1", "120", g.mxIn, "4/4", "Mx In"), picture(g.mxIn + 96, true, "Hit A"),
            picture(g.mxIn + 96, true, "Hit B"), picture(g.mxIn + 150, false, "Mx Out")});
    settleAndCommit();
    g.drag = {tNA.qsEvntsArraysArray[0], 1, 6, 0, 1};
    ASSERT_EQ(g.drag.rows[1][tn::Description], "Hit A");
    const Verdict made = makeRegion(Route::Drag, g, alerts);
    ASSERT_TRUE(made.committed) << (alerts.texts.empty() ? "" : alerts.texts.front());
    for (const auto& text : made.faults)
        ADD_FAILURE() << text;
    const auto& after = tNA.qsEvntsArraysArray[0];
    EXPECT_EQ(beatOfDescription(after, "Hit A"), 6.0);
    EXPECT_EQ(beatOfDescription(after, "Hit B"), 6.0);
    EXPECT_GT(beatOfDescription(after, "Mx Out"), 6.0);
}

// 29.97 DF, 79.41 BPM from beat 1; a region from beat 2 to beat 7 dragged onto the hit 233 frames in, so
// it slows to about 29 BPM, where a hundredth of a beat is over half a frame. The event 459 frames in lies
// after the region, where the file plays beat 10.675: 10.67, the nearer in beats, is the third 10.667 in
// the file and played it 0.51 frame early; 10.68 plays it 0.32 frame late.
TEST_F(SmoothRegionTable, AHitAfterASlowRegionTakesTheWrittenBeatNearestItsFrame) {
    GeneratedCue g;
    g.code = rate::Fps2997Df;
    g.mxIn = 729084;
    TnEventList rows{mEvent("1", "79.41", g.mxIn, "4/4", "Mx In")};
    for (int64_t at : {42, 205, 232, 233})
        rows.push_back(picture(g.mxIn + at, true, "hit at " + text::integer(at)));
    rows.push_back(picture(g.mxIn + 459, false, "event at 459"));
    rows.push_back(picture(g.mxIn + 475, false, "Mx Out"));
    useCue(g.code, g.mxIn, rows);
    settleAndCommit();
    g.drag = {tNA.qsEvntsArraysArray[0], 2, 7, 0, 4};
    ASSERT_EQ(g.drag.rows[4][tn::Description], "hit at 233");
    const Verdict made = makeRegion(Route::Drag, g, alerts);
    ASSERT_TRUE(made.committed) << (alerts.texts.empty() ? "" : alerts.texts.front());
    for (const auto& text : made.faults)
        ADD_FAILURE() << text;
    EXPECT_EQ(beatOfDescription(tNA.qsEvntsArraysArray[0], "event at 459"), 10.68);
}

// The generated table: 240 cues, each given its region by the menu command and by the drag.
TEST_F(SmoothRegionTable, EveryHitPlaysOnItsFrameByBothRoutes) {
    const bool report = std::getenv("TAVRINE_REGION_TABLE_REPORT") != nullptr;
    const auto table = generatedTable(240);
    Figures figures[2];
    for (size_t index = 0; index < table.size(); ++index) {
        const GeneratedCue& g = table[index];
        for (Route route : {Route::Menu, Route::Drag}) {
            const std::string what = describe(route, index, g);
            const Verdict v = makeRegion(route, g, alerts);
            Figures& f = figures[route == Route::Menu ? 0 : 1];
            if (!v.committed) {
                ++f.refused;
                ++f.refusals[alerts.texts.empty() ? "(no alert)" : alerts.texts.front().substr(0, 60)];
            } else {
                ++f.committed;
                f.worst = std::max(f.worst, v.worstHit);
                f.wrong += !v.faults.empty();
                if (route == Route::Menu && v.reachedTempo) {
                    const double miss = std::fabs(*v.reachedTempo - g.menu.endTempo);
                    f.tempoMiss.push_back(miss);
                    f.tempoMissByLength[lengthBand((g.menu.endBt - g.menu.startBt) * 4)].push_back(miss);
                }
            }
            if (!report)
                for (const auto& text : v.faults)
                    ADD_FAILURE() << what << ": " << text;
            else if (!v.faults.empty())
                std::printf("%s: %s\n", what.c_str(), v.faults.front().c_str());
        }
    }
    if (report) {
        print("menu", figures[0]);
        print("drag", figures[1]);
    }
    // The table reaches what it is for: most regions are made, and each route refuses some.
    EXPECT_GE(figures[0].committed, 150);
    EXPECT_GE(figures[1].committed, 100);
    EXPECT_GE(figures[0].refused, 10);
    EXPECT_GE(figures[1].refused, 10);
}

} // namespace
