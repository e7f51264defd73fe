// A smooth region asked for by numbers instead of a drag: its start beat, its end beat and the tempo of
// its last quarter beat. The ending tempo decides the frame the end beat lands on; from there the region
// is made by the beat drag's own calculation, onto the hit at that frame or, where the picture has none,
// onto a stand-in hit that goes again once the region is made.
//
//   a, aLast   durations of the region's first and last quarter beats in microseconds
//   n          quarter intervals from the start beat to the end beat
//   landing    the frame of the end beat: the anchor of the start beat plus n × (a + aLast) ÷ 2

#include <algorithm>
#include <cmath>

#include "platform/TextNumbers.h"
#include "state/CueRow.h"
#include "state/RelTimeCalcs.h"
#include "state/SpottingNotesArrays.h"
#include "timingnotes/SmoothRegionParts.h"
#include "timingnotes/TempoMapFilePlaces.h"
#include "timingnotes/TempoMapHelpers.h"
#include "timingnotes/TempoMapRows.h"
#include "timingnotes/TempoMapSmfTiming.h"
#include "timingnotes/TempoSpanRefusal.h"
#include "timingnotes/TimingNotesArrays.h"
#include "timingnotes/TnStoreCells.h"

namespace tavrine {

using namespace tmap;

namespace {

constexpr double sameRegionBeat = 0.01;
constexpr double onTheGrid = 0.005; // a beat this near a quarter beat is written as that quarter beat
constexpr const char* noSuchCueRefusal = "There is no such cue. Nothing was changed.";
constexpr const char* typedTempoRefusal = "The tempo must be a number from 4 to 999.";
constexpr const char* tooShortRefusal = "A smooth tempo change needs at least two quarter beats between its "
                                        "start and its end. Nothing was changed.";
constexpr const char* pastMxOutRefusal = "Because of the projected tempo change, one or more of your beat "
                                         "events will occur after Mx Out.";
// The stand-in hit's description: no description a user types holds a control character.
constexpr const char* standInMark = "\x01smooth region end";

std::optional<size_t> firstMAtBeat(const TnEventList& rows, double beat) {
    for (size_t i = 0; i < rows.size(); ++i)
        if (const auto b = isM(rows[i]) ? beatOf(rows[i]) : std::nullopt;
            b && std::fabs(*b - beat) < sameRegionBeat)
            return i;
    return std::nullopt;
}

std::optional<size_t> standInRow(const TnEventList& rows) {
    for (size_t i = 0; i < rows.size(); ++i)
        if (cell(rows[i], tn::Type) == "T" && cell(rows[i], tn::Description) == standInMark)
            return i;
    return std::nullopt;
}

std::optional<int64_t> lastTFrame(const TnEventList& rows) {
    std::optional<int64_t> last;
    for (const auto& row : rows)
        if (const auto f = cell(row, tn::Type) == "T" ? frameOf(row) : std::nullopt;
            f && (!last || *f > *last))
            last = f;
    return last;
}

// What a user who typed a tempo can do when the region would end at or after Mx Out (`out`): type a tempo
// no slower than the slowest that ends it before, or end it earlier where no tempo up to 999 does.
std::string slowestBeforeOut(double anchor, double startTempo, double startBt, double endBt,
                             std::optional<int64_t> out) {
    const std::string span = " from beat " + text::fixed2(startBt) + " to beat " + text::fixed2(endBt);
    const double n = std::round((endBt - startBt) * 4.0);
    const double a = smooth::quarterMicros(startTempo);
    const double fps = rtCl.frPsecOr24();
    // The last quarter beat's duration that puts the end beat half a frame before Mx Out, where it is
    // written on the frame before.
    const double room = out ? 2.0 * ((static_cast<double>(*out) - 0.5 - anchor) / fps * 1e6) / n - a : 0.0;
    const double slowest = room > 0 ? std::ceil(smooth::quarterMicros(room) * 100.0) / 100.0 : 0.0;
    if (!(startTempo > 0) || !(room > 0) || slowest > smooth::fastestTempo)
        return " No tempo up to 999 BPM ends a smooth tempo change" + span +
               " before Mx Out: end it on an earlier beat. Nothing was changed.";
    return " The slowest tempo that ends a smooth tempo change" + span + " before Mx Out is " +
           text::fixed2(std::max(slowest, smooth::slowestTempo)) +
           " BPM: type that tempo or a faster one, or end the change on an earlier beat. Nothing was "
           "changed.";
}

// The cue list's count of the cue's events, which follows the rows of the cue.
void recountEvents(int q, size_t count) {
    if (q >= 0 && static_cast<size_t>(q) < sNA.spNtArray.size() && sNA.spNtArray[q].size() > cue::EventCount)
        sNA.spNtArray[q][cue::EventCount] = text::integer(static_cast<int64_t>(count));
}

} // namespace

namespace smooth {

std::string offGridRefusal(double startBt, double endBt) {
    for (const auto& [which, beat] : {std::pair{"start", startBt}, std::pair{"end", endBt}}) {
        if (std::fabs(TimingNotesArrays::roundToQuarterBt(beat) - beat) < onTheGrid || !std::isfinite(beat))
            continue;
        const double below = std::floor(beat * 4.0) / 4.0;
        return std::string("The ") + which + " beat " + text::fixed2(beat) +
               " lies between the quarter beats " + text::fixed2(below) + " and " +
               text::fixed2(below + 0.25) +
               ". A smooth tempo change starts and ends on a quarter beat. Nothing was changed.";
    }
    return {};
}

std::string beforeMxInRefusal(const TnEventList& rows, double startBt) {
    const auto mxInBeat = rows.empty() ? std::nullopt : beatOf(rows.front());
    if (!mxInBeat || !(startBt < *mxInBeat - sameBeat))
        return {};
    return "Cannot calculate tempo: the selection starts at beat " + text::fixed2(startBt) +
           ", before Mx In at beat " + text::fixed2(*mxInBeat) +
           ". A tempo change starts at Mx In or later. Nothing was changed.";
}

std::string tempoRangeRefusal(const TnEventList& rows, double startBt, double endBt) {
    std::optional<std::pair<double, double>> worst; // beat and tempo, the furthest outside
    double furthest = 0;
    for (const auto& row : rows) {
        const auto beat = isM(row) ? beatOf(row) : std::nullopt;
        const auto tempo = beat ? tempoOf(row) : std::nullopt;
        if (!tempo || *beat < startBt - sameBeat || *beat > endBt - sameBeat)
            continue;
        if (const double beyond = std::max(*tempo - fastestTempo, slowestTempo - *tempo); beyond > furthest) {
            furthest = beyond;
            worst = std::pair{*beat, *tempo};
        }
    }
    if (!worst)
        return {};
    return "Cannot calculate tempo: the smooth tempo change would reach " + text::fixed2(worst->second) +
           " BPM at beat " + text::fixed2(worst->first) +
           ", and a tempo must lie from 4 to 999 BPM. Nothing was changed.";
}

} // namespace smooth

TimingNotesArrays::LandingFrame TimingNotesArrays::smoothLandingFrame(int q, double startBt, double endBt,
                                                                      double endTempo) {
    auto& rows = qsEvntsArraysArray[q];
    const double n = std::round((roundToQuarterBt(endBt) - roundToQuarterBt(startBt)) * 4.0);
    if (n < 2)
        return {std::nullopt, tooShortRefusal};
    if (!refreshFrPsec())
        return {std::nullopt, noFrameRateTempoRefusal};
    // The start event as the drag makes it, so that the tempo in force and the anchor are the fill's.
    const TnEventList before = rows;
    const size_t countBefore = rows.size();
    const bool inserted = !firstMAtBeat(rows, startBt);
    if (inserted) {
        insertMEventAtBt(q, text::fixed2(startBt), true);
        tnstore::sortRowsByFrame(rows);
    }
    // An inserted start row stands where the file plays its beat, as every inserted row does: the region
    // is timed from there.
    const auto start = firstMAtBeat(rows, startBt);
    qMxInTf = frameOf(rows.front()).value_or(0);
    std::optional<int64_t> landing;
    double anchorFrame = 0, tempoInForce = 0;
    if (start) {
        const int at = static_cast<int>(*start);
        const double startTempo = lockedTempoAt(q, at).value_or(smooth::tempoBeforeRegion(rows, at));
        const auto startFrame = frameOf(rows[*start]);
        const auto startBeat = beatOf(rows[*start]);
        if (startFrame && startBeat && startTempo > 0) {
            const double a = smooth::quarterMicros(startTempo);
            const double aLast = smooth::quarterMicros(endTempo);
            const double anchor = dawStartFrame(q, *startFrame, roundToQuarterBt(*startBeat));
            landing = std::llround(anchor + smooth::rampMicros(n, a, aLast) / 1e6 * frPsec);
            anchorFrame = anchor;
            tempoInForce = startTempo;
        }
    }
    rows = before;
    recountEvents(q, countBefore);
    if (!landing)
        return {std::nullopt, "Cannot calculate tempo: unable to create start beat. Make sure the selection "
                              "starts with a musical event or valid beat number."};
    return {landing, {}, anchorFrame, tempoInForce};
}

TimingNotesArrays::TempoCalcResult TimingNotesArrays::smoothRegionToTempo(int q, double startBt, double endBt,
                                                                          double endTempo) {
    using Status = TempoCalcResult::Status;
    if (q < 0 || static_cast<size_t>(q) >= qsEvntsArraysArray.size() || qsEvntsArraysArray[q].empty())
        return {Status::Refused, refuseTempoCalc(noSuchCueRefusal), 0};
    if (!(endTempo >= smooth::slowestTempo && endTempo <= smooth::fastestTempo))
        return {Status::Refused, refuseTempoCalc(typedTempoRefusal), 0};
    if (const std::string refusal = smooth::offGridRefusal(startBt, endBt); !refusal.empty())
        return {Status::Refused, refuseTempoCalc(refusal), 0};
    if (const std::string refusal = smooth::beforeMxInRefusal(qsEvntsArraysArray[q], startBt);
        !refusal.empty())
        return {Status::Refused, refuseTempoCalc(refusal), 0};
    const LandingFrame landing = smoothLandingFrame(q, startBt, endBt, endTempo);
    if (!landing.frame)
        return {Status::Refused, refuseTempoCalc(landing.refusal), 0};
    if (const auto refusal = smoothRegionLockRefusal(q, startBt, endBt, endTempo, landing))
        return {Status::Refused, refuseLockedTempoCalc(*refusal), 0};
    const CueEditStart start = cueEditStart(q);
    auto& rows = qsEvntsArraysArray[q];
    const auto out = lastTFrame(rows);
    if (!out || *landing.frame >= *out)
        return {Status::Refused,
                refuseTempoCalc(std::string(pastMxOutRefusal) +
                                slowestBeforeOut(landing.anchor, landing.startTempo, startBt, endBt, out)),
                0};
    const TnEventList before = rows;
    auto hit = std::find_if(rows.begin(), rows.end(), [&](const TnEventRow& row) {
        return cell(row, tn::Type) == "T" && frameOf(row) == landing.frame;
    });
    const bool standIn = hit == rows.end();
    if (standIn) {
        // A hit at the landing frame, with the beat the tempo map gives that frame now.
        const auto beat = smftiming::beatFilePlaysAtFrame(q, *landing.frame);
        qMxInTf = frameOf(rows.front()).value_or(0);
        picEdtType = 0;
        // Never at or before the start beat, where a drag's hit would be refused: a region shorter than a
        // frame lands on its start's frame, whose beat the map gives as the start's or one before.
        const double standInBeat = beat && *beat > startBt + sameRegionBeat ? *beat : endBt;
        rows.push_back(makeTnEventRow(qMxInTf, *landing.frame, 0, standInMark, text::fixed2(standInBeat), "",
                                      "", 0, "T"));
        tnstore::sortRowsByFrame(rows);
        hit = rows.begin() + static_cast<std::ptrdiff_t>(*standInRow(rows));
    }
    useSmooth = true;
    showLeeway = false;
    smoothLastTempo = endTempo;
    TempoCalcResult result =
        giveMeTempoFromDraggedBeats(q, startBt, endBt, static_cast<int>(hit - rows.begin()));
    if (!standIn)
        return result;
    if (result.status != Status::Committed) {
        rows = before;
        recountEvents(q, rows.size());
        return result;
    }
    TnEventList made = rows;
    if (const auto at = standInRow(made))
        made.erase(made.begin() + static_cast<std::ptrdiff_t>(*at));
    qsEvntsArraysArray[q] = std::move(made);
    if (!commitFrom(start)) {
        recountEvents(q, qsEvntsArraysArray[q].size());
        return {Status::Refused, {}, 0};
    }
    if (tnDelegate)
        tnDelegate->loadTnData();
    return result;
}

} // namespace tavrine
