// Filling a smooth accelerando or ritardando region: its quarter beats last an arithmetic progression of
// durations that starts at the tempo in force and sums exactly to the time from the region's anchor to
// its end frame. Also the small services every smooth-region operation shares: the anchor frame of a
// beat, locked tempos, the region's start beat and the beats of T events (hits included) on a slope.
//
//   a   duration of the first quarter beat in microseconds
//   d   change of duration from one quarter beat to the next (positive slows down)
//   n   number of quarter intervals from the start beat to the end beat
//   anchor  the frame, with its fraction, at which the MIDI file of the cue places a beat; the region is
//           timed from there so that a sequencer plays it where the picture needs it

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "platform/Log.h"
#include "platform/TextNumbers.h"
#include "state/AtfCalcs.h"
#include "state/RelTimeCalcs.h"
#include "timingnotes/SmoothRegionParts.h"
#include "timingnotes/TempoMapHelpers.h"
#include "timingnotes/TempoMapRows.h"
#include "timingnotes/TempoMapSmfTiming.h"
#include "timingnotes/TimingNotesArrays.h"

namespace tavrine {

using namespace tmap;

namespace {

constexpr double slopePointGap = 0.51; // two quarter beats of one slope, or one quarter missing between
constexpr const char* generatedPrefix = "tmpoBt ";

bool isGenerated(const TnEventRow& row) {
    return isM(row) && cell(row, tn::Description).starts_with(generatedPrefix);
}

bool isHitRow(const TnEventRow& row) {
    const auto hit = cell(row, tn::Hit);
    return hit == "1" || hit == "true";
}

// The frame, beat and tempo of a row that sets a tempo; none when one of them does not read.
std::optional<TimingNotesArrays::TempoPoint> tempoPointOf(const TnEventRow& row) {
    const auto beat = beatOf(row);
    const auto tempo = tempoOf(row);
    const auto frame = frameOf(row);
    if (beat && tempo && *tempo > 0 && frame)
        return TimingNotesArrays::TempoPoint{*frame, *beat, *tempo};
    return std::nullopt;
}

// A region's arithmetic progression of quarter durations: from its start quarter `startQ`, n quarters, the
// first lasting a microseconds and each next one d longer, timed from the frame `anchor` (with its fraction).
struct Progression {
    double startQ = 0, n = 0, a = 0, d = 0, anchor = 0;
};

// Each of the region's quarter rows on the frame and under the tempo of its quarter of the progression.
void fillQuarters(TnEventList& rows, int startIdx, int endIdx, const Progression& p, double fps,
                  int64_t mxIn) {
    for (size_t i = 0; i < rows.size(); ++i) {
        auto& row = rows[i];
        const auto beat = isM(row) ? beatOf(row) : std::nullopt;
        // A row before the start beat is none of the region's, though the quarter nearest it be the start:
        // a user's M event at x.67 before a region from x.75 plays before the start, at a frame and under a
        // tempo of its own.
        if (static_cast<int>(i) == startIdx || static_cast<int>(i) == endIdx || !beat ||
            TimingNotesArrays::isTempoLocked(std::string(cell(row, tn::Description))))
            continue;
        const double rowBeat = *beat;
        if (rowBeat < p.startQ - smftiming::sameTick)
            continue;
        const double k = std::round((TimingNotesArrays::roundToQuarterBt(rowBeat) - p.startQ) * 4.0);
        // Rows stand in the order of their old frames until the commit sorts them, so the region's rows are
        // known by their beats, not by lying between the start and end indices: an M event after the
        // region whose old frame lies before the end frame stands between the two, yet is none of the
        // region's (given a quarter of the progression past its end, its tempo went on to the rest of the
        // cue); and at a fast tempo the last quarter beats share the end event's frame and can stand after
        // it, where they kept no tempo. An M event at the end beat is the ending's, not a step past the
        // last quarter beat, which would run the tempo on past the one the region ends at.
        if (k < 0 || k >= p.n)
            continue;
        const int64_t frame = std::llround(p.anchor + smooth::quartersMicros(k, p.a, p.d) / 1e6 * fps);
        row[tn::Frames] = text::frameText(frame);
        row[tn::Timecode] = atfCl.backToSmpte(frame);
        row[tn::RelTime] = rtCl.giveMeRelT(mxIn, frame);
        row[tn::Tempo] = text::fixed2(smooth::quarterMicros(p.a + k * p.d));
    }
}

// The region's end event on its frame with no tempo of its own; one the region was made to land on takes
// the beat at which the region's last quarter tempo reaches its frame.
void placeRegionEnd(TnEventList& rows, int endIdx, int64_t endFrm, bool onTarget, const Progression& p,
                    double fps, int64_t mxIn) {
    auto& end = rows[endIdx];
    end[tn::Frames] = text::frameText(endFrm);
    end[tn::Timecode] = atfCl.backToSmpte(endFrm);
    end[tn::RelTime] = rtCl.giveMeRelT(mxIn, endFrm);
    if (onTarget) {
        // The region's last quarter event as the filling left it.
        const auto lastRow = smooth::lastQuarterRow(rows, p.startQ + smftiming::sameTick,
                                                    p.startQ + p.n / 4.0 - smftiming::sameTick);
        if (const auto last = lastRow ? tempoPointOf(rows[*lastRow]) : std::nullopt) {
            const double beat =
                last->beat + last->tempo * (static_cast<double>(endFrm - last->frame) / fps) / 60.0;
            end[tn::Beat] = text::fixed2(std::round(beat * 1000.0) / 1000.0);
        }
    }
    end[tn::Tempo] = "";
}

} // namespace

namespace smooth {

std::optional<size_t> lastQuarterRow(const TnEventList& rows, double above, double below) {
    std::optional<size_t> last;
    std::optional<double> lastBeat;
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto beat = isM(rows[i]) && !cell(rows[i], tn::Tempo).empty() ? beatOf(rows[i]) : std::nullopt;
        if (beat && *beat > above && *beat < below && (!lastBeat || *beat > *lastBeat)) {
            last = i;
            lastBeat = beat;
        }
    }
    return last;
}

} // namespace smooth

int TimingNotesArrays::quarterBtIdx(double beat) {
    return static_cast<int>(std::llround(beat * 4.0));
}

double TimingNotesArrays::dawStartFrame(int q, int64_t storedFrm, double beat) const {
    return dawStartFrame(smftiming::TempoReplay(q), storedFrm, beat);
}

double TimingNotesArrays::dawStartFrame(const smftiming::TempoReplay& replay, int64_t storedFrm,
                                        double beat) {
    const auto exact = replay.frameOfFractionalBeat(beat);
    if (exact && std::fabs(*exact - static_cast<double>(storedFrm)) <= smftiming::anchorReach)
        return *exact;
    return static_cast<double>(storedFrm);
}

std::optional<double> TimingNotesArrays::lockedTempoAt(int q, int idx) const {
    if (q < 0 || static_cast<size_t>(q) >= qsEvntsArraysArray.size())
        return std::nullopt;
    const auto& rows = qsEvntsArraysArray[q];
    if (idx < 0 || static_cast<size_t>(idx) >= rows.size() || !isM(rows[idx]) ||
        !isTempoLocked(std::string(cell(rows[idx], tn::Description))))
        return std::nullopt;
    const auto tempo = tempoOf(rows[idx]);
    return tempo && *tempo > 0 ? tempo : std::nullopt;
}

bool TimingNotesArrays::isTempoLockedAtBt(int q, double beat) const {
    if (q < 0 || static_cast<size_t>(q) >= qsEvntsArraysArray.size())
        return false;
    const auto& rows = qsEvntsArraysArray[q];
    for (size_t i = 0; i < rows.size(); ++i) {
        if (isM(rows[i]) && std::fabs(beatOf(rows[i]).value_or(-999.0) - beat) < sameBeat)
            return lockedTempoAt(q, static_cast<int>(i)).has_value();
    }
    return false;
}

std::optional<double> TimingNotesArrays::smoothRegionStartBt(int q, int idx) const {
    if (q < 0 || static_cast<size_t>(q) >= qsEvntsArraysArray.size())
        return std::nullopt;
    const auto& rows = qsEvntsArraysArray[q];
    if (idx < 0 || static_cast<size_t>(idx) >= rows.size() || !isM(rows[idx]))
        return std::nullopt;
    const auto beat = beatOf(rows[idx]);
    if (!beat)
        return std::nullopt;
    const int own = quarterBtIdx(*beat);
    std::set<int> generated, hits;
    for (const auto& row : rows) {
        const auto b = beatOf(row);
        if (!b)
            continue;
        if (isGenerated(row))
            generated.insert(quarterBtIdx(*b));
        else if (!isM(row) && isHitRow(row))
            hits.insert(quarterBtIdx(*b));
    }
    if (!isGenerated(rows[idx]) && !(generated.count(own - 1) && generated.count(own + 1)))
        return std::nullopt;
    int n = own;
    while (n == own || !hits.count(n)) {
        if (generated.count(n - 1))
            n -= 1;
        else if (generated.count(n - 2)) // one missing quarter is bridged
            n -= 2;
        else
            break;
    }
    return n / 4.0;
}

void TimingNotesArrays::resyncTEventBeatsInsideSlopes(int q, int from) {
    if (q < 0 || static_cast<size_t>(q) >= qsEvntsArraysArray.size() || !refreshFrPsec())
        return;
    auto& rows = qsEvntsArraysArray[q];
    std::vector<TempoPoint> points;
    for (const auto& row : rows) {
        const auto b = isGenerated(row) ? beatOf(row) : std::nullopt;
        const auto t = b ? tempoOf(row) : std::nullopt;
        const auto f = t ? frameOf(row) : std::nullopt;
        if (f && *t > 0)
            points.push_back({*f, *b, *t});
    }
    if (points.size() < 2)
        return;
    std::stable_sort(points.begin(), points.end(),
                     [](const TempoPoint& x, const TempoPoint& y) { return x.beat < y.beat; });
    // The frames of points in beat order need not rise (a stale frame between edit and commit), so the
    // last point at or before a frame is found through the minimum frame of every suffix, which never
    // decreases: the points whose suffix minimum lies at or before the frame form a leading run, and the
    // run's last point is the last one at or before it.
    std::vector<int64_t> suffixMin(points.size());
    for (size_t k = points.size(); k-- > 0;)
        suffixMin[k] = k + 1 < points.size() ? std::min(points[k].frame, suffixMin[k + 1]) : points[k].frame;
    std::optional<smftiming::TempoReplay> replay; // made once, for the first T event on a slope
    // A hit is a T event like any other here: its frame is the picture and stays, and its beat is where
    // that frame falls on the slope. A hit that kept the beat it had under the tempo before the region
    // would play off its frame, and stand on the wrong side of a quarter beat that shares its frame.
    for (size_t i = from > 0 ? static_cast<size_t>(from) : 0; i < rows.size(); ++i) {
        TnEventRow& row = rows[i];
        if (isM(row))
            continue;
        const auto f = frameOf(row);
        if (!f)
            continue;
        const auto run = std::partition_point(suffixMin.begin(), suffixMin.end(),
                                              [f](int64_t lowest) { return lowest <= *f; });
        const size_t n =
            run == suffixMin.begin() ? points.size() : static_cast<size_t>(run - suffixMin.begin()) - 1;
        if (n + 1 >= points.size())
            continue;
        const auto& at = points[n];
        const auto& next = points[n + 1];
        if (!(*f < next.frame && next.beat - at.beat <= slopePointGap))
            continue;
        if (!replay)
            replay.emplace(q);
        const double anchor = dawStartFrame(*replay, at.frame, at.beat);
        const std::string beat =
            text::fixed2(at.beat + at.tempo * (static_cast<double>(*f) - anchor) / frPsec / 60.0);
        if (beat != cell(row, tn::Beat))
            row[tn::Beat] = beat;
    }
}

TimingNotesArrays::SmoothGridEnd TimingNotesArrays::giveMeSmoothGridEnd(int q, int startIdx,
                                                                        int endIdx) const {
    if (q < 0 || static_cast<size_t>(q) >= qsEvntsArraysArray.size())
        return {};
    const auto& rows = qsEvntsArraysArray[q];
    auto beatAt = [&](int i) {
        return i >= 0 && static_cast<size_t>(i) < rows.size() ? beatOf(rows[i]).value_or(0.0) : 0.0;
    };
    const double endBeat = beatAt(endIdx);
    const double startBeat = beatAt(startIdx);
    const auto lastRow = smooth::lastQuarterRow(rows, startBeat - smftiming::sameTick, endBeat - sameBeat);
    const std::optional<TempoPoint> kept = lastRow ? tempoPointOf(rows[*lastRow]) : std::nullopt;
    if (!kept || std::fabs(roundToQuarterBt(endBeat) - endBeat) < 0.005)
        return {endBeat, std::nullopt, kept ? kept->tempo : 0.0};
    // Before any conversion has run the copy of the frame rate is still 0; the document's rate is meant.
    const double fps = frPsec > 0 ? frPsec : rtCl.frPsec;
    return {kept->beat + 0.25, kept->frame + std::llround(60.0 / (kept->tempo * 4.0) * fps), kept->tempo};
}

std::string TimingNotesArrays::populateSmoothSectionTempos(int q, int startIdx, int endIdx,
                                                           std::optional<int64_t> targetEndFrm,
                                                           std::optional<double> overrideStartTempo,
                                                           std::optional<double> lastTempo) {
    if (q < 0 || static_cast<size_t>(q) >= qsEvntsArraysArray.size())
        return "There is no such cue. Nothing was changed.";
    auto& rows = qsEvntsArraysArray[q];
    if (startIdx < 0 || endIdx <= startIdx || static_cast<size_t>(endIdx) >= rows.size())
        return "The smooth region does not lie inside the cue's events. Nothing was changed.";
    const auto startFrm = frameOf(rows[startIdx]);
    const auto endFrm = frameOf(rows[endIdx]);
    const auto rawStart = beatOf(rows[startIdx]);
    const auto rawEnd = beatOf(rows[endIdx]);
    if (!startFrm || !endFrm || !rawStart || !rawEnd)
        return unreadableEventRefusal;
    if (!refreshFrPsec())
        return noFrameRateRefusal;
    const double startQ = roundToQuarterBt(*rawStart);
    const double n = std::round((roundToQuarterBt(*rawEnd) - startQ) * 4.0);
    if (std::round((*rawEnd - *rawStart) * 4.0) != n)
        logLine(logcat::timingNotes,
                "populateSmoothSectionTempos: the region's beats lie off the quarter grid");
    // n − 1 divides the step: a region needs two quarter intervals before a progression exists.
    if (n < 2)
        return "A smooth tempo change needs at least two quarter beats between its start and its end. "
               "Nothing was changed.";
    double startTempo = smooth::tempoBeforeRegion(rows, startIdx);
    if (const auto locked = lockedTempoAt(q, startIdx))
        startTempo = *locked;
    if (overrideStartTempo)
        startTempo = *overrideStartTempo;
    if (!(startTempo > 0) || !std::isfinite(startTempo))
        return noTempoRefusal;
    const double a = smooth::quarterMicros(startTempo);
    const double anchor = dawStartFrame(q, *startFrm, startQ);
    const double total = (static_cast<double>(targetEndFrm.value_or(*endFrm)) - anchor) / frPsec * 1e6;
    // A region asked for by its last tempo reaches that tempo exactly, its end beat wherever the steps put
    // it, between two frames if need be; one that ends on a frame takes the step that lands it there.
    const double d =
        lastTempo ? (smooth::quarterMicros(*lastTempo) - a) / (n - 1.0) : smooth::stepForTotal(total, n, a);
    // Every quarter must last some time: an end too early for an accelerando from the start tempo has none.
    if (!(a + (n - 1.0) * d > 0) || !(a > 0) || !std::isfinite(d))
        return "The smooth tempo change cannot reach its end frame from the tempo at its start. Nothing was "
               "changed.";

    rows[startIdx][tn::Tempo] = text::fixed2(startTempo);
    fillQuarters(rows, startIdx, endIdx, Progression{startQ, n, a, d, anchor}, frPsec, qMxInTf);
    placeRegionEnd(rows, endIdx, *endFrm, targetEndFrm.has_value(), Progression{startQ, n, a, d, anchor},
                   frPsec, qMxInTf);
    resyncTEventBeatsInsideSlopes(q);
    return {};
}

} // namespace tavrine
