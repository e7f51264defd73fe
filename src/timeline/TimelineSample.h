#pragma once
// A fixed sample cue for looking at the timeline without a document: a 4/4 start at 120, a cut at beat 5
// that needs a hit, 100 at beat 9, 3/4 at 90 from beat 13, 110 at beat 16 and a last event at beat 22.
// Its host logs the beat and tempo drags and does nothing else.

#include <vector>

#include "timeline/TimelineInteraction.h"

namespace tavrine::timeline {

const std::vector<TnEventRow>& sampleCueData();

class SampleCallbacks : public TimelineHostCallbacks {
public:
    void onBeatDrag(double start, double end, int64_t targetIndex, bool smooth, bool leeway,
                    double subBeatOffset) override;
    void onTempoDrag(double start, double end, double beat, double tempo) override;
};

} // namespace tavrine::timeline
