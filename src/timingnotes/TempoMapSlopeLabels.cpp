// The end frame of a calculated range with the user's leeway, and the smooth label taken off the events
// that a constant tempo has taken out of a smooth region.
//
//   smooth label  a description that begins "tmpoBt ": the event belongs to a smooth region

#include <cmath>
#include <cstdio>

#include "platform/Log.h"
#include "platform/TextNumbers.h"
#include "timingnotes/TempoMapRows.h"
#include "timingnotes/TimingNotesArrays.h"

namespace tavrine {

namespace {

constexpr double sameBeat = 0.01;
// A quarter beat plus sameBeat, so a neighbour a quarter away still falls inside the reach when
// its written beat is slightly off.
constexpr double quarterReach = 0.26;
constexpr double unreadableBeat = -999.0;

bool hasSmoothLabel(const TnEventRow& row) {
    return tmap::isM(row) && tmap::cell(row, tn::Description).starts_with("tmpoBt ");
}

} // namespace

// Adds frmOfst to the row's frame only when leeway is set. endFrm is written on success alone: a
// bad index, an unreadable frame or an overflowing sum returns nothing and leaves its earlier
// value. btExists changes only the log line.
std::optional<int64_t> TimingNotesArrays::giveMeEndFrm(int q, int endIdx, bool btExists, bool leeway) {
    if (q < 0 || static_cast<size_t>(q) >= qsEvntsArraysArray.size() || endIdx < 0 ||
        static_cast<size_t>(endIdx) >= qsEvntsArraysArray[q].size())
        return std::nullopt;
    const auto frame = tmap::frameOf(qsEvntsArraysArray[q][endIdx]);
    if (!frame)
        return std::nullopt;
    int64_t end = *frame;
    if (leeway && __builtin_add_overflow(end, frmOfst, &end))
        return std::nullopt;
    logLine(logcat::timingNotes, btExists ? "giveMeEndFrm: the range ends on an M event"
                                          : "giveMeEndFrm: the range ends on a T event");
    endFrm = end;
    return end;
}

bool TimingNotesArrays::hasSmoothBeatInRange(int q, double lower, double upper) const {
    if (q < 0 || static_cast<size_t>(q) >= qsEvntsArraysArray.size())
        return false;
    for (const auto& row : qsEvntsArraysArray[q]) {
        const double beat = tmap::beatOf(row).value_or(unreadableBeat);
        if (hasSmoothLabel(row) && beat >= lower && beat <= upper)
            return true;
    }
    return false;
}

// A boundary event keeps its label while a labelled beat stands in the quarter just outside the
// range. With startBt 5, a labelled 4.75 lies between 4.74 and 4.99, so 5 keeps its label; with
// endBt 9 the search runs from 9.01 to 9.26, and only for a tempo-locked event.
void TimingNotesArrays::removeSlopeLabel(int q, double startBt, double endBt) {
    if (q < 0 || static_cast<size_t>(q) >= qsEvntsArraysArray.size())
        return;
    for (auto& row : qsEvntsArraysArray[q]) {
        const auto beat = hasSmoothLabel(row) ? tmap::beatOf(row) : std::nullopt;
        if (!beat)
            continue;
        const std::string description(tmap::cell(row, tn::Description));
        double lower = 0, upper = 0;
        if (std::fabs(*beat - startBt) < sameBeat) {
            lower = startBt - quarterReach;
            // Stopping sameBeat short of the boundary keeps the row from counting itself as its
            // own neighbour.
            upper = startBt - sameBeat;
        } else if (std::fabs(*beat - endBt) < sameBeat && isTempoLocked(description)) {
            lower = endBt + sameBeat;
            upper = endBt + quarterReach;
        } else {
            continue;
        }
        if (!hasSmoothBeatInRange(q, lower, upper))
            row[tn::Description] = shownEvntDscrpt(description);
    }
}

} // namespace tavrine
