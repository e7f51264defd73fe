/*
 * Turns presses, moves, releases and pinches on one row into calls on the timeline's interaction
 * object. A press decides what was hit and records it in the gesture state; moves and the release
 * act on that record, so a press has to come first. Movement becomes a drag once it passes the
 * target's minimum distance, and a release without a drag is a click. Bar line and tempo drags
 * only change the state until the release reports them, while beat drags are reported as they
 * move. Places come from the row's geometry, with y measured from the top of the row's stack.
 */
#include "timeline/RowGestures.h"

#include <algorithm>
#include <cmath>

#include "timeline/CurveDrag.h"
#include "timingnotes/TimingNotesArrays.h"

namespace tavrine::timeline {

namespace {

double distance(RowPoint a, RowPoint b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// RowGeometry's tempo axis measures y from the top of the tempo band, so curve drags work in these
// coordinates.
RowPoint inBand(RowPoint at) {
    return {at.x, at.y - tempoBandTop};
}

bool inTempoBand(RowPoint at) {
    return at.y >= tempoBandTop && at.y <= tempoBandTop + tempoBandHeight;
}

// Only the height counts: a pointer that leaves the row sideways is still on it.
bool outsideRow(RowPoint at) {
    const double y = at.y - beatLineTop;
    return y < offRowAbove || y > offRowBelow;
}

} // namespace

RowGestures::RowGestures(TimelineInteraction& root, const RowInputs& row, const RowGeometry& geometry,
                         RowGestureState& state)
    : root_(root), row_(row), geometry_(geometry), state_(state) {}

// Picks the drawn beat nearest in x; of two equally near the earlier one stays.
std::optional<double> RowGestures::markerAt(RowPoint at) const {
    const double y = at.y - beatLineTop;
    if (std::abs(y - markerCentreY) > markerHitRadius)
        return std::nullopt;
    std::optional<double> nearest;
    double best = markerHitRadius;
    for (double beat : geometry_.barLineData().beats) {
        // Strictly inside: a press on a downbeat's bar line, 11 points to its left, takes the bar line.
        const double d = std::abs(geometry_.xForBeat(beat) - at.x);
        if (d < best) {
            best = d;
            nearest = beat;
        }
    }
    return nearest;
}

// Where dots overlap, the last one in the row's list wins, even if another lies nearer.
std::optional<TempoPoint> RowGestures::tempoDotAt(RowPoint at) const {
    std::optional<TempoPoint> found;
    for (const TempoPoint& point : row_.tempoPoints) {
        const RowPoint dot{geometry_.xForBeat(point.beat),
                           tempoBandTop + geometry_.yForTempo(point.tempo, tempoBandHeight)};
        if (distance(dot, at) <= dotClickRadius)
            found = point;
    }
    return found;
}

// The beat step at the start of the row's last measure, which is the last bar line inside the row
// or, without one, the row's start.
double RowGestures::closingStep() const {
    const auto& bars = geometry_.barLineData().barLines;
    const double last = bars.empty() ? row_.rowStartBeat : bars.back().beat;
    return geometry_.meters().beatStep(last);
}

// The last measure must be longer than one step, so that something is left of it after the drag.
// With a step of 1 and its start at beat 5, a row ending at 9 can be dragged (4 > 1.001) and one
// ending at 6 cannot.
bool RowGestures::closingBarLineDraggable() const {
    const auto& bars = geometry_.barLineData().barLines;
    const double last = bars.empty() ? row_.rowStartBeat : bars.back().beat;
    return row_.closingBarLineDraggable && row_.rowEndBeat - last > closingStep() + 0.001;
}

bool RowGestures::onClosingHandle(RowPoint at) const {
    if (!closingBarLineDraggable())
        return false;
    const double x = geometry_.xForBeat(row_.rowEndBeat);
    const double y = at.y - beatLineTop;
    return std::abs(at.x - x) <= closingHandleWidth / 2 &&
           std::abs(y - closingHandleCentreY) <= closingHandleHeight / 2;
}

// The signed distance from the closing bar line to where a bar line one step earlier would stand,
// so it is negative. At 60 points a beat, a step of 1 and no meter label or divided beat nearby,
// it is -(60 + 11) = -71.
double RowGestures::closingLimit() const {
    return geometry_.barLineX(row_.rowEndBeat - closingStep()) - geometry_.xForBeat(row_.rowEndBeat);
}

// Shift matters only in a row with the triplet flag, where it picks two thirds instead of one;
// elsewhere control gives half a beat with or without it.
double RowGestures::subBeatOffset(TimelineModifiers keys) const {
    if (!keys.control)
        return 0;
    if (!row_.isTripletMeterCue)
        return 0.5;
    return keys.shift ? twoThirds : oneThird;
}

// The order of the tests settles overlaps: the closing handle comes before the tempo band, the
// band before beat markers, and markers before bar line handles. Leftovers of an earlier curve
// drag are cleared first, because curveDragChanged takes any of them as a decision already made.
void RowGestures::press(RowPoint at, TimelineModifiers) {
    state_.pressedAt = at;
    state_.dragging = false;
    state_.draggable = false;
    state_.pressedDot.reset();
    resetCurveDrag();
    if (onClosingHandle(at)) {
        state_.target = RowGestureState::Target::ClosingBarLine;
        return;
    }
    if (inTempoBand(at)) {
        state_.target = RowGestureState::Target::TempoBand;
        state_.pressedDot = tempoDotAt(at);
        return;
    }
    if (const auto beat = markerAt(at)) {
        state_.target = RowGestureState::Target::Beat;
        state_.targetBeat = *beat;
        const auto& selection = row_.beatSelection;
        // Only the later end of the selection can be dragged, whichever way round it was made. The
        // comparison is exact, so the selection has to hold the same value as the drawn beat.
        state_.draggable = selection && *beat == std::max(selection->startBeat, selection->endBeat);
        return;
    }
    if (const auto bar = barLineHandleAt(at)) {
        state_.target = RowGestureState::Target::BarLine;
        state_.targetBeat = *bar;
        return;
    }
    state_.target = RowGestureState::Target::Background;
}

// Looks only at bar lines strictly inside the row; the one that closes it is tested by
// onClosingHandle.
std::optional<double> RowGestures::barLineHandleAt(RowPoint at) const {
    const double y = at.y - beatLineTop;
    if (std::abs(y - closingHandleCentreY) > closingHandleHeight / 2)
        return std::nullopt;
    std::optional<double> found;
    // Where handles overlap, the one drawn later (to the right) takes the press.
    for (const BarLineInfo& bar : geometry_.barLineData().barLines)
        if (std::abs(at.x - geometry_.barLineX(bar.beat)) <= barLineHandleWidth / 2)
            found = bar.beat;
    return found;
}

// Works out a move by one beat step: to the right the step of the measure that begins at the bar
// line, to the left that of the measure that ends there. With measures of four from beat 1, a step
// of 1, 60 points a beat and no labels, the line at 5 goes to 6 over 60 points or to 4 over -71,
// since leftwards it also gives up the 11 points of bar line room.
RowGestures::BarLineMove RowGestures::barLineMove(double beat, double translation) const {
    BarLineMove move;
    const bool right = translation > 0;
    double barStart = beat;
    if (!right) {
        // The bar that ends at the bar line: it starts at the previous bar line, or where the row starts.
        barStart = row_.rowStartBeat;
        for (const BarLineInfo& bar : geometry_.barLineData().barLines)
            if (bar.beat < beat)
                barStart = bar.beat;
    }
    move.unit = geometry_.meters().beatStep(barStart, 0);
    move.target = right ? beat + move.unit : beat - move.unit;
    move.distance = geometry_.barLineX(move.target) - geometry_.barLineX(beat);
    move.snapped = std::abs(translation) > closingSnapFraction * std::abs(move.distance);
    return move;
}

// The offset is either 0 or the whole step, so the line jumps to its new place instead of
// following the pointer.
void RowGestures::barLineDragMoved(RowPoint at) {
    const double beat = state_.targetBeat;
    if (!state_.draggingBarLineBeat)
        state_.draggingBarLineBeat = beat;
    const BarLineMove move = barLineMove(beat, at.x - state_.pressedAt.x);
    state_.barLineDragOffset = move.snapped ? move.distance : 0;
}

void RowGestures::barLineDragEnded(RowPoint at) {
    const double beat = state_.targetBeat;
    const BarLineMove move = barLineMove(beat, at.x - state_.pressedAt.x);
    // The finished drag is handed on only after the row is back at rest, so the report can start the next.
    state_.draggingBarLineBeat.reset();
    state_.barLineDragOffset = 0;
    if (move.snapped)
        root_.barLineDrag(beat, move.target);
}

// The zoom set by pinching is not cleared here and lasts from one drag to the next.
void RowGestures::resetCurveDrag() {
    state_.dragRejected = false;
    state_.curveDragOriginalBPM.reset();
    state_.curveDragCurrentBPM.reset();
    state_.curveDragBeat.reset();
    state_.rubberBandStart.reset();
    state_.rubberBandEnd.reset();
}

// `bandStart` is in band coordinates, so unlike tempoDotAt no band top is added to the dots.
std::optional<TempoPoint> RowGestures::nearestDraggableDot(RowPoint bandStart) const {
    const CurveDragContext context = makeCurveDragContext(row_);
    std::optional<TempoPoint> nearest;
    double best = curveGrabDistance;
    for (const TempoPoint& point : row_.tempoPoints) {
        if (!isCurveDraggable(context, point.beat))
            continue;
        const RowPoint dot{geometry_.xForBeat(point.beat), geometry_.yForTempo(point.tempo, tempoBandHeight)};
        const double d = distance(bandStart, dot);
        if (d < best) {
            best = d;
            nearest = point;
        }
    }
    return nearest;
}

// The first change settles what the drag is, judged from the press point: a draggable dot nearby
// starts a curve drag, otherwise a mostly sideways movement starts a rubber band, and anything
// else, an exact diagonal included, is rejected. Later changes only update the choice made.
void RowGestures::curveDragChanged(RowPoint at) {
    const RowPoint start = inBand(state_.pressedAt);
    const RowPoint loc = inBand(at);
    const double dx = std::abs(loc.x - start.x);
    const double dy = std::abs(loc.y - start.y);
    if (!state_.dragRejected && !state_.curveDragBeat && !state_.rubberBandStart) {
        const auto dot = nearestDraggableDot(start);
        if (!dot) {
            if (dx > dy) {
                state_.rubberBandStart = start;
                state_.rubberBandEnd = loc;
            } else {
                state_.dragRejected = true;
            }
            return;
        }
        state_.curveDragOriginalBPM = dot->tempo;
        state_.curveDragBeat = dot->beat;
    }
    if (state_.curveDragBeat) {
        const double y0 =
            geometry_.yForTempo(state_.curveDragOriginalBPM.value_or(defaultCurveTempo), tempoBandHeight);
        // The pointer's movement is added to the dot's original height, so a dot grabbed off its
        // centre does not jump. With a tempo range of 60 to 120 over 60 usable points, moving up
        // 10 points raises the tempo by 10.
        const double tempo = geometry_.tempoForY(y0 + (loc.y - start.y), tempoBandHeight);
        // The axis runs on below the row's lower bound, so a long drag down could reach zero or
        // less without this floor.
        state_.curveDragCurrentBPM = std::max(1.0, tempo);
    } else if (state_.rubberBandStart && dx > dy) {
        // When the movement is no longer mostly sideways, the band keeps its last end.
        state_.rubberBandEnd = loc;
    }
}

void RowGestures::curveDragEnded(RowPoint at) {
    const RowPoint start = inBand(state_.pressedAt);
    const RowPoint end = inBand(at);
    // Copied because resetCurveDrag clears both; the state is thus at rest before anything is
    // reported.
    const auto beat = state_.curveDragBeat;
    const auto tempo = state_.curveDragCurrentBPM;
    resetCurveDrag();
    if (beat && tempo) {
        root_.smoothCurveDrag(*beat, *tempo);
        return;
    }
    // The drag's overall shape decides, not how it began: a drag refused at its start that ends mostly
    // sideways still selects.
    if (!(std::abs(end.x - start.x) > std::abs(end.y - start.y)))
        return;
    const double minX = std::min(start.x, end.x);
    const double maxX = std::max(start.x, end.x);
    // Set together, so testing one is enough. They hold the lowest and highest beat within the
    // dragged x range, edges included, and stay empty when it covers no dot, in which case nothing
    // is selected.
    std::optional<double> lo, hi;
    for (const TempoPoint& point : row_.tempoPoints) {
        const double x = geometry_.xForBeat(point.beat);
        if (x < minX || x > maxX)
            continue;
        lo = lo ? std::min(*lo, point.beat) : point.beat;
        hi = hi ? std::max(*hi, point.beat) : point.beat;
    }
    if (lo)
        root_.smoothDragSelect(*lo, *hi);
}

// The closing bar line snaps only to the left; a drag to the right keeps the offset at 0.
void RowGestures::closingDragMoved(RowPoint at) {
    if (!state_.draggingBarLineBeat)
        state_.draggingBarLineBeat = row_.rowEndBeat;
    const double limit = closingLimit();
    const double w = at.x - state_.pressedAt.x;
    const bool snapped = w < 0 && std::abs(w) > closingSnapFraction * std::abs(limit);
    state_.barLineDragOffset = snapped ? limit : 0;
}

double RowGestures::minimumFor(RowGestureState::Target target) {
    return target == RowGestureState::Target::TempoBand ? bandDragMinimum : dragMinimum;
}

// The minimum distance applies only until the drag has begun, so returning to the press point does
// not turn it back into a click.
void RowGestures::move(RowPoint at, TimelineModifiers) {
    if (!state_.dragging && distance(at, state_.pressedAt) < minimumFor(state_.target))
        return;
    // Set for every target, also the background and a beat that cannot be dragged, so that their
    // release is not taken for a click.
    state_.dragging = true;
    if (state_.target == RowGestureState::Target::ClosingBarLine) {
        closingDragMoved(at);
        return;
    }
    if (state_.target == RowGestureState::Target::BarLine) {
        barLineDragMoved(at);
        return;
    }
    if (state_.target == RowGestureState::Target::TempoBand) {
        curveDragChanged(at);
        return;
    }
    if (state_.target != RowGestureState::Target::Beat || !state_.draggable)
        return;
    if (outsideRow(at)) {
        root_.beatDragOffRow(true);
        return;
    }
    root_.beatDragOffRow(false);
    root_.beatDragChanged(geometry_.beatForX(at.x));
}

// Ends the gesture by target. The target is cleared before any report goes out, and drags are
// handled before clicks.
void RowGestures::release(RowPoint at, TimelineModifiers keys) {
    const auto target = state_.target;
    state_.target = RowGestureState::Target::None;
    if (!state_.dragging && distance(at, state_.pressedAt) >= minimumFor(target)) {
        // A release far from the press without a move in between: the drag's first change comes now.
        state_.target = target;
        // move reads the target from the state, hence it is put back for this call and cleared
        // again after it.
        move(at, keys);
        state_.target = RowGestureState::Target::None;
    }
    if (target == RowGestureState::Target::BarLine && state_.dragging) {
        barLineDragEnded(at);
        return;
    }
    if (target == RowGestureState::Target::TempoBand && state_.dragging) {
        curveDragEnded(at);
        return;
    }
    if (target == RowGestureState::Target::ClosingBarLine && state_.dragging) {
        // Worked out again from the release point, which may differ from the last move; a nonzero
        // offset then means the line had snapped. It is read before the state is cleared.
        closingDragMoved(at);
        const bool snapped = state_.barLineDragOffset != 0;
        state_.draggingBarLineBeat.reset();
        state_.barLineDragOffset = 0;
        if (snapped)
            root_.barLineDrag(row_.rowEndBeat, row_.rowEndBeat - closingStep());
        return;
    }
    if (target == RowGestureState::Target::Beat && state_.dragging) {
        if (!state_.draggable)
            return;
        if (outsideRow(at)) {
            root_.beatDropOffRow();
            return;
        }
        // The keys held at the release count, not those held at the press.
        root_.beatDragEnded(geometry_.beatForX(at.x), keys.option, keys.command, subBeatOffset(keys));
        return;
    }
    if (state_.dragging)
        return;
    // Control is tested before option, and shift is passed on only for a plain click.
    if (target == RowGestureState::Target::Beat) {
        if (keys.control)
            root_.beatControlClick(state_.targetBeat);
        else if (keys.option)
            root_.beatOptionClick(state_.targetBeat);
        else
            root_.beatTap(state_.targetBeat, keys.shift);
    } else if (target == RowGestureState::Target::TempoBand && state_.pressedDot) {
        root_.tempoTap(state_.pressedDot->beat, keys.shift);
    } else if (target != RowGestureState::Target::None) {
        // Also reached by a click in the tempo band that hit no dot, and by one on a bar line or
        // the closing handle.
        root_.backgroundTap();
    }
}

// The magnification is relative to the start of the pinch and divides the zoom held then: from a
// base of 1, spreading to 2 gives 0.5, and 0.01 would give 100 but is held at 20. Zero, negative
// and NaN values are ignored.
void RowGestures::pinchChanged(double magnification) {
    if (!row_.smoothRegionSelection || !(magnification > 0))
        return;
    state_.curveDragZoom = std::clamp(state_.curveDragZoomBase / magnification, 0.1, 20.0);
}

// The next pinch starts from the zoom reached: after 0.5, another magnification of 2 gives 0.25.
void RowGestures::pinchEnded() {
    if (row_.smoothRegionSelection)
        state_.curveDragZoomBase = state_.curveDragZoom;
}

// Only beat markers respond; a double click elsewhere does nothing here.
void RowGestures::doubleClick(RowPoint at, TimelineModifiers) {
    if (const auto beat = markerAt(at))
        root_.beatDoubleClick(*beat);
}

} // namespace tavrine::timeline
