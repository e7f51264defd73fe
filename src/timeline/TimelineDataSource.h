#pragma once
// What the timeline shows of the open cue, and the playhead. The host calls `updateData` on every refresh;
// each call sends exactly one change notice, after every field has its new value, and the counters grow on
// every call (also when the rows did not change), so one refresh means one reload of the timeline.
//
//   fingerprint   the open cue's timing content (frames, timecodes, relative times, beats, meters, tempos
//                 and types, not descriptions, picture-edit types or hit marks): when it changes, the hit
//                 display is switched off in the model and here

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "timingnotes/TnEventRow.h"

namespace tavrine::timeline {

class TimelineDataSource {
public:
    using Rows = std::vector<TnEventRow>;
    using HitRows = std::vector<std::vector<std::string>>;

    Rows cueData;
    bool updateTrigger = false;
    int64_t changeCount = 0;
    int64_t clearSelectionCount = 0;
    std::string cueId;
    std::string cueTitle;
    bool isTripletMeterCue = false;
    bool showEighthHits = false;
    bool showTripletHits = false;
    HitRows hitsToShow;
    double mxInBeat = 1.0;
    bool hasPickup = false;

    // Called once at the end of every `updateData`, and by `requestClearSelection`.
    std::function<void()> onChange;

    void updateData(Rows rows);
    void updateHitsToShow();
    std::string contentFingerprint() const;
    // The host's slope commands ask the view to drop its smooth-region selection and zoom.
    void requestClearSelection();
};

class PlayheadState {
public:
    std::optional<double> beat;
};

// The program's one playhead, created on first use.
PlayheadState& playheadState();

} // namespace tavrine::timeline
