#pragma once
// The timeline's tempo edits as the timing-notes model makes them: a beat dragged onto an event, a drag
// on a smooth region's curve, a slope step, and the slope step in force. Each model call commits the cue
// itself when it changes it; the host judges the change and registers the undo step.

#include "timeline/TnLayoutLinks.h"

namespace tavrine::timeline {

class ModelTempoEdits : public TimelineTempoEdits {
public:
    void giveMeTempoFromDraggedBeats(int q, int64_t targetIndex, double startBeat, double endBeat) override;
    bool applySmoothRegionCurveDrag(int q, int64_t targetIndex, double startBeat, double selectionEndBeat,
                                    double targetBeat, double beat, double bpm) override;
    void adjustSmoothRegionSlope(int q, double startBeat, double selectionEndBeat, double targetBeat,
                                 int64_t targetIndex, int change) override;
    std::optional<int> giveMeSlopeState(int q, double startBeat, double targetBeat,
                                        int64_t targetIndex) override;
};

} // namespace tavrine::timeline
