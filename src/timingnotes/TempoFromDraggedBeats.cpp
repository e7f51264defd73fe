// Tempo from a beat dragged on the timeline: the tempo between the first and the last selected beat
// changes so that the last beat falls on the T event it was dropped on. The range is prepared (an M event
// at the start beat, the M events inside the range removed, quarter beats for a smooth region) and then
// completed. The preparation runs on the cue's rows and is taken back whole when anything refuses; with
// the leeway it is parked on a copy, so the live rows, the table and the timeline show the cue as it was
// until the leeway dialog's OK completes that very request, and a dialog closed without OK leaves
// nothing behind.
//
//   target   the event at endIdx: its frame is where the end beat is to fall
//   request  the number of one parked calculation; only that number resumes or cancels it

#include <algorithm>
#include <cmath>

#include "platform/TextNumbers.h"
#include "state/CueRow.h"
#include "state/SpottingNotesArrays.h"
#include "timingnotes/SmoothRegionParts.h"
#include "timingnotes/TempoMapEditLocks.h"
#include "timingnotes/TempoMapHelpers.h"
#include "timingnotes/TempoMapMeterRows.h"
#include "timingnotes/TempoMapRows.h"
#include "timingnotes/TempoMapSmfTiming.h"
#include "timingnotes/TimingNotesArrays.h"
#include "timingnotes/TnStoreCells.h"

namespace tavrine {

using namespace tmap;

namespace {

constexpr const char* halfLimitRefusal = "Beat drag limited: Cannot drag beyond 50% of the original beat "
                                         "distance (would more than double the tempo).";
constexpr const char* doubleLimitRefusal = "Beat drag limited: Cannot drag beyond 200% of the original beat "
                                           "distance (would reduce tempo to less than half).";
// A single clicked beat is draggable, but a beat alone has no distance whose tempo could change: the
// limits below would refuse every drop with a ratio that means nothing, so the drag says what it needs.
constexpr const char* noRangeRefusal =
    "Cannot calculate tempo: a single beat has no range to change. Click "
    "the first beat of the range, Shift-click its last beat, and drag that "
    "beat onto the hit.";
// No tempo puts the last beat on a hit at or before the first beat of the range.
constexpr const char* hitBeforeRangeRefusal = "Cannot calculate tempo: the hit lies at or before the first "
                                              "beat of the selection.";
constexpr const char* noStartRefusal = "Cannot calculate tempo: unable to create start beat. Make sure the "
                                       "selection starts with a musical event or valid beat number.";
constexpr const char* startLostRefusal = "Cannot calculate tempo: start beat was lost during processing.";
constexpr const char* startLostSmoothRefusal =
    "Cannot calculate tempo: start beat was lost during smooth beat creation.";
constexpr const char* noTargetRefusal =
    "Cannot calculate tempo: the event the beat was dropped on is not among the cue's events.";
constexpr const char* staleRequestRefusal =
    "The leeway was chosen for a tempo calculation that is no longer waiting. Nothing was calculated.";
constexpr const char* changedCueRefusal =
    "The cue's timing notes changed while the leeway was being chosen. Nothing was calculated.";

// The start event: the first (or, after the smooth beats are sorted in, the last) M event at the beat.
std::optional<int> startEvent(const TnEventList& rows, double startBt, bool last = false) {
    std::optional<int> found;
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto b = isM(rows[i]) ? beatOf(rows[i]) : std::nullopt;
        if (b && std::fabs(*b - startBt) < sameBeat) {
            found = static_cast<int>(i);
            if (!last)
                break;
        }
    }
    return found;
}

std::optional<int> firstWithIdentity(const TnEventList& rows, int64_t frame, std::string_view type) {
    for (size_t i = 0; i < rows.size(); ++i)
        if (frameOf(rows[i]) == frame && cell(rows[i], tn::Type) == type)
            return static_cast<int>(i);
    return std::nullopt;
}

std::string smoothLabel(double beat) {
    return "tmpoBt " + text::fixed2(beat);
}

// M events inside (startBt, endBt] go, except those with a meter and locked tempos at the end beat.
size_t removeInteriorMEvents(TnEventList& rows, double startBt, double endBt, int& endIdx) {
    std::vector<char> marked(rows.size());
    int before = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto b = isM(rows[i]) ? beatOf(rows[i]) : std::nullopt;
        if (!b || !trimBlanks(cell(rows[i], tn::Meter)).empty())
            continue;
        if (TimingNotesArrays::isTempoLocked(std::string(cell(rows[i], tn::Description))) &&
            *b >= endBt - sameBeat)
            continue;
        if (*b > startBt && *b <= endBt) {
            marked[i] = 1;
            before += static_cast<int>(i) < endIdx;
        }
    }
    endIdx -= before;
    return removeMarkedRows(rows, marked);
}

// The quarter beats of earlier regions after a region's end beat, up to the next locked tempo, which the
// region replaces as it replaces every tempo change there; one with a meter keeps its meter. They go before
// the region is filled: left at their old frames and tempos, they read as the slope that a hit after the
// new last quarter beat stands on, the hit the region lands on took a beat past its end from them, and the
// ending tempo then went to a later beat, leaving the rows in between with the earlier ramp's tempos.
void removeLaterQuarterBeats(TnEventList& rows, double endBt, int& endIdx) {
    double nextLock = INFINITY;
    for (const auto& row : rows)
        if (const auto b = isM(row) ? beatOf(row) : std::nullopt;
            b && *b > endBt - sameBeat &&
            TimingNotesArrays::isTempoLocked(std::string(cell(row, tn::Description))))
            nextLock = std::min(nextLock, *b);
    std::vector<char> marked(rows.size());
    int before = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto b = isGeneratedBeat(rows[i]) ? beatOf(rows[i]) : std::nullopt;
        if (!b || !(*b > endBt + sameBeat && *b < nextLock - sameBeat) || static_cast<int>(i) == endIdx)
            continue;
        if (!trimBlanks(cell(rows[i], tn::Meter)).empty()) {
            rows[i][tn::Tempo].clear();
            continue;
        }
        marked[i] = 1;
        before += static_cast<int>(i) < endIdx;
    }
    endIdx -= before;
    removeMarkedRows(rows, marked);
}

// The cue list's count of the cue's events, which an inserted start or quarter event raises; it is to
// follow the live rows, not the rows being prepared.
std::string* eventCountCell(int q) {
    if (q < 0 || static_cast<size_t>(q) >= sNA.spNtArray.size() || sNA.spNtArray[q].size() <= cue::EventCount)
        return nullptr;
    return &sNA.spNtArray[q][cue::EventCount];
}

template <class Map> void eraseKeysOfCue(Map& entries, int q) {
    for (auto it = entries.begin(); it != entries.end();)
        it = isKeyOfOtherCue(it->first, q) ? std::next(it) : entries.erase(it);
}

} // namespace

std::optional<int> TimingNotesArrays::tnRowOfTimelineRow(int q, int timelineRow) const {
    if (q < 0 || static_cast<size_t>(q) >= qsEvntsArraysArray.size())
        return std::nullopt;
    const int row = pickupEvents.count(q) ? timelineRow - 1 : timelineRow;
    if (row < 0 || static_cast<size_t>(row) >= qsEvntsArraysArray[q].size())
        return std::nullopt;
    return row;
}

// The new tempos replace the cue's slope steps and curve shapes; other cues keep theirs.
void TimingNotesArrays::forgetSmoothShapes(int q) {
    eraseKeysOfCue(smoothSlopeStates, q);
    eraseKeysOfCue(smoothCurvePins, q);
}

// A smooth region's rows laid out before the completion times them: the start row where the file plays its
// beat and labelled, an M event on every quarter beat up to the end, all on provisional frames as under a
// constant tempo. The start row's index once the rows are sorted again; none when it is lost.
std::optional<int> TimingNotesArrays::layRegionRows(int q, double startBt, double endBt, int start,
                                                    int64_t targetFrame) {
    auto& rows = qsEvntsArraysArray[q];
    const double distance = endBt - startBt;
    // A start row inserted here already stands where the file plays its beat, which the region is timed
    // from, as every inserted row does.
    // A locked start row is the user's event and keeps its description: labelled, it would read as a
    // generated beat.
    auto& description = rows[start][tn::Description];
    if (description.empty())
        description = smoothLabel(startBt);
    const double lastQuarter = text::r2(endBt);
    for (double b0 = startBt + 0.25; lastQuarter > b0; b0 += 0.25) {
        const double b = text::r2(b0);
        const auto at = std::find_if(rows.begin(), rows.end(), [b](const TnEventRow& row) {
            const auto beat = isM(row) ? beatOf(row) : std::nullopt;
            return beat && text::r2(*beat) == b;
        });
        if (at == rows.end())
            insertMEventAtBt(q, text::fixed2(b), true);
        else if (cell(*at, tn::Description).empty())
            (*at)[tn::Description] = smoothLabel(b);
    }
    // Provisional frames as under a constant tempo; the completion gives the final ones.
    const int64_t startFrame = frameOf(rows[start]).value_or(0);
    qMxInTf = frameOf(rows[0]).value_or(0);
    for (auto& row : rows) {
        const auto j = isM(row) ? beatOf(row) : std::nullopt;
        if (j && *j > startBt && *j < endBt)
            if (const auto frame = shiftedFrame(
                    startFrame, (*j - startBt) / distance * static_cast<double>(targetFrame - startFrame)))
                reframeRow(row, *frame);
    }
    tnstore::sortRowsByFrame(rows);
    return startEvent(rows, startBt, true);
}

std::string TimingNotesArrays::draggedBeatsRefusal(int q, double startBt, double endBt, int endIdx) const {
    const auto& rows = qsEvntsArraysArray[q];
    if (endIdx < 0 || static_cast<size_t>(endIdx) >= rows.size())
        return noTargetRefusal;
    if (!frameOf(rows[endIdx]))
        return unreadableEventRefusal;
    const double distance = endBt - startBt;
    const double target = beatOf(rows[endIdx]).value_or(endBt);
    if (!(distance > 0))
        return noRangeRefusal;
    if (useSmooth)
        if (std::string refusal = smooth::offGridRefusal(startBt, endBt); !refusal.empty())
            return refusal;
    if (std::string refusal = smooth::beforeMxInRefusal(rows, startBt); !refusal.empty())
        return refusal;
    if (target <= startBt)
        return hitBeforeRangeRefusal;
    // The limits of a drag's reach; a region asked for by its last tempo reaches what its steps reach.
    if (!(useSmooth && smoothLastTempo)) {
        if (startBt + 0.5 * distance > target)
            return halfLimitRefusal;
        if (target > startBt + 2.0 * distance)
            return doubleLimitRefusal;
    }
    return {};
}

TimingNotesArrays::DragPrepared TimingNotesArrays::prepareDraggedBeats(int q, double startBt, double endBt,
                                                                       int endIdx) {
    if (std::string refusal = draggedBeatsRefusal(q, startBt, endBt, endIdx); !refusal.empty())
        return {refusal, {}};
    auto& rows = qsEvntsArraysArray[q];
    const int64_t targetFrame = *frameOf(rows[endIdx]);
    const std::string targetType(cell(rows[endIdx], tn::Type));
    PendingTempoCalcParams params{q, startBt, endBt, endIdx, false, 0, 0};
    if (targetType != "T")
        params.endBeatExists = std::any_of(rows.begin(), rows.end(), [&](const TnEventRow& row) {
            return isM(row) && beatOf(row) == endBt;
        });
    const bool startInserted = !startEvent(rows, startBt);
    if (startInserted) {
        // A region starts on a quarter beat, which two decimals write exactly, as they write every other
        // row of the region and its label.
        insertMEventAtBt(q, useSmooth ? text::fixed2(startBt) : text::shortest(startBt), useSmooth);
        tnstore::sortRowsByFrame(rows);
        if (!startEvent(rows, startBt))
            return {noStartRefusal, {}};
    }
    params.endIdx = firstWithIdentity(rows, targetFrame, targetType).value_or(endIdx);
    removeInteriorMEvents(rows, startBt, endBt, params.endIdx);
    if (useSmooth)
        removeLaterQuarterBeats(rows, endBt, params.endIdx);
    auto start = startEvent(rows, startBt);
    if (!start)
        return {startLostRefusal, {}};
    if (useSmooth) {
        start = layRegionRows(q, startBt, endBt, *start, targetFrame);
        if (!start)
            return {startLostSmoothRefusal, {}};
        params.endIdx = firstWithIdentity(rows, targetFrame, targetType).value_or(params.endIdx);
    }
    params.strtIdx = *start;
    params.strtFrm = frameOf(rows[*start]).value_or(0);
    return {{}, params};
}

TimingNotesArrays::TempoCalcResult TimingNotesArrays::giveMeTempoFromDraggedBeats(int q, double startBt,
                                                                                  double endBt, int endIdx) {
    // A new drag replaces whatever waited for the leeway before it.
    parkedTempoCalc_.reset();
    pendingTempoCalcParams.reset();
    if (q < 0 || static_cast<size_t>(q) >= qsEvntsArraysArray.size())
        return {TempoCalcResult::Status::Refused, refuseTempoCalc(noTargetRefusal), 0};
    const TnEventList before = qsEvntsArraysArray[q];
    const EditLocks startLocks = editLocks(*this, q, endBt);
    const std::string* count = eventCountCell(q);
    const std::string countBefore = count ? *count : std::string();
    const auto restore = [&] {
        qsEvntsArraysArray[q] = before;
        if (std::string* cell = eventCountCell(q))
            *cell = countBefore;
    };
    const DragPrepared prepared = prepareDraggedBeats(q, startBt, endBt, endIdx);
    if (!prepared.refusal.empty()) {
        restore();
        return {TempoCalcResult::Status::Refused, refuseTempoCalc(prepared.refusal), 0};
    }
    const auto& p = prepared.params;
    if (showLeeway) {
        parkedTempoCalc_ = ParkedTempoCalc{++lastTempoCalcRequest_, q, before, qsEvntsArraysArray[q], p};
        restore();
        pendingTempoCalcParams = p;
        if (tnDelegate)
            tnDelegate->showLeewayModal();
        return {TempoCalcResult::Status::Parked, {}, lastTempoCalcRequest_};
    }
    calcLocks_ = startLocks;
    const std::string refusal =
        completeTempoCalculation(q, p.startBt, p.endBt, p.endIdx, p.endBeatExists, p.strtFrm, p.strtIdx);
    if (!refusal.empty()) {
        restore();
        return {TempoCalcResult::Status::Refused, refusal, 0};
    }
    if (std::string* cell = eventCountCell(q))
        *cell = text::integer(static_cast<int64_t>(qsEvntsArraysArray[q].size()));
    forgetSmoothShapes(q);
    return {TempoCalcResult::Status::Committed, {}, 0};
}

TimingNotesArrays::TempoCalcResult TimingNotesArrays::resumeTempoCalculation(uint64_t request,
                                                                             int64_t leewayFrames) {
    if (!parkedTempoCalc_ || parkedTempoCalc_->request != request)
        return {TempoCalcResult::Status::Refused, refuseTempoCalc(staleRequestRefusal), 0};
    const ParkedTempoCalc parked = *parkedTempoCalc_;
    if (static_cast<size_t>(parked.q) >= qsEvntsArraysArray.size() ||
        qsEvntsArraysArray[parked.q] != parked.before)
        return {TempoCalcResult::Status::Refused, refuseTempoCalc(changedCueRefusal), 0};
    calcLocks_ = editLocks(*this, parked.q, parked.params.endBt);
    qsEvntsArraysArray[parked.q] = parked.prepared;
    frmOfst = leewayFrames;
    leewayUsed = true;
    const auto& p = parked.params;
    const std::string refusal =
        completeTempoCalculation(p.q, p.startBt, p.endBt, p.endIdx, p.endBeatExists, p.strtFrm, p.strtIdx);
    if (!refusal.empty()) {
        qsEvntsArraysArray[parked.q] = parked.before;
        return {TempoCalcResult::Status::Refused, refusal, 0};
    }
    if (std::string* cell = eventCountCell(parked.q))
        *cell = text::integer(static_cast<int64_t>(qsEvntsArraysArray[parked.q].size()));
    forgetSmoothShapes(parked.q);
    return {TempoCalcResult::Status::Committed, {}, 0};
}

void TimingNotesArrays::cancelTempoCalculation(uint64_t request) {
    if (parkedTempoCalc_ && parkedTempoCalc_->request == request)
        resetTempoCalcState();
}

} // namespace tavrine
