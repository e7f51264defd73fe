// The one constant tempo that makes the beats from a selected start event to a typed end beat fill the
// time between the start event and a selected end event. Every refusal is decided before any row
// changes; the edit itself runs on the cue's rows and is undone whole when a selected event cannot be
// found again, so the caller sees either the finished edit or the rows as they were.

#include <cmath>

#include "platform/TextNumbers.h"
#include "timingnotes/TempoLimitReach.h"
#include "timingnotes/TempoMapHelpers.h"
#include "timingnotes/TempoMapRows.h"
#include "timingnotes/TempoSpanRefusal.h"
#include "timingnotes/TimingNotesArrays.h"
#include "timingnotes/TnUserRules.h"

namespace tavrine {

using namespace tmap;

namespace {

constexpr const char* timeEventRefusal = "Cannot set tempo: tempo can only be set on Musical (M) events. "
                                         "The selected start event is a Time (T) event.";
constexpr const char* lostSelectionRefusal =
    "Cannot calculate tempo: a selected event could not be found again. Nothing was changed.";

struct Identity {
    int64_t frame = 0;
    std::string type;
};

bool matches(const TnEventRow& row, const Identity& id) {
    return frameOf(row) == id.frame && cell(row, tn::Type) == id.type;
}

int lastMatch(const TnEventList& rows, const Identity& id) {
    for (size_t i = rows.size(); i-- > 0;)
        if (matches(rows[i], id))
            return static_cast<int>(i);
    return -1;
}

int firstMatch(const TnEventList& rows, const Identity& id) {
    for (size_t i = 0; i < rows.size(); ++i)
        if (matches(rows[i], id))
            return static_cast<int>(i);
    return -1;
}

} // namespace

std::string tnrules::findTempoStartRefusal(const TimingNotesArrays& store, int q, int idx) {
    if (q < 0 || static_cast<size_t>(q) >= store.qsEvntsArraysArray.size())
        return {};
    const auto& rows = store.qsEvntsArraysArray[q];
    if (idx < 0 || static_cast<size_t>(idx) >= rows.size())
        return {};
    if (!isM(rows[idx]))
        return timeEventRefusal;
    const auto beat = beatOf(rows[idx]);
    if (beat && !store.isWholeOrHalfBt(q, *beat))
        return "Cannot set tempo: a tempo changes only on a whole or half beat, and the selected start "
               "event lies at beat " +
               text::fixed2(*beat) +
               ". Select an M event on a whole or half beat (or add one) as the start. Nothing was changed.";
    return {};
}

std::string TimingNotesArrays::giveMeTempoFromSlctArray(int q, double endBeat) {
    if (q < 0 || static_cast<size_t>(q) >= qsEvntsArraysArray.size() || tnSlctdArray.size() < 2)
        return {};
    auto& rows = qsEvntsArraysArray[q];
    const int strtIdx = tnSlctdArray[0];
    const int endIdx = tnSlctdArray[1];
    const auto valid = [&](int i) { return i >= 0 && static_cast<size_t>(i) < rows.size(); };
    if (!valid(strtIdx) || !valid(endIdx) || cell(rows[strtIdx], tn::Beat).empty())
        return {};
    const auto startFrame = frameOf(rows[strtIdx]);
    const auto endEventFrame = frameOf(rows[endIdx]);
    int64_t endFrame = endEventFrame.value_or(0);
    if (!startFrame || !endEventFrame || (leewayUsed && __builtin_add_overflow(endFrame, frmOfst, &endFrame)))
        return unreadableEventRefusal;
    if (!refreshFrPsec())
        return noFrameRateRefusal;
    const double startBeat = beatOf(rows[strtIdx]).value_or(0.0);
    const double seconds =
        (static_cast<double>(endFrame) - dawStartFrame(q, *startFrame, startBeat)) / frPsec;
    // The beats as the file plays them: a written 3.33 is a third of a beat, which at a slow tempo lies a
    // frame and more from 3.33 itself.
    const double playedStart = snapToThirds(startBeat), playedEnd = snapToThirds(endBeat);
    const double span = playedEnd - playedStart;
    if (const char* refusal = tempoSpanRefusal(*startFrame, endFrame, seconds, span))
        return refusal;
    if (const std::string refusal = tnrules::findTempoStartRefusal(*this, q, strtIdx); !refusal.empty())
        return refusal;
    const int64_t leeway = leewayUsed ? frmOfst : 0;
    const tempolimit::Reach reach = tempolimit::reachOfConstantTempo(
        dawStartFrame(q, *startFrame, startBeat), endFrame, frPsec, playedStart, playedEnd,
        {tempolimit::withLeeway("the selected end event", leeway), "the tempo",
         leeway ? "select an end event or choose a leeway that ends it" : "select an end event", "type ",
         " end beat"});
    if (!reach.refusal.empty())
        return reach.refusal;

    const Identity start{*startFrame, std::string(cell(rows[strtIdx], tn::Type))};
    const Identity end{*endEventFrame, std::string(cell(rows[endIdx], tn::Type))};
    const TnEventList before = rows;
    deleteSmoothQuarterBeats(rows, startBeat + 0.01, endBeat);
    const int newStrtIdx = lastMatch(rows, start);
    const int newEndIdx = lastMatch(rows, end);
    if (newStrtIdx < 0 || newEndIdx < newStrtIdx) {
        qsEvntsArraysArray[q] = before;
        return lostSelectionRefusal;
    }
    for (int i = newStrtIdx; i < newEndIdx; ++i) {
        auto& row = qsEvntsArraysArray[q][i];
        if (!isTempoLocked(std::string(cell(row, tn::Description))))
            row[tn::Tempo] = "";
    }
    removeSlopeLabel(q, startBeat, endBeat);
    qsEvntsArraysArray[q][newStrtIdx][tn::Tempo] =
        text::fixed2(reach.limitTempo.value_or(text::r2(span * 60.0 / seconds)));
    cleanAfterBeat(q, startBeat);
    removeMEventsAfterLastT(q);
    // The clean-up may delete the end event itself (an M event that carried only a tempo); the selection
    // then names no row rather than whichever row took its index.
    tnSlctdArray[1] = firstMatch(qsEvntsArraysArray[q], end);
    return {};
}

} // namespace tavrine
