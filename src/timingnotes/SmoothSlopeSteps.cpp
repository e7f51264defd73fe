// Slope steps of a smooth region: "Less Slope" moves the region's start beat duration an eighth of the
// way towards its end beat duration (three steps at most), "More Slope" moves it back; the region is
// refilled to end on the same frame and the M event after it (the final anchor) is placed again. Also the
// region lookup and the final anchor that the curve drags share.
//
//   start event    the first generated M event at the region's start beat
//   end event      the T event at the target beat, else the row the caller points at
//   final anchor   the M event nearest the selection's end: it carries the tempo after the region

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

namespace smooth {

double tempoBeforeRegion(const TnEventList& rows, int startIdx) {
    // By beat: until the commit sorts them the rows stand in the order of their old frames, and the quarter
    // beats of a region just made before this one can stand after its start row. The row before the start
    // in the list then was an earlier quarter beat, and the ramp started from a tempo long past.
    std::optional<double> atBeat, tempo;
    const auto startBeat = beatOf(rows[static_cast<size_t>(startIdx)]);
    for (size_t i = 0; i < rows.size() && startBeat; ++i) {
        const auto beat = isM(rows[i]) && !cell(rows[i], tn::Tempo).empty() ? beatOf(rows[i]) : std::nullopt;
        const auto t = beat ? tempoOf(rows[i]) : std::nullopt;
        if (t && *t > 0 && *beat < *startBeat - sameBeat && (!atBeat || *beat >= *atBeat)) {
            atBeat = beat;
            tempo = t;
        }
    }
    if (tempo)
        return *tempo;
    for (int i = startIdx - 1; i >= 0; --i) {
        if (cell(rows[i], tn::Tempo).empty())
            continue;
        if (const auto t = tempoOf(rows[i]))
            return *t;
    }
    return tempoOf(rows[startIdx]).value_or(defaultStartTempo);
}

std::optional<double> derivedEndTempo(double startTempo, double n, double micros) {
    if (!(n > 1) || !(startTempo > 0))
        return std::nullopt;
    const double a = quarterMicros(startTempo);
    const double d = stepForTotal(micros, n, a);
    const double last = a + (n - 1.0) * d;
    if (!(last > 0) || !std::isfinite(last))
        return std::nullopt;
    return quarterMicros(last);
}

int detectedSlopeStep(double startTempo, double endTempo, std::optional<double> startRowTempo) {
    const double dS = microsPerMinute / startTempo;
    const double dF = startRowTempo && *startRowTempo > 0 ? microsPerMinute / *startRowTempo : dS;
    const double unit = (dS - microsPerMinute / endTempo) * 0.125;
    if (!(std::fabs(unit) >= 1.0))
        return 0;
    return static_cast<int>(std::clamp<double>(std::round((dS - dF) / unit), 0, maxSlopeStep));
}

double slopeStepTempo(double originalStart, double originalEnd, int step) {
    const double dS = microsPerMinute / originalStart;
    const double dE = microsPerMinute / originalEnd;
    const double unit = (dS - (dS + dE) * 0.5) * 0.25;
    return microsPerMinute / (dS - step * unit);
}

} // namespace smooth

namespace {

constexpr double unreadableBeat = -999.0;
constexpr double anchorReach = 0.125;

// The region's start event: a generated M event at the start beat.
std::optional<int> startEventIdx(const TnEventList& rows, double startBeat) {
    for (size_t i = 0; i < rows.size(); ++i) {
        if (isM(rows[i]) && cell(rows[i], tn::Description).starts_with("tmpoBt") &&
            std::fabs(beatOf(rows[i]).value_or(unreadableBeat) - startBeat) < sameBeat)
            return static_cast<int>(i);
    }
    return std::nullopt;
}

std::optional<int> endEventIdx(const TnEventList& rows, int fallbackIdx, double targetBeat) {
    for (size_t i = 0; i < rows.size(); ++i) {
        if (isT(rows[i]) && std::fabs(beatOf(rows[i]).value_or(unreadableBeat) - targetBeat) < sameBeat)
            return static_cast<int>(i);
    }
    if (fallbackIdx >= 0 && static_cast<size_t>(fallbackIdx) < rows.size())
        return fallbackIdx;
    return std::nullopt;
}

// Whether a quarter beat of the region's own stands after its start row: a start row whose region a later
// edit cleared has nothing to flatten, and alone would take a tempo no region leads to.
bool hasQuarterBeatAfterStart(const TnEventList& rows, double startBeat, double gridEndBeat) {
    return std::any_of(rows.begin(), rows.end(), [&](const TnEventRow& row) {
        const auto beat =
            isM(row) && cell(row, tn::Description).starts_with("tmpoBt") ? beatOf(row) : std::nullopt;
        return beat && *beat > startBeat + sameBeat && *beat < gridEndBeat - sameBeat;
    });
}

} // namespace

std::optional<TimingNotesArrays::SmoothRegionSpan>
TimingNotesArrays::smoothRegionLookup(int q, int fallbackIdx, double startBeat, double targetBeat) {
    if (q < 0 || static_cast<size_t>(q) >= qsEvntsArraysArray.size())
        return std::nullopt;
    const auto& rows = qsEvntsArraysArray[q];
    const auto startIdx = startEventIdx(rows, startBeat);
    const auto endIdx = startIdx ? endEventIdx(rows, fallbackIdx, targetBeat) : std::nullopt;
    // Without a frame rate a region has no durations to shape.
    if (!endIdx || *endIdx <= *startIdx || !refreshFrPsec()) {
        consoleLine("smoothRegionLookup: no region at beat " + text::shortest(startBeat));
        return std::nullopt;
    }
    SmoothRegionSpan span;
    span.startIdx = *startIdx;
    span.endIdx = *endIdx;
    span.startTempo = lockedTempoAt(q, *startIdx).value_or(smooth::tempoBeforeRegion(rows, *startIdx));
    span.grid = giveMeSmoothGridEnd(q, *startIdx, *endIdx);
    return span;
}

void TimingNotesArrays::placeFinalAnchor(int q, int startIdx, int endIdx, double selEndBeat) {
    auto& rows = qsEvntsArraysArray[q];
    std::optional<std::string> finalText;
    for (int i = endIdx - 1; i >= startIdx && !finalText; --i) {
        const auto b = isM(rows[i]) ? beatOf(rows[i]) : std::nullopt;
        if (b && *b < selEndBeat - anchorReach && !cell(rows[i], tn::Tempo).empty())
            finalText = std::string(cell(rows[i], tn::Tempo));
    }
    const auto finalTempo = finalText ? text::parseDouble(*finalText) : std::nullopt;
    if (!finalTempo || !(*finalTempo > 0))
        return;
    const int64_t endFrame = frameOf(rows[endIdx]).value_or(0);
    const double endBeat = beatOf(rows[endIdx]).value_or(0.0);
    qMxInTf = frameOf(rows[0]).value_or(0);
    std::optional<size_t> anchor;
    double nearest = anchorReach;
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto b = isM(rows[i]) ? beatOf(rows[i]) : std::nullopt;
        if (b && std::fabs(*b - selEndBeat) < nearest) {
            nearest = std::fabs(*b - selEndBeat);
            anchor = i;
        }
    }
    if (!anchor)
        return;
    auto& row = rows[*anchor];
    const bool locked = isTempoLocked(std::string(cell(row, tn::Description)));
    const auto own = tempoOf(row);
    // A locked tempo of 0 cannot time anything; the region's final tempo does.
    const double tempo = locked && own && *own > 0 ? *own : *finalTempo;
    const auto frame = shiftedFrame(endFrame, (selEndBeat - endBeat) * 60.0 / tempo * frPsec);
    if (!frame)
        return;
    row[tn::Frames] = text::frameText(*frame);
    row[tn::Timecode] = atfCl.backToSmpte(*frame);
    row[tn::RelTime] = rtCl.giveMeRelT(qMxInTf, *frame);
    if (!locked)
        row[tn::Tempo] = *finalText;
    consoleLine("placeFinalAnchor: the event at beat " + std::string(cell(row, tn::Beat)) + " placed at " +
                text::integer(*frame));
}

std::optional<TimingNotesArrays::SlopeStepPlan>
TimingNotesArrays::slopeStepPlan(int q, int fallbackIdx, double startBeat, double targetBeat) {
    const auto span = smoothRegionLookup(q, fallbackIdx, startBeat, targetBeat);
    if (!span)
        return std::nullopt;
    const auto& rows = qsEvntsArraysArray[q];
    if (!hasQuarterBeatAfterStart(rows, startBeat, span->grid.gridEndBt))
        return std::nullopt;
    const auto startFrame = frameOf(rows[span->startIdx]);
    const auto startBt = beatOf(rows[span->startIdx]);
    const auto endFrame = span->grid.gridEndFrm ? span->grid.gridEndFrm : frameOf(rows[span->endIdx]);
    if (!startFrame || !startBt || !endFrame)
        return std::nullopt;
    const double n = std::round((roundToQuarterBt(span->grid.gridEndBt) - roundToQuarterBt(*startBt)) * 4.0);
    const double micros =
        (static_cast<double>(*endFrame) - dawStartFrame(q, *startFrame, *startBt)) / frPsec * 1e6;
    // Every step refills the region as a steady progression from the tempo before it to its end frame:
    // without one (fewer than two quarter beats, or no time for them from that tempo) no step can change
    // the region, and none is offered.
    const auto endTempo = smooth::derivedEndTempo(span->startTempo, n, micros);
    if (!endTempo)
        return std::nullopt;
    const auto stored = smoothSlopeStates.find(tnstore::smoothKey(q, text::shortest(startBeat)));
    if (stored != smoothSlopeStates.end())
        return SlopeStepPlan{*span, stored->second};
    const int detected =
        smooth::detectedSlopeStep(span->startTempo, *endTempo, tempoOf(rows[span->startIdx]));
    return SlopeStepPlan{*span, {span->startTempo, *endTempo, detected}};
}

bool TimingNotesArrays::hasSlopeToStep(int q, int fallbackIdx, double startBeat, double targetBeat) {
    return slopeStepPlan(q, fallbackIdx, startBeat, targetBeat).has_value();
}

int TimingNotesArrays::giveMeSlopeState(int q, int fallbackIdx, double startBeat, double targetBeat) {
    const auto plan = slopeStepPlan(q, fallbackIdx, startBeat, targetBeat);
    return plan ? plan->state.step : 0;
}

TimingNotesArrays::SmoothEdit TimingNotesArrays::adjustSmoothRegionSlope(int q, int fallbackIdx,
                                                                         int direction, double startBeat,
                                                                         double selEndBeat,
                                                                         double targetBeat) {
    if (isTempoLockedAtBt(q, startBeat))
        return SmoothEdit::Beep;
    const auto plan = slopeStepPlan(q, fallbackIdx, startBeat, targetBeat);
    if (!plan) {
        consoleLine("adjustSmoothRegionSlope: no region, fewer than two quarter beats, or no time for them");
        return SmoothEdit::NoChange;
    }
    // The step in force is stored only by a step that changed the rows: one at its limit leaves no trace.
    const int step = std::clamp(plan->state.step + direction, 0, smooth::maxSlopeStep);
    if (step == plan->state.step)
        return SmoothEdit::NoChange;
    const SmoothRegionSpan& span = plan->span;
    const double newStart =
        smooth::slopeStepTempo(plan->state.originalStartBpm, plan->state.originalEndBpm, step);

    const CueEditStart start = cueEditStart(q);
    auto& rows = qsEvntsArraysArray[q];
    const TnEventList before = rows;
    rows[span.endIdx][tn::Beat] = text::fixed2(span.grid.gridEndBt);
    std::string refusal =
        populateSmoothSectionTempos(q, span.startIdx, span.endIdx, span.grid.gridEndFrm, newStart);
    if (refusal.empty()) {
        placeFinalAnchor(q, span.startIdx, span.endIdx, selEndBeat);
        // The region keeps its end frame, so a flatter start steepens its end: past 4 to 999 BPM no MIDI
        // file or tempo field holds the step, which is refused as a curve drag that would leave the range is.
        refusal = smooth::tempoRangeRefusal(rows, startBeat, selEndBeat + 2 * sameBeat);
    }
    // An offered step that cannot stand says why, and leaves the rows and the step in force as they were.
    if (!refusal.empty()) {
        consoleLine("adjustSmoothRegionSlope: " + refusal);
        rows = before;
        if (tnDelegate)
            tnDelegate->tempoCalcErrorAlert(refusal);
        return SmoothEdit::Refused;
    }
    const std::string key = tnstore::smoothKey(q, text::shortest(startBeat));
    smoothSlopeStates[key] = {plan->state.originalStartBpm, plan->state.originalEndBpm, step};
    smoothCurvePins.erase(key);
    const TnEventRow endEvent = rows[static_cast<size_t>(span.endIdx)];
    resyncAfterSlopeEnd(q, span.endIdx, selEndBeat);
    rebeatRegion(q, span.startIdx, endEvent, true);
    if (!commitFrom(start))
        return SmoothEdit::Locked;
    if (tnDelegate)
        tnDelegate->loadTnData();
    return SmoothEdit::Applied;
}

} // namespace tavrine
