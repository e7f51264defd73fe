#include "timeline/TimelineModelEdits.h"

#include <limits>

#include "timingnotes/TimingNotesArrays.h"

namespace tavrine::timeline {

namespace {

// Stored indices beyond an int name no event: the model is handed one it finds nothing at.
int eventIndex(int64_t index) {
    if (index < 0 || index > std::numeric_limits<int>::max())
        return -1;
    return static_cast<int>(index);
}

} // namespace

void ModelTempoEdits::giveMeTempoFromDraggedBeats(int q, int64_t targetIndex, double startBeat,
                                                  double endBeat) {
    // A refusal has been shown by the model and a leeway request parked there: neither changes the rows.
    tNA.giveMeTempoFromDraggedBeats(q, startBeat, endBeat, eventIndex(targetIndex));
}

bool ModelTempoEdits::applySmoothRegionCurveDrag(int q, int64_t targetIndex, double startBeat,
                                                 double selectionEndBeat, double targetBeat, double beat,
                                                 double bpm) {
    return tNA.applySmoothRegionCurveDrag(q, eventIndex(targetIndex), startBeat, selectionEndBeat, targetBeat,
                                          beat, bpm) == TimingNotesArrays::SmoothEdit::TooFar;
}

void ModelTempoEdits::adjustSmoothRegionSlope(int q, double startBeat, double selectionEndBeat,
                                              double targetBeat, int64_t targetIndex, int change) {
    tNA.adjustSmoothRegionSlope(q, eventIndex(targetIndex), change, startBeat, selectionEndBeat, targetBeat);
}

std::optional<int> ModelTempoEdits::giveMeSlopeState(int q, double startBeat, double targetBeat,
                                                     int64_t targetIndex) {
    return tNA.giveMeSlopeState(q, eventIndex(targetIndex), startBeat, targetBeat);
}

} // namespace tavrine::timeline
