// Tempo and beat locks: an M event whose description carries the lock marker keeps its tempo and its
// frame through every later edit. The checks here tell the editing windows and the timeline whether a
// planned change would replace or move a locked tempo, and return the text to show when it would; the
// caller then makes no change.
//
//   locked beat    the beat of an M event whose description holds the marker (its beat must read)
//   quarter index  a beat times 4, rounded half away from zero: the slot of a smooth region's quarter beat

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

#include "platform/TextNumbers.h"
#include "state/AtfCalcs.h"
#include "state/RelTimeCalcs.h"
#include "timingnotes/SmoothRegionParts.h"
#include "timingnotes/TempoMapEditLocks.h"
#include "timingnotes/TempoMapHelpers.h"
#include "timingnotes/TempoMapMeterRows.h"
#include "timingnotes/TimingNotesArrays.h"

namespace tavrine {

using namespace tmap;

namespace {

constexpr double slopeEndReach = 0.125; // an M event this close to a region's end beat anchors it
// A first beat this close to 1 counts as beat 1, so rounding in a beat cell does not look like a
// pickup.
constexpr double firstBeatMargin = 0.001;
const std::string unlockAdvice = "Unlock it (Toggle Tempo/Beat Lock) to make this change.";

std::string beatText(double beat) {
    return text::fixed2(TimingNotesArrays::roundTo100th(beat));
}

std::string replaceRefusal(double beat) {
    return "The tempo at beat " + beatText(beat) + " is locked, and this change would replace it. " +
           unlockAdvice;
}

std::string moveRefusal(double beat) {
    return "The tempo at beat " + beatText(beat) + " is locked, and this change would move it in time. " +
           unlockAdvice;
}

std::string removeRefusal(double beat) {
    return "The tempo at beat " + beatText(beat) + " is locked, and this change would remove it. " +
           unlockAdvice;
}

std::string mustEndOnLockRefusal(double beat) {
    const std::string b = beatText(beat);
    return "The tempo at beat " + b + " is locked. A tempo change before it must end on beat " + b +
           ", or the locked beat would move in time. " + unlockAdvice;
}

// The marker counts on M events only; a T event carrying the same text locks nothing.
bool isLockedM(const TnEventRow& row) {
    return isM(row) && TimingNotesArrays::isTempoLocked(std::string(cell(row, tn::Description)));
}

bool sameBeatAs(double a, double b) {
    return std::fabs(a - b) < sameBeat;
}

// Beats a little off the grid still find their slot: 4.75 and 4.7 both give 19.
int64_t quarterIndex(double beat) {
    return static_cast<int64_t>(std::round(beat * 4.0));
}

// The M event nearest `beat` closer than a region end's reach; the earlier row on equal distances.
std::optional<size_t> nearestMEvent(const TnEventList& rows, double beat) {
    std::optional<size_t> best;
    double bestDistance = slopeEndReach;
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto b = isM(rows[i]) ? beatOf(rows[i]) : std::nullopt;
        if (b && std::fabs(*b - beat) < bestDistance) {
            best = i;
            bestDistance = std::fabs(*b - beat);
        }
    }
    return best;
}

// Tempos are written with at most four decimals: a kept tempo reads back within this.
constexpr double sameTempo = 1e-4;
// Two frames each rounded from where the file plays them: a distance kept in time is kept within one.
constexpr int64_t roundedDistance = 1;

// Two missing tempos are equal, while a tempo gained or lost is a change.
bool sameTempoAs(std::optional<double> a, std::optional<double> b) {
    return a.has_value() == b.has_value() && (!a || std::fabs(*a - *b) < sameTempo);
}

// The M event of `rows` at each of the sorted `beats`: a locked one before an unlocked one at that beat.
std::vector<const TnEventRow*> mEventsAt(const TnEventList& rows, const std::vector<double>& beats) {
    // A slot left null tells the caller that no M event stands at that beat any more. The pointers
    // lead into the rows, so they hold only until the list is changed.
    std::vector<const TnEventRow*> found(beats.size(), nullptr);
    for (const auto& row : rows) {
        const auto b = isM(row) ? beatOf(row) : std::nullopt;
        if (!b)
            continue;
        // The binary search needs the beats in ascending order, which lockedEventsOf provides.
        // Several entries may lie within reach of one row, so the loop goes on past the first.
        for (auto k = std::lower_bound(beats.begin(), beats.end(), *b - sameBeat);
             k != beats.end() && *k < *b + sameBeat; ++k) {
            auto& slot = found[static_cast<size_t>(k - beats.begin())];
            // The window's edges are rounded sums, so the shared test has the last word on what is
            // the same beat.
            if (!sameBeatAs(*k, *b))
                continue;
            if (!slot || (!isLockedM(*slot) && isLockedM(row)))
                slot = &row;
        }
    }
    return found;
}

} // namespace

// Takes the snapshot that brokenLock later compares the edited rows with. A locked row whose beat
// or frame cannot be read is left out, as there is no place to hold it to; a missing tempo is
// recorded as missing.
TimingNotesArrays::EditLocks TimingNotesArrays::lockedEventsOf(const TnEventList& rows,
                                                               std::optional<double> landedBeat) {
    EditLocks locks;
    for (const auto& row : rows) {
        const auto b = isLockedM(row) ? beatOf(row) : std::nullopt;
        const auto f = b ? frameOf(row) : std::nullopt;
        if (f)
            locks.events.push_back({*b, *f, tempoOf(row)});
    }
    // Beat order is required by the search in mEventsAt and makes brokenLock name the earliest
    // broken lock first.
    std::sort(locks.events.begin(), locks.events.end(),
              [](const LockedEvent& a, const LockedEvent& b) { return a.beat < b.beat; });
    const bool onALock =
        landedBeat && std::any_of(locks.events.begin(), locks.events.end(),
                                  [&](const auto& e) { return sameBeatAs(e.beat, *landedBeat); });
    // The landed beat is kept only when a lock stands there. Otherwise the edit earns no
    // exemption, and brokenLock holds every lock to its exact frame.
    if (onALock)
        locks.landedBeat = landedBeat;
    return locks;
}

// Compares the cue as it stands after an edit with the locks taken before it, and returns the text
// for the first lock that was removed, given another tempo or moved. It changes nothing itself; no
// text means that each recorded lock held.
std::optional<std::string> TimingNotesArrays::brokenLock(int q, const EditLocks& before) const {
    if (before.events.empty() || q < 0 || static_cast<size_t>(q) >= qsEvntsArraysArray.size())
        return std::nullopt;
    std::vector<double> beats;
    beats.reserve(before.events.size());
    for (const auto& e : before.events)
        beats.push_back(e.beat);
    const auto now = mEventsAt(qsEvntsArraysArray[q], beats);
    // The frames the landed lock moved by, which every later lock moves by with it.
    int64_t shift = 0;
    // The shift is worked out in a pass of its own, before any lock is judged. If the landed lock
    // went from frame 100 to 112, the shift is 12. An unreadable frame gives a shift of 0.
    for (size_t k = 0; k < beats.size(); ++k)
        if (before.landedBeat && sameBeatAs(beats[k], *before.landedBeat) && now[k])
            shift = frameOf(*now[k]).value_or(before.events[k].frame) - before.events[k].frame;
    for (size_t k = 0; k < beats.size(); ++k) {
        const LockedEvent& e = before.events[k];
        if (!now[k])
            return removeRefusal(e.beat);
        // The landed lock is held to its tempo too; only its frame is free.
        if (!sameTempoAs(tempoOf(*now[k]), e.tempo))
            return replaceRefusal(e.beat);
        const bool landed = before.landedBeat && sameBeatAs(e.beat, *before.landedBeat);
        const bool after = before.landedBeat && e.beat > *before.landedBeat + sameBeat;
        const auto frame = frameOf(*now[k]);
        // An unreadable frame gives the largest distance, so it counts as a move unless the lock
        // is the landed one.
        const int64_t off = frame ? *frame - (e.frame + (after ? shift : 0)) : INT64_MAX;
        // Locks before the landed beat, or all of them when there is none, must keep their exact
        // frame. Those after it must keep their distance from it: with a shift of 12, a lock from
        // frame 300 may stand at 311 to 313.
        if (!landed && (after ? std::llabs(off) > roundedDistance : off != 0))
            return moveRefusal(e.beat);
    }
    return std::nullopt;
}

// Judges a planned smooth region against the nearest lock after its start. The one region let
// through is one that ends on that lock and lands on its very frame; one that stops short of it or
// runs past it is refused, since either would shift the locked beat. The text also offers the
// ending tempo that would fit, where one exists. Without a landing frame or a later lock there is
// nothing to refuse.
std::optional<std::string> TimingNotesArrays::smoothRegionLockRefusal(int q, double startBt, double endBt,
                                                                      double endTempo,
                                                                      const LandingFrame& landing) const {
    if (q < 0 || static_cast<size_t>(q) >= qsEvntsArraysArray.size() || !landing.frame)
        return std::nullopt;
    const LockedEvent* next = nullptr;
    // These are the frames the settle step gives the locks, not the ones in the cells, so the
    // comparison with the landing frame is made on the same footing.
    const EditLocks locks = editLocks(*this, q);
    for (const auto& e : locks.events)
        if (e.beat > startBt + sameBeat && (!next || e.beat < next->beat))
            next = &e;
    const bool endsOnIt = next && sameBeatAs(endBt, next->beat);
    if (!next || (endsOnIt && *landing.frame == next->frame))
        return std::nullopt;
    const std::string lockBeat = beatText(next->beat);
    std::string text = "The tempo at beat " + lockBeat + " is locked, and ";
    text += endsOnIt
                ? "a smooth region ending on it at " + text::fixed2(endTempo) + " BPM would move it in time."
                : "a smooth region from beat " + beatText(startBt) + " to beat " + beatText(endBt) +
                      " would move it in time.";
    // The last quarter beat's duration that puts the locked beat on its own frame.
    const double n = std::round((next->beat - startBt) * 4.0);
    // The region's quarter beats change in duration by equal steps from a to last, so n of them
    // take n * (a + last) / 2, and that is solved for last. With n = 4, a = 150000 and a total of
    // 500000 microseconds, last is 250000 - 150000 = 100000. A single quarter has no room for a
    // change, hence the lower bound of 2.
    const double a = smooth::quarterMicros(landing.startTempo);
    const double total = (static_cast<double>(next->frame) - landing.anchor) / frPsec * 1e6;
    const double last = n >= 2 ? 2.0 * total / n - a : 0.0;
    // Tempo and duration are each a constant divided by the other, so the same function turns the
    // duration back into a tempo. A duration of 0 or less has no tempo; the 0 put in its place
    // fails the range test below.
    const double keeping = last > 0 ? roundTo100th(smooth::quarterMicros(last)) : 0.0;
    // The beats were multiplied by 4, so the tolerance is as well. A lock off the quarter grid
    // cannot be the end of a whole number of quarter beats.
    const bool onGrid = std::fabs(next->beat * 4.0 - std::round(next->beat * 4.0)) < 4.0 * sameBeat;
    if (onGrid && n >= 2 && keeping >= smooth::slowestTempo && keeping <= smooth::fastestTempo)
        text += " A region before it may end on beat " + lockBeat +
                ", at the tempo that keeps it at its frame: " + text::fixed2(keeping) + " BPM from beat " +
                beatText(startBt) + ".";
    else
        text += " No smooth region from beat " + beatText(startBt) + " ends on beat " + lockBeat +
                " at its frame with a tempo from 4 to 999 BPM.";
    return text + " " + unlockAdvice;
}

// Returns the new state, true for locked. An index out of range also returns false and changes
// nothing, so false alone does not prove that a lock was taken off.
bool TimingNotesArrays::toggleTempoLock(int q, int i) {
    if (q < 0 || static_cast<size_t>(q) >= qsEvntsArraysArray.size() || i < 0 ||
        static_cast<size_t>(i) >= qsEvntsArraysArray[q].size())
        return false;
    TnEventRow& row = qsEvntsArraysArray[q][i];
    // A row may hold fewer cells than the full count. It is widened before the reference to the
    // description is taken, because resizing could leave an earlier reference dangling.
    row.resize(std::max(row.size(), tn::CellCount));
    std::string& description = row[tn::Description];
    const bool locking = !isTempoLocked(description);
    // Locking "Hit" gives "Hit 🔒", and an empty text becomes the marker without a leading blank.
    // Unlocking strips every marker and the blanks around the text.
    if (locking)
        description = description.empty() ? std::string(tempoLockMarker)
                                          : description + " " + std::string(tempoLockMarker);
    else
        description = removeLockMarker(description);
    consoleLine(std::string("toggleTempoLock: event ") + text::integer(i) +
                (locking ? " locked" : " unlocked"));
    return locking;
}

// Finds the first M event at the beat and decides whether its lock may be toggled. An unlocked one
// needs a tempo above 0 and must not lie inside a smooth region, unless a hit stands on the same
// beat.
std::optional<int> TimingNotesArrays::lockableEventIdx(int q, double beat) const {
    if (q < 0 || static_cast<size_t>(q) >= qsEvntsArraysArray.size())
        return std::nullopt;
    const auto& rows = qsEvntsArraysArray[q];
    const auto found = std::find_if(rows.begin(), rows.end(), [beat](const TnEventRow& row) {
        const auto b = isM(row) ? beatOf(row) : std::nullopt;
        return b && sameBeatAs(*b, beat);
    });
    if (found == rows.end())
        return std::nullopt;
    const int index = static_cast<int>(found - rows.begin());
    if (isLockedM(*found))
        return index; // a lock can always be taken off
    const auto tempo = tempoOf(*found);
    if (!tempo || !(*tempo > 0))
        return std::nullopt;
    // One pass over the rows gathers the slots of the generated quarter beats and looks for a T
    // event with a hit at this beat.
    std::set<int64_t> quarters;
    bool hitHere = false;
    for (const auto& row : rows) {
        const auto b = beatOf(row);
        if (!b)
            continue;
        if (isGeneratedBeat(row))
            quarters.insert(quarterIndex(*b));
        if (isT(row) && isHitText(cell(row, tn::Hit)) && sameBeatAs(*b, beat))
            hitHere = true;
    }
    // Generated beats must lie on both sides, within two slots. Beat 10 is slot 40, so one of 38
    // and 39 and one of 41 and 42 must be taken. The first and last beat of a region have them on
    // one side only and stay lockable.
    const int64_t slot = quarterIndex(beat);
    const bool insideRegion = (quarters.count(slot - 1) || quarters.count(slot - 2)) &&
                              (quarters.count(slot + 1) || quarters.count(slot + 2));
    if (insideRegion && !hitHere)
        return std::nullopt;
    return index;
}

// Without startTempoKept the change replaces the tempo at the start beat, so only a lock on that
// very beat stands in the way. With it the start tempo stays and the change acts on what follows,
// so the next lock after the start decides.
std::optional<std::string> TimingNotesArrays::tempoLockConflict(int q, double startBeat,
                                                                std::optional<double> endBeat,
                                                                bool startTempoKept) const {
    if (q < 0 || static_cast<size_t>(q) >= qsEvntsArraysArray.size())
        return std::nullopt;
    std::vector<double> locked;
    for (const auto& row : qsEvntsArraysArray[q]) {
        const auto b = isLockedM(row) ? beatOf(row) : std::nullopt;
        if (b)
            locked.push_back(*b);
    }
    if (!startTempoKept) {
        for (double b : locked) {
            if (sameBeatAs(b, startBeat))
                return replaceRefusal(b);
        }
        return std::nullopt;
    }
    std::optional<double> next;
    for (double b : locked) {
        if (b > startBeat + sameBeat && (!next || b < *next))
            next = b;
    }
    if (!next)
        return std::nullopt;
    // With no end beat the change runs on without limit and is bound to reach the next lock.
    if (!endBeat)
        return moveRefusal(*next);
    // Only beats are compared here; whether the locked beat also keeps its frame is for
    // smoothRegionLockRefusal or brokenLock to tell.
    if (sameBeatAs(*endBeat, *next))
        return std::nullopt;
    return mustEndOnLockRefusal(*next);
}

// With a frame, only locks strictly after it count, so one standing on the frame itself is not in
// the way. Without a frame every lock counts. Of those found, the text names the one at the lowest
// beat.
std::optional<std::string> TimingNotesArrays::lockedBeatMoveConflict(int q,
                                                                     std::optional<int64_t> frame) const {
    if (q < 0 || static_cast<size_t>(q) >= qsEvntsArraysArray.size())
        return std::nullopt;
    std::optional<double> first;
    for (const auto& row : qsEvntsArraysArray[q]) {
        if (!isLockedM(row))
            continue;
        const auto b = beatOf(row);
        const auto f = frameOf(row);
        if (!b || !f || (frame && !(*f > *frame)))
            continue;
        if (!first || *b < *first)
            first = b;
    }
    if (!first)
        return std::nullopt;
    return moveRefusal(*first);
}

// A change of the first beat renumbers the whole cue, so any readable lock refuses it. A given
// first beat is measured against 1; when none is given, the cue's present first beat decides, and
// a cue without a readable one counts as starting on beat 1.
std::optional<std::string> TimingNotesArrays::pickupLockConflict(int q,
                                                                 std::optional<double> firstBeat) const {
    if (q < 0 || static_cast<size_t>(q) >= qsEvntsArraysArray.size())
        return std::nullopt;
    bool movesBeats = false;
    if (firstBeat) {
        movesBeats = std::fabs(*firstBeat - 1.0) > firstBeatMargin;
    } else {
        const auto& rows = qsEvntsArraysArray[q];
        const double current = rows.empty() ? 1.0 : beatOf(rows[0]).value_or(1.0);
        movesBeats = current > 1.0 + firstBeatMargin;
    }
    return movesBeats ? lockedBeatMoveConflict(q, std::nullopt) : std::nullopt;
}

// Puts the locked M event at this beat back on the given frame and then recalculates the rows
// behind it. Nothing happens when no locked event stands there; an unlocked one at the same beat
// is passed over.
void TimingNotesArrays::pinLockedTempos(int q, int64_t frame, double beat) {
    if (q < 0 || static_cast<size_t>(q) >= qsEvntsArraysArray.size())
        return;
    auto& rows = qsEvntsArraysArray[q];
    const auto found = std::find_if(rows.begin(), rows.end(), [beat](const TnEventRow& row) {
        const auto b = isLockedM(row) ? beatOf(row) : std::nullopt;
        return b && sameBeatAs(*b, beat);
    });
    if (found == rows.end())
        return;
    const size_t index = static_cast<size_t>(found - rows.begin());
    const int64_t mxIn = frameOf(rows[0]).value_or(0);
    TnEventRow& row = rows[index];
    // Frame, timecode and relative time describe one position and must be rewritten together. The
    // relative time is counted from the frame of row 0.
    row[tn::Frames] = text::frameText(frame);
    row[tn::Timecode] = atfCl.backToSmpte(frame);
    row[tn::RelTime] = rtCl.giveMeRelT(mxIn, frame);
    consoleLine("pinLockedTempos: the locked tempo at beat " + text::shortest(beat) + " stays at frame " +
                text::integer(frame));
    // The passes start one row further on; starting at the pinned row could overwrite the frame
    // just written.
    if (index + 1 < rows.size()) {
        giveMeAllFrmSyncsFromBt(q, false, static_cast<int>(index + 1));
        giveMeAllBtSyncsFromFrame(q, false, static_cast<int>(index + 1));
    }
}

// Finishes an edit that wrote a smooth region: clears the outdated tempos behind its end,
// recalculates the later rows and drops the M events behind the last T event. endIdx is the last
// row the caller has settled.
void TimingNotesArrays::resyncAfterSlopeEnd(int q, int endIdx, double endBeat) {
    if (q < 0 || static_cast<size_t>(q) >= qsEvntsArraysArray.size())
        return;
    std::optional<size_t> anchor = nearestMEvent(qsEvntsArraysArray[q], endBeat);
    // A lock at the region's end already fixes the tempo from there on, so the tempos behind it
    // remain valid and nothing is cleaned.
    if (!anchor || !isLockedM(qsEvntsArraysArray[q][*anchor])) {
        // The small margin keeps the event on the end beat out of the cleaning. Rows may be
        // removed, so the anchor's index is looked up afresh.
        cleanAfterBeat(q, endBeat + sameBeat);
        anchor = nearestMEvent(qsEvntsArraysArray[q], endBeat);
    }
    // Starts behind whichever lies further down, endIdx or the anchor: 12 and 14 give 15. Without
    // an anchor the -1 loses, and 12 gives 13.
    const int64_t from = std::max<int64_t>(endIdx, anchor ? static_cast<int64_t>(*anchor) : -1) + 1;
    if (from < static_cast<int64_t>(qsEvntsArraysArray[q].size())) {
        giveMeAllFrmSyncsFromBt(q, false, static_cast<int>(from));
        giveMeAllBtSyncsFromFrame(q, false, static_cast<int>(from));
    }
    removeMEventsAfterLastT(q);
}

// Takes away the tempos after the beat up to the next lock, so that the tempo in force at the beat
// carries on. The lock and the M events beyond it keep theirs.
void TimingNotesArrays::cleanAfterBeat(int q, double beat) {
    if (q < 0 || static_cast<size_t>(q) >= qsEvntsArraysArray.size())
        return;
    auto& rows = qsEvntsArraysArray[q];
    // Stays infinite when no lock follows, and the cleaning then runs to the end of the cue.
    double nextLock = INFINITY;
    for (const auto& row : rows) {
        const auto b = isLockedM(row) ? beatOf(row) : std::nullopt;
        if (b && *b > beat)
            nextLock = std::min(nextLock, *b);
    }
    // Built while the quarter beats are still in the list; once they are removed, the T events
    // that close a region could no longer be recognised.
    const QuarteredBeats quartered(rows);
    std::vector<char> remove(rows.size());
    std::vector<size_t> clear;
    for (size_t i = 1; i < rows.size(); ++i) {
        const auto b = isM(rows[i]) ? beatOf(rows[i]) : std::nullopt;
        // The margin below the lock spares the locked row and any other M event at the same beat.
        if (!b || !(*b > beat && *b < nextLock - sameBeat))
            continue;
        const bool noMeter = cell(rows[i], tn::Meter).empty();
        // A row with a meter always stays and loses only its tempo, as the bars depend on it.
        // Without one, generated beats go whatever their text, and plain events go only when they
        // have no description.
        if ((isGeneratedBeat(rows[i]) && noMeter) || (noMeter && cell(rows[i], tn::Description).empty()))
            remove[i] = 1;
        else
            clear.push_back(i);
    }
    // A T event that closes a smooth region carries the region's ending tempo; it goes too, wherever it lies.
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto b = isT(rows[i]) ? beatOf(rows[i]) : std::nullopt;
        if (b && *b > beat && *b > 0 && quartered.isQuartered(std::floor(*b) - 1))
            clear.push_back(i);
    }
    // The tempos must be cleared first: the indexes were gathered from the full list and would
    // point at other rows after the removal.
    for (size_t i : clear)
        rows[i][tn::Tempo].clear();
    const size_t removed = removeMarkedRows(rows, remove);
    consoleLine("cleanAfterBeat: after beat " + text::shortest(beat) + " cleared " +
                text::integer(int64_t(clear.size())) + " tempos and removed " +
                text::integer(int64_t(removed)) + " events");
}

} // namespace tavrine
