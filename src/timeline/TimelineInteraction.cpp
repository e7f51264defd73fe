/*
 * Turns taps, drags and data notices into selections, zoom and calls to the host. Edits go out
 * through the host callbacks; new rows come in through the data source, and dataChanged then
 * reloads the layout and looks the selected smooth region up again. Beat, tempo and region
 * selections live in state_, and choosing a region clears the other two. rowInputs gathers layout,
 * selections and hit display into what one row is drawn from.
 */
#include "timeline/TimelineInteraction.h"

#include <algorithm>
#include <cmath>

#include "platform/Log.h"
#include "platform/TextNumbers.h"
#include "timeline/SmoothRegions.h"
#include "timingnotes/TempoMapMeterRows.h"

namespace tavrine::timeline {

namespace {

TimelineHostCallbacks& silentHost() {
    static TimelineHostCallbacks none;
    return none;
}

} // namespace

// The counters are noted as they stand, so updates made before this point do not count as news;
// appear loads the rows they brought.
TimelineInteraction::TimelineInteraction(TimelineDataSource& dataSource, TimelineHostCallbacks* host,
                                         TimelineLayout::Rows creationRows)
    : dataSource_(dataSource), host_(host), layout_(std::move(creationRows)),
      seenChangeCount_(dataSource.changeCount), seenClearSelectionCount_(dataSource.clearSelectionCount) {}

TimelineHostCallbacks& TimelineInteraction::host() const {
    return host_ ? *host_ : silentHost();
}

void TimelineInteraction::appear(double width) {
    layout_.setAvailableWidth(width);
    layout_.loadEvents(dataSource_.cueData, dataSource_.isTripletMeterCue);
}

void TimelineInteraction::widthChanged(double width) {
    layout_.widthChanged(width);
}

void TimelineInteraction::dataChanged() {
    // Clearing comes before the reload, which would otherwise find the region again and refit its
    // zoom. The host is told here even when no region was selected. A clear request by itself
    // leaves changeCount alone and so causes no reload.
    if (dataSource_.clearSelectionCount != seenClearSelectionCount_) {
        seenClearSelectionCount_ = dataSource_.clearSelectionCount;
        state_.smoothRegionSelection.reset();
        state_.zoomedTempoRange.reset();
        host().onSmoothRegionDeselected();
    }
    if (dataSource_.changeCount != seenChangeCount_) {
        logLine(logcat::timeline, "🟠 changeCount " + text::integer(seenChangeCount_) + " -> " +
                                      text::integer(dataSource_.changeCount));
        // Noted before the reload, so that a notice raised from within a host callback does not
        // reload again for the same count.
        seenChangeCount_ = dataSource_.changeCount;
        reload();
    }
}

void TimelineInteraction::reload() {
    layout_.loadEvents(dataSource_.cueData, dataSource_.isTripletMeterCue);
    if (!state_.smoothRegionSelection)
        return;
    // The rows may have moved the region, its target or the target's row: find it again where it starts.
    const SmoothRegionSelection old = *state_.smoothRegionSelection;
    const auto found = detectSmoothRegion(layout_.events(), old.regionStartBeat);
    if (!found) {
        dropSmoothRegion(true);
        return;
    }
    state_.smoothRegionSelection = found;
    state_.zoomedTempoRange = refitTempoRange(layout_.tempoPoints(), *found, state_.zoomedTempoRange);
    if (!(*found == old))
        host().onSmoothRegionSelected(found->regionStartBeat, found->regionEndBeat, found->targetBeat,
                                      found->selectionEndBeat, found->targetArrayIndex, found->targetFrame);
}

void TimelineInteraction::clearBeatSelection() {
    if (!state_.beatSelection)
        return;
    state_.beatSelection.reset();
    host().onBeatDeselected();
}

// With withZoom false the graph keeps its range, as for taps that pick something else; a
// background tap or a region lost in a reload passes true.
void TimelineInteraction::dropSmoothRegion(bool withZoom) {
    if (!state_.smoothRegionSelection)
        return;
    state_.smoothRegionSelection.reset();
    if (withZoom)
        state_.zoomedTempoRange.reset();
    host().onSmoothRegionDeselected();
}

// Reports the region to the host and nothing more; callers put it into state_ and clear the other
// selections first.
void TimelineInteraction::selectRegion(const SmoothRegionSelection& region) {
    host().onSmoothRegionSelected(region.regionStartBeat, region.regionEndBeat, region.targetBeat,
                                  region.selectionEndBeat, region.targetArrayIndex, region.targetFrame);
}

std::optional<int64_t> TimelineInteraction::nearestTimeEvent(double beat) const {
    const BeatEvent* nearest = nullptr;
    // Starting at the radius makes it the limit: an event exactly that far off does not count, and
    // of two equally near the first in the list stays.
    double distance = timeEventRadius;
    for (const BeatEvent& event : layout_.events()) {
        const double d = std::abs(event.beatNumber - beat);
        if (event.isTime() && d < distance) {
            nearest = &event;
            distance = d;
        }
    }
    if (!nearest)
        return std::nullopt;
    return nearest->arrayIndex;
}

void TimelineInteraction::beatTap(double beat, bool extend) {
    if (dataSource_.hasPickup && beat < dataSource_.mxInBeat - pickupTapTolerance)
        return;
    dropSmoothRegion(false);
    if (extend && state_.beatSelection) {
        // The first tap stays the start whichever way the selection grows: 5, then an extending
        // tap on 3, gives {5, 3}. The drag methods therefore take the min and max.
        const double start = state_.beatSelection->startBeat;
        state_.beatSelection = BeatSelection{start, beat};
        host().onBeatSelected(start, beat);
        return;
    }
    state_.beatSelection = BeatSelection{beat, beat};
    host().onBeatSelected(beat, std::nullopt);
}

void TimelineInteraction::beatDragChanged(double beat) {
    if (!state_.beatSelection)
        return;
    state_.isDraggingBeat = true;
    state_.draggedBeat = std::max(state_.beatSelection->startBeat, state_.beatSelection->endBeat);
    state_.hoveredTimeEvent = nearestTimeEvent(beat);
}

void TimelineInteraction::beatDragOffRow(bool off) {
    if (off)
        state_.hoveredTimeEvent.reset();
}

void TimelineInteraction::beatDragEnded(double beat, bool smooth, bool leeway, double subBeatOffset) {
    if (!state_.beatSelection)
        return;
    const double start = std::min(state_.beatSelection->startBeat, state_.beatSelection->endBeat);
    double end = std::max(state_.beatSelection->startBeat, state_.beatSelection->endBeat);
    // Stretches the later end: {5, 3} with an offset of 0.5 is sent as 3 to 5.5. A zero or
    // negative offset leaves the end alone.
    if (subBeatOffset > 0)
        end += subBeatOffset;
    state_.isDraggingBeat = false;
    state_.draggedBeat.reset();
    if (const auto target = nearestTimeEvent(beat))
        host().onBeatDrag(start, end, *target, smooth, leeway, subBeatOffset);
    else
        host().onDropWithoutTarget();
    // The selection is used up whether or not the drop hit a target.
    state_.hoveredTimeEvent.reset();
    clearBeatSelection();
}

// Unlike beatDragEnded this keeps the beat selection, so the same beats can be dragged again.
void TimelineInteraction::beatDropOffRow() {
    state_.isDraggingBeat = false;
    state_.draggedBeat.reset();
    state_.hoveredTimeEvent.reset();
    host().onDropOffRowAlert();
}

// A tap that finds a smooth region selects it; elsewhere the tap sets or extends the tempo
// selection, and a beat selection then stays.
void TimelineInteraction::tempoTap(double beat, bool extend) {
    const auto region = detectSmoothRegion(layout_.events(), beat);
    if (!region) {
        dropSmoothRegion(false);
        if (extend && state_.tempoSelection)
            state_.tempoSelection = TempoSelection{state_.tempoSelection->startBeat, beat};
        else
            state_.tempoSelection = TempoSelection{beat, beat};
        return;
    }
    // Selecting a region does not zoom the tempo graph; only a drag-select over it does.
    state_.smoothRegionSelection = region;
    clearBeatSelection();
    state_.tempoSelection.reset();
    selectRegion(*region);
}

// Changes the layout's preview alone; the host hears of the new tempo from tempoDragEnded. Without
// a tempo selection neither does anything.
void TimelineInteraction::tempoDragChanged(const TempoPoint& point, double tempo) {
    if (!state_.tempoSelection)
        return;
    layout_.previewTempo(point.id, tempo);
}

void TimelineInteraction::tempoDragEnded(const TempoPoint& point, double tempo) {
    if (!state_.tempoSelection)
        return;
    host().onTempoDrag(state_.tempoSelection->startBeat, state_.tempoSelection->endBeat, point.beat, tempo);
}

void TimelineInteraction::barLineDrag(double from, double to) {
    host().onBarLineDrag(from, to);
}

void TimelineInteraction::beatDoubleClick(double beat) {
    // Done first, so the host hears of the deselection before the double click.
    clearBeatSelection();
    host().onBeatDoubleClick(beat);
}

void TimelineInteraction::backgroundTap() {
    dropSmoothRegion(true);
    clearBeatSelection();
    state_.tempoSelection.reset();
}

// Picks the generated beat closest to the middle of the drag and takes the region found there.
// From 4 to 8 the middle is 6, and of beats 5.75 and 6.25 the lower wins. startBeat must not
// exceed endBeat, or the filter shuts the beats out. Without a beat or a region the earlier
// selections stay.
void TimelineInteraction::smoothDragSelect(double startBeat, double endBeat) {
    const BeatEvent* nearest = nullptr;
    const double mid = (startBeat + endBeat) / 2;
    for (const BeatEvent& event : layout_.events()) {
        if (!event.isGeneratedBeat() || event.beatNumber < startBeat - sameBeat ||
            event.beatNumber > endBeat + sameBeat)
            continue;
        const double d = std::abs(event.beatNumber - mid);
        const double best = nearest ? std::abs(nearest->beatNumber - mid) : 0;
        if (!nearest || d < best || (d == best && event.beatNumber < nearest->beatNumber))
            nearest = &event;
    }
    if (!nearest)
        return;
    const auto region = detectSmoothRegion(layout_.events(), nearest->beatNumber);
    if (!region)
        return;
    state_.smoothRegionSelection = region;
    clearBeatSelection();
    state_.tempoSelection.reset();
    // With no tempo point in the region the zoom in force stays.
    if (const auto zoom = zoomTempoRange(layout_.tempoPoints(), *region))
        state_.zoomedTempoRange = zoom;
    selectRegion(*region);
}

void TimelineInteraction::smoothCurveDrag(double beat, double tempo) {
    host().onSmoothCurveDrag(beat, tempo);
}

void TimelineInteraction::beatOptionClick(double beat) {
    host().onBeatOptionClick(beat);
}

void TimelineInteraction::beatControlClick(double beat) {
    host().onBeatControlClick(beat);
}

TempoRange TimelineInteraction::tempoRange() const {
    return state_.zoomedTempoRange.value_or(layout_.defaultTempoRange());
}

RowInputs TimelineInteraction::rowInputs(size_t i) const {
    const RowLayout& row = layout_.rowLayouts().at(i);
    RowInputs inputs;
    // Half-open ranges give a beat on a row boundary to the later row: with rows 1 to 17 and 17 to
    // 33, beat 17 falls in the second.
    for (const BeatEvent& event : layout_.events())
        if (event.beatNumber >= row.startBeat && event.beatNumber < row.endBeat)
            inputs.events.push_back(event);
    for (const TempoPoint& point : layout_.tempoPoints())
        if (point.beat >= row.startBeat && point.beat < row.endBeat)
            inputs.tempoPoints.push_back(point);
    // The whole cue's lists go along by shared pointer, as a row also needs points from before its
    // start, for instance for the tempo carried in.
    inputs.allEvents = layout_.sharedEvents();
    inputs.allTempoPoints = layout_.sharedTempoPoints();
    inputs.rowIndex = static_cast<int>(i);
    inputs.beatSpacing = beatSpacing;
    inputs.beatIndent = 0;
    inputs.beatsPerMeasure = layout_.beatsPerMeasure();
    inputs.measuresPerRow = row.measureCount;
    inputs.rowStartBeat = row.startBeat;
    inputs.rowEndBeat = row.endBeat;
    inputs.startMeasureNum = row.startMeasure;
    inputs.leftMargin = leftMargin;
    inputs.tempoRange = tempoRange();
    inputs.beatSelection = state_.beatSelection;
    inputs.tempoSelection = state_.tempoSelection;
    inputs.smoothRegionSelection = state_.smoothRegionSelection;
    inputs.hoveredTimeEvent = state_.hoveredTimeEvent;
    inputs.isDraggingBeat = state_.isDraggingBeat;
    inputs.draggedBeat = state_.draggedBeat;
    inputs.isTripletMeterCue = dataSource_.isTripletMeterCue;
    inputs.showEighthHits = dataSource_.showEighthHits;
    inputs.showTripletHits = dataSource_.showTripletHits;
    // A copy of its own, so hits replaced in the data source later do not change inputs already
    // handed out.
    inputs.hitsToShow = std::make_shared<const HitRows>(dataSource_.hitsToShow);
    inputs.mxInBeat = dataSource_.mxInBeat;
    inputs.hasPickup = dataSource_.hasPickup;
    inputs.closingBarLineDraggable = i + 1 < layout_.rowLayouts().size();
    inputs.meters = layout_.meters();
    return inputs;
}

} // namespace tavrine::timeline
