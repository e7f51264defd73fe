/*
 * Steps a keyboard cursor through the beats drawn in the rows and turns a key into a call on
 * TimelineInteraction. For a move, timelineKey gathers the beats afresh, works out a target from
 * the root's current selection and lets beatTap make the change; the region keys end in tempoTap,
 * smoothDragSelect or beatTap, and Clear in backgroundTap. Nothing is remembered here between
 * keys, as the cursor is read back from the root's state. The helpers rely on timelineKey having
 * turned away an empty list of beats first.
 */
#include "timeline/TimelineKeys.h"

#include <algorithm>
#include <cmath>

#include "platform/ListMoves.h"
#include "timeline/RowGeometry.h"
#include "timeline/SmoothRegions.h"

namespace tavrine::timeline {

namespace {

ListMove listMoveOf(TimelineKey key) {
    switch (key) {
    case TimelineKey::Previous:
        return ListMove::Previous;
    case TimelineKey::First:
        return ListMove::First;
    case TimelineKey::Last:
        return ListMove::Last;
    // Only Next gets here: timelineKey deals with Clear, ToRegion and ToBeats before it asks for a
    // list move.
    default:
        return ListMove::Next;
    }
}

// Where a move lands among `beats`, from `from`. A cursor between two beats (a region that starts on a
// quarter) steps to the nearer beat on the side the move goes.
std::optional<double> moveTarget(ListMove move, std::optional<double> from,
                                 const std::vector<double>& beats) {
    // Stays empty for First and Last, which need no cursor, and while nothing is selected.
    std::optional<size_t> index;
    if (from && (move == ListMove::Previous || move == ListMove::Next)) {
        const auto at = std::find_if(beats.begin(), beats.end(),
                                     [&](double b) { return std::abs(b - *from) < sameBeat; });
        if (at == beats.end()) {
            // With beats 5, 6 and 7 and the cursor at 5.25, upper_bound finds 6: Next takes 6 and
            // Previous the beat before it, 5. Outside the beats the move stops at the last or
            // first one, so the list must not be empty.
            const auto after = std::upper_bound(beats.begin(), beats.end(), *from);
            if (move == ListMove::Next)
                return after == beats.end() ? beats.back() : *after;
            return after == beats.begin() ? beats.front() : *std::prev(after);
        }
        index = static_cast<size_t>(at - beats.begin());
    }
    const auto target = listMoveTarget(move, index, beats.size());
    if (!target)
        return std::nullopt;
    return beats[*target];
}

void moveSelection(TimelineInteraction& root, double target, bool extend) {
    // A reference into the root's live state, so the comparison with the start is finished before
    // beatTap changes the selection.
    const auto& selection = root.state().beatSelection;
    // Back onto the start: one beat, as a plain click on it gives.
    const bool ontoStart = selection && std::abs(selection->startBeat - target) < sameBeat;
    root.beatTap(target, extend && !ontoStart);
}

void takeRegion(TimelineInteraction& root) {
    const auto& selection = root.state().beatSelection;
    if (!selection)
        return;
    // A selection extended backwards has its end before its start: 8 to 5 becomes the drag 5 to 8.
    const double lo = std::min(selection->startBeat, selection->endBeat);
    const double hi = std::max(selection->startBeat, selection->endBeat);
    if (hi - lo >= sameBeat) {
        root.smoothDragSelect(lo, hi);
        return;
    }
    // Outside a region a click on a dot selects a tempo, which no key works on: the key then does nothing.
    if (detectSmoothRegion(root.layout().events(), lo))
        root.tempoTap(lo, false);
}

void backToBeats(TimelineInteraction& root, const std::vector<double>& beats) {
    const auto& region = root.state().smoothRegionSelection;
    if (!region)
        return;
    const double start = region->regionStartBeat;
    // A region can start between drawn beats, so the closest one is taken: a start at 5.25 goes to
    // 5. On a tie min_element keeps the first, so 5.5 also goes to 5.
    const auto nearest = std::min_element(beats.begin(), beats.end(), [start](double a, double b) {
        return std::abs(a - start) < std::abs(b - start);
    });
    root.beatTap(*nearest, false);
}

} // namespace

std::vector<double> selectableBeats(const TimelineInteraction& root) {
    std::vector<double> beats;
    const auto& source = root.dataSource();
    // Without a pickup the bound is minus infinity and no beat is dropped. With one, the tolerance
    // keeps a beat that rounding puts a hair before Mx In.
    const double first = source.hasPickup ? source.mxInBeat - pickupTapTolerance : -INFINITY;
    for (size_t i = 0; i < root.layout().rowLayouts().size(); ++i) {
        const RowInputs inputs = root.rowInputs(i);
        const RowGeometry geometry(inputs);
        for (double beat : geometry.barLineData().beats)
            if (beat >= first)
                beats.push_back(beat);
    }
    return beats;
}

std::optional<double> keyboardBeat(const TimelineViewState& state) {
    if (state.beatSelection)
        return state.beatSelection->endBeat;
    if (state.smoothRegionSelection)
        return state.smoothRegionSelection->regionStartBeat;
    return std::nullopt;
}

bool timelineKey(TimelineInteraction& root, TimelineKey key, bool extend) {
    const TimelineViewState& state = root.state();
    // Settled before the beats are gathered, so a selection can be cleared even when no beat is
    // drawn.
    if (key == TimelineKey::Clear) {
        if (!state.beatSelection && !state.smoothRegionSelection && !state.tempoSelection)
            return false;
        root.backgroundTap();
        return true;
    }
    const std::vector<double> beats = selectableBeats(root);
    if (beats.empty())
        return false;
    if (key == TimelineKey::ToRegion)
        takeRegion(root);
    else if (key == TimelineKey::ToBeats)
        backToBeats(root, beats);
    else if (const auto target = moveTarget(listMoveOf(key), keyboardBeat(state), beats))
        moveSelection(root, *target, extend);
    return true;
}

std::optional<BeatPlace> placeOfBeat(const TimelineInteraction& root, double beat) {
    const auto& rows = root.layout().rowLayouts();
    for (size_t i = 0; i < rows.size(); ++i) {
        // The end belongs to the next row: with rows 1 to 9 and 9 to 17, beat 9 is placed in the
        // second, and beat 17 has no place.
        if (beat < rows[i].startBeat || beat >= rows[i].endBeat)
            continue;
        const RowInputs inputs = root.rowInputs(i);
        return BeatPlace{i, RowGeometry(inputs).xForBeat(beat)};
    }
    return std::nullopt;
}

} // namespace tavrine::timeline
