#include "timeline/RowGestures.h"

#include <algorithm>
#include <cmath>

#include "timingnotes/TimingNotesArrays.h"

namespace tavrine::timeline {

namespace {

double distance(RowPoint a, RowPoint b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

bool outsideRow(RowPoint at) {
    const double y = at.y - beatLineTop;
    return y < offRowAbove || y > offRowBelow;
}

} // namespace

RowGestures::RowGestures(TimelineInteraction& root, const RowInputs& row, const RowGeometry& geometry,
                         RowGestureState& state)
    : root_(root), row_(row), geometry_(geometry), state_(state) {}

std::optional<double> RowGestures::markerAt(RowPoint at) const {
    const double y = at.y - beatLineTop;
    if (std::abs(y - markerCentreY) > markerHitRadius)
        return std::nullopt;
    std::optional<double> nearest;
    double best = markerHitRadius;
    for (double beat : geometry_.barLineData().beats) {
        const double d = std::abs(geometry_.xForBeat(beat) - at.x);
        if (d <= best) {
            best = d;
            nearest = beat;
        }
    }
    return nearest;
}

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

double RowGestures::closingStep() const {
    const auto& bars = geometry_.barLineData().barLines;
    const double last = bars.empty() ? row_.rowStartBeat : bars.back().beat;
    return geometry_.meters().beatStep(last);
}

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

double RowGestures::closingLimit() const {
    return geometry_.barLineX(row_.rowEndBeat - closingStep()) - geometry_.xForBeat(row_.rowEndBeat);
}

double RowGestures::subBeatOffset(TimelineModifiers keys) const {
    if (!keys.control)
        return 0;
    if (!row_.isTripletMeterCue)
        return 0.5;
    return keys.shift ? twoThirds : oneThird;
}

void RowGestures::press(RowPoint at, TimelineModifiers) {
    state_.pressedAt = at;
    state_.dragging = false;
    state_.draggable = false;
    if (onClosingHandle(at)) {
        state_.target = RowGestureState::Target::ClosingBarLine;
        return;
    }
    if (const auto dot = tempoDotAt(at)) {
        state_.target = RowGestureState::Target::TempoDot;
        state_.targetBeat = dot->beat;
        return;
    }
    if (const auto beat = markerAt(at)) {
        state_.target = RowGestureState::Target::Beat;
        state_.targetBeat = *beat;
        const auto& selection = row_.beatSelection;
        state_.draggable = selection && *beat == std::max(selection->startBeat, selection->endBeat);
        return;
    }
    state_.target = RowGestureState::Target::Background;
}

void RowGestures::closingDragMoved(RowPoint at) {
    if (!state_.draggingBarLineBeat)
        state_.draggingBarLineBeat = row_.rowEndBeat;
    const double limit = closingLimit();
    const double w = at.x - state_.pressedAt.x;
    const bool snapped = w < 0 && std::abs(w) > closingSnapFraction * std::abs(limit);
    state_.barLineDragOffset = snapped ? limit : 0;
}

void RowGestures::move(RowPoint at, TimelineModifiers) {
    if (!state_.dragging && distance(at, state_.pressedAt) < dragMinimum)
        return;
    state_.dragging = true;
    if (state_.target == RowGestureState::Target::ClosingBarLine) {
        closingDragMoved(at);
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

void RowGestures::release(RowPoint at, TimelineModifiers keys) {
    const auto target = state_.target;
    state_.target = RowGestureState::Target::None;
    if (!state_.dragging && distance(at, state_.pressedAt) >= dragMinimum)
        state_.dragging = true;
    if (target == RowGestureState::Target::ClosingBarLine && state_.dragging) {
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
        root_.beatDragEnded(geometry_.beatForX(at.x), keys.option, keys.command, subBeatOffset(keys));
        return;
    }
    if (state_.dragging)
        return;
    if (target == RowGestureState::Target::Beat) {
        if (keys.control)
            root_.beatControlClick(state_.targetBeat);
        else if (keys.option)
            root_.beatOptionClick(state_.targetBeat);
        else
            root_.beatTap(state_.targetBeat, keys.shift);
    } else if (target == RowGestureState::Target::TempoDot) {
        root_.tempoTap(state_.targetBeat, keys.shift);
    } else if (target == RowGestureState::Target::Background) {
        root_.backgroundTap();
    }
}

void RowGestures::pinchChanged(double magnification) {
    if (!row_.smoothRegionSelection || !(magnification > 0))
        return;
    state_.curveDragZoom = std::clamp(state_.curveDragZoomBase / magnification, 0.1, 20.0);
}

void RowGestures::pinchEnded() {
    if (row_.smoothRegionSelection)
        state_.curveDragZoomBase = state_.curveDragZoom;
}

void RowGestures::doubleClick(RowPoint at, TimelineModifiers) {
    if (const auto beat = markerAt(at))
        root_.beatDoubleClick(*beat);
}

} // namespace tavrine::timeline
