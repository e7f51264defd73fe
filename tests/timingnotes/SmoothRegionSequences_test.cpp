// Sequences of smooth regions, one after the other, in cues with tempo and meter changes of the user's own
// around them, made by both routes: the Timing Notes menu's command (`smoothRegionToTempo`) and the
// timeline's Alt drag (`giveMeTempoFromDraggedBeats`) onto the hit where the command's region lands.
// After every region the cue is judged as a sequencer hears it, through its MIDI file read back: every T
// event and every M event with a beat lies within half a frame of where the file plays it; the rows stand
// in frame and beat order; each ramp runs one way from the tempo in force at its start, toward the tempo
// typed, with a tempo on every quarter beat; a user's tempo that the region leaves keeps its value; the
// rows before the first region stay as they were; a refused region changes nothing and says why once.
//
// A cue is written `CODE MXIN TEMPO METER [dotted] [BEAT:TEMPO:METER ...] | HITS | REGIONS`: the frame-rate
// code, the Mx In frame, the tempo and meter at beat 1 (counted in dotted quarters after `dotted`), the
// user's M events (a tempo or a meter may be empty), the T events' frames with Mx Out last, and the regions
// in order, `m:START:END:TEMPO` by the menu's command and `d:START:END:TEMPO` by the drag.
//
// TAVRINE_REGION_SEQUENCES=N runs N generated cues instead of the table's count and prints its figures
// instead of each fault; the table fails all the same when it found one.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

#include "exports/TempoMapSmf.h"
#include "platform/TextNumbers.h"
#include "state/AtfCalcs.h"
#include "state/CueRow.h"
#include "state/SpottingNotesArrays.h"
#include "timingnotes/CueNotation.h"
#include "timingnotes/RowOrder.h"
#include "timingnotes/SettledCue.h"
#include "timingnotes/SmfReadBack.h"
#include "timingnotes/SmoothRegionParts.h"
#include "timingnotes/TempoMapRows.h"
#include "timingnotes/TempoMapSmfTiming.h"
#include "timingnotes/TempoMapTestRows.h"
#include "timingnotes/TimingNotesArrays.h"
#include "timingnotes/TnStoreCells.h"

using namespace tavrine;
using namespace tavrine::testrows;
using namespace tavrine::testsmf;
using namespace tavrine::testrows::notation;

namespace {
namespace regionsequences {

using Status = TimingNotesArrays::TempoCalcResult::Status;

constexpr double halfFrame = 0.5;
constexpr double sameTempo = 0.005; // two tempos written alike in two decimals

// ---- what the rows must be after a region ----

struct Verdict {
    bool committed = false;
    std::vector<std::string> faults;
    double worst = 0; // frames between a row and where the file plays it
    std::optional<double> missedTempo;
    std::string refusal;
};

void fault(Verdict& v, const std::string& text) {
    v.faults.push_back(text);
}

bool isUserM(const TnEventRow& row) {
    return tmap::isM(row) && !tmap::isGeneratedBeat(row) && row[tn::Description] != "Mx In";
}

// The tempo in force just before `beat`: the tempo of the M event with the greatest beat before it; at
// the cue's first beat, its own.
std::optional<double> tempoInForce(const TnEventList& rows, double beat) {
    std::optional<double> found, at;
    for (const auto& row : rows) {
        const auto b = tmap::isM(row) ? tmap::beatOf(row) : std::nullopt;
        const auto t = b ? tmap::tempoOf(row) : std::nullopt;
        if (t && *b < beat - 0.005 && (!at || *b >= *at)) {
            at = b;
            found = t;
        }
    }
    return found ? found : tmap::tempoOf(rows.front());
}

// Every T event's cue point and every M event's beat, timed through the file, against the row's frame.
void judgeFile(Verdict& v, const Cue& cue) {
    const auto built = tnSMF.buildCueSmf(0, false);
    if (!built.refusal.empty())
        return fault(v, "the export refused: " + built.refusal);
    const auto file = readSmf(built.bytes);
    if (!file)
        return fault(v, "the file does not read back");
    // The file's own count of beats: a beat spans 1,440 ticks in dotted quarters, and the Mx In's marker
    // stands on the Mx In's beat.
    const double factor = cue.triplet ? 1.5 : 1.0;
    const auto& first = tNA.qsEvntsArraysArray[0].front();
    const auto base =
        baseBeatFromFile(*file, first[tn::Description], tmap::beatOf(first).value_or(1.0), factor);
    if (!base)
        return fault(v, "the file has no marker for " + first[tn::Description]);
    for (const auto& row : tNA.qsEvntsArraysArray[0]) {
        std::optional<int64_t> tick;
        if (tmap::isT(row)) {
            const auto point = file->cuePoints.find(row[tn::Description]);
            if (point == file->cuePoints.end()) {
                fault(v, "no cue point for " + row[tn::Description]);
                continue;
            }
            tick = point->second;
        } else if (const auto beat = tmap::beatOf(row)) {
            tick = tickOfWrittenBeat(*file, *beat, *base, factor);
        }
        if (!tick)
            continue;
        const double played =
            static_cast<double>(cue.mxIn) + secondsAt(*file, static_cast<double>(*tick)) * rtCl.frPsec;
        const double off = std::fabs(played - static_cast<double>(*tmap::frameOf(row)));
        v.worst = std::max(v.worst, off);
        const bool best = tmap::isT(row) && nearestACellCanHold(*file, static_cast<double>(cue.mxIn),
                                                                rtCl.frPsec, tmap::beatOf(row).value_or(0),
                                                                *tmap::frameOf(row), off, *base, factor);
        if (off > halfFrame && !best)
            fault(v, row[tn::Type] + " " + row[tn::Description] + " at beat " + row[tn::Beat] + " plays " +
                         text::fixed2(off) + " frames off its frame " + row[tn::Frames]);
    }
}

// Frames ascend down the list, and a later frame never has an earlier beat.
void judgeOrder(Verdict& v) {
    for (const auto& text : rowOrderFaults(tNA.qsEvntsArraysArray[0]))
        fault(v, text);
}

// The quarter beats from the start beat to the end beat each hold a tempo, and the tempos run one way
// from the tempo in force at the start: toward the tempo typed, which the menu's region reaches.
void judgeRamp(Verdict& v, const Region& r, double inForce) {
    std::vector<double> ramp;
    const auto& rows = tNA.qsEvntsArraysArray[0];
    for (double b = r.start; b < r.end - 0.01; b += 0.25) {
        std::optional<double> tempo;
        for (const auto& row : rows)
            if (const auto beat = tmap::isM(row) ? tmap::beatOf(row) : std::nullopt;
                beat && std::fabs(*beat - b) < 0.005)
                tempo = tmap::tempoOf(row);
        if (!tempo)
            return fault(v, "the quarter beat " + text::fixed2(b) + " has no tempo");
        ramp.push_back(*tempo);
    }
    if (std::fabs(ramp.front() - inForce) > sameTempo)
        fault(v, "the ramp starts at " + text::fixed2(ramp.front()) + " where " + text::fixed2(inForce) +
                     " is in force");
    const double way = r.route == Route::Menu ? r.tempo - inForce : ramp.back() - ramp.front();
    for (size_t k = 1; k < ramp.size(); ++k) {
        const double step = ramp[k] - ramp[k - 1];
        if ((way > 0 && step < -sameTempo) || (way < 0 && step > sameTempo) ||
            (std::fabs(way) < sameTempo && std::fabs(step) > sameTempo))
            return fault(v, "the ramp runs from " + text::fixed2(ramp[k - 1]) + " to " +
                                text::fixed2(ramp[k]) + " on its way from " + text::fixed2(inForce) + " to " +
                                text::fixed2(ramp.back()));
    }
    if (r.route == Route::Menu) {
        v.missedTempo = std::fabs(ramp.back() - r.tempo);
        if (*v.missedTempo > sameTempo * 2)
            fault(v, "the ramp reaches " + text::fixed2(ramp.back()) + " where " + text::fixed2(r.tempo) +
                         " was typed");
    }
}

// A user's M event that still has a tempo, outside the region and off its ending beat, has its own.
void judgeUserTempos(Verdict& v, const TnEventList& before, const Region& r) {
    const double ending = smooth::endingBeat(r.start, r.end, r.end).beat;
    for (const auto& old : before) {
        const auto beat = isUserM(old) ? tmap::beatOf(old) : std::nullopt;
        if (!beat || old[tn::Tempo].empty() || std::fabs(*beat - ending) < 0.005 ||
            (*beat > r.start - 0.005 && *beat < r.end + 0.005))
            continue;
        for (const auto& row : tNA.qsEvntsArraysArray[0])
            if (isUserM(row) && tmap::beatOf(row) == beat && !row[tn::Tempo].empty() &&
                row[tn::Tempo] != old[tn::Tempo])
                fault(v, "the user's tempo " + old[tn::Tempo] + " at beat " + old[tn::Beat] + " became " +
                             row[tn::Tempo]);
    }
}

bool isLockedM(const TnEventRow& row) {
    return tmap::isM(row) && TimingNotesArrays::isTempoLocked(row[tn::Description]);
}

// The region replaces every tempo change after it up to the next locked tempo: no quarter beat of an
// earlier region stays between its end beat and there, the M event at its ending beat carries its last
// quarter beat's tempo (unless locked), and no M event after that ending carries a tempo of its own. The
// ending row is left out only where the file plays its beat at or after Mx Out, where no M event stays.
void judgeEnding(Verdict& v, const Region& r) {
    const auto& rows = tNA.qsEvntsArraysArray[0];
    const double ending = smooth::endingBeat(r.start, r.end, r.end).beat;
    double nextLock = INFINITY;
    std::optional<double> lastQuarter;
    std::optional<int64_t> out;
    for (const auto& row : rows) {
        const auto beat = tmap::isM(row) ? tmap::beatOf(row) : std::nullopt;
        if (beat && isLockedM(row) && *beat > r.end + 0.005)
            nextLock = std::min(nextLock, *beat);
        if (beat && std::fabs(*beat - (r.end - 0.25)) < 0.005)
            lastQuarter = tmap::tempoOf(row);
        if (tmap::isT(row))
            out = std::max(out.value_or(0), tmap::frameOf(row).value_or(0));
    }
    bool found = false;
    for (const auto& row : rows) {
        const auto beat = tmap::isM(row) ? tmap::beatOf(row) : std::nullopt;
        if (!beat || *beat < r.end - 0.005 || *beat > nextLock - 0.005)
            continue;
        const auto tempo = tmap::tempoOf(row);
        if (std::fabs(*beat - ending) < 0.005) {
            found = true;
            if (!isLockedM(row) && (!tempo || !lastQuarter || std::fabs(*tempo - *lastQuarter) > sameTempo))
                fault(v, "the ending beat " + row[tn::Beat] + " carries the tempo '" + row[tn::Tempo] +
                             "' where the last quarter beat has " + text::fixed2(lastQuarter.value_or(0)));
        } else if (*beat > r.end + 0.005 && *beat < ending && tmap::isGeneratedBeat(row)) {
            fault(v, "a quarter beat of an earlier region stays at beat " + row[tn::Beat]);
        } else if (*beat > ending && tempo) {
            fault(v, "the tempo " + row[tn::Tempo] + " at beat " + row[tn::Beat] + " after the ending stays");
        }
    }
    const auto played = smftiming::TempoReplay(0).frameOfFractionalBeat(ending);
    if (!found && ending < nextLock - 0.005 && played && out &&
        *played < static_cast<double>(*out) - halfFrame) {
        std::string dump;
        for (const auto& row : rows)
            dump += "\n  " + row[tn::Type] + " " + row[tn::Frames] + " " + row[tn::Beat] + " " +
                    row[tn::Tempo] + " " + row[tn::Description];
        fault(v, "no M event at the ending beat " + text::fixed2(ending) + dump);
    }
}

TnEventList rowsBefore(const TnEventList& rows, double beat) {
    TnEventList before;
    for (const auto& row : rows)
        if (const auto b = tmap::beatOf(row); b && *b < beat - 0.01)
            before.push_back(row);
    return before;
}

void judgeCommitted(Verdict& v, const Cue& cue, const TnEventList& before, const Region& r, double inForce) {
    const auto& rows = tNA.qsEvntsArraysArray[0];
    double first = cue.regions.front().start;
    for (const auto& region : cue.regions)
        first = std::min(first, region.start);
    if (rowsBefore(rows, first) != rowsBefore(cue.rows, first))
        fault(v, "a row before the earliest region changed");
    for (const auto& row : rows)
        if (const auto tempo = tmap::tempoOf(row); tempo && !(*tempo >= 4.0 && *tempo <= 999.0))
            fault(v, "the tempo " + row[tn::Tempo] + " at beat " + row[tn::Beat] + " is outside 4-999");
    if (sNA.spNtArray[0][cue::EventCount] != text::integer(static_cast<int64_t>(rows.size())))
        fault(v, "the cue list counts " + sNA.spNtArray[0][cue::EventCount] + " events");
    judgeFile(v, cue);
    judgeOrder(v);
    judgeRamp(v, r, inForce);
    judgeUserTempos(v, before, r);
    judgeEnding(v, r);
}

// The drag's target: the T event at the frame where the menu's region lands, made a hit of its own when
// the picture has none there. Absent when the menu's region lands nowhere.
std::optional<int> dragTarget(const Cue& cue, const Region& r, double inForce, int number) {
    // The start beat where the file plays it, and the steps from the tempo in force to the one typed.
    const auto anchor = smftiming::TempoReplay(0).frameOfFractionalBeat(r.start);
    const double n = std::round((r.end - r.start) * 4.0);
    const double micros = n * (15e6 / inForce + 15e6 / r.tempo) / 2.0;
    const std::optional<int64_t> landing =
        anchor ? std::optional<int64_t>(std::llround(*anchor + micros / 1e6 * rtCl.frPsec)) : std::nullopt;
    auto& rows = tNA.qsEvntsArraysArray[0];
    std::optional<int64_t> out;
    for (const auto& row : rows)
        if (tmap::isT(row))
            out = std::max(out.value_or(0), tmap::frameOf(row).value_or(0));
    if (!landing || !out || *landing >= *out)
        return std::nullopt;
    if (std::none_of(rows.begin(), rows.end(), [&](const TnEventRow& row) {
            return tmap::isT(row) && tmap::frameOf(row) == landing;
        })) {
        // Added as the event sheet adds a hit: at its frame, its beat then given by the passes.
        rows.push_back(pictureEvent(*landing, true, "landing " + text::integer(number)));
        tnstore::sortRowsByFrame(rows, 1);
        settleAndCommit();
        sNA.spNtArray[0][cue::EventCount] =
            text::integer(static_cast<int64_t>(tNA.qsEvntsArraysArray[0].size()));
    }
    const auto& now = tNA.qsEvntsArraysArray[0];
    for (size_t i = 0; i < now.size(); ++i)
        if (tmap::isT(now[i]) && tmap::frameOf(now[i]) == landing)
            return static_cast<int>(i);
    return std::nullopt;
}

// The region made on the cue as it stands, and judged.
Verdict makeRegion(const Cue& cue, Region r, int number, RegionAlerts& alerts) {
    Verdict v;
    const double inForce = tempoInForce(tNA.qsEvntsArraysArray[0], r.start).value_or(120.0);
    if (r.tempo == 0)
        r.tempo = inForce;
    std::optional<int> target;
    if (r.route == Route::Drag && !(target = dragTarget(cue, r, inForce, number))) {
        v.refusal = "(no hit to drag onto: the menu's region lands at or after Mx Out)";
        return v;
    }
    const TnEventList before = tNA.qsEvntsArraysArray[0];
    alerts.texts.clear();
    TimingNotesArrays::TempoCalcResult result;
    if (r.route == Route::Menu) {
        result = tNA.smoothRegionToTempo(0, r.start, r.end, r.tempo);
    } else {
        tNA.useSmooth = true;
        tNA.showLeeway = false;
        result = tNA.giveMeTempoFromDraggedBeats(0, r.start, r.end, *target);
    }
    v.committed = result.status == Status::Committed;
    if (!v.committed) {
        v.refusal = result.refusal;
        if (alerts.texts != std::vector<std::string>{result.refusal})
            fault(v, "a refusal is not one alert with its text");
        if (tNA.qsEvntsArraysArray[0] != before)
            fault(v, "a refusal changed the rows");
        if (result.refusal.find("eeway") != std::string::npos)
            fault(v, "a refusal without a leeway speaks of one: " + result.refusal);
        if (r.route == Route::Menu && (result.refusal.find("selection") != std::string::npos ||
                                       result.refusal.find("lie inside") != std::string::npos))
            fault(v, "the menu's refusal speaks of what no one chose: " + result.refusal);
        return v;
    }
    if (!alerts.texts.empty())
        fault(v, "a committed region alerted: " + alerts.texts.front());
    judgeCommitted(v, cue, before, r, inForce);
    // The drag lands its end beat on the hit it was dropped on.
    if (target)
        for (const auto& row : tNA.qsEvntsArraysArray[0])
            if (tmap::isT(row) &&
                row[tn::Description] == before[static_cast<size_t>(*target)][tn::Description] &&
                row[tn::Beat] != text::fixed2(r.end))
                fault(v, "the hit dropped on reads " + row[tn::Beat] + " where the region ends at " +
                             text::fixed2(r.end));
    return v;
}

std::string describe(const Region& r) {
    return std::string(r.route == Route::Menu ? "m:" : "d:") + text::shortest(r.start) + ":" +
           text::shortest(r.end) + ":" + text::fixed2(r.tempo);
}

// The cue as the header writes it, its regions by `route`.
std::string cueText(const Cue& cue, Route route) {
    std::string head = text::integer(cue.code) + " " + text::integer(cue.mxIn);
    std::string users, frames, regions;
    for (const auto& row : cue.rows) {
        if (row[tn::Description] == "Mx In")
            head += " " + row[tn::Tempo] + " " + row[tn::Meter] + (cue.triplet ? " dotted" : "");
        else if (tmap::isM(row))
            users += " " + row[tn::Beat] + ":" + row[tn::Tempo] + ":" + row[tn::Meter];
        else
            frames += " " + row[tn::Frames];
    }
    for (Region r : cue.regions) {
        r.route = route;
        regions += " " + describe(r);
    }
    return head + users + " |" + frames + " |" + regions;
}

// Every region of the cue in turn, by `route` where one is given, else by the route each names.
std::vector<Verdict> makeRegions(const Cue& cue, std::optional<Route> route, RegionAlerts& alerts,
                                 const std::string& what, bool quiet = false) {
    useCue(cue, cue.rows);
    std::vector<Verdict> verdicts;
    int number = 0;
    for (Region r : cue.regions) {
        if (route)
            r.route = *route;
        verdicts.push_back(makeRegion(cue, r, ++number, alerts));
        if (!quiet)
            for (const auto& text : verdicts.back().faults)
                ADD_FAILURE() << what << ", after " << describe(r) << ": " << text;
    }
    return verdicts;
}

class SmoothRegionSequences : public TempoMapTest {
protected:
    void SetUp() override {
        TempoMapTest::SetUp();
        sOTO.prdctnInfo = "AB";
        tNA.tnDelegate = &alerts;
    }
    void TearDown() override { tNA.tnDelegate = nullptr; }
    RegionAlerts alerts;
};

// Fixed cues, each by both routes: a user's tempo between a region's end and the next whole
// beat, a region that starts where another ended, a start row timed from its stored frame, a ramp that
// turned back, and the fast tempos, where the last quarter beat lost its tempo and a short region ran the
// other way from the tempo typed; a user's M event at a third of a beat just before a region's start,
// whose nearest quarter beat is the start; a region from the beat after another region's last quarter beat,
// whose start row the menu inserts; a region from the end of one at 999 BPM, where the landing frame is
// the start's and the map gives it the start's beat; a region that starts inside an earlier one and ends
// before it does, whose ending must replace the earlier ramp's rows between, and the hit it lands on, which
// must read its end beat. A cue whose regions name both routes runs as named too.
TEST_F(SmoothRegionSequences, FixedCuesPlayEveryRowOnItsFrame) {
    const char* cues[] = {
        "5 1000 120 4/4 9.5:100: | 1130 1300 1500 | m:5:9.25:90 m:9.5:12:120",
        "3 74141 86.1 3/4 8.5:89: | 74861 | m:2:8.25:51.44",
        "2 80041 145.05 4/4 5.75:116: | 80434 | m:4:5.5:99.22",
        "2 1000 60 4/4 | 1165 1303 4000 | m:3.5:6:43 m:6:10:51.8",
        "4 43711 141 4/4 | 44031 | m:5.5:8:83.6 m:8.25:10.25:85.82",
        "4 112610 63.99 3/4 4.33:50: | 113797 | m:2.25:4.25:73 m:4.75:6.75:37.9 m:6.75:8.75:36",
        "5 63991 102.96 5/4 | 64779 | m:5.25:11.25:58",
        "2 59358 139 3/4 | 59747 | m:2.5:6.5:88 m:6.5:7:171 m:7:13:132.84",
        "5 108164 130 4/4 | 108721 | m:7.5:13:106.5 m:13:16:79",
        "5 1000 808.5 4/4 | 1200 1300 | m:9.25:25.25:990",
        "2 62663 951.5 4/4 | 62868 | m:3.25:27.25:990",
        "4 103180 831.5 4/4 | 103409 | m:7.25:11.25:850",
        "4 102530 999 6/8 | 102688 | m:3.5:4:999",
        "6 117504 880 6/8 | 117507 117560 117591 117605 | m:2.25:3.25:999",
        "4 1000 120 4/4 | 1200 | m:2:4:850",
        "4 1000 120 4/4 | 1200 | m:2:4:999",
        "4 1000 120 4/4 5.67:: | 1300 | m:5.75:8:90",
        "2 1000 150 6/8 dotted 5.67:: | 1300 | m:5.75:8:250",
        "1 585645 72.93 6/8 dotted 17.75:50.38: | 585681 585852 586158 586324 586566 587747 588121 | "
        "m:2.5:8:999 "
        "m:8:12.25:43.93 m:12.5:14.25:999 m:14.25:17.5:55.2",
        "6 379372 180.55 5/4 13.75:282.82: 19.75:: 32.33:272.97: | 379422 379481 379602 379620 379644 379727 "
        "| "
        "m:2.25:5.5:162.56 m:8.5:13.5:269.03 m:15:17:999 m:17:19.25:113.31",
        "2 138263 155.07 6/8 dotted 8.00:167.56: 12.67:136.36: 19.33:155.49: | 138990 139721 139767 140163 "
        "140287 "
        "140654 | m:1:6:273.12 m:6:7.75:297.63 m:9.75:12.5:999 m:12.75:16:252.65",
        "5 1000 120 4/4 | 1073 1200 1400 3000 | m:2:10:240 m:5.5:7.5:100",
        "3 17823 173.11 5/4 | 17942 18577 | m:3.75:15.75:108.27 d:5.5:9.25:66.24",
        "1 71101 103.82 3/4 | 71407 79499 | m:5.75:21.75:76 m:17:17.5:6",
    };
    for (const char* text : cues) {
        const Cue cue = parseCue(text);
        for (Route route : {Route::Menu, Route::Drag})
            makeRegions(cue, route, alerts, std::string(route == Route::Menu ? "menu: " : "drag: ") + text);
        if (std::any_of(cue.regions.begin(), cue.regions.end(),
                        [&](const Region& r) { return r.route != cue.regions.front().route; }))
            makeRegions(cue, std::nullopt, alerts, std::string("as named: ") + text);
    }
}

// ---- generated cues ----

double onGrid(Dice& dice) {
    const double grids[] = {0.0, 0.0, 0.5, 0.25, 0.75};
    return grids[dice.between(0, 4)];
}

// A beat between `from` and the next whole beat after it: a quarter, a half or a third of a beat on.
double justAfter(Dice& dice, double from) {
    const double next = std::floor(from) + 1.0;
    const double picks[] = {from + 0.25, from + 0.5, std::floor(from) + 1.0 / 3.0,
                            std::floor(from) + 2.0 / 3.0};
    std::vector<double> inside;
    for (double b : picks)
        if (b > from + 0.01 && b < next - 0.01)
            inside.push_back(b);
    return inside.empty() ? next : inside[static_cast<size_t>(dice.between(0, int64_t(inside.size()) - 1))];
}

std::string beatText(double beat) {
    return text::fixed2(beat);
}

// How a cue's regions follow one another: each after the last, or mostly laid over the last one, starting
// inside it or up to two beats before it.
enum class Layout { OneAfterAnother, Overlapping };

// Where the region after `r` starts.
double nextStart(Dice& dice, const Region& r, Layout layout) {
    if (layout == Layout::Overlapping && dice.chance(0.7)) {
        const int64_t quarters = std::llround((r.end - r.start) * 4.0);
        return dice.chance(0.6) ? r.start + static_cast<double>(dice.between(1, quarters - 1)) / 4.0
                                : std::max(1.0, r.start - static_cast<double>(dice.between(1, 8)) / 4.0);
    }
    return dice.chance(0.5) ? r.end : r.end + static_cast<double>(dice.between(1, 12)) / 4.0;
}

// One cue: a tempo and a meter from Mx In (now and then counted in dotted quarters), picture events with
// Mx Out last, tempo and meter changes of the user's own, and one to four regions laid as `layout` says,
// the next one often starting where the last ended, on whole, half and quarter beats, with now and then a
// user's M event, with or without a tempo, between a region's end and the next whole beat. The typed
// tempos run from half to twice the cue's, now and then 999, or the tempo in force at the start.
Cue generate(Dice& dice, Layout layout) {
    static const int codes[] = {code23976, code2997, 3, code25, code24, 6};
    static const char* meters[] = {"4/4", "3/4", "6/8", "5/4"};
    Cue cue;
    cue.code = codes[dice.between(0, 5)];
    cue.mxIn = dice.between(1000, 800000);
    const std::string meter = meters[dice.between(0, 3)];
    cue.triplet = meter == "6/8" && dice.chance(0.5);
    useCue(cue, {});
    const bool fast = dice.chance(0.15);
    const double tempo =
        static_cast<double>(fast ? dice.between(40000, 99900) : dice.between(4000, 20000)) / 100.0;
    const int64_t length = dice.between(300, 2500);
    cue.rows.push_back(mEvent("1", text::fixed2(tempo), cue.mxIn, meter, "Mx In"));
    const int64_t pictures = dice.between(2, 6);
    for (int64_t k = 0; k < pictures; ++k)
        cue.rows.push_back(
            pictureEvent(cue.mxIn + dice.between(5, length - 1), true, "hit " + text::integer(k + 1)));
    cue.rows.push_back(pictureEvent(cue.mxIn + length, false, "Mx Out"));
    const double lastBeat =
        1.0 + static_cast<double>(length) / rtCl.frPsec * tempo / 60.0 / (cue.triplet ? 1.5 : 1.0);
    TnEventList users;
    const double room = std::max(4.0, std::min(lastBeat, 120.0));

    double at = std::floor(1.0 + dice.unit() * room / 3.0) + onGrid(dice);
    const int64_t count = dice.between(1, 4);
    for (int64_t k = 0; k < count && at < room; ++k) {
        Region r;
        r.start = at;
        r.end = r.start + static_cast<double>(dice.between(2, 24)) / 4.0;
        const double ratio = std::exp(std::log(0.5) + dice.unit() * std::log(4.0));
        r.tempo = std::clamp(std::round(tempo * ratio * 100.0) / 100.0, 4.0, 999.0);
        if (dice.chance(0.1))
            r.tempo = 999.0;
        else if (dice.chance(0.08))
            r.tempo = 0.0;
        cue.regions.push_back(r);
        if (r.end != std::floor(r.end) && dice.chance(0.5)) {
            const bool withTempo = dice.chance(0.7);
            users.push_back(
                mEvent(beatText(justAfter(dice, r.end)),
                       withTempo ? text::fixed2(std::min(999.0, tempo * (0.6 + dice.unit()))) : "", 0, "",
                       dice.chance(0.5) ? "user " + text::integer(k + 1) : ""));
        }
        at = nextStart(dice, r, layout);
    }
    // Tempo and meter changes of the user's own anywhere in the cue, meters on whole beats.
    for (int64_t k = dice.between(0, 3); k > 0; --k) {
        const double beat =
            2.0 + std::floor(dice.unit() * room) + (dice.chance(0.3) ? 1.0 / 3.0 : onGrid(dice));
        if (std::any_of(users.begin(), users.end(), [&](const TnEventRow& row) {
                return tmap::beatOf(row) == std::round(beat * 100) / 100;
            }))
            continue;
        const bool whole = beat == std::floor(beat) && !cue.triplet;
        const bool withMeter = whole && dice.chance(0.4);
        users.push_back(mEvent(
            beatText(beat),
            !withMeter || dice.chance(0.5) ? text::fixed2(std::min(999.0, tempo * (0.6 + dice.unit()))) : "",
            0, withMeter ? meters[dice.between(0, 3)] : "", dice.chance(0.5) ? "change" : ""));
    }
    cue.rows = settledWith(cue, cue.rows, users);
    return cue;
}

struct Figures {
    int made = 0, refused = 0, wrong = 0;
    double worst = 0, worstMiss = 0;
    std::map<std::string, int> faults, refusals;
};

void count(Figures& f, const Verdict& v) {
    if (!v.committed) {
        ++f.refused;
        ++f.refusals[v.refusal.substr(0, v.refusal.find_first_of("0123456789"))];
        return;
    }
    ++f.made;
    f.worst = std::max(f.worst, v.worst);
    f.worstMiss = std::max(f.worstMiss, v.missedTempo.value_or(0));
    f.wrong += !v.faults.empty();
    for (const auto& text : v.faults)
        ++f.faults[text.substr(0, text.find_first_of("0123456789"))];
}

void print(const char* route, const Figures& f) {
    std::printf("%s: %d made, %d refused, %d made with a fault, worst row %.2f frames, worst tempo missed "
                "%.2f BPM\n",
                route, f.made, f.refused, f.wrong, f.worst, f.worstMiss);
    for (const auto& [text, n] : f.faults)
        std::printf("  %d: %s\n", n, text.c_str());
    for (const auto& [text, n] : f.refusals)
        std::printf("  %d refused: %s\n", n, text.c_str());
}

// Generated cues, every region of each by the menu and, on a copy, by the drag, judged after each one.
void runGenerated(Layout layout, uint64_t seed, RegionAlerts& alerts) {
    const char* asked = std::getenv("TAVRINE_REGION_SEQUENCES");
    const bool report = asked != nullptr;
    const size_t cues = report ? static_cast<size_t>(std::max(1L, std::atol(asked))) : 240;
    Dice dice(seed);
    Figures figures[2];
    size_t unsound = 0, faulty = 0;
    for (size_t index = 0; index < cues; ++index) {
        const Cue cue = generate(dice, layout);
        // Before any region the passes alone put every row where the file plays it.
        useCue(cue, cue.rows);
        Verdict start;
        judgeFile(start, cue);
        judgeOrder(start);
        unsound += !start.faults.empty();
        for (const auto& text : start.faults) {
            if (report)
                std::printf("cue %zu before any region: %s\n", index, text.c_str());
            else
                ADD_FAILURE() << "cue " << index << " " << cueText(cue, Route::Menu)
                              << ", before any region: " << text;
        }
        for (Route route : {Route::Menu, Route::Drag}) {
            const std::string what = std::string(route == Route::Menu ? "menu" : "drag") + " cue " +
                                     text::integer(int64_t(index)) + " (rate " + text::integer(cue.code) +
                                     (cue.triplet ? ", dotted quarters" : "") + ") " + cueText(cue, route);
            for (const Verdict& v : makeRegions(cue, route, alerts, what, report)) {
                count(figures[route == Route::Menu ? 0 : 1], v);
                faulty += !v.faults.empty();
                if (report && !v.faults.empty())
                    std::printf("%s: %s\n", what.c_str(), v.faults.front().c_str());
            }
        }
    }
    if (report) {
        std::printf("%zu cues, %zu with a row off the file before any region\n", cues, unsound);
        print("menu", figures[0]);
        print("drag", figures[1]);
        // The figures are printed instead of each fault; the table fails all the same.
        EXPECT_EQ(unsound, 0u) << "cues with a row off the file before any region";
        EXPECT_EQ(figures[0].wrong, 0) << "regions made by the menu with a fault";
        EXPECT_EQ(figures[1].wrong, 0) << "regions made by the drag with a fault";
    }
    // The table reaches what it is for: most regions are made by each route.
    EXPECT_GE(figures[0].made, static_cast<int>(cues));
    EXPECT_GE(figures[1].made, static_cast<int>(cues) / 2);
    // A run that prints its figures fails all the same when it found a fault.
    if (report)
        EXPECT_EQ(faulty + unsound, 0u) << "regions or cues with a fault";
}

TEST_F(SmoothRegionSequences, EveryRowPlaysOnItsFrameAfterEachRegionByBothRoutes) {
    runGenerated(Layout::OneAfterAnother, 0x5e9e0068, alerts);
}

// Regions laid inside an earlier one or before it replace the part of it from their start on.
TEST_F(SmoothRegionSequences, RegionsLaidOverEarlierOnesReplaceThemByBothRoutes) {
    runGenerated(Layout::Overlapping, 0x0e7a9b1d, alerts);
}

// The tempo a ramp starts from is the one in force at its start beat, whatever place the rows hold in the
// list: until the commit sorts them, a region's last quarter beat can stand after the start row of the
// next region, and the row before that start in the list was an earlier quarter beat.
TEST_F(SmoothRegionSequences, ARampStartsFromTheTempoInForceAtItsStartBeat) {
    struct Case {
        const char* what;
        TnEventList rows;
        int startIdx;
        double tempo;
    };
    const Case cases[] = {
        {"a quarter beat after the start row",
         {mEvent("1", "139", 1000, "3/4"), mEvent("6.50", "90.52", 1070, "", "tmpoBt 6.50"),
          mEvent("7", "", 1075, "", "tmpoBt 7"), mEvent("6.75", "154.45", 1073, "", "tmpoBt 6.75")},
         2,
         154.45},
        {"the rows in order",
         {mEvent("1", "139", 1000, "3/4"), mEvent("6.50", "90.52", 1070, "", "tmpoBt 6.50"),
          mEvent("6.75", "154.45", 1073, "", "tmpoBt 6.75"), mEvent("7", "", 1075, "", "tmpoBt 7")},
         3,
         154.45},
        {"nothing before the start but its own", {mEvent("1", "88", 1000, "4/4")}, 0, 88},
        {"no tempo at all", {mEvent("1", "", 1000, "4/4"), mEvent("2", "", 1012)}, 1, 120},
    };
    for (const auto& c : cases)
        EXPECT_EQ(smooth::tempoBeforeRegion(c.rows, c.startIdx), c.tempo) << c.what;
}

} // namespace regionsequences
} // namespace
