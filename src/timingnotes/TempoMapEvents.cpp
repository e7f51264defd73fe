// Questions asked of single event rows: musical or picture event, generated quarter beat, locked tempo,
// empty M event, quarter positions and the smooth regions they make up.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/TextNumbers.h"
#include "timingnotes/TempoMapHelpers.h"
#include "timingnotes/TempoMapRows.h"
#include "timingnotes/TimingNotesArrays.h"

namespace tavrine {

using namespace tmap;

// Each marker in the text is cut, not only one at the end. Only the outer ends are trimmed, so a
// marker between two words leaves the blanks on both sides of it in place.
std::string removeLockMarker(std::string_view description) {
    std::string out;
    out.reserve(description.size());
    size_t pos = 0;
    while (pos < description.size()) {
        const size_t found = description.find(tempoLockMarker, pos);
        if (found == std::string_view::npos) {
            out.append(description.substr(pos));
            break;
        }
        out.append(description.substr(pos, found - pos));
        pos = found + tempoLockMarker.size();
    }
    return trimBlanks(out);
}

bool TimingNotesArrays::isTmpoBtEvent(const TnEventRow& row) {
    return isGeneratedBeat(row);
}

bool TimingNotesArrays::isTempoLocked(const std::string& description) {
    return description.find(tempoLockMarker) != std::string::npos;
}

// The text of a generated quarter beat is internal and never shown, but its lock must stay
// visible, so a locked one shows the bare marker and an unlocked one shows nothing.
std::string TimingNotesArrays::shownEvntDscrpt(const std::string& description) {
    if (!std::string_view(description).starts_with(generatedBeatPrefix))
        return description;
    return isTempoLocked(description) ? std::string(tempoLockMarker) : std::string();
}

// Ties go away from zero: 2.125 gives 8.5 quarters, rounds to 9 and comes back as 2.25.
double TimingNotesArrays::roundToQuarterBt(double beat) {
    return std::round(beat * 4.0) / 4.0;
}

// For whole beat 3 there must be M events at 3.25, 3.5 and 3.75; beat 3 itself is not asked for.
// The rows may stand in any order, since each target scans the whole list.
bool TimingNotesArrays::hasAllQuarterBts(const TnEventList& rows, double wholeBeat) {
    for (double target : {wholeBeat + 0.25, wholeBeat + 0.5, wholeBeat + 0.75}) {
        bool found = false;
        for (const auto& row : rows) {
            if (!isM(row))
                continue;
            const auto beat = beatOf(row);
            if (beat && std::fabs(*beat - target) < sameBeat &&
                (isGeneratedBeat(row) || isQuarterPosition(*beat))) {
                found = true;
                break;
            }
        }
        if (!found)
            return false;
    }
    return true;
}

// The event need not lie on a quarter itself: one at 5.4 asks about the quarters of beat 5.
bool TimingNotesArrays::isInQuarteredBt(const TnEventList& rows, int i) {
    if (i < 0 || static_cast<size_t>(i) >= rows.size() || !isM(rows[i]))
        return false;
    const auto beat = beatOf(rows[i]);
    return beat && hasAllQuarterBts(rows, std::floor(*beat));
}

// Looks at the beat before the one the T event lies in, because a region's last quarters precede
// its end: a T event at 9.0 asks for 8.25, 8.5 and 8.75.
bool TimingNotesArrays::isSmoothTerminalTEvent(const TnEventList& rows, int i) {
    if (i < 0 || static_cast<size_t>(i) >= rows.size() || !isT(rows[i]))
        return false;
    const auto beat = beatOf(rows[i]);
    return beat && *beat > 0 && hasAllQuarterBts(rows, std::floor(*beat) - 1);
}

bool TimingNotesArrays::isSmoothQuarterEvent(int q, int i) const {
    if (q < 0 || static_cast<size_t>(q) >= qsEvntsArraysArray.size())
        return false;
    const auto& rows = qsEvntsArraysArray[q];
    if (i < 0 || static_cast<size_t>(i) >= rows.size() || !isM(rows[i]))
        return false;
    const auto beat = beatOf(rows[i]);
    if (!beat)
        return false;
    // A generated beat counts on its own, even when its neighbours are gone; a plain M event below
    // must lie on a quarter of a fully quartered beat.
    if (isGeneratedBeat(rows[i]))
        return true;
    return isQuarterPosition(*beat) && hasAllQuarterBts(rows, std::floor(*beat));
}

bool TimingNotesArrays::isEmptyMEvent(const TnEventRow& row) {
    if (!isM(row) || isGeneratedBeat(row))
        return false;
    // A description holding nothing but the lock marker counts as none.
    const bool hasDescription = !removeLockMarker(cell(row, tn::Description)).empty();
    const bool hasMeter = !trimBlanks(cell(row, tn::Meter)).empty();
    const bool hasTempo = !trimBlanks(cell(row, tn::Tempo)).empty();
    return !hasDescription && !hasMeter && !hasTempo;
}

bool TimingNotesArrays::isWholeOrHalfBt(int, double beat) const {
    // A beat that is not finite is neither; the fraction is exact for every finite double.
    if (!std::isfinite(beat))
        return false;
    // Compared exactly, with no tolerance: 3.5 passes, 3.499 does not.
    const double fraction = beat - std::trunc(beat);
    return fraction == 0.0 || fraction == 0.5;
}

bool TimingNotesArrays::hasMEvents(int q) const {
    if (q < 0 || static_cast<size_t>(q) >= qsEvntsArraysArray.size())
        return false;
    const auto& rows = qsEvntsArraysArray[q];
    // Row 0 is the Mx In event, which each cue keeps, so it does not count.
    for (size_t i = 1; i < rows.size(); ++i) {
        if (isM(rows[i]))
            return true;
    }
    return false;
}

} // namespace tavrine
