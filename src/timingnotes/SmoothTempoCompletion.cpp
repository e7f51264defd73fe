// The smooth branch of a tempo calculation: the range from the start event to the end event becomes an
// accelerando or ritardando whose quarter-beat durations change by equal amounts, ending on the end
// frame; the tempo in force after the region goes on an M event at (or just after) the end beat, and the
// events after the region are brought in step. The caller restores the rows when this refuses.
//
//   E       the beat of the M event that carries the ending tempo
//   onEnd   E is the end point itself, so that event takes the end frame

#include <algorithm>
#include <cmath>

#include "platform/TextNumbers.h"
#include "timingnotes/SmoothRegionParts.h"
#include "timingnotes/TempoLimitReach.h"
#include "timingnotes/TempoMapHelpers.h"
#include "timingnotes/TempoMapMeterRows.h"
#include "timingnotes/TempoMapRows.h"
#include "timingnotes/TempoMapSmfTiming.h"
#include "timingnotes/TimingNotesArrays.h"
#include "timingnotes/TnStoreCells.h"

namespace tavrine {

using namespace tmap;

namespace {

std::string leewayRefusal(int64_t leeway, double n, int64_t frames, double startTempo) {
    return "Leeway of " + text::integer(leeway < 0 ? -leeway : leeway) + " frame(s) " +
           (leeway < 0 ? "early" : "late") +
           " is too large for this smooth section. The accelerando cannot compress " +
           text::integer(static_cast<int64_t>(n)) + " quarter beats into " + text::integer(frames) +
           " frames starting at " + text::fixed(startTempo, 1) + " BPM. Try a smaller leeway.";
}

// The last tempo of a dragged region, whose end beat is to fall on the hit's frame: none when the steps
// that end it exactly there stay from 4 to 999 BPM (the fill finds them from the frame); else the limit
// the tempo rule gives.
tempolimit::Reach reachOfDrag(double anchor, int64_t endFrame, double fps, double a, double n, double startBt,
                              double endBt) {
    const double micros = (static_cast<double>(endFrame) - anchor) / fps * 1e6;
    const double last = 2.0 * micros / n - a; // the last quarter's duration that lands on the frame
    const auto exact = last > 0 ? std::optional(text::r2(smooth::quarterMicros(last))) : std::nullopt;
    const auto landingAt = [&](double tempo) {
        return anchor + smooth::rampMicros(n, a, smooth::quarterMicros(tempo)) / 1e6 * fps;
    };
    return tempolimit::reachWithinLimits(
        exact, landingAt, endFrame, startBt, endBt,
        {"this hit", "a smooth tempo change", "drop it on a hit", "end the change on ", " beat"});
}

} // namespace

namespace smooth {

Ending endingBeat(double startBt, double endBt, double endBeatNow) {
    const bool halfStart = std::fabs(std::fmod(startBt, 1.0) - 0.5) < sameBeat;
    const double fraction = endBt - std::floor(endBt);
    const bool reached = endBeatNow <= endBt + smftiming::sameTick;
    if (halfStart) {
        if (std::fabs(fraction - 0.5) < sameBeat)
            return reached ? Ending{endBt, true} : Ending{endBt + 1.0, false};
        return {endBt + 0.5, false};
    }
    if (fraction < sameBeat)
        return reached ? Ending{endBt, true} : Ending{endBt + 1.0, false};
    return {std::floor(endBt) + 1.0, false};
}

} // namespace smooth

std::string TimingNotesArrays::smoothTempoCompletion(int q, double startBt, double endBt, int endIdx,
                                                     int64_t strtFrm, int strtIdx,
                                                     const std::string& tempoText) {
    auto& rows = qsEvntsArraysArray[q];
    rows[endIdx][tn::Beat] = text::fixed2(endBt);
    const double n = std::round((endBt - startBt) * 4.0);
    // n - 1 divides the fill's step: one quarter beat has no progression.
    if (n <= 1)
        return "Cannot calculate tempo: a smooth tempo change needs at least two quarter beats between its "
               "start and its end.";
    const double startTempo = lockedTempoAt(q, strtIdx).value_or(smooth::tempoBeforeRegion(rows, strtIdx));
    const double a = smooth::quarterMicros(startTempo);
    const double micros = static_cast<double>(endFrm - strtFrm) / frPsec * 1e6;
    // Every tempo from 4 to 999 typed for the last quarter beat gives every quarter beat some time; the
    // frames bound only a region that must end on one. A leeway moves that frame; without one the frame is
    // the hit's, which a region reaches from 4 to 999 BPM or not at all.
    std::optional<double> lastTempo = smoothLastTempo;
    if (!lastTempo && leewayUsed && a * n * n / (2.0 * n - 1.0) > micros)
        return leewayRefusal(frmOfst, n, endFrm - strtFrm, startTempo);
    if (!lastTempo && !leewayUsed) {
        const tempolimit::Reach reach = reachOfDrag(dawStartFrame(q, strtFrm, roundToQuarterBt(startBt)),
                                                    endFrm, frPsec, a, n, startBt, endBt);
        if (!reach.refusal.empty())
            return reach.refusal;
        lastTempo = reach.limitTempo;
    }
    const std::string refusal = populateSmoothSectionTempos(
        q, strtIdx, endIdx, leewayUsed ? std::optional<int64_t>(endFrm) : std::nullopt, std::nullopt,
        lastTempo);
    if (!refusal.empty())
        return refusal;
    // The drag's limits bound the average tempo only: a steady change reaches further at its last quarter.
    if (std::string outside = smooth::tempoRangeRefusal(rows, startBt, endBt); !outside.empty())
        return outside;
    placeEndingTempo(q, startBt, endBt, endIdx, strtFrm, strtIdx, tempoText);
    return {};
}

void TimingNotesArrays::placeEndingTempo(int q, double startBt, double endBt, int endIdx, int64_t strtFrm,
                                         int strtIdx, const std::string& tempoText) {
    auto& rows = qsEvntsArraysArray[q];
    // The region's last tempo runs on from its end beat, not from the ending row: a tempo of the user's
    // between the two (at 5.67 after a region ending on 5.25, whose ending row stands at 6) played
    // between the region and its ending. The clearing stops at the next locked tempo, and leaves the
    // rows at the end beat itself.
    endIdx = clearAfterRegionEnd(q, endBt, endIdx);
    // Other M events at the end beat stand where the region ends: the end frame, which the filling gave
    // the end beat. Measured from an earlier row's stored frame instead, they missed it by up to a frame
    // and more, and every hit after them followed.
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto b = isM(rows[i]) ? beatOf(rows[i]) : std::nullopt;
        if (static_cast<int>(i) != endIdx && b && std::fabs(*b - endBt) < sameBeat)
            reframeRow(rows[i], endFrm);
    }
    // The tempo of the region's last quarter beat, which holds after the region.
    const auto lastRow = smooth::lastQuarterRow(rows, startBt - sameBeat, endBt - sameBeat);
    std::string endingTempo = lastRow ? std::string(cell(rows[*lastRow], tn::Tempo)) : std::string();
    const double endBeatNow = beatOf(rows[endIdx]).value_or(endBt);
    const int64_t endFrameNow = frameOf(rows[endIdx]).value_or(endFrm);
    smooth::Ending ending = smooth::endingBeat(startBt, endBt, endBeatNow);
    // A locked tempo at the end beat ends the region on whatever grid it counts: it carries its own tempo
    // on and only moves onto the end point, so that the locks after it move with it by the same frames.
    if (isTempoLockedAtBt(q, endBt))
        ending = {endBt, true};
    int64_t frame = endFrameNow;
    if (ending.onEnd) {
        frame = endFrm;
    } else if (const auto t = text::parseDouble(endingTempo); t && *t > 0) {
        frame =
            shiftedFrame(endFrameNow, (ending.beat - endBeatNow) * 60.0 / *t * frPsec).value_or(endFrameNow);
    }
    if (endingTempo.empty()) {
        const double secs = static_cast<double>(endFrm - strtFrm) / frPsec;
        const double beats = endBt - startBt;
        endingTempo = secs > 0 && beats > 0 ? text::fixed2(beats * 60.0 / secs) : tempoText;
    }
    // The clearing leaves the rows at the end beat; where the ending row stands later, a user's tempo there
    // played between the region and its ending row. The event at the end carries the region's tempo on.
    if (!ending.onEnd)
        for (auto& row : rows)
            if (const auto b = isM(row) ? beatOf(row) : std::nullopt;
                b && std::fabs(*b - endBt) < sameBeat && !cell(row, tn::Tempo).empty() &&
                !isTempoLocked(std::string(cell(row, tn::Description))))
                row[tn::Tempo] = endingTempo;
    // The end event as the region left it, taken before the new ending row moves the indexes: another T
    // event on its frame, found there afterwards, would get back the beat it had before the region.
    const TnEventRow endEvent = rows[static_cast<size_t>(endIdx)];
    const EndingPlaced placed = putEndingTempo(q, endIdx, ending, frame, endFrameNow, endingTempo);
    const int from = std::max(placed.endingIdx, placed.tIdx) + 1;
    if (static_cast<size_t>(from) < rows.size())
        giveMeAllFrmSyncsFromBt(q, false, from);
    if (!placed.locked) {
        const auto& after = qsEvntsArraysArray[q];
        for (size_t j = 0; j < after.size(); ++j) {
            const auto b = beatOf(after[j]);
            if (b && *b > ending.beat) {
                giveMeAllFrmSyncsFromBt(q, false, static_cast<int>(j));
                break;
            }
        }
    }
    // The rows from the start on go where the file plays them, with the tempos just placed and a user's
    // tempo between the end beat and the ending row in force: timed from stored frames and the region's
    // tempo instead, the start row stood up to a frame off, the ending row ignored the user's tempo, and a
    // user's M event there kept its old frame, with every row after them following.
    const int start = placeRowsWhereTheFilePlays(q, startBt).value_or(strtIdx);
    rebeatRegion(q, start, endEvent, !leewayUsed);
}

int TimingNotesArrays::clearAfterRegionEnd(int q, double endBt, int endIdx) {
    auto& rows = qsEvntsArraysArray[q];
    const TnEventRow endEvent = rows[static_cast<size_t>(endIdx)];
    cleanAfterBeat(q, endBt + sameBeat);
    // The clearing removes M events, and until the commit sorts them an M event after the end beat can
    // stand before the end event.
    const auto found = std::find(rows.begin(), rows.end(), endEvent);
    return found == rows.end() ? endIdx : static_cast<int>(found - rows.begin());
}

std::optional<int> TimingNotesArrays::placeRowsWhereTheFilePlays(int q, double fromBeat) {
    auto& rows = qsEvntsArraysArray[q];
    if (rows.empty())
        return std::nullopt;
    const smftiming::TempoReplay file(q);
    qMxInTf = frameOf(rows.front()).value_or(0);
    for (size_t i = 1; i < rows.size(); ++i) {
        const auto beat = isM(rows[i]) ? beatOf(rows[i]) : std::nullopt;
        if (!beat || *beat < fromBeat - sameBeat ||
            isTempoLocked(std::string(cell(rows[i], tn::Description))))
            continue;
        const auto played = file.frameOfWrittenBeat(*beat);
        const auto frame = played ? wholeFrames(*played) : std::nullopt;
        if (frame && frame != frameOf(rows[i]))
            reframeRow(rows[i], *frame);
    }
    tnstore::sortRowsByFrame(rows, 1);
    for (size_t i = 0; i < rows.size(); ++i)
        if (const auto beat = isM(rows[i]) ? beatOf(rows[i]) : std::nullopt;
            beat && std::fabs(*beat - fromBeat) < sameBeat)
            return static_cast<int>(i);
    return std::nullopt;
}

TimingNotesArrays::EndingPlaced TimingNotesArrays::putEndingTempo(int q, int endIdx,
                                                                  const smooth::Ending& ending, int64_t frame,
                                                                  int64_t endFrameNow,
                                                                  const std::string& endingTempo) {
    auto& rows = qsEvntsArraysArray[q];
    const std::string endingText = text::fixed2(ending.beat);
    std::optional<size_t> existing;
    for (size_t i = 0; i < rows.size() && !existing; ++i) {
        const auto b = isM(rows[i]) ? beatOf(rows[i]) : std::nullopt;
        if (static_cast<int>(i) != endIdx && b && std::fabs(*b - ending.beat) < smftiming::sameTick)
            existing = i;
    }
    const std::string label = "tmpoBt " + endingText;
    EndingPlaced placed{-1, endIdx, false};
    if (existing) {
        auto& row = rows[*existing];
        const std::string description(cell(row, tn::Description));
        placed.locked = isTempoLocked(description);
        if (placed.locked) {
            // A locked ending keeps its tempo and its description: labelled "tmpoBt", the user's own event
            // would read as a generated beat. It only moves onto the end point.
            if (ending.onEnd)
                reframeRow(row, frame);
        } else {
            // Where a new ending would stand: kept at its old frame, it moved every later hit with it.
            row[tn::Tempo] = endingTempo;
            reframeRow(row, frame);
            if (description.empty())
                row[tn::Description] = label;
        }
        placed.endingIdx = static_cast<int>(*existing);
        return placed;
    }
    picEdtType = 0; // a new event has no picture edit behind it
    rows.push_back(makeTnEventRow(qMxInTf, frame, 0, label, endingText, "", endingTempo, 0, "M"));
    tnstore::sortRowsByFrame(rows);
    for (size_t i = 0; i < rows.size(); ++i) {
        if (isT(rows[i]) && frameOf(rows[i]) == endFrameNow)
            placed.tIdx = static_cast<int>(i);
        if (isM(rows[i]) && frameOf(rows[i]) == frame && cell(rows[i], tn::Description) == label)
            placed.endingIdx = static_cast<int>(i);
    }
    return placed;
}

void TimingNotesArrays::rebeatRegion(int q, int startIdx, const TnEventRow& endEvent, bool keepEndBeat) {
    // The passes after a region start after its end, and the slope's own resynchronisation stops at its
    // last quarter beat: a T event in that last quarter beat, or one the list's order of old frames puts
    // before the end event, would keep the beat it has from before the region changed.
    giveMeAllBtSyncsFromFrame(q, false, startIdx + 1);
    if (!keepEndBeat)
        return;
    // The end event keeps the end beat the region was made to end on.
    for (auto& row : qsEvntsArraysArray[q]) {
        TnEventRow same = row;
        same[tn::Beat] = endEvent[tn::Beat];
        if (same == endEvent) {
            row = endEvent;
            return;
        }
    }
}

} // namespace tavrine
