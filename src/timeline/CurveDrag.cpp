/*
 * Gathers from the row's events what a curve drag needs: the tempo at the region's start, the
 * direction of the change and the movable beats. makeCurveDragContext fills the context and
 * isCurveDraggable then asks it about single beats. Both go through quarterBeatIndex, so 9.25 and
 * 9.251 are the same dot, 37.
 */
#include "timeline/CurveDrag.h"

#include <cmath>

namespace tavrine::timeline {

namespace {

// The curve drag's own test of a generated beat: the prefix without its blank.
bool isGeneratedForCurve(const BeatEvent& event) {
    return event.isMusical() && event.description.starts_with("tmpoBt");
}

} // namespace

std::optional<int64_t> quarterBeatIndex(double beat) {
    const double q = std::round(beat * 4);
    if (!std::isfinite(q) || std::abs(q) >= 9.2e18)
        return std::nullopt;
    return static_cast<int64_t>(q);
}

CurveDragContext makeCurveDragContext(const RowInputs& row) {
    CurveDragContext context;
    if (!row.smoothRegionSelection || !row.allEvents)
        return context;
    const SmoothRegionSelection& region = *row.smoothRegionSelection;
    // A region from 8 with its selection ending at 16 gives movable beats from 9 to 15.
    const double a = region.regionStartBeat + 1;
    const double b = region.selectionEndBeat - 1;
    const BeatEvent* start = nullptr;
    for (const BeatEvent& event : *row.allEvents) {
        if (std::abs(event.beatNumber - region.regionStartBeat) < sameBeat && event.isMusical() &&
            event.tempoChange.value_or(0) > 0) {
            start = &event;
            break;
        }
    }
    // startBPM is still 0 here, which makes isCurveDraggable refuse each beat.
    if (!start)
        return context;
    context.startBPM = *start->tempoChange;
    double endTempo = 0;
    for (const BeatEvent& event : *row.allEvents) {
        if (!isGeneratedForCurve(event))
            continue;
        if (event.beatNumber >= a - sameBeat && event.beatNumber <= b + sameBeat)
            if (const auto index = quarterBeatIndex(event.beatNumber))
                context.draggableQuarterBeats.insert(*index);
        if (std::abs(event.beatNumber - region.selectionEndBeat) < sameBeat)
            endTempo = event.tempoChange.value_or(0);
    }
    // Without a generated beat carrying a tempo at the selection's end, the region counts as
    // slowing down.
    context.isSlowingDown = endTempo > 0 ? context.startBPM > endTempo : true;
    // The start event was chosen for a tempo above 0, so the division holds; 120 gives 500000.
    context.startMSB = 60000000.0 / context.startBPM;
    return context;
}

bool isCurveDraggable(const CurveDragContext& context, double beat) {
    if (!(context.startBPM > 0))
        return false;
    const auto index = quarterBeatIndex(beat);
    return index && context.draggableQuarterBeats.contains(*index);
}

} // namespace tavrine::timeline
