#pragma once
// Everything one row of measures is given by the timeline's layout: its slice of the cue, the whole cue,
// the layout constants, the selections and drag state, and the hit display. The painter, the hit tests and
// the playhead cursor of a row all read the same value.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "timeline/CueMeters.h"
#include "timeline/TimelineValues.h"

namespace tavrine::timeline {

using EventList = std::vector<BeatEvent>;
using TempoPointList = std::vector<TempoPoint>;
using HitRows = std::vector<std::vector<std::string>>;

struct RowInputs {
    EventList events;                           // rowStartBeat <= beat < rowEndBeat, in list order
    TempoPointList tempoPoints;                 // the same test on the point's beat
    std::shared_ptr<const EventList> allEvents; // the whole cue
    std::shared_ptr<const TempoPointList> allTempoPoints;
    int rowIndex = 0;
    double beatSpacing = 60;
    double beatIndent = 0;
    int beatsPerMeasure = 4;
    int measuresPerRow = 1;
    double rowStartBeat = 1;
    double rowEndBeat = 1;
    int startMeasureNum = 1;
    double leftMargin = 60;
    TempoRange tempoRange;
    std::optional<BeatSelection> beatSelection;
    std::optional<TempoSelection> tempoSelection;
    std::optional<SmoothRegionSelection> smoothRegionSelection;
    std::optional<int64_t> hoveredTimeEvent;
    bool isDraggingBeat = false;
    std::optional<double> draggedBeat;
    bool isTripletMeterCue = false;
    bool showEighthHits = false;
    bool showTripletHits = false;
    std::shared_ptr<const HitRows> hitsToShow;
    double mxInBeat = 1.0;
    bool hasPickup = false;
    bool closingBarLineDraggable = false;
    // The cue's meters, read once per reload and shared by every row.
    std::shared_ptr<const CueMeters> meters;
};

} // namespace tavrine::timeline
