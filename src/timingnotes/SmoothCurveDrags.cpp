// Curve drags of a smooth region: a quarter beat of the region's tempo curve is dragged to a new tempo.
// The quarter durations then run in a straight line from an anchor (the region's start, or the last
// earlier drag point, a curve pin) to the dragged beat, and in a second straight line from there to the
// region's end, chosen so that the region still ends on the same frame. Successive drags build a curve
// of straight pieces from left to right.
//
//   a  quarter duration at the anchor, microseconds      b  quarter duration at the dragged beat
//   c  quarter duration the right-hand line reaches at the end
//   k  quarters from the anchor to the dragged beat      m  quarters from the dragged beat to the end
//   L  time from the anchor to the dragged beat          S  time from the anchor to the end

#include <algorithm>
#include <cmath>

#include "platform/TextNumbers.h"
#include "state/AtfCalcs.h"
#include "state/RelTimeCalcs.h"
#include "timingnotes/SmoothRegionParts.h"
#include "timingnotes/TempoMapHelpers.h"
#include "timingnotes/TempoMapMeterRows.h"
#include "timingnotes/TimingNotesArrays.h"
#include "timingnotes/TnStoreCells.h"

namespace tavrine {

using namespace tmap;

namespace {

constexpr double pinReach = 0.125;
constexpr const char* reversedRefusal =
    "That position would reverse the direction of the tempo curve. The drag was not applied.";
constexpr const char* nearEndRefusal =
    "That position leaves too few quarter beats between it and the start or end of the region to bend the "
    "tempo curve there. Drag a quarter beat further inside the region. The drag was not applied.";
constexpr const char* outOfRangeRefusal =
    "That position would take a quarter beat of the region outside 4 to 999 BPM, the tempos a MIDI file and "
    "the event sheet hold. The drag was not applied.";
constexpr const char* outsideRegionRefusal =
    "That beat lies outside the quarter beats of a smooth region, so there is no tempo curve to bend there. "
    "The drag was not applied.";
constexpr double unreadableBeat = -999.0;

struct CurveAnchor {
    int idx = 0;
    double beat = 0;
    double tempo = 0;
};

// The row the left-hand line starts from: the start event, or the M event at the last earlier pin.
std::optional<CurveAnchor> curveAnchor(const TnEventList& rows, int startIdx, double startBeat,
                                       double startTempo, double anchorBeat) {
    if (std::fabs(anchorBeat - startBeat) < pinReach)
        return CurveAnchor{startIdx, anchorBeat, startTempo};
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!isM(rows[i]) || std::fabs(beatOf(rows[i]).value_or(unreadableBeat) - anchorBeat) >= pinReach ||
            cell(rows[i], tn::Tempo).empty())
            continue;
        const auto tempo = tempoOf(rows[i]);
        if (!tempo || !(*tempo > 0))
            return std::nullopt;
        return CurveAnchor{static_cast<int>(i), anchorBeat, *tempo};
    }
    return std::nullopt;
}

// The two straight lines of quarter durations and the time each quarter boundary lies after the anchor.
struct CurveLines {
    double a = 0, b = 0, c = 0, k = 0, m = 0, L = 0;

    // Elapsed microseconds and the duration of the quarter that begins at boundary j.
    std::pair<double, double> at(double j) const {
        if (j <= k)
            return {a * j + (b - a) / k * (j * (j - 1.0) / 2.0), a + (b - a) * j / k};
        const double i = j - k;
        const double t = i / m;
        const double sq = (i - 1.0) * i * (2.0 * i - 1.0) / 6.0;
        const double p = (b + c) * 0.5;
        const double elapsed = L + b * (i - i * (i - 1.0) / m + sq / (m * m)) +
                               2.0 * p * (i * (i - 1.0) / (2.0 * m) - sq / (m * m)) + c * (sq / (m * m));
        const double duration = b * (1 - t) * (1 - t) + 2.0 * p * (1 - t) * t + c * t * t;
        return {elapsed, duration};
    }
};

// True when every quarter beat of the two lines plays, as its row writes it, at a tempo from 4 to 999 BPM.
bool withinTempoLimits(const CurveLines& lines, double n) {
    for (double j = 0; j < n; ++j) {
        const double tempo = std::round(smooth::quarterMicros(lines.at(j).second) * 100.0) / 100.0;
        if (!(tempo >= smooth::slowestTempo && tempo <= smooth::fastestTempo))
            return false;
    }
    return true;
}

} // namespace

TimingNotesArrays::SmoothEdit
TimingNotesArrays::applySmoothRegionCurveDrag(int q, int fallbackIdx, double startBeat, double selEndBeat,
                                              double targetBeat, double draggedBeat, double draggedTempo) {
    if (!(draggedTempo > 0) || !std::isfinite(draggedTempo))
        return SmoothEdit::NoChange;
    const auto span = smoothRegionLookup(q, fallbackIdx, startBeat, targetBeat);
    if (!span) {
        if (tnDelegate)
            tnDelegate->dragTooFarAlert(outsideRegionRefusal);
        return SmoothEdit::TooFar;
    }
    const CueEditStart start = cueEditStart(q);
    auto& rows = qsEvntsArraysArray[q];
    const std::string key = tnstore::smoothKey(q, text::shortest(startBeat));
    const std::vector<double> pins =
        smoothCurvePins.count(key) ? smoothCurvePins[key] : std::vector<double>{};
    std::optional<double> lastPin;
    for (double pin : pins)
        if (pin < draggedBeat - pinReach && (!lastPin || pin > *lastPin))
            lastPin = pin;
    const double anchorBeat = lastPin.value_or(startBeat);
    const auto anchor = curveAnchor(rows, span->startIdx, startBeat, span->startTempo, anchorBeat);
    const auto anchorStored = anchor ? frameOf(rows[anchor->idx]) : std::nullopt;
    const auto endFrame = span->grid.gridEndFrm ? span->grid.gridEndFrm : frameOf(rows[span->endIdx]);
    if (!anchorStored || !endFrame)
        return SmoothEdit::NoChange;
    const double anchorFrame = dawStartFrame(q, *anchorStored, anchor->beat);
    CurveLines lines;
    lines.a = smooth::quarterMicros(anchor->tempo);
    lines.b = smooth::quarterMicros(draggedTempo);
    const double n =
        std::round((roundToQuarterBt(span->grid.gridEndBt) - roundToQuarterBt(anchor->beat)) * 4.0);
    lines.k = std::round((roundToQuarterBt(draggedBeat) - roundToQuarterBt(anchor->beat)) * 4.0);
    if (!(n >= 4 && lines.k >= 1 && lines.k <= n - 2)) {
        consoleLine("applySmoothRegionCurveDrag: the dragged beat leaves too few quarters on either side");
        if (tnDelegate)
            tnDelegate->dragTooFarAlert(nearEndRefusal);
        return SmoothEdit::TooFar;
    }
    lines.m = n - lines.k;
    const double total = (static_cast<double>(*endFrame) - anchorFrame) / frPsec * 1e6;
    lines.L = lines.a * ((lines.k + 1) * 0.5) + lines.b * ((lines.k - 1) * 0.5);
    lines.c = (2.0 * (total - lines.L) - lines.b * (lines.m + 1)) / (lines.m - 1);

    const bool sloped = std::fabs(span->grid.lastTempo - span->startTempo) > 0.1;
    const bool accelerando = span->grid.lastTempo > span->startTempo;
    const bool pastStart = sloped && (accelerando ? draggedTempo < span->startTempo - 1.0
                                                  : draggedTempo > span->startTempo + 1.0);
    const bool reversed =
        std::fabs(lines.b - lines.a) > 0.000001 && (lines.b - lines.a) * (lines.c - lines.b) < -0.001;
    if (!(lines.c > 0.001) || pastStart || reversed) {
        consoleLine("applySmoothRegionCurveDrag: the drag would reverse the curve or leave no time");
        if (tnDelegate)
            tnDelegate->dragTooFarAlert(reversedRefusal);
        return SmoothEdit::TooFar;
    }
    if (!withinTempoLimits(lines, n)) {
        consoleLine("applySmoothRegionCurveDrag: a quarter beat's tempo would lie outside 4 to 999 BPM");
        if (tnDelegate)
            tnDelegate->dragTooFarAlert(outOfRangeRefusal);
        return SmoothEdit::TooFar;
    }

    rows[span->endIdx][tn::Beat] = text::fixed2(span->grid.gridEndBt);
    qMxInTf = frameOf(rows[0]).value_or(0);
    for (auto& row : rows) {
        const auto beat = isM(row) ? beatOf(row) : std::nullopt;
        if (!beat || !(*beat > anchor->beat + pinReach && *beat < span->grid.gridEndBt - pinReach))
            continue;
        const auto [elapsed, duration] = lines.at(std::round((*beat - anchor->beat) * 4.0));
        const auto frame = wholeFrames(anchorFrame + elapsed / 1e6 * frPsec);
        if (!frame)
            continue;
        row[tn::Frames] = text::frameText(*frame);
        row[tn::Timecode] = atfCl.backToSmpte(*frame);
        row[tn::RelTime] = rtCl.giveMeRelT(qMxInTf, *frame);
        if (duration > 0)
            row[tn::Tempo] = text::fixed2(smooth::quarterMicros(duration));
    }
    std::vector<double> kept;
    for (double pin : pins)
        if (pin < draggedBeat - pinReach)
            kept.push_back(pin);
    kept.push_back(draggedBeat);
    std::sort(kept.begin(), kept.end());
    smoothCurvePins[key] = kept;
    resyncTEventBeatsInsideSlopes(q);
    placeFinalAnchor(q, span->startIdx, span->endIdx, selEndBeat);
    const TnEventRow endEvent = rows[static_cast<size_t>(span->endIdx)];
    resyncAfterSlopeEnd(q, span->endIdx, selEndBeat);
    rebeatRegion(q, span->startIdx, endEvent, true);
    if (!commitFrom(start))
        return SmoothEdit::Locked;
    if (tnDelegate)
        tnDelegate->loadTnData();
    return SmoothEdit::Applied;
}

} // namespace tavrine
