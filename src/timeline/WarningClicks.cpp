/*
 * Works out and writes a bar of slower fermata beats and full-tempo clicks ahead of a faster
 * downbeat. The menu rule and the plan share one lookup that finds the downbeat's event and the
 * bar ending at it. The plan then solves for the click count and the fermata tempo without
 * changing anything, and the apply step writes that result. All three read the cue's rows in the
 * shared tNA, and only the apply step stores rows there. A plan holds beats and frames of the rows
 * as they stood, so it belongs to the cue only until its next edit.
 */
#include "timeline/WarningClicks.h"

#include <algorithm>
#include <cmath>

#include "platform/RowCell.h"
#include "platform/TextNumbers.h"
#include "state/RelTimeCalcs.h"
#include "timeline/StepTempoMap.h"
#include "timingnotes/BeatsPerBar.h"
#include "timingnotes/TempoMapEditLocks.h"
#include "timingnotes/TempoMapRows.h"
#include "timingnotes/TimingNotesArrays.h"
#include "timingnotes/TnStoreCells.h"

namespace tavrine::timeline {

using tmap::isM;

namespace {

constexpr double beatTolerance = 0.001;
constexpr double defaultTempo = 120.0;
constexpr double secondsPerMinute = 60.0;
constexpr int mostClicks = 3;
constexpr int fewestClicks = 2;
constexpr int fewestBarCounts = 3;

// An unreadable beat becomes -1, so such a row does not match a beat of the cue in mEventAt.
double beatOrMinusOne(const TnEventRow& row) {
    return text::parseDouble(rowCell(row, tn::Beat)).value_or(-1.0);
}

// The first M row of `rows` at `beat` (within 0.001), optionally only one that carries a tempo.
std::optional<size_t> mEventAt(const std::vector<TnEventRow>& rows, double beat, bool withTempo) {
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!isM(rows[i]) || std::fabs(beatOrMinusOne(rows[i]) - beat) >= beatTolerance)
            continue;
        if (!withTempo || !rowCell(rows[i], tn::Tempo).empty())
            return i;
    }
    return std::nullopt;
}

// The pickup goes first because the meter and tempo lookups let the last matching row win: a cue
// row at or before the beat overrides what the pickup carries.
std::vector<TnEventRow> barList(int q) {
    std::vector<TnEventRow> rows;
    if (const auto pickup = tNA.pickupEvents.find(q); pickup != tNA.pickupEvents.end())
        rows.push_back(pickup->second);
    const auto& stored = tNA.qsEvntsArraysArray[static_cast<size_t>(q)];
    rows.insert(rows.end(), stored.begin(), stored.end());
    return rows;
}

double walkStart(int q) {
    const auto pickup = tNA.pickupEvents.find(q);
    if (pickup == tNA.pickupEvents.end())
        return 1.0;
    return text::parseDouble(rowCell(pickup->second, tn::Beat)).value_or(1.0);
}

// Beats at a third are written as the model writes them (two decimals, "2.33"); any other as its shortest
// text.
std::string beatText(double beat) {
    // 2 1/3 gives thirds of 7 and is not whole, so two decimals are written; 2.5 gives 7.5 and 3
    // is whole, so both keep their shortest text.
    const double thirds = beat * 3.0;
    const bool third =
        std::fabs(thirds - std::round(thirds)) < 1e-9 && std::fabs(beat - std::round(beat)) > 1e-9;
    return third ? text::fixed2(beat) : text::shortest(beat);
}

// The downbeat event and the bar before it, as far as both the menu rule and the command need them.
struct Downbeat {
    size_t event = 0; // among the cue's rows
    double tempo = 0; // T
    BarBefore bar;
};

std::optional<Downbeat> downbeatAndBar(int q, double beat) {
    if (q < 0 || static_cast<size_t>(q) >= tNA.qsEvntsArraysArray.size() || !std::isfinite(beat))
        return std::nullopt;
    const auto& rows = tNA.qsEvntsArraysArray[static_cast<size_t>(q)];
    if (rows.empty())
        return std::nullopt;
    // The index found here counts the cue's own rows. It does not fit barList, where a pickup row
    // shifts every index by one.
    const auto event = mEventAt(rows, beat, true);
    if (!event)
        return std::nullopt;
    const auto tempo = text::parseDouble(rowCell(rows[*event], tn::Tempo));
    if (!tempo || !(*tempo > 0))
        return std::nullopt;
    const auto bar = barEndingAt(barList(q), walkStart(q), beat, tNA.isTripletCue(q));
    if (!bar)
        return std::nullopt;
    // A bar that starts inside the pickup bar would have its fermata event before Mx In.
    const double firstBeat = text::parseDouble(rowCell(rows.front(), tn::Beat)).value_or(1.0);
    if (bar->start < firstBeat - beatTolerance)
        return std::nullopt;
    return Downbeat{*event, *tempo, *bar};
}

} // namespace

RowMeter rowMeterAt(const std::vector<TnEventRow>& rows, double beat) {
    RowMeter meter;
    for (const auto& row : rows) {
        const std::string& text = rowCell(row, tn::Meter);
        if (!isM(row) || text.empty())
            continue;
        const auto b = text::parseDouble(rowCell(row, tn::Beat));
        if (!b || *b > beat + beatTolerance)
            continue;
        std::vector<std::string> pieces;
        size_t from = 0;
        // Empty pieces are dropped, so "3//4" still reads as 3/4, while "3" or "3/4/8" is passed
        // over and the meter found earlier stands.
        while (from <= text.size()) {
            const size_t slash = std::min(text.find('/', from), text.size());
            if (slash > from)
                pieces.push_back(text.substr(from, slash - from));
            from = slash + 1;
        }
        if (pieces.size() != 2)
            continue;
        const auto n = text::parseInt(pieces[0]);
        const auto d = text::parseInt(pieces[1]);
        // The bound keeps both casts within int. Zero and negative counts pass here and are turned
        // down by barEndingAt.
        if (n && d && std::abs(*n) <= 0xFFFF && std::abs(*d) <= 0xFFFF)
            meter = {static_cast<int>(*n), static_cast<int>(*d)};
    }
    return meter;
}

// The last match in list order wins, not the highest beat, so the rows must run in beat order for
// this to be the tempo in force.
double rowTempoAt(const std::vector<TnEventRow>& rows, double beat) {
    double tempo = defaultTempo;
    for (const auto& row : rows) {
        if (!isM(row) || rowCell(row, tn::Tempo).empty())
            continue;
        const auto b = text::parseDouble(rowCell(row, tn::Beat));
        const auto t = text::parseDouble(rowCell(row, tn::Tempo));
        if (b && *b <= beat + beatTolerance && t && *t > 0)
            tempo = *t;
    }
    return tempo;
}

std::optional<BarBefore> barEndingAt(const std::vector<TnEventRow>& barList, double walkStart, double beat,
                                     bool triplet) {
    // From 1 with bars of four beats, a search for beat 9 tries 1 + 4 = 5, moves on to 5, finds 5
    // + 4 = 9 and returns the bar starting at 5. A search for beat 8 steps past it and returns
    // nothing.
    double s = walkStart;
    for (int step = 0; step < maxBarWalk && s < beat - beatTolerance; ++step) {
        const RowMeter meter = rowMeterAt(barList, s);
        // A meter of no length would hold the walk in place for ever.
        if (meter.numerator < 1 || meter.denominator < 1)
            return std::nullopt;
        const double length = beatsPerBar(meter.numerator, meter.denominator, triplet);
        if (!(length > 0))
            return std::nullopt;
        if (std::fabs(s + length - beat) < beatTolerance)
            return BarBefore{s, meter, length};
        s += length;
    }
    return std::nullopt;
}

bool warningClicksPossible(int q, double beat) {
    if (q < 0 || static_cast<size_t>(q) >= tNA.qsEvntsArraysArray.size() || !tNA.isDnBt(q, beat))
        return false;
    const auto downbeat = downbeatAndBar(q, beat);
    // Strictly slower at the bar's start. Whether the fermata beats fit is left to
    // planWarningClicks, so a downbeat accepted here can still end in noFit.
    return downbeat && rowTempoAt(barList(q), downbeat->bar.start) < downbeat->tempo;
}

WarningClicksCheck planWarningClicks(int q, double beat) {
    const double fps = rtCl.frPsecOr24();
    const auto downbeat = downbeatAndBar(q, beat);
    if (!downbeat)
        return {};
    const auto& rows = tNA.qsEvntsArraysArray[static_cast<size_t>(q)];
    const auto fb = text::parseInt(rowCell(rows[downbeat->event], tn::Frames));
    const int n = downbeat->bar.meter.numerator;
    // Three counts are the least that hold one fermata beat and two clicks.
    if (!fb || n < fewestBarCounts)
        return {};
    const double p = downbeat->bar.start;
    const int64_t fp = beatToFrame(rows, p, fps);
    const int64_t barFrames = *fb - fp;
    const double t = downbeat->tempo;
    if (barFrames < 1 || !(t > rowTempoAt(barList(q), p)))
        return {};
    WarningClicksPlan plan;
    plan.downbeat = beat;
    plan.bar = downbeat->bar;
    // A triplet 6/8 bar lasts 2 beats, so its unit is 1/3, which is how a warning beat can fall on
    // a third.
    plan.unit = downbeat->bar.length / n;
    plan.barStartFrame = fp;
    plan.downbeatTempo = rowCell(rows[downbeat->event], tn::Tempo);
    // Frames per click, left unrounded so that the error does not grow with the number of clicks:
    // 24 fps, a unit of 1 and tempo 120 give 12.
    const double w = fps * secondsPerMinute * plan.unit / t;
    // Three clicks are tried first. In a four-count bar of 96 frames with clicks of 12, k = 3
    // leaves f = 1 and r = 60, so the fermata tempo is 1440 / 60 = 24. A three-count bar has f = 0
    // at k = 3 and falls through to two clicks.
    for (int k = mostClicks; k >= fewestClicks; --k) {
        const int f = n - k;
        const double r = static_cast<double>(barFrames) - k * w;
        if (f < 1 || !(r > 0))
            continue;
        const double tf = fps * secondsPerMinute * plan.unit / (r / f);
        // The fermata beat must be slower than a click. This amounts to barFrames > n * w whatever
        // k is, so fewer clicks do not rescue a bar that fails here.
        if (!(tf < t))
            continue;
        plan.clicks = k;
        plan.fermataBeats = f;
        plan.fermataTempo = tf;
        plan.warningBeat = p + f * plan.unit;
        // Counted back from the downbeat, whose frame must not move; only this one product is
        // rounded.
        plan.warningFrame = *fb - std::llround(k * w);
        return {plan, false};
    }
    // Reached when the tempo at the bar's start is slower but the bar's real length is too short,
    // as when the tempo rises within the bar.
    return {std::nullopt, true};
}

std::optional<std::string> applyWarningClicks(int q, const WarningClicksPlan& plan) {
    if (q < 0 || static_cast<size_t>(q) >= tNA.qsEvntsArraysArray.size())
        return std::nullopt;
    TnEventList rows = tNA.qsEvntsArraysArray[static_cast<size_t>(q)];
    if (rows.empty())
        return std::nullopt;
    // Taken while the cue still holds its old rows; commitEdit needs this earlier state for the
    // lock rule.
    const auto locks = editLocks(tNA, q);
    const int64_t mxIn = text::parseInt(rowCell(rows.front(), tn::Frames)).value_or(0);
    const double p = plan.bar.start;
    const std::string fermataTempo = text::fixed4(plan.fermataTempo);
    // An M event already at the bar's start is reused even without a tempo, so no second one
    // appears on the same beat.
    if (const auto atP = mEventAt(rows, p, false)) {
        // Only ever lengthens a short row, so the tempo cell exists before it is written.
        rows[*atP].resize(std::max(rows[*atP].size(), tn::CellCount));
        rows[*atP][tn::Tempo] = fermataTempo;
    } else {
        rows.push_back(
            tNA.makeTnEventRow(mxIn, plan.barStartFrame, 0, "", beatText(p), "", fermataTempo, 0, "M"));
    }
    // Clears the M events strictly inside the bar, whose tempos would break up the fermata. The
    // tolerance spares those on both bar lines, and rows of other types stay. This must come
    // before the warning row is added, which lies inside the same range.
    std::erase_if(rows, [&](const TnEventRow& row) {
        const auto b = isM(row) ? text::parseDouble(rowCell(row, tn::Beat)) : std::nullopt;
        return b && *b > p + beatTolerance && *b < plan.downbeat - beatTolerance;
    });
    rows.push_back(tNA.makeTnEventRow(mxIn, plan.warningFrame, 0, "", beatText(plan.warningBeat), "",
                                      plan.downbeatTempo, 0, "M"));
    // The passes read the rows in frame order; the commit comes after them, so that what it stores and
    // announces are the resynchronised rows.
    tnstore::sortRowsByFrame(rows);
    // Stored first because the passes below receive only the cue's index, not the rows.
    tNA.qsEvntsArraysArray[static_cast<size_t>(q)] = std::move(rows);
    if (tNA.hasMEvents(q))
        tNA.giveMeAllFrmSyncsFromBt(q, false, 0);
    tNA.giveMeAllBtSyncsFromFrame(q, false, 1);
    return tNA.commitEdit(q, locks);
}

} // namespace tavrine::timeline
